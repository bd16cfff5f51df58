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

Texture2D* TextureCache::addImage(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        KITE_ERROR("image not found: %s", file.c_str());
        return nullptr;
    }
    auto it = m_textures.find(path);
    if (it != m_textures.end())
        return it->second;
    Texture2D* tex = Texture2D::createWithFile(path);
    if (!tex)
        return nullptr;
    tex->retain();
    m_textures[path] = tex;
    return tex;
}

Texture2D* TextureCache::textureForKey(const std::string& file) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    auto it = m_textures.find(path.empty() ? file : path);
    return it == m_textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second == texture) {
            it->second->release();
            m_textures.erase(it);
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
    for (auto& [path, tex] : textures)
        tex->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second->getReferenceCount() == 1) {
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
