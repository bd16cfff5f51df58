/*
 * Reads JSON values of unknown shape without failing: a missing member or an unsuitable type gives
 * a null value, 0, an empty string or false. Lookups can be nested, since a null result passes
 * through the next one.
 */
#include "net/JsonField.h"

#include <cmath>
#include <limits>

namespace net {

namespace {
// One static value, so a returned reference outlives the call.
const Json::Value& nullValue() {
    static const Json::Value value;
    return value;
}
}  // namespace

// A found member is a reference into obj and lives no longer than it.
const Json::Value& JsonField::member(const Json::Value& obj, const char* key) {
    if (!obj.isObject())
        return nullValue();
    const Json::Value* found = obj.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : nullValue();
}

const Json::Value& JsonField::element(const Json::Value& arr, Json::ArrayIndex i) {
    if (!arr.isArray() || i >= arr.size())
        return nullValue();
    return arr[i];
}

Json::ArrayIndex JsonField::size(const Json::Value& arr) {
    return arr.isArray() ? arr.size() : 0;
}

int JsonField::toInt(const Json::Value& v) {
    int out = 0;
    readInt(v, out);
    return out;
}

// Leaves out untouched on false, which is how toInt keeps its 0.
bool JsonField::readInt(const Json::Value& v, int& out) {
    switch (v.type()) {
        case Json::intValue:
        case Json::uintValue:
            if (!v.isInt())
                return false;
            out = v.asInt();
            return true;
        case Json::realValue: {
            // Accepts 5.0 as 5 but refuses 5.5. The range is checked first because casting a
            // double outside int is undefined.
            const double d = v.asDouble();
            if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
                d > std::numeric_limits<int>::max())
                return false;
            out = static_cast<int>(d);
            return true;
        }
        default:
            return false;
    }
}

std::string JsonField::toString(const Json::Value& v) {
    switch (v.type()) {
        case Json::stringValue:
            return v.asString();
        case Json::intValue:
            return std::to_string(v.asLargestInt());
        case Json::uintValue:
            return std::to_string(v.asLargestUInt());
        default:
            return "";
    }
}

// The type check comes first so that a number such as 1 is not converted to true.
bool JsonField::toBool(const Json::Value& v) {
    return v.isBool() && v.asBool();
}

}  // namespace net
