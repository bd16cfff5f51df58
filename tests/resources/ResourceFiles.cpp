/*
 * Gives the resource tests their view of the generated files: tables, sheet plists, particle
 * plists and pixels. The sheet table leads to the plists, readSheet turns each into frames, and
 * allFrames merges those into one map that lives for the whole process. frameImage looks a name up
 * in that map and cuts its pixels from a cached texture, while artComplete compares the map with
 * the frame inventory. Because the map is built once, on first use, files changed after that are
 * not noticed by the functions that rely on it.
 */
#include "ResourceFiles.h"

#include <SDL.h>
#include <SDL_image.h>
#include <tinyxml2.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace skytest {

fs::path resDir() {
    return SKY_RES_DIR;
}
fs::path sourceDir() {
    return SKY_SOURCE_ROOT;
}

namespace {

// A file that cannot be opened gives no rows rather than an error, so callers see an empty table.
// Empty cells between tabs are kept but one after a trailing tab is not: "a\t\tb" has three cells,
// "a\t" has one.
std::vector<std::vector<std::string>> readTable(const fs::path& path) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> cells;
        std::stringstream stream(line);
        for (std::string cell; std::getline(stream, cell, '\t');) {
            cells.push_back(cell);
        }
        rows.push_back(cells);
    }
    return rows;
}

// Picks out whole numbers and steps over everything else, so "{{2,3},{40,50}}" gives 2, 3, 40, 50
// and returns 4. A decimal point splits a number: "{1.5,2}" counts as three, which fails the
// caller's test for two. Null text returns 0 and leaves `out` unset.
int parseNumbers(const char* text, int out[4]) {
    int count = 0;
    while (text && *text && count < 4) {
        if ((*text >= '0' && *text <= '9') || *text == '-') {
            char* end = nullptr;
            out[count++] = static_cast<int>(std::strtol(text, &end, 10));
            text = end;
        } else {
            ++text;
        }
    }
    return count;
}

// A plist dictionary is a flat run of key and value elements, so the value is whatever element
// follows the matching key. Keys inside nested dictionaries are not searched. Null means the key
// is absent or has nothing after it.
const tinyxml2::XMLElement* valueOf(const tinyxml2::XMLElement* dict, const char* key) {
    for (const auto* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        if (k->GetText() && std::strcmp(k->GetText(), key) == 0) {
            return k->NextSiblingElement();
        }
    }
    return nullptr;
}

}  // namespace

// `error` is written only on failure, so pass it in empty and test it afterwards. One bad frame
// discards the whole sheet, including frames already read.
SheetInfo readSheet(const fs::path& plist, std::string& error) {
    SheetInfo sheet;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(plist.string().c_str()) != tinyxml2::XML_SUCCESS) {
        error = "cannot parse " + plist.string();
        return {};
    }
    const auto* root = doc.FirstChildElement("plist");
    const auto* dict = root ? root->FirstChildElement("dict") : nullptr;
    const auto* frames = dict ? valueOf(dict, "frames") : nullptr;
    const auto* metadata = dict ? valueOf(dict, "metadata") : nullptr;
    if (!frames || !metadata) {
        error = plist.string() + ": no frames or metadata dictionary";
        return {};
    }
    const auto* texture = valueOf(metadata, "textureFileName");
    const auto* size = valueOf(metadata, "size");
    int numbers[4];
    // The count is the format check: a size such as "{512,256}" must hold exactly two numbers
    // before they are used as width and height.
    if (!texture || !texture->GetText() || !size || parseNumbers(size->GetText(), numbers) != 2) {
        error = plist.string() + ": metadata lacks the texture name or size";
        return {};
    }
    sheet.textureFile = texture->GetText();
    sheet.width = numbers[0];
    sheet.height = numbers[1];
    // Kept relative to resDir() so that it can be compared with the names in the tables, and so
    // that resDir() / sheet leads back to the file, as frameImage needs.
    sheet.plist = fs::relative(plist, resDir()).string();
    for (const auto* key = frames->FirstChildElement("key"); key;
         key = key->NextSiblingElement("key")) {
        const auto* frame = key->NextSiblingElement("dict");
        const auto* rect = frame ? valueOf(frame, "frame") : nullptr;
        const auto* rotated = frame ? valueOf(frame, "rotated") : nullptr;
        // The offset and sourceSize entries have to exist, but their values are not read.
        if (!rect || parseNumbers(rect->GetText(), numbers) != 4 || !valueOf(frame, "sourceSize") ||
            !valueOf(frame, "offset")) {
            error = plist.string() + ": frame " + (key->GetText() ? key->GetText() : "?") +
                    " lacks frame, offset or sourceSize";
            return {};
        }
        // A plist boolean is an empty element, so its value is the element's name, not its text.
        // Without a rotated key the frame counts as not rotated.
        FrameInfo info{sheet.plist, numbers[0],
                       numbers[1],  numbers[2],
                       numbers[3],  rotated && std::strcmp(rotated->Name(), "true") == 0};
        sheet.frames[key->GetText()] = info;
    }
    return sheet;
}

std::vector<std::pair<std::string, std::string>> listedSheets() {
    std::vector<std::pair<std::string, std::string>> sheets;
    for (const auto& row : readTable(sourceDir() / "assets" / "sheets.tsv")) {
        // Rows with fewer than two cells are skipped silently.
        if (row.size() >= 2) {
            sheets.emplace_back(row[0], row[1]);
        }
    }
    return sheets;
}

std::map<std::string, std::string> inventoryFrames() {
    std::map<std::string, std::string> frames;
    for (const auto& row : readTable(sourceDir() / "tools" / "assetgen" / "data" / "frames.tsv")) {
        if (row.size() >= 2) {
            // If a frame is listed twice, the later row wins.
            frames[row[0]] = row[1];
        }
    }
    return frames;
}

const std::map<std::string, FrameInfo>& allFrames() {
    static const std::map<std::string, FrameInfo> frames = [] {
        std::map<std::string, FrameInfo> all;
        for (const auto& [plist, texture] : listedSheets()) {
            std::string error;
            // The error is dropped here: a sheet that cannot be read adds no frames, and its
            // frames then look missing to artComplete.
            SheetInfo sheet = readSheet(resDir() / plist, error);
            for (const auto& [name, frame] : sheet.frames) {
                // emplace keeps the first entry, so a name found in two sheets belongs to the one
                // listed earlier in sheets.tsv.
                all.emplace(name, frame);
            }
        }
        return all;
    }();
    return frames;
}

bool loadImage(const fs::path& path, Image& out) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) {
        return false;
    }
    // On a little-endian machine this format lies in memory as the bytes R, G, B, A, the order
    // Image promises. The conversion makes a new surface, so both surfaces must be freed.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    // Copied row by row because a surface's pitch may be larger than width * 4; the result has no
    // padding, which Image::at relies on.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&out.rgba[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return true;
}

bool frameImage(const std::string& name, Image& out) {
    static std::mutex mutex;
    static std::map<std::string, Image> textures;
    const auto& frames = allFrames();
    auto it = frames.find(name);
    if (it == frames.end()) {
        return false;
    }
    const FrameInfo& frame = it->second;
    // Guards the texture cache and stays held through loading and copying, so two threads cannot
    // load the same sheet at once. The frame map needs no lock, being read-only once built.
    std::lock_guard<std::mutex> lock(mutex);
    auto cached = textures.find(frame.sheet);
    if (cached == textures.end()) {
        std::string error;
        SheetInfo sheet = readSheet(resDir() / frame.sheet, error);
        Image texture;
        if (!loadImage(resDir() / fs::path(frame.sheet).parent_path() / sheet.textureFile,
                       texture)) {
            // Nothing is cached on failure, so the next call for this sheet tries again.
            return false;
        }
        cached = textures.emplace(frame.sheet, std::move(texture)).first;
    }
    const Image& texture = cached->second;
    out.width = frame.width;
    out.height = frame.height;
    out.rgba.assign(static_cast<size_t>(frame.width) * frame.height * 4, 0);
    for (int y = 0; y < frame.height; ++y) {
        // Rows are frame.width pixels apart in `out` but a full texture width apart in the source,
        // hence one copy per row.
        std::memcpy(&out.rgba[static_cast<size_t>(y) * frame.width * 4],
                    texture.at(frame.x, frame.y + y), static_cast<size_t>(frame.width) * 4);
    }
    return true;
}

// As in readSheet, `error` stays untouched on success. Values remain text, and the caller converts
// them.
std::map<std::string, std::string> readParticlePlist(const fs::path& path, std::string& error) {
    std::map<std::string, std::string> values;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.string().c_str()) != tinyxml2::XML_SUCCESS) {
        error = "cannot parse " + path.string();
        return values;
    }
    const auto* root = doc.FirstChildElement("plist");
    const auto* dict = root ? root->FirstChildElement("dict") : nullptr;
    if (!dict) {
        error = path.string() + ": no dictionary";
        return values;
    }
    for (const auto* key = dict->FirstChildElement("key"); key;
         key = key->NextSiblingElement("key")) {
        const auto* value = key->NextSiblingElement();
        if (key->GetText() && value) {
            // A value without text is stored as "", so the key still counts as present.
            values[key->GetText()] = value->GetText() ? value->GetText() : "";
        }
    }
    return values;
}

bool artComplete(std::string& missingSummary) {
    const auto& frames = allFrames();
    int missing = 0;
    std::string examples;
    for (const auto& [frame, sheet] : inventoryFrames()) {
        if (!frames.count(frame)) {
            // The count goes on after five names have been collected: with seven missing the
            // summary says 7 and lists the first five in name order.
            if (missing++ < 5) {
                examples += examples.empty() ? "" : ", ";
                examples += frame;
            }
        }
    }
    missingSummary = std::to_string(missing) + " frames missing (" + examples + ")";
    return missing == 0;
}

}  // namespace skytest
