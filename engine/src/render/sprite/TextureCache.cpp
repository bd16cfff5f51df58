/*
 * Loads image files on demand and shares the textures. m_textures maps full paths to textures and
 * owns one reference to each; m_byName maps names as callers wrote them to the same textures
 * without owning them, which saves the path lookup. Whatever removes a texture therefore has to
 * clear its names too, or addImage could return a dead pointer.
 */
#include "kite/TextureCache.h"

#include "kite/FileUtils.h"
#include "kite/Log.h"

namespace kite {

namespace {
TextureCache* g_textureCache = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!g_textureCache)
        g_textureCache = new TextureCache();
    return g_textureCache;
}

void TextureCache::destroyInstance() {
    if (!g_textureCache)
        return;
    g_textureCache->removeAllTextures();
    delete g_textureCache;
    g_textureCache = nullptr;
}

// A changed FileUtils generation drops the name shortcuts, so names are resolved afresh. Loaded
// textures stay, as they are keyed by full path.
void TextureCache::checkNames() {
    const uint64_t now = FileUtils::getInstance()->generation();
    if (m_namesGeneration != now) {
        m_byName.clear();
        m_namesGeneration = now;
    }
}

void TextureCache::forgetNamesOf(const Texture2D* texture) {
    for (auto it = m_byName.begin(); it != m_byName.end();) {
        // Several names can lead to one texture, so the search goes on after a match.
        if (it->second == texture)
            it = m_byName.erase(it);
        else
            ++it;
    }
}

Texture2D* TextureCache::addImage(const std::string& file) {
    checkNames();
    if (auto named = m_byName.find(file); named != m_byName.end())
        return named->second;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        KITE_ERROR("image not found: %s", file.c_str());
        return nullptr;
    }
    Texture2D* tex = nullptr;
    if (auto it = m_textures.find(path); it != m_textures.end()) {
        tex = it->second;
    } else {
        tex = Texture2D::createWithFile(path);
        if (!tex)
            return nullptr;
        // createWithFile returns an autoreleased texture; this reference is the cache's own.
        tex->retain();
        m_textures[path] = tex;
    }
    m_byName[file] = tex;
    return tex;
}

Texture2D* TextureCache::textureForKey(const std::string& file) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    // A name that does not resolve is tried as the key itself, so a full path can still find its
    // texture after the file is gone.
    auto it = m_textures.find(path.empty() ? file : path);
    return it == m_textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second == texture) {
            forgetNamesOf(texture);
            it->second->release();
            m_textures.erase(it);
            // erase has invalidated the iterator, and each load makes a new texture under one
            // path, so no second entry can match.
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& file) {
    Texture2D* tex = textureForKey(file);
    if (tex)
        removeTexture(tex);
}

void TextureCache::removeAllTextures() {
    // Sprites that still show a texture hold their own reference, so it stays valid.
    auto textures = std::move(m_textures);
    m_textures.clear();
    m_byName.clear();
    for (auto& [path, tex] : textures)
        tex->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // Only the cache's own reference is left.
        if (it->second->getReferenceCount() == 1) {
            forgetNamesOf(it->second);
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::reloadAllTextures() {
    // Pixels stay in memory; bumping the version makes the next draw upload them again.
    for (auto& [path, tex] : m_textures)
        tex->markDirty();
}

}  // namespace kite
