/*
 * Turns a font name and pixel size into an open SDL_ttf font and reuses it on later requests.
 * openFont starts SDL_ttf if needed, resolves the name to a file, then searches a shared static
 * table before opening anything. That table owns the fonts until the process ends, so callers must
 * not close them.
 */
#include "render/label/FontCache.h"

#include <SDL_ttf.h>

#include <map>
#include <set>

#include "kite/FileUtils.h"
#include "kite/Log.h"

#ifndef KITE_DEFAULT_FONT_DIR
#define KITE_DEFAULT_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace kite::detail {

namespace {

struct FontName {
    const char* name;
    const char* file;
};

// Names the game asks for, mapped to the fonts that ship with the engine.
constexpr FontName kFontNames[] = {
    {"", "DejaVuSans.ttf"},
    {"Helvetica", "DejaVuSans.ttf"},
    {"Arial", "DejaVuSans.ttf"},
    {"HelveticaNeue-Bold", "DejaVuSans-Bold.ttf"},
    {"Helvetica-Bold", "DejaVuSans-Bold.ttf"},
};

// Fonts stay open for the process; they close when it ends so nothing is left behind.
struct OpenFonts {
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::set<std::string> reported;
    ~OpenFonts() {
        // Fonts must close before TTF_Quit shuts down the library they depend on.
        for (auto& [key, font] : fonts)
            TTF_CloseFont(font);
        if (TTF_WasInit())
            TTF_Quit();
    }
};

OpenFonts& openFonts() {
    static OpenFonts open;
    return open;
}

bool endsWith(const std::string& s, const char* tail) {
    std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

std::string resolveFontFile(const std::string& fontName) {
    if (endsWith(fontName, ".ttf") || endsWith(fontName, ".TTF")) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(fontName);
        if (!path.empty())
            return path;
    }
    // A .ttf name that was not found also lands here; unmatched names take the first table entry,
    // which therefore has to stay the general fallback.
    for (const FontName& f : kFontNames)
        if (fontName == f.name)
            return std::string(KITE_DEFAULT_FONT_DIR) + "/" + f.file;
    return std::string(KITE_DEFAULT_FONT_DIR) + "/" + kFontNames[0].file;
}

TTF_Font* openFont(const std::string& fontName, int pixelSize) {
    auto& [fonts, reported] = openFonts();
    if (!TTF_WasInit() && TTF_Init() != 0) {
        KITE_ERROR("cannot start SDL_ttf: %s", TTF_GetError());
        return nullptr;
    }
    std::string file = resolveFontFile(fontName);
    // Keyed by file, not name: Helvetica and Arial at 24 share one font, along with any setting
    // made on it.
    auto key = std::make_pair(file, pixelSize);
    auto it = fonts.find(key);
    if (it != fonts.end())
        return it->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        // Failures are not cached, so the next call tries again, but each file is logged once
        // whatever the size.
        if (reported.insert(file).second)
            KITE_ERROR("cannot open font %s: %s", file.c_str(), TTF_GetError());
        return nullptr;
    }
    fonts[key] = font;
    return font;
}

}  // namespace kite::detail
