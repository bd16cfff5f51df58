/*
 * Turns one SVG into a set of square PNGs, reading the source once and rendering it anew for each
 * size. parseSizes checks a comma-separated list, while the constructor takes its sizes unchecked.
 */
#include "IconBuilder.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "FileUtil.h"
#include "Raster.h"

namespace assetgen {

IconBuilder::IconBuilder(std::filesystem::path svg, std::vector<int> sizes)
    : m_svg(std::move(svg)), m_sizes(std::move(sizes)) {}

void IconBuilder::writeTo(const std::filesystem::path& out) const {
    const std::string data = readFile(m_svg);
    const std::string name = m_svg.stem().string();
    for (int size : m_sizes) {
        // Each size is drawn from the vector source, never scaled down from a bigger bitmap.
        const Raster image = renderSvgScaled(data, m_svg.string(), size, size);
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        writePng(image, out / folder / "apps" / (name + ".png"));
    }
}

std::vector<int> IconBuilder::parseSizes(const std::string& list) {
    std::vector<int> sizes;
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        size_t used = 0;
        int size = 0;
        try {
            size = std::stoi(item, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // stoi stops at the first character that is not part of the number, so used must cover the
        // whole item: "16px" yields 16 with used 2 of 4 and is refused.
        if (used == 0 || used != item.size() || size < 1 || size > 1024) {
            throw std::runtime_error(
                "--sizes: expected sizes from 1 to 1024 such as 16,32,48, "
                "not '" +
                list + "'");
        }
        sizes.push_back(size);
    }
    // Only an empty list gets here without sizes; an empty item, as in "16,,32", throws above.
    if (sizes.empty()) {
        throw std::runtime_error("--sizes: no size given");
    }
    return sizes;
}

}  // namespace assetgen
