#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace skytest {

namespace fs = std::filesystem;

fs::path resDir();
fs::path sourceDir();

// A frame of a sheet as the plist describes it.
struct FrameInfo {
    std::string sheet;
    int x = 0, y = 0, width = 0, height = 0;
    bool rotated = false;
};

// One plist sheet read straight from the file.
struct SheetInfo {
    std::string plist;
    std::string textureFile;  // as written, relative to the plist's folder
    int width = 0, height = 0;
    std::map<std::string, FrameInfo> frames;
};

// Reads a sheet plist; on failure `error` says why and the result is empty.
SheetInfo readSheet(const fs::path& plist, std::string& error);

// The sheets listed in assets/sheets.tsv, as (plist, texture) pairs.
std::vector<std::pair<std::string, std::string>> listedSheets();
// The frames the game names, frame -> sheet (tools/assetgen/data/frames.tsv).
std::map<std::string, std::string> inventoryFrames();
// Every frame of every generated sheet, by name.
const std::map<std::string, FrameInfo>& allFrames();

// Straight RGBA pixels of a PNG or JPEG.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};
bool loadImage(const fs::path& path, Image& out);
// A frame cut out of its sheet's texture (textures are cached).
bool frameImage(const std::string& frame, Image& out);

// Reads a particle plist into key -> text.
std::map<std::string, std::string> readParticlePlist(const fs::path& path, std::string& error);

// Whether every frame and standalone picture has its art; tests of art quality skip otherwise
// unless the build asks for strict checks.
bool artComplete(std::string& missingSummary);

}  // namespace skytest

// Skips (or, in strict builds, fails) a test whose subject is missing art.
#define SKY_REQUIRE_ART()                                          \
    do {                                                           \
        std::string missing_;                                      \
        if (!skytest::artComplete(missing_)) {                     \
            if (SKY_RESOURCES_STRICT) {                            \
                FAIL() << "art is incomplete: " << missing_;       \
            } else {                                               \
                GTEST_SKIP() << "art is incomplete: " << missing_; \
            }                                                      \
        }                                                          \
    } while (0)
