/*
 * Decides which names and texts may be shown to players. Text is walked one code point at a time
 * by decode, whose length of 0 means malformed. Control and invisible characters are refused by a
 * fixed list of ranges, while visibility, white space and look-alike folding come from ICU's
 * Unicode data. A name has to pass the byte limit and the printable test before its characters are
 * looked at more closely, and those later steps depend on it being valid UTF-8.
 */
#include "NameRules.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <stdexcept>

#include "GameRules.h"

namespace skyserver {

namespace {

// Decodes one character at text[i]; returns its length or 0 when malformed.
size_t decode(std::string_view text, size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    size_t len = 0;
    // The smallest code point that needs this many bytes; anything below it was encoded longer
    // than necessary.
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        // The lead byte gives the top bits and each following byte six more: C3 A9 starts as 3 and
        // becomes 3 * 64 + 0x29 = 0xE9.
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed; without this test the loop below
    // would read past it.
    if (i + len > text.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below 0x80), values beyond Unicode's range, and
    // surrogates, which UTF-8 may not encode.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

bool invisibleOrControl(char32_t cp) {
    if (cp < 0x20 || cp == 0x7F)
        return true;
    if (cp >= 0x80 && cp <= 0x9F)
        return true;
    // Soft hyphen, Arabic letter mark, Mongolian vowel separator and byte order mark.
    if (cp == 0xAD || cp == 0x061C || cp == 0x180E || cp == 0xFEFF)
        return true;
    if (cp >= 0x200B && cp <= 0x200F)
        return true;  // zero-width, direction marks
    if (cp >= 0x2028 && cp <= 0x202E)
        return true;  // separators, bidi embedding
    if (cp >= 0x2060 && cp <= 0x206F)
        return true;  // word joiner, bidi isolates
    if (cp >= 0xFFF9 && cp <= 0xFFFB)
        return true;
    return false;
}

// Drawn with ink: not white space, not a control, format or default-ignorable character
// (which render as nothing), not a lone combining mark, not the blank braille pattern.
bool visible(char32_t cp) {
    const auto c = static_cast<UChar32>(cp);
    // The blank braille pattern is named separately because Unicode classes it as a graphic symbol
    // although it shows no dots.
    if (!u_isgraph(c) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
        c == 0x2800) {
        return false;
    }
    const auto type = static_cast<UCharCategory>(u_charType(c));
    return type != U_NON_SPACING_MARK && type != U_ENCLOSING_MARK &&
           type != U_COMBINING_SPACING_MARK;
}

bool whiteSpace(char32_t cp) {
    return u_isUWhiteSpace(static_cast<UChar32>(cp));
}

}  // namespace

bool NameRules::validUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const size_t len = decode(text, i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

bool NameRules::printable(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const size_t len = decode(text, i, cp);
        if (len == 0 || invisibleOrControl(cp))
            return false;
        i += len;
    }
    return true;
}

std::string NameRules::lookAlikeKey(std::string_view name) {
    UErrorCode error = U_ZERO_ERROR;
    // ICU owns this shared instance, so it must not be deleted.
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(error);
    if (U_FAILURE(error))
        throw std::runtime_error(std::string("Unicode data missing: ") + u_errorName(error));
    const icu::UnicodeString folded =
        fold->normalize(icu::UnicodeString::fromUTF8(
                            icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))),
                        error);
    if (U_FAILURE(error))
        throw std::runtime_error(std::string("cannot fold a name: ") + u_errorName(error));
    std::string key;
    folded.toUTF8String(key);
    return key;
}

bool NameRules::acceptable(std::string_view name) {
    if (name.empty() || name.size() > static_cast<size_t>(rules::kNameMaxBytes) ||
        !printable(name)) {
        return false;
    }
    bool anyVisible = false;
    char32_t first = 0, last = 0;
    for (size_t i = 0; i < name.size();) {
        char32_t cp = 0;
        // printable has already decoded the whole name, so the length is at least 1 here; a 0
        // would keep this loop from advancing.
        i += decode(name, i, cp);
        // 0 can stand for "not set yet" because printable refuses U+0000.
        if (first == 0)
            first = cp;
        last = cp;
        anyVisible = anyVisible || visible(cp);
    }
    if (!anyVisible || whiteSpace(first) || whiteSpace(last))
        return false;
    // The reserved form is tested on the folded key, so "PILOT７" becomes "pilot7" and is refused,
    // while "pilot" alone and "pilot7a" pass.
    const std::string key = lookAlikeKey(name);
    constexpr std::string_view kDefault = "pilot";
    return !(key.size() > kDefault.size() && key.compare(0, kDefault.size(), kDefault) == 0 &&
             key.find_first_not_of("0123456789", kDefault.size()) == std::string::npos);
}

std::string NameRules::truncateUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes)
        return std::string(text);
    size_t end = maxBytes;
    // Steps back while the first byte left out is a continuation byte. With "aé" (61 C3 A9) and a
    // limit of 2, byte 2 is A9, so the cut moves to 1 and leaves "a". The text is longer than
    // maxBytes here, so text[end] exists.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

}  // namespace skyserver
