/*
 * Renders one SVG to a JPEG or PNG, unless its stamp shows the same inputs were already built. The
 * hash covers the tool hash, the output name and the SVG text.
 */
#include "ImageBuilder.h"

#include "FileUtil.h"
#include "Hasher.h"
#include "Raster.h"
#include "Stamp.h"

namespace assetgen {

namespace {
constexpr int kJpegQuality = 92;
}

ImageBuilder::ImageBuilder(const Context& context, std::filesystem::path relativeSvg)
    : m_context(context), m_relativeSvg(std::move(relativeSvg)) {}

Report ImageBuilder::run() const {
    Report report;
    const fs::path source = m_context.assets() / "art" / "images" / m_relativeSvg;
    std::string outName = m_relativeSvg.string();
    // Drops the four characters of ".svg": "tili.png.svg" becomes "tili.png", whose ending then
    // picks the format.
    outName.resize(outName.size() - 4);
    const fs::path output = m_context.out / outName;
    const std::string data = readFile(source);
    const std::string hash = Hasher().add(m_context.toolHash).add(outName).add(data).hex();
    const Stamp stamp(m_context.cache, "image-" + outName);
    if (stamp.upToDate(hash, {output})) {
        return report;
    }
    report.rebuilt = true;
    try {
        Raster image = renderSvg(data, source.string());
        if (endsWith(outName, ".jpg")) {
            writeJpeg(image, output, kJpegQuality);
        } else {
            writePng(image, output);
        }
        // Comes after the write, so a render that throws is not stamped as current.
        stamp.record(hash);
    } catch (const std::exception& error) {
        report.warnings.push_back(error.what());
        ++report.missingArt;
    }
    return report;
}

}  // namespace assetgen
