/*
 * Turns raw query text into a map of decoded keys and values and serves checked lookups on it. The
 * text is split at '&' and '=' before formDecode runs, so an escaped separator such as %26 stays
 * part of its value. The free helpers report bad input as nullopt, and the QueryString methods
 * turn that into BadRequest; text and integer rest on find, which answers an absent key with a
 * null pointer.
 */
#include "QueryString.h"

namespace skyserver {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Out of band for a digit, so formDecode can test both halves of an escape with a plain < 0.
    return -1;
}

}  // namespace

std::optional<std::string> formDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both hex digits must still lie within the text: "%4" is refused here, while "%41"
            // goes on to 4 * 16 + 1 = 65, an 'A'.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<int64_t> parseDecimal(std::string_view text, int64_t min, int64_t max) {
    size_t i = 0;
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        i = 1;
    }
    const size_t digits = text.size() - i;
    // Eighteen digits stay below the int64 limit, so neither the sum below nor its negation can
    // overflow. Leading zeros count towards the 18, and a lone "-" has no digits.
    if (digits == 0 || digits > 18)
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

QueryString QueryString::parse(std::string_view raw) {
    QueryString q;
    if (raw.empty())
        return q;
    size_t start = 0;
    // With <= a trailing '&' still yields one last, empty piece, which is refused for lacking '=':
    // in "a=1&" start reaches 4, the size of the text.
    while (start <= raw.size()) {
        size_t end = raw.find('&', start);
        if (end == std::string_view::npos)
            end = raw.size();
        const std::string_view piece = raw.substr(start, end - start);
        const size_t eq = piece.find('=');
        if (eq == std::string_view::npos || eq == 0 ||
            piece.find('=', eq + 1) != std::string_view::npos) {
            throw BadRequest("malformed query piece");
        }
        auto key = formDecode(piece.substr(0, eq));
        auto value = formDecode(piece.substr(eq + 1));
        if (!key || !value || key->empty())
            throw BadRequest("bad escape in query");
        // Keys are compared after decoding, so "a=1&%61=2" is a duplicate too.
        if (!q.m_values.emplace(std::move(*key), std::move(*value)).second) {
            throw BadRequest("duplicate query key");
        }
        start = end + 1;
    }
    return q;
}

// Pairs go in one by one; those added before a duplicate is met stay in this query when BadRequest
// is thrown.
void QueryString::merge(const QueryString& other) {
    for (const auto& [k, v] : other.m_values) {
        if (!m_values.emplace(k, v).second)
            throw BadRequest("duplicate key");
    }
}

// The pointer leads into the map, so it must not outlive this QueryString.
const std::string* QueryString::find(const std::string& key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

const std::string& QueryString::text(const std::string& key) const {
    const std::string* v = find(key);
    if (!v)
        throw BadRequest("missing key " + key);
    return *v;
}

int64_t QueryString::integer(const std::string& key, int64_t min, int64_t max) const {
    auto v = parseDecimal(text(key), min, max);
    if (!v)
        throw BadRequest("bad number for " + key);
    return *v;
}

}  // namespace skyserver
