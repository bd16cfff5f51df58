#pragma once
// A loosely typed value from a data file (tile-map properties), read as the caller needs it.
#include <map>
#include <string>

namespace kite {

class Value {
public:
    Value() = default;
    explicit Value(std::string s) : m_text(std::move(s)) {}
    float asFloat() const;
    int asInt() const;
    bool asBool() const;
    const std::string& asString() const { return m_text; }
    bool isNull() const { return m_text.empty(); }

private:
    std::string m_text;
};

using ValueMap = std::map<std::string, Value>;

}  // namespace kite
