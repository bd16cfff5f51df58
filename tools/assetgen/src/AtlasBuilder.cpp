/*
 * Turns one atlas table entry into a PNG of outlined digits. svg() writes the whole strip as SVG
 * text, and run() hashes that text to decide whether the picture must be drawn again. A failed
 * render or write is caught and returned as an error in the Report, so the caller has to read the
 * Report.
 */
#include "AtlasBuilder.h"

#include <algorithm>
#include <sstream>

#include "FileUtil.h"
#include "Hasher.h"
#include "Raster.h"
#include "Stamp.h"
#include "Xml.h"

namespace assetgen {

// Both arguments are kept as references, so the context and the table entry must outlive the
// builder.
AtlasBuilder::AtlasBuilder(const Context& context, const AtlasSpec& spec)
    : m_context(context), m_spec(spec) {}

std::string AtlasBuilder::svg() const {
    const int cells = static_cast<int>(m_spec.glyphs.size());
    const int width = cells * m_spec.cellWidth;
    const int height = m_spec.cellHeight;
    // DejaVu Sans Bold digits are about 0.70 em wide and 0.73 em tall: fit both ways with a
    // margin for the outline.
    const double byWidth = (m_spec.cellWidth - 1.0) / 0.74;
    // A 22 x 28 cell gives 21 / 0.74 = 28.4 by width and 26 / 0.80 = 32.5 by height, so width
    // decides and the font size is 28.4.
    const double byHeight = (m_spec.cellHeight - 2.0) / 0.80;
    const double fontSize = std::min(byWidth, byHeight);
    const double stroke = std::max(1.0, fontSize * 0.13);
    const double baseline = height / 2.0 + fontSize * 0.365;

    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height << "\">\n"
        << "<defs><linearGradient id=\"fill\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
        << "<stop offset=\"0.2\" stop-color=\"" << m_spec.top << "\"/>"
        << "<stop offset=\"0.85\" stop-color=\"" << m_spec.bottom << "\"/>"
        << "</linearGradient></defs>\n"
        << "<g font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\""
        << formatReal(fontSize) << "\" text-anchor=\"middle\" fill=\"url(#fill)\" stroke=\""
        << m_spec.outline << "\" stroke-width=\"" << formatReal(stroke)
        << "\" stroke-linejoin=\"round\" paint-order=\"stroke\">\n";
    for (int i = 0; i < cells; ++i) {
        const char c = m_spec.glyphs[static_cast<size_t>(i)];
        std::string shown(1, c);
        if (c == '/') {
            shown = ",";
        } else if (c == ':' && !m_spec.colonAs.empty()) {
            shown = std::string(m_spec.colonAs);
        }
        const double centre = (i + 0.5) * m_spec.cellWidth;
        out << "<text x=\"" << formatReal(centre) << "\" y=\"" << formatReal(baseline) << "\">"
            << xmlEscape(shown) << "</text>\n";
    }
    out << "</g>\n</svg>\n";
    return out.str();
}

Report AtlasBuilder::run() const {
    Report report;
    const std::string source = svg();
    const fs::path output = m_context.out / std::string(m_spec.file);
    // Table values that change the drawing reach the hash through the SVG text.
    const std::string hash = Hasher().add(m_context.toolHash).add(source).hex();
    const Stamp stamp(m_context.cache, "atlas-" + std::string(m_spec.file));
    if (stamp.upToDate(hash, {output})) {
        return report;
    }
    report.rebuilt = true;
    try {
        writePng(renderSvg(source, std::string(m_spec.file)), output);
        // Recorded after the PNG is written, so a throw above leaves this hash unrecorded.
        stamp.record(hash);
    } catch (const std::exception& error) {
        report.errors.push_back(error.what());
    }
    return report;
}

}  // namespace assetgen
