#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace assetgen {

// Just enough of a plist reader to read back our own sheets and particle files: dictionaries
// of strings, numbers, booleans and nested dictionaries.
struct PlistNode {
    std::string text;  // strings, numbers, "true"/"false"
    std::map<std::string, std::shared_ptr<PlistNode>> dict;
    bool isDict = false;

    const PlistNode* child(const std::string& key) const;
    std::string string(const std::string& key, const std::string& fallback = "") const;
    double number(const std::string& key, double fallback = 0) const;
};

// Throws std::runtime_error when the file is missing or malformed.
PlistNode readPlist(const std::filesystem::path& path);

// Parses "{{x,y},{w,h}}" or "{w,h}" into up to four numbers; returns how many were found.
int parseBraces(const std::string& text, double out[4]);

}  // namespace assetgen
