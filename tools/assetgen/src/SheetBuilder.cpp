/*
 * Turns a folder of SVG drawings into one texture and the plist that says where each frame lies on
 * it. A run compares the drawings with the frames the inventory expects, hashes the inputs, and
 * stops early if the stamp says the outputs are current. Otherwise it renders the drawings, lets
 * packSheet assign positions, copies the images there, and writes texture, plist and stamp in that
 * order. Missing or broken drawings become warnings in the returned Report, while a sheet that
 * does not fit becomes an error.
 */
#include "SheetBuilder.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "FileUtil.h"
#include "Hasher.h"
#include "Raster.h"
#include "SheetPacker.h"
#include "Stamp.h"
#include "Xml.h"

namespace assetgen {

namespace {

std::string sheetFolderOf(const std::string& plistPath) {
    return plistPath.substr(0, plistPath.size() - std::string(".plist").size());
}

std::string plistFor(const std::vector<PackItem>& frames, const std::string& textureFile, int width,
                     int height) {
    // Sorting pointers puts the entries in name order without disturbing the packed order of the
    // caller's frames.
    std::vector<const PackItem*> byName;
    for (const PackItem& frame : frames) {
        byName.push_back(&frame);
    }
    std::sort(byName.begin(), byName.end(),
              [](const PackItem* a, const PackItem* b) { return a->name < b->name; });
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    for (const PackItem* frame : byName) {
        // Frames are neither trimmed nor rotated, so one size serves all three entries. A 40x30
        // frame at 10,20 gets frame {{10,20},{40,30}} and sourceSize {40,30}.
        std::string size = "{";
        size += std::to_string(frame->width);
        size += ',';
        size += std::to_string(frame->height);
        size += '}';
        out << "\t\t<key>" << xmlEscape(frame->name) << "</key>\n\t\t<dict>\n"
            << "\t\t\t<key>frame</key>\n\t\t\t<string>{{" << frame->x << "," << frame->y << "},"
            << size << "}</string>\n"
            << "\t\t\t<key>offset</key>\n\t\t\t<string>{0,0}</string>\n"
            << "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n"
            << "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{0,0}," << size << "}</string>\n"
            << "\t\t\t<key>sourceSize</key>\n\t\t\t<string>" << size << "</string>\n"
            << "\t\t</dict>\n";
    }
    out << "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
        << "\t\t<key>format</key>\n\t\t<integer>2</integer>\n"
        << "\t\t<key>size</key>\n\t\t<string>{" << width << "," << height << "}</string>\n"
        << "\t\t<key>textureFileName</key>\n\t\t<string>" << xmlEscape(textureFile) << "</string>\n"
        << "\t</dict>\n</dict>\n</plist>\n";
    return out.str();
}

}  // namespace

// Keeps a reference to the context, which must therefore outlive the builder.
SheetBuilder::SheetBuilder(const Context& context, std::string plistPath, std::string texturePath)
    : m_context(context),
      m_plistPath(std::move(plistPath)),
      m_texturePath(std::move(texturePath)) {}

Report SheetBuilder::run() const {
    Report report;
    const fs::path folder = m_context.assets() / "art" / "sheets" / sheetFolderOf(m_plistPath);
    const std::vector<fs::path> sources = listFiles(folder, ".svg", false);

    // What the game asks for against what the art folder offers.
    std::set<std::string> present;
    for (const fs::path& source : sources) {
        std::string name = source.filename().string();
        // Removes only .svg, so frame names keep their own extension: coin.png.svg stands for the
        // frame coin.png.
        present.insert(name.substr(0, name.size() - 4));
    }
    // A sheet without an entry in the inventory is built from whatever drawings exist, with no
    // warning.
    auto expected = m_context.expectedFrames.find(m_plistPath);
    if (expected != m_context.expectedFrames.end()) {
        std::vector<std::string> missing;
        for (const std::string& frame : expected->second) {
            if (!present.count(frame)) {
                missing.push_back(frame);
            }
        }
        if (!missing.empty()) {
            report.missingArt += static_cast<int>(missing.size());
            std::string list;
            // Names at most six frames to keep the warning short; with eight missing, the list
            // shows six and then an ellipsis.
            for (size_t i = 0; i < missing.size() && i < 6; ++i) {
                list += i ? ", " : "";
                list += missing[i];
            }
            if (missing.size() > 6) {
                list += ", ...";
            }
            report.warnings.push_back(m_plistPath + ": " + std::to_string(missing.size()) + " of " +
                                      std::to_string(expected->second.size()) +
                                      " frames have no art yet (" + list + ")");
        }
    }

    // The plist names its texture relative to its own folder.
    const fs::path plistOut = m_context.out / m_plistPath;
    const fs::path textureOut = m_context.out / m_texturePath;
    // For ui/hub.plist and ui/hub.png this gives hub.png.
    const std::string textureFile =
        fs::path(m_texturePath).lexically_relative(fs::path(m_plistPath).parent_path()).string();

    Hasher hasher;
    // The hash covers the tool, both output paths, and the name and content of each drawing, so
    // adding, removing, renaming or editing a drawing changes it.
    hasher.add(m_context.toolHash).add(m_plistPath).add(m_texturePath);
    for (const fs::path& source : sources) {
        hasher.add(source.string()).add(readFile(folder / source));
    }
    const Stamp stamp(m_context.cache, "sheet-" + m_plistPath);
    const std::string hash = hasher.hex();
    // This return still carries the missing-art warnings gathered above, and rebuilt stays false.
    if (stamp.upToDate(hash, {plistOut, textureOut})) {
        return report;
    }
    report.rebuilt = true;

    std::vector<PackItem> items;
    // images and names run in parallel in source order. packSheet reorders items, so the link
    // between an item and its picture is the name, not the index.
    std::vector<Raster> images;
    std::vector<std::string> names;
    for (const fs::path& source : sources) {
        std::string name = source.filename().string();
        name.resize(name.size() - 4);
        try {
            Raster image = renderSvgFile(folder / source);
            // Frames named like JPEGs stand for opaque pictures (and the additive lightning
            // frames rely on a black backdrop).
            if (endsWith(name, ".jpg")) {
                image.flattenOnBlack();
            }
            // The size has to be read before the image is moved away on the next line.
            items.push_back({name, image.width(), image.height(), 0, 0});
            images.push_back(std::move(image));
            names.push_back(name);
        } catch (const std::exception& error) {
            // A broken drawing must not stop everybody's build: the frame is left out (the
            // game shows its placeholder) and counted with the missing art.
            report.warnings.push_back(error.what());
            ++report.missingArt;
        }
    }
    const bool complete = items.size() == sources.size();
    PackResult packed = packSheet(items, kSheetPadding, kMaxTextureSize);
    // Returns before anything is written, so this run leaves earlier outputs and the stamp alone.
    if (!packed.ok) {
        report.errors.push_back(m_plistPath + ": the frames do not fit one " +
                                std::to_string(kMaxTextureSize) + "x" +
                                std::to_string(kMaxTextureSize) + " texture");
        return report;
    }
    // An empty sheet still gets a (tiny) texture, so loading it never fails.
    const int width = std::max(packed.width, 2);
    const int height = std::max(packed.height, 2);
    Raster texture(width, height);
    cairo_t* cr = cairo_create(texture.surface());
    // SOURCE replaces the destination, alpha included, so frame pixels arrive on the sheet
    // unblended.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (const PackItem& item : items) {
        size_t index =
            static_cast<size_t>(std::find(names.begin(), names.end(), item.name) - names.begin());
        // The offset puts the image's top left corner at the item's position, and the rectangle
        // limits the copy to the frame, leaving the padding transparent.
        cairo_set_source_surface(cr, images[index].surface(), item.x, item.y);
        cairo_rectangle(cr, item.x, item.y, item.width, item.height);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(texture.surface());

    writePng(texture, textureOut);
    writeFile(plistOut, plistFor(items, textureFile, width, height));
    // A sheet with skipped drawings is written but not stamped, so this run does not record it as
    // finished. Stamping last also means that an exception from either write leaves no stamp
    // behind.
    if (complete) {
        stamp.record(hash);
    }
    report.notes.push_back(m_plistPath + ": " + std::to_string(items.size()) + " frames on " +
                           std::to_string(width) + "x" + std::to_string(height));
    return report;
}

}  // namespace assetgen
