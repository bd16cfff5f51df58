/*
 * Reads property-list sprite sheets and keeps their frames by name. Loading resolves the sheet's
 * path, gets the texture from TextureCache, lets readFrame translate each entry according to the
 * sheet's format number, and stores the result through addSpriteFrame. The map owns one reference
 * per frame; lookups return plain pointers without adding one, so a caller that keeps a frame has
 * to retain it. The shared instance is created on first use, without locking.
 */
#include "kite/SpriteFrameCache.h"

#include <cstdlib>

#include "data/Plist.h"
#include "kite/FileUtils.h"
#include "kite/Log.h"
#include "kite/TextureCache.h"

namespace kite {

namespace {

SpriteFrameCache* g_frameCache = nullptr;

// The numbers of a sheet string such as "{{1,2},{3,4}}" or "{5,6}", in order.
std::vector<float> numbers(const std::string& s) {
    std::vector<float> out;
    const char* p = s.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            out.push_back(std::strtof(p, &end));
            // A sign or dot without digits makes strtof stop where it began, and stepping over it
            // keeps the loop from hanging. Its 0 is already in the list: "{-,5}" gives 0 and 5.
            if (end == p)
                ++p;
            else
                p = end;
        } else {
            ++p;
        }
    }
    return out;
}

Rect rectOf(const std::string& s) {
    auto n = numbers(s);
    return n.size() >= 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect();
}

Vec2 pointOf(const std::string& s) {
    auto n = numbers(s);
    return n.size() >= 2 ? Vec2(n[0], n[1]) : Vec2();
}

Size sizeOf(const std::string& s) {
    auto n = numbers(s);
    return n.size() >= 2 ? Size(n[0], n[1]) : Size();
}

struct FrameData {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
};

// Fills out from one entry, whose keys depend on the format. False means an unknown format or a
// rectangle without area, and the caller then skips the entry.
bool readFrame(const PlistValue& f, int format, FrameData& out) {
    switch (format) {
        case 0:
            out.rect =
                Rect(f.getFloat("x"), f.getFloat("y"), f.getFloat("width"), f.getFloat("height"));
            out.offset = Vec2(f.getFloat("offsetX"), f.getFloat("offsetY"));
            out.original =
                Size(std::abs(f.getFloat("originalWidth")), std::abs(f.getFloat("originalHeight")));
            break;
        case 1:
        case 2:
            out.rect = rectOf(f.getString("frame"));
            // Formats 1 and 2 share their keys, but a rotated flag counts only in format 2.
            out.rotated = format == 2 && f.getBool("rotated");
            out.offset = pointOf(f.getString("offset"));
            out.original = sizeOf(f.getString("sourceSize"));
            break;
        case 3:
            out.rect = rectOf(f.getString("textureRect"));
            out.rotated = f.getBool("textureRotated");
            out.offset = pointOf(f.getString("spriteOffset"));
            out.original = sizeOf(f.getString("spriteSourceSize"));
            break;
        default:
            return false;
    }
    // One side at zero or below replaces both: an original of 32x0 with a 30x20 rectangle becomes
    // 30x20.
    if (out.original.width <= 0 || out.original.height <= 0)
        out.original = out.rect.size;
    return out.rect.size.width > 0 && out.rect.size.height > 0;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_frameCache)
        g_frameCache = new SpriteFrameCache();
    return g_frameCache;
}

void SpriteFrameCache::destroyInstance() {
    if (!g_frameCache)
        return;
    g_frameCache->removeSpriteFrames();
    delete g_frameCache;
    g_frameCache = nullptr;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    std::string plistPath = files->fullPathForFilename(plist);
    PlistValue root;
    if (plistPath.empty() || !loadPlistFile(plistPath, root)) {
        KITE_ERROR("sprite sheet not readable: %s", plist.c_str());
        return false;
    }
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) {
        KITE_ERROR("sprite sheet %s has no frames", plist.c_str());
        return false;
    }
    const PlistValue& meta = root["metadata"];
    int format = meta.getInt("format", 0);
    std::string textureName =
        meta.getString("textureFileName", meta.getString("realTextureFileName"));
    // With no name in the metadata the sheet's own name serves: "ui/hero.plist" becomes
    // "ui/hero.png" and then "hero.png". The folder goes because the next step resolves the name
    // relative to the sheet.
    if (textureName.empty()) {
        textureName = plist.substr(0, plist.rfind('.')) + ".png";
        textureName = textureName.substr(textureName.rfind('/') + 1);
    }
    std::string texturePath = files->fullPathFromRelativeFile(textureName, plistPath);
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        KITE_ERROR("sprite sheet %s: texture %s not loadable", plist.c_str(), textureName.c_str());
        return false;
    }
    unsigned added = 0;
    for (const auto& [name, f] : frames->dict()) {
        FrameData d;
        if (!readFrame(f, format, d)) {
            KITE_WARN("sprite sheet %s: frame %s skipped (format %d)", plist.c_str(), name.c_str(),
                      format);
            continue;
        }
        addSpriteFrame(
            SpriteFrame::createWithTexture(texture, d.rect, d.rotated, d.offset, d.original), name);
        ++added;
    }
    // A sheet that lists no frames counts as loaded; one whose entries were all skipped does not.
    return added > 0 || frames->dict().empty();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame)
        return;
    // Retaining first matters when the same frame is added again under its name: releasing the old
    // entry first could destroy it.
    frame->retain();
    auto it = m_frames.find(name);
    if (it != m_frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        m_frames[name] = frame;
    }
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = m_frames.find(name);
    if (it == m_frames.end())
        return;
    // The pointer is copied out because erase invalidates the iterator.
    SpriteFrame* f = it->second;
    m_frames.erase(it);
    f->release();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 is the cache's own reference, so nobody else holds the frame.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // Sprites and animations hold their frames, so those stay valid.
    auto all = std::move(m_frames);
    // A moved-from map has no guaranteed content, so it is emptied explicitly; the releases then
    // work on the local map.
    m_frames.clear();
    for (auto& [name, f] : all)
        f->release();
}

}  // namespace kite
