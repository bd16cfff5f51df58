/*
 * Draws a contact sheet of the built resources as numbered PNG pages. The add methods each turn
 * one kind of resource into sections of thumbnails with a name and a caption, appended to
 * m_sections in the order they should appear. write() calls them first, then measures and places
 * the collected items row by row, starting a new page when the next row does not fit. The page
 * lambdas in write() share one cairo context and one cursor, so a page must be open before text is
 * measured or drawn.
 */
#include "Gallery.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "AtlasTable.h"
#include "FileUtil.h"
#include "Inventory.h"
#include "ParticleStill.h"
#include "PlistReader.h"
#include "ShowcasePage.h"

namespace assetgen {

namespace {

constexpr int kPageWidth = 1600;
constexpr int kPageHeight = 1100;
constexpr int kMargin = 24;
// Upper limit for scaled thumbnails and also the least picture height of a row, so rows of small
// pictures stay evenly spaced.
constexpr int kThumbHeight = 110;
constexpr int kThumbMaxWidth = 330;
// Holds two lines of text below the pictures, with baselines 14 and 28 pixels down.
constexpr int kLabelHeight = 34;
constexpr int kSectionHeight = 30;
constexpr int kGap = 14;

// The run's look first, then the hub's, then atlases and particles.
constexpr std::string_view kSheetOrder[] = {
    "actor0.plist",
    "actor1.plist",
    "actor2.plist",
    "actor3.plist",
    "pet.plist",
    "enemy.plist",
    "gold.plist",
    "machineBoss.plist",
    "shark.plist",
    "newBossTwo.plist",
    "background/backgroundjj.plist",
    "actor0bullet.plist",
    "actor1bullet.plist",
    "actor2bullet.plist",
    "actor3bullet.plist",
    "gameLayerResources.plist",
    "loading.plist",
    "freshmanGuide.plist",
    "commonResources.plist",
    "mainLayerResources.plist",
    "mainLayerResources2.plist",
    "everyDayLogin.plist",
    "jifenduihuan.plist",
    "newjjc.plist",
    "searchPlayer.plist",
};

// "stand2" before "stand10": numbered frames in the order they animate.
bool naturalLess(const std::string& a, const std::string& b) {
    // Walks both names together, comparing digit runs as numbers and other characters one by one.
    // For "stand2" and "stand10" the letters match, then 2 < 10 decides, where plain text order
    // would put '1' first.
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t ei = i;
            size_t ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) {
                ++ei;
            }
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) {
                ++ej;
            }
            const long na = std::stol(a.substr(i, ei - i));
            const long nb = std::stol(b.substr(j, ej - j));
            if (na != nb) {
                return na < nb;
            }
            // Equal numbers are stepped over as whole runs, which may differ in length: "01" and
            // "1" count as the same and the comparison goes on behind them.
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) {
                return a[i] < b[j];
            }
            ++i;
            ++j;
        }
    }
    // One name has run out, so the one with less left comes first: "stand" sorts before "stand2".
    // Names used up together are equal, which gives false as std::sort requires.
    return a.size() - i < b.size() - j;
}

Raster thumbnailOf(cairo_surface_t* source, double x, double y, double w, double h) {
    // The 1.0 keeps small pictures from being enlarged. A 660 x 110 frame gets min(1, 1, 0.5) =
    // 0.5 and becomes 330 x 55; the max below keeps very thin frames at least one pixel wide or
    // high.
    const double scale = std::min({1.0, kThumbHeight / h, kThumbMaxWidth / w});
    const int tw = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int th = std::max(1, static_cast<int>(std::lround(h * scale)));
    Raster thumb(tw, th);
    cairo_t* cr = cairo_create(thumb.surface());
    cairo_scale(cr, scale, scale);
    // Shifting the source by -x, -y brings the frame's corner to the origin, and the edges of the
    // thumbnail cut off its neighbours on the sheet. The offset is in source pixels because the
    // scale is already set.
    cairo_set_source_surface(cr, source, -x, -y);
    // The filter belongs to the current source pattern, so it must be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return thumb;
}

std::string sizeText(double w, double h) {
    return std::to_string(static_cast<int>(w)) + " x " + std::to_string(static_cast<int>(h));
}

double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    // Measures with the font currently selected on cr, so the caller must select the label font
    // first.
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    // The clip trims squares that overhang the right and bottom edges; save and restore keep it
    // from affecting later drawing.
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.93, 0.95, 0.98);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.85, 0.89, 0.95);
    for (int j = 0; j * 10 < h; ++j) {
        // Odd rows start one square further right, which gives the chequered pattern with a step
        // of two.
        for (int i = (j % 2); i * 10 < w; i += 2) {
            cairo_rectangle(cr, x + i * 10, y + j * 10, 10, 10);
        }
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

void Gallery::addSheet(const fs::path& plistPath) {
    const PlistNode plist = readPlist(plistPath);
    const PlistNode* frames = plist.child("frames");
    const PlistNode* metadata = plist.child("metadata");
    // Other kinds of plist, such as particle effects, lack these entries and add no section.
    if (!frames || !metadata) {
        return;
    }
    Raster texture = loadImage(plistPath.parent_path() / metadata->string("textureFileName"));
    Section section;
    section.title = fs::relative(plistPath, m_res).string();
    for (const auto& [name, frame] : frames->dict) {
        double r[4] = {0, 0, 0, 0};
        // The four numbers are x, y, width and height in the texture; a frame that does not yield
        // all four is left out.
        if (parseBraces(frame->string("frame"), r) != 4) {
            continue;
        }
        section.items.push_back(
            {name, sizeText(r[2], r[3]), thumbnailOf(texture.surface(), r[0], r[1], r[2], r[3])});
    }
    std::sort(section.items.begin(), section.items.end(),
              [](const Item& a, const Item& b) { return naturalLess(a.name, b.name); });
    m_sections.push_back(std::move(section));
}

void Gallery::addImages() {
    // Every picture file that is neither a sheet texture nor a digit atlas: the game's
    // standalone pictures first, in the game's order, then any others (particle textures).
    std::set<std::string> skip;
    for (const fs::path& plist : listFiles(m_res, ".plist", true)) {
        // Caught per file, so one bad plist does not end the search for sheet textures.
        try {
            const PlistNode sheet = readPlist(m_res / plist);
            if (const PlistNode* metadata = sheet.child("metadata")) {
                // Stored relative to m_res, the same form listFiles() returns, so the names can be
                // compared as plain strings below.
                skip.insert((plist.parent_path() / metadata->string("textureFileName")).string());
            }
        } catch (const std::exception&) {
            // unreadable plists are reported by the tests
        }
    }
    for (const AtlasSpec& atlas : kAtlases) {
        skip.insert(std::string(atlas.file));
    }
    std::vector<std::string> names(kStandaloneImages.begin(), kStandaloneImages.end());
    for (const char* extension : {".png", ".jpg"}) {
        for (const fs::path& file : listFiles(m_res, extension, true)) {
            if (std::find(names.begin(), names.end(), file.string()) == names.end()) {
                names.push_back(file.string());
            }
        }
    }
    Section section{"standalone pictures", {}};
    for (const std::string& name : names) {
        const fs::path path = m_res / name;
        // The fixed list may name pictures that are not in the folder, so existence is checked
        // here as well.
        if (skip.count(name) || !fs::exists(path)) {
            continue;
        }
        Raster image = loadImage(path);
        Raster thumbnail = thumbnailOf(image.surface(), 0, 0, image.width(), image.height());
        // With a start position of 0, rfind tests for a prefix.
        if (name.rfind("ParticleSystem/", 0) == 0) {
            // White particle textures are shown on the night sky they are tinted against.
            Raster dark(thumbnail.width(), thumbnail.height());
            cairo_t* cr = cairo_create(dark.surface());
            cairo_set_source_rgb(cr, 0.12, 0.14, 0.28);
            cairo_paint(cr);
            cairo_set_source_surface(cr, thumbnail.surface(), 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            thumbnail = std::move(dark);
        }
        // The caption gives the size of the full image, not of the thumbnail.
        section.items.push_back(
            {name, sizeText(image.width(), image.height()), std::move(thumbnail)});
    }
    if (!section.items.empty()) {
        m_sections.push_back(std::move(section));
    }
}

void Gallery::addAtlases() {
    Section section{"digit atlases", {}};
    for (const AtlasSpec& atlas : kAtlases) {
        const fs::path path = m_res / std::string(atlas.file);
        if (!fs::exists(path)) {
            continue;
        }
        Raster image = loadImage(path);
        // Atlases are small: shown at twice their size so the glyphs can be judged.
        const double scale = std::min(2.0, static_cast<double>(kThumbMaxWidth) / image.width());
        Raster big(static_cast<int>(image.width() * scale),
                   static_cast<int>(image.height() * scale));
        cairo_t* cr = cairo_create(big.surface());
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, image.surface(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // The caption ends with the atlas's first glyph, so glyphs must not be empty.
        section.items.push_back({std::string(atlas.file),
                                 sizeText(image.width(), image.height()) + ", cell " +
                                     sizeText(atlas.cellWidth, atlas.cellHeight) + " from '" +
                                     std::string(1, atlas.glyphs[0]) + "'",
                                 std::move(big)});
    }
    if (!section.items.empty()) {
        m_sections.push_back(std::move(section));
    }
}

void Gallery::addParticles() {
    Section section{"particle effects", {}};
    for (std::string_view effect : kParticleEffects) {
        const fs::path path = m_res / "ParticleSystem" / (std::string(effect) + ".plist");
        if (!fs::exists(path)) {
            continue;
        }
        // An effect that cannot be read or drawn is reported and left out, and the others still
        // appear.
        try {
            section.items.push_back({std::string(effect) + ".plist",
                                     readPlist(path).string("textureFileName"),
                                     particleStill(path, kThumbHeight)});
        } catch (const std::exception& error) {
            std::fprintf(stderr, "assetgen: %s\n", error.what());
        }
    }
    if (!section.items.empty()) {
        m_sections.push_back(std::move(section));
    }
}

void Gallery::addMap() {
    const fs::path path = m_res / "special.tmx";
    if (!fs::exists(path)) {
        return;
    }
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.string().c_str()) != tinyxml2::XML_SUCCESS ||
        !doc.FirstChildElement("map")) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", path.string().c_str());
        return;
    }
    const auto* map = doc.FirstChildElement("map");
    // Rows times tile height gives the map height in pixels, the unit the object positions are
    // used in below.
    const double mapHeight = map->IntAttribute("height") * map->IntAttribute("tileheight");
    Section section{"tile map special.tmx", {}};
    for (const char* group : {"gold", "heart"}) {
        std::vector<std::pair<double, double>> points;
        double right = 0;
        for (const auto* g = map->FirstChildElement("objectgroup"); g;
             g = g->NextSiblingElement("objectgroup")) {
            // With two arguments, Attribute() returns null unless the value matches, so this picks
            // the groups with the wanted name.
            if (!g->Attribute("name", group)) {
                continue;
            }
            for (const auto* o = g->FirstChildElement("object"); o;
                 o = o->NextSiblingElement("object")) {
                points.emplace_back(o->DoubleAttribute("x"), o->DoubleAttribute("y"));
                right = std::max(right, o->DoubleAttribute("x"));
            }
        }
        // The coin run is long: it is shown folded into strips one screen wide.
        const bool heart = std::string(group) == "heart";
        const double stripWidth = heart ? 854 : 1300;
        // If the furthest coin is at x = 3000, 3040 / 1300 rounds up to 3 strips. The extra 40
        // leaves room after the last coin and gives one strip even when there are no coins.
        const int strips = heart ? 1 : static_cast<int>(std::ceil((right + 40) / stripWidth));
        const double scale = 0.25;
        Raster preview(static_cast<int>(stripWidth * scale),
                       static_cast<int>(strips * mapHeight * scale + (strips - 1) * 4));
        cairo_t* cr = cairo_create(preview.surface());
        for (int s = 0; s < strips; ++s) {
            cairo_rectangle(cr, 0, s * (mapHeight * scale + 4), stripWidth * scale,
                            mapHeight * scale);
            cairo_set_source_rgb(cr, 0.17, 0.06, 0.33);
            cairo_fill(cr);
        }
        for (const auto& [x, y] : points) {
            // A coin at x = 2700 falls in strip 2 and is drawn at (2700 - 2600) * 0.25 = 25 from
            // the left. The row offset must match the one used for the strip backgrounds above.
            const int s = heart ? 0 : static_cast<int>(x / stripWidth);
            const double px = (x - s * stripWidth) * scale;
            const double py = s * (mapHeight * scale + 4) + y * scale;
            cairo_arc(cr, px, py, 3, 0, 2 * 3.14159265);
            cairo_set_source_rgb(cr, 1, heart ? 0.4 : 0.84, heart ? 0.5 : 0);
            // Filling also clears the path, so the next arc starts a new circle instead of being
            // joined to this one.
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(preview.surface());
        section.items.push_back({std::string("\"") + group + "\"",
                                 std::to_string(points.size()) + " objects", std::move(preview)});
    }
    m_sections.push_back(std::move(section));
}

bool Gallery::write(const fs::path& dir) {
    std::set<std::string> seen;
    for (std::string_view sheet : kSheetOrder) {
        const fs::path plist = m_res / std::string(sheet);
        if (fs::exists(plist)) {
            addSheet(plist);
            seen.insert(std::string(sheet));
        }
        // Tied to the position in the list, so the pictures are added here even if this sheet does
        // not exist.
        if (sheet == "actor3.plist") {
            addImages();
        }
    }
    addAtlases();
    addParticles();
    addMap();
    // Checked before the folder is created, so a run with nothing to show leaves no output behind.
    if (m_sections.empty()) {
        std::fprintf(stderr, "assetgen: nothing to show in %s (build the resources first)\n",
                     m_res.string().c_str());
        return false;
    }
    fs::create_directories(dir);

    int pageNumber = 0;
    Raster page;
    cairo_t* cr = nullptr;
    double x = 0;
    double y = 0;
    auto finishPage = [&] {
        // Does nothing when no page is open, which lets newPage() call it for the first page too.
        // The context is destroyed before the page is written, and pageNumber must still be that
        // of the finished page.
        if (cr) {
            cairo_destroy(cr);
            cr = nullptr;
            writePng(page, dir / ("page" + std::to_string(pageNumber) + ".png"));
        }
    };
    auto newPage = [&] {
        // Must come first: the steps below change the number and replace the raster that the old
        // context draws on.
        finishPage();
        ++pageNumber;
        page = Raster(kPageWidth, kPageHeight);
        cr = cairo_create(page.surface());
        cairo_pattern_t* paper = cairo_pattern_create_linear(0, 0, 0, kPageHeight);
        cairo_pattern_add_color_stop_rgb(paper, 0, 0.37, 0.78, 0.95);
        cairo_pattern_add_color_stop_rgb(paper, 0.25, 0.74, 0.92, 1.0);
        cairo_pattern_add_color_stop_rgb(paper, 1, 1.0, 0.97, 0.88);
        cairo_set_source(cr, paper);
        cairo_paint(cr);
        // The context holds its own reference to the pattern, so this releases just the local one.
        cairo_pattern_destroy(paper);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 22);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, kMargin, kMargin + 16);
        cairo_show_text(cr, ("Sky - contact sheet, page " + std::to_string(pageNumber)).c_str());
        x = kMargin;
        // Content starts at y = 60, below the heading. The page break test uses the same value to
        // recognise an empty page.
        y = kMargin + 36;
    };
    auto sectionTitle = [&](const std::string& title) {
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 16);
        cairo_set_source_rgb(cr, 0.36, 0.25, 0.20);
        cairo_move_to(cr, kMargin, y + 20);
        cairo_show_text(cr, title.c_str());
        // Moves the cursor past the title, so the row that follows starts directly below it.
        y += kSectionHeight;
        x = kMargin;
    };
    // Page 1 is the showcase; the plain listing follows.
    Raster showcase = ShowcasePage(m_res).draw(kPageWidth, kPageHeight);
    if (showcase.valid()) {
        writePng(showcase, dir / "page1.png");
        // The listing then starts at page2.png; without a valid showcase it starts at page1.png.
        pageNumber = 1;
    }
    // Opened before the loop because the layout measures its labels on cr.
    newPage();
    auto useLabelFont = [&] {
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 10);
    };
    for (const Section& section : m_sections) {
        // Lay the section out in rows first: a row is as high as its tallest picture.
        useLabelFont();
        struct Cell {
            const Item* item;
            double width;
        };
        // Starts with one empty row, so a section without items still gets its title.
        std::vector<std::vector<Cell>> rows(1);
        double rowWidth = 0;
        for (const Item& item : section.items) {
            const double labelWidth =
                std::max(textWidth(cr, item.name), textWidth(cr, item.caption));
            const double width = std::max<double>(item.thumbnail.width(), labelWidth) + 8;
            // An item wider than the page is placed in an empty row rather than leaving that row
            // blank. The gap after the last item is not counted against the right margin.
            if (!rows.back().empty() && kMargin + rowWidth + width > kPageWidth - kMargin) {
                rows.emplace_back();
                rowWidth = 0;
            }
            // Cells point into section.items, which must not change until the rows are drawn.
            rows.back().push_back({&item, width});
            rowWidth += width + kGap;
        }
        bool first = true;
        for (const auto& row : rows) {
            int tallest = kThumbHeight;
            for (const Cell& cell : row) {
                tallest = std::max(tallest, cell.item->thumbnail.height());
            }
            const double rowHeight = tallest + kLabelHeight + kGap;
            // The title is counted with the first row so that it cannot be left alone at the foot
            // of a page.
            const double needed = rowHeight + (first ? kSectionHeight : 0);
            // The lower limit is 1076. At y = 900 a first row of normal height needs 188 and moves
            // to a new page, while a later one needs 158 and still fits. The second test keeps a
            // row too tall for any page from leaving an empty page before it.
            if (y + needed > kPageHeight - kMargin && y > kMargin + 36) {
                newPage();
                if (!first) {
                    sectionTitle(section.title + " (continued)");
                }
            }
            if (first) {
                sectionTitle(section.title);
                first = false;
            }
            // Needed again because a page or a title may have been started since the row was
            // measured.
            useLabelFont();
            x = kMargin;
            for (const Cell& cell : row) {
                const Item& item = *cell.item;
                const double imageX = x + (cell.width - item.thumbnail.width()) / 2;
                // Pictures stand on a common bottom line, so the labels of a row line up whatever
                // the picture heights.
                const double imageY = y + (tallest - item.thumbnail.height());
                checker(cr, imageX, imageY, item.thumbnail.width(), item.thumbnail.height());
                cairo_set_source_surface(cr, item.thumbnail.surface(), imageX, imageY);
                cairo_paint(cr);
                cairo_set_source_rgb(cr, 0.15, 0.15, 0.22);
                cairo_move_to(cr, x + (cell.width - textWidth(cr, item.name)) / 2,
                              y + tallest + 14);
                cairo_show_text(cr, item.name.c_str());
                cairo_set_source_rgb(cr, 0.40, 0.40, 0.48);
                cairo_move_to(cr, x + (cell.width - textWidth(cr, item.caption)) / 2,
                              y + tallest + 28);
                cairo_show_text(cr, item.caption.c_str());
                x += cell.width + kGap;
            }
            y += rowHeight;
        }
    }
    // The last page has no following newPage() to write it out.
    finishPage();
    std::printf("assetgen: contact sheet: %d pages in %s\n", pageNumber, dir.string().c_str());
    return true;
}

}  // namespace assetgen
