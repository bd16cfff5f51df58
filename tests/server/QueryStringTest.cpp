/*
 * Checks how raw text is accepted or refused: query strings, decimal numbers and names. Each kind
 * reports a refusal in its own way: parse throws BadRequest, parseDecimal returns an empty
 * optional and acceptable returns false.
 */
#include "QueryString.h"

#include <gtest/gtest.h>

#include "NameRules.h"

namespace skyserver {
namespace {

TEST(QueryString, DecodesFormStyleOnce) {
    // `%25` becomes `%`, which leaves `%41`; a second pass would turn that into `A`.
    const auto q = QueryString::parse("id=a+b%E4%B8%AD&utoken=T&x=%2541");
    EXPECT_EQ(q.text("id"), "a b\xE4\xB8\xAD");
    EXPECT_EQ(q.text("utoken"), "T");
    EXPECT_EQ(q.text("x"), "%41");  // decoded once, not twice
    EXPECT_EQ(q.size(), 3u);
    // An empty query is valid and has no parameters. An empty value is valid too, as long as the
    // `=` is there.
    EXPECT_EQ(QueryString::parse("").size(), 0u);
    EXPECT_EQ(QueryString::parse("a=").text("a"), "");
}

TEST(QueryString, RefusesMalformedQueries) {
    // A repeated key is refused even when both values agree. The other entries have an empty pair,
    // an empty key, a missing or second `=`, or an incomplete or non-hex escape.
    for (const char* raw : {"a=1&a=2", "a=1&a=1", "a=1&&b=2", "a=1&", "=x", "a", "a=b=c", "a=%4",
                            "a=%zz", "a=%", "%=1", "a=1&a+=2&a%20=3"}) {
        EXPECT_THROW(QueryString::parse(raw), BadRequest) << raw;
    }
    // '+' and "%20" both decode to a space, so these keys are the same key twice.
    EXPECT_THROW(QueryString::parse("a+b=1&a%20b=2"), BadRequest);
}

TEST(QueryString, ParsesOnlyPlainDecimalsInRange) {
    struct Case {
        const char* text;
        bool ok;
        int64_t value;
    };
    const Case cases[] = {
        {"0", true, 0},           {"1560", true, 1560},
        {"-5", true, -5},         {"+5", false, 0},
        {" 5", false, 0},         {"5 ", false, 0},
        {"5x", false, 0},         {"", false, 0},
        {"-", false, 0},          {"0x10", false, 0},
        {"1e3", false, 0},        {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        // 2147483648 is one above the upper limit. The twenty-digit number does not even fit 64
        // bits and must be refused, not wrapped into the range.
        const auto v = parseDecimal(c.text, -100, 2147483647);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        // A failed EXPECT does not end the test, so `v` is checked again before it is
        // dereferenced.
        if (c.ok && v) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
    EXPECT_FALSE(parseDecimal("-101", -100, 100));
}

TEST(NameRules, AcceptsPrintableUtf8UpToTwelveBytes) {
    struct Case {
        // A std::string keeps its length, so the name with a zero byte is tested with all three
        // bytes.
        std::string name;
        bool ok;
    };
    const Case cases[] = {
        {"Ace", true},
        {"a b", true},
        {"\xE4\xB8\xAD\xE6\x96\x87", true},                               // two CJK characters
        {"abcdefghijkl", true},                                           // 12 bytes
        {"abcdefghijklm", false},                                         // 13 bytes
        {"\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4", false},  // split character
        {"", false},
        {"   ", false},
        {std::string("a\0b", 3), false},
        {"a\tb", false},
        {"a\x7F", false},
        {"\xC2\x85x", false},  // C1 control
        {"a\xE2\x80\xAE"
         "b",
         false},  // right-to-left override
        {"a\xE2\x80\x8B"
         "b",
         false},                  // zero-width space
        {"\xFF\xFE", false},      // not UTF-8
        {"\xC0\xAF", false},      // overlong encoding
        {"\xED\xA0\x80", false},  // surrogate
        {"pilot12", false},       // reserved default form
        {"pilotX", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameRules::acceptable(c.name), c.ok) << c.name;
}

TEST(NameRules, TruncatesOnCharacterBoundaries) {
    EXPECT_EQ(NameRules::truncateUtf8("abc", 5), "abc");
    // The three-byte character would end at byte 5, so a limit of 4 drops it whole instead of
    // cutting it.
    EXPECT_EQ(NameRules::truncateUtf8("ab\xE4\xB8\xAD", 4), "ab");
    EXPECT_EQ(NameRules::truncateUtf8("ab\xE4\xB8\xAD", 5), "ab\xE4\xB8\xAD");
}

}  // namespace
}  // namespace skyserver
