#pragma once
// A small reader for XML property lists (sprite sheets, particle files): a tree of dicts, arrays,
// strings, numbers, booleans and binary data.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kite {

class PlistValue {
public:
    enum class Type { Null, Dict, Array, String, Integer, Real, Bool, Data };
    using Dict = std::map<std::string, PlistValue>;
    using Array = std::vector<PlistValue>;

    PlistValue() = default;
    /// A value of the given type with no content yet.
    explicit PlistValue(Type type) : m_type(type) {}
    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(int64_t v);
    static PlistValue makeReal(double v);
    static PlistValue makeBool(bool v);
    static PlistValue makeData(std::vector<uint8_t> bytes);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isDict() const { return m_type == Type::Dict; }
    bool isArray() const { return m_type == Type::Array; }

    /// The string form: strings verbatim, numbers and booleans printed, other types "".
    std::string asString() const;
    /// Numbers, booleans and numeric strings as a number; anything else 0.
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    int asInt() const;
    /// true for <true/>, non-zero numbers and the strings "true"/"yes"/"1".
    bool asBool() const;
    /// Decoded bytes of a <data> element (empty for other types).
    const std::vector<uint8_t>& asData() const { return m_data; }

    /// The entries of a dict (empty for other types).
    const Dict& dict() const;
    /// The elements of an array (empty for other types).
    const Array& array() const;
    Dict& dict() { return m_dict; }
    Array& array() { return m_array; }
    /// The entry `key` of a dict, or null when absent or not a dict.
    const PlistValue* find(const std::string& key) const;
    /// The entry `key`, or a shared null value.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const { return find(key) != nullptr; }

    /// Reads a dict entry with a fallback when it is missing.
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    float getFloat(const std::string& key, float fallback = 0.0f) const;
    int getInt(const std::string& key, int fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;

private:
    Type m_type = Type::Null;
    std::string m_text;
    int64_t m_integer = 0;
    double m_real = 0.0;
    bool m_bool = false;
    std::vector<uint8_t> m_data;
    Dict m_dict;
    Array m_array;
};

/// Parses plist XML text; on failure logs the reason (naming `source`) and returns false.
bool parsePlist(const std::string& xml, PlistValue& out, const std::string& source = "plist");
/// Reads and parses a plist file by name (resolved through FileUtils); false and a log on failure.
bool loadPlistFile(const std::string& name, PlistValue& out);

}  // namespace kite
