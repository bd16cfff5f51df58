#pragma once

#include <filesystem>
#include <vector>

namespace assetgen {

// Renders an application icon, one square SVG, at each size an icon theme asks for:
// <out>/<N>x<N>/apps/<name>.png, with <name> the SVG's file name without ".svg".
class IconBuilder {
public:
    IconBuilder(std::filesystem::path svg, std::vector<int> sizes);

    // Writes every size; throws std::runtime_error on an unreadable drawing or a bad size.
    void writeTo(const std::filesystem::path& out) const;

    // "16,32,48" -> {16, 32, 48}; throws on anything but a list of sizes from 1 to 1024.
    static std::vector<int> parseSizes(const std::string& list);

private:
    std::filesystem::path m_svg;
    std::vector<int> m_sizes;
};

}  // namespace assetgen
