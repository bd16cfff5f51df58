#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

// Everything a generation job needs to know about where things are.
struct Context {
    std::filesystem::path source;  // the repository root
    std::filesystem::path out;     // the resource folder
    std::filesystem::path cache;   // input hashes of the previous build
    std::string toolHash;          // changes whenever assetgen itself changes
    // Sheet plist path -> the frames the game names in it.
    std::map<std::string, std::vector<std::string>> expectedFrames;

    std::filesystem::path assets() const { return source / "assets"; }
};

// Largest texture side and the gap between frames on a sheet.
inline constexpr int kMaxTextureSize = 2048;
inline constexpr int kSheetPadding = 2;

}  // namespace assetgen
