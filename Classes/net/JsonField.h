#pragma once
// Safe reads of reply fields. A reply comes from outside: any member may be missing, of the
// wrong type or out of range. Each read gives the field's default (0, "", false, an empty
// array) instead of throwing, so one bad reply never stops the game.
#include <json/json.h>

#include <string>

namespace net {

class JsonField {
public:
    /// The member of an object; a null value when `obj` is no object or lacks the key.
    static const Json::Value& member(const Json::Value& obj, const char* key);
    /// Element i of an array; a null value when `arr` is no array or too short.
    static const Json::Value& element(const Json::Value& arr, Json::ArrayIndex i);
    /// The number of elements of an array; 0 for anything else.
    static Json::ArrayIndex size(const Json::Value& arr);

    /// A whole number within int; 0 for text, objects, arrays, fractions and values outside.
    static int toInt(const Json::Value& v);
    /// The whole number within int that `v` holds into `out`; false, with `out` untouched, for
    /// anything else (a missing member, text, a fraction, a value outside int).
    static bool readInt(const Json::Value& v, int& out);
    /// Text as it stands, or a whole number in decimal; "" for anything else.
    static std::string toString(const Json::Value& v);
    /// True only for JSON true.
    static bool toBool(const Json::Value& v);

    static int getInt(const Json::Value& obj, const char* key) { return toInt(member(obj, key)); }
    static bool readInt(const Json::Value& obj, const char* key, int& out) {
        return readInt(member(obj, key), out);
    }
    /// An amount that cannot be negative (gold, gems, stamina, points): 0 at the least.
    static int getCount(const Json::Value& obj, const char* key) {
        const int v = getInt(obj, key);
        return v < 0 ? 0 : v;
    }
    static std::string getString(const Json::Value& obj, const char* key) {
        return toString(member(obj, key));
    }
    static bool getBool(const Json::Value& obj, const char* key) {
        return toBool(member(obj, key));
    }
};

}  // namespace net
