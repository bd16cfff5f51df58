#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Raster.h"

namespace assetgen {

// The contact sheet: PNG pages showing every frame of every sheet with its name and size,
// the standalone pictures, every digit atlas and a still of every particle effect, all read
// back from a built resource folder.
class Gallery {
public:
    explicit Gallery(std::filesystem::path res) : m_res(std::move(res)) {}

    // Writes page1.png, page2.png, ... into `dir`; false (with a message) if nothing was found.
    bool write(const std::filesystem::path& dir);

private:
    struct Item {
        std::string name;
        std::string caption;
        Raster thumbnail;
    };
    struct Section {
        std::string title;
        std::vector<Item> items;
    };

    void addSheet(const std::filesystem::path& plist);
    void addImages();
    void addAtlases();
    void addParticles();
    void addMap();

    std::filesystem::path m_res;
    std::vector<Section> m_sections;
};

}  // namespace assetgen
