#pragma once
// Strict parsing of the query text the client sends: form-style decoding done once, duplicate
// keys refused, numbers only as plain decimals within a range.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace skyserver {

/// Thrown for a request that is structurally wrong; answered with HTTP 400.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class QueryString {
public:
    /// Parses `a=1&b=x+y`; throws BadRequest on a duplicate key, a piece without exactly one
    /// '=', an empty key or a bad percent escape.
    static QueryString parse(std::string_view raw);

    /// Adds the pairs of another query (a form body); duplicates are refused the same way.
    void merge(const QueryString& other);

    bool has(const std::string& key) const { return m_values.count(key) != 0; }
    const std::string* find(const std::string& key) const;
    const std::string& text(const std::string& key) const;  // required; BadRequest if absent
    int64_t integer(const std::string& key, int64_t min, int64_t max) const;  // required
    size_t size() const { return m_values.size(); }

private:
    std::map<std::string, std::string> m_values;
};

/// Form-style decoding: '+' is a space, %XX a byte; nullopt on a broken escape.
std::optional<std::string> formDecode(std::string_view text);

/// Optional '-' then 1 to 18 digits, nothing else; nullopt when malformed or outside [min, max].
std::optional<int64_t> parseDecimal(std::string_view text, int64_t min, int64_t max);

}  // namespace skyserver
