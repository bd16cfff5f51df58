/*
 * Reads XML property lists into a tree of PlistValue nodes and converts the values on request.
 * tinyxml2 parses the text, then readValue() walks the elements recursively and stops at the first
 * error, passing its message up for parsePlist() to log. The tree is built in a local value and
 * moved to the caller only when complete, so a failed parse leaves the caller's value untouched.
 * Reading from the tree is lenient: missing keys and unsuitable types give fallbacks, zeros or
 * shared empty objects instead of errors.
 */
#include "data/Plist.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/Base64.h"
#include "kite/FileUtils.h"
#include "kite/Log.h"

namespace kite {

namespace {

// Shared results for lookups that find nothing, so accessors that return references have something
// to refer to.
const PlistValue kNullValue;
const PlistValue::Dict kEmptyDict;
const PlistValue::Array kEmptyArray;

// GetText() returns null for an element without text, such as <string></string>, which should read
// as an empty string.
const char* textOf(const tinyxml2::XMLElement* e) {
    const char* t = e->GetText();
    return t ? t : "";
}

// Converts one element and everything below it. On failure error is set and out may be partly
// filled, so callers must not use it.
bool readValue(const tinyxml2::XMLElement* e, PlistValue& out, std::string& error) {
    const char* name = e->Name();
    if (std::strcmp(name, "dict") == 0) {
        out = PlistValue(PlistValue::Type::Dict);
        const tinyxml2::XMLElement* child = e->FirstChildElement();
        // Children come in pairs, a <key> and then its value, so each round advances by two
        // elements.
        while (child) {
            if (std::strcmp(child->Name(), "key") != 0) {
                error = std::string("expected <key> in <dict>, found <") + child->Name() + ">";
                return false;
            }
            std::string key = textOf(child);
            const tinyxml2::XMLElement* valueElement = child->NextSiblingElement();
            if (!valueElement) {
                error = "key \"" + key + "\" has no value";
                return false;
            }
            PlistValue v;
            if (!readValue(valueElement, v, error)) {
                return false;
            }
            // When a key appears twice, the later value replaces the earlier one.
            out.dict()[key] = std::move(v);
            child = valueElement->NextSiblingElement();
        }
        return true;
    }
    if (std::strcmp(name, "array") == 0) {
        out = PlistValue(PlistValue::Type::Array);
        for (const tinyxml2::XMLElement* child = e->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            PlistValue v;
            if (!readValue(child, v, error)) {
                return false;
            }
            out.array().push_back(std::move(v));
        }
        return true;
    }
    // Dates are not interpreted; their text is kept as a string.
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
        out = PlistValue::makeString(textOf(e));
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        const char* t = textOf(e);
        char* end = nullptr;
        long long v = std::strtoll(t, &end, 10);
        if (end == t) {
            // Some tools write reals into <integer>; keep the value rather than failing.
            out = PlistValue::makeReal(std::strtod(t, nullptr));
        } else {
            out = PlistValue::makeInteger(v);
        }
        return true;
    }
    if (std::strcmp(name, "real") == 0) {
        out = PlistValue::makeReal(std::strtod(textOf(e), nullptr));
        return true;
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        out = PlistValue::makeBool(name[0] == 't');
        return true;
    }
    if (std::strcmp(name, "data") == 0) {
        std::vector<uint8_t> bytes;
        if (!decodeBase64(textOf(e), bytes)) {
            error = "invalid base64 in <data>";
            return false;
        }
        out = PlistValue::makeData(std::move(bytes));
        return true;
    }
    error = std::string("unknown element <") + name + ">";
    return false;
}

}  // namespace

PlistValue PlistValue::makeString(std::string s) {
    PlistValue v(Type::String);
    v.m_text = std::move(s);
    return v;
}

PlistValue PlistValue::makeInteger(int64_t i) {
    PlistValue v(Type::Integer);
    v.m_integer = i;
    return v;
}

PlistValue PlistValue::makeReal(double d) {
    PlistValue v(Type::Real);
    v.m_real = d;
    return v;
}

PlistValue PlistValue::makeBool(bool b) {
    PlistValue v(Type::Bool);
    v.m_bool = b;
    return v;
}

PlistValue PlistValue::makeData(std::vector<uint8_t> bytes) {
    PlistValue v(Type::Data);
    v.m_data = std::move(bytes);
    return v;
}

// Reals are printed with six significant digits, so 0.5 gives "0.5" but 1234567 gives
// "1.23457e+06". Use asDouble() where the exact value matters.
std::string PlistValue::asString() const {
    switch (m_type) {
        case Type::String:
            return m_text;
        case Type::Integer:
            return std::to_string(m_integer);
        case Type::Real: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g", m_real);
            return buf;
        }
        case Type::Bool:
            return m_bool ? "true" : "false";
        default:
            return "";
    }
}

// Text is read as far as it forms a number: "12px" gives 12 and "abc" gives 0.
double PlistValue::asDouble() const {
    switch (m_type) {
        case Type::Integer:
            return static_cast<double>(m_integer);
        case Type::Real:
            return m_real;
        case Type::Bool:
            return m_bool ? 1.0 : 0.0;
        case Type::String:
            return std::strtod(m_text.c_str(), nullptr);
        default:
            return 0.0;
    }
}

// Integers are narrowed directly, without a detour through double. Other types go through
// asDouble() and lose their fraction, so the string "2.9" gives 2.
int PlistValue::asInt() const {
    if (m_type == Type::Integer) {
        return static_cast<int>(m_integer);
    }
    return static_cast<int>(asDouble());
}

bool PlistValue::asBool() const {
    switch (m_type) {
        case Type::Bool:
            return m_bool;
        case Type::Integer:
            return m_integer != 0;
        case Type::Real:
            return m_real != 0.0;
        case Type::String:
            // Strings are compared exactly, so "True" and "2" are false although the integer 2 is
            // true.
            return m_text == "true" || m_text == "yes" || m_text == "YES" || m_text == "1";
        default:
            return false;
    }
}

// The const form checks the type and returns an empty dict for other types, so callers can loop
// over the result without checking first.
const PlistValue::Dict& PlistValue::dict() const {
    return m_type == Type::Dict ? m_dict : kEmptyDict;
}

const PlistValue::Array& PlistValue::array() const {
    return m_type == Type::Array ? m_array : kEmptyArray;
}

// The pointer refers to an entry inside this dict, so it is valid only while that entry exists.
const PlistValue* PlistValue::find(const std::string& key) const {
    if (m_type != Type::Dict) {
        return nullptr;
    }
    auto it = m_dict.find(key);
    return it == m_dict.end() ? nullptr : &it->second;
}

// Returning a null value for a missing key lets lookups be chained: in root["a"]["b"] a missing
// "a" simply leads to another null value.
const PlistValue& PlistValue::operator[](const std::string& key) const {
    const PlistValue* v = find(key);
    return v ? *v : kNullValue;
}

// In this and the getters below, the fallback stands in for a missing key only. An entry of an
// unsuitable type is still converted, so getInt() on a dict entry gives 0 and not the fallback.
std::string PlistValue::getString(const std::string& key, const std::string& fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asString() : fallback;
}

float PlistValue::getFloat(const std::string& key, float fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asFloat() : fallback;
}

int PlistValue::getInt(const std::string& key, int fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asInt() : fallback;
}

bool PlistValue::getBool(const std::string& key, bool fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asBool() : fallback;
}

bool parsePlist(const std::string& xml, PlistValue& out, const std::string& source) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        KITE_ERROR("%s: not valid XML (%s)", source.c_str(), doc.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // The <plist> wrapper is optional. Inside it only the first element is read, as that is the
    // root value.
    if (root && std::strcmp(root->Name(), "plist") == 0) {
        root = root->FirstChildElement();
    }
    if (!root) {
        KITE_ERROR("%s: empty property list", source.c_str());
        return false;
    }
    std::string error;
    PlistValue value;
    if (!readValue(root, value, error)) {
        KITE_ERROR("%s: %s", source.c_str(), error.c_str());
        return false;
    }
    out = std::move(value);
    return true;
}

bool loadPlistFile(const std::string& name, PlistValue& out) {
    FileUtils* files = FileUtils::getInstance();
    // Resolved here first so that a missing file is reported as a missing plist; the reader below
    // would only return empty text. The log messages keep the short name the caller used.
    std::string path = files->fullPathForFilename(name);
    if (path.empty()) {
        KITE_ERROR("plist \"%s\" not found", name.c_str());
        return false;
    }
    return parsePlist(files->getStringFromFile(path), out, name);
}

}  // namespace kite
