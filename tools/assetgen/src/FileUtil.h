#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

namespace fs = std::filesystem;

// Whole-file helpers; all of them throw std::runtime_error with the path in the message.
std::string readFile(const fs::path& path);
void writeFile(const fs::path& path, std::string_view data);
void ensureParent(const fs::path& path);

// The regular files below `root` whose names end in `suffix`, relative to `root`, in a stable
// (sorted) order so every run sees them the same way.
std::vector<fs::path> listFiles(const fs::path& root, std::string_view suffix, bool recursive);

// Splits a tab-separated table, skipping blank lines and lines starting with '#'.
std::vector<std::vector<std::string>> readTable(const fs::path& path);

bool endsWith(std::string_view text, std::string_view suffix);
std::string trim(std::string_view text);

}  // namespace assetgen
