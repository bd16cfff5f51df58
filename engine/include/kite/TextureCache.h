#pragma once
// Textures by resolved path: a sheet's texture and a batch made from the same file are one
// texture. Removing all textures keeps those that live sprites still hold.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "kite/Texture2D.h"

namespace kite {

class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();
    /// Loads (once) and returns the texture of a file; null when missing or unreadable. A
    /// name asked for before answers from the cache without resolving its path again.
    Texture2D* addImage(const std::string& file);
    Texture2D* textureForKey(const std::string& file) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& file);
    void removeAllTextures();
    void removeUnusedTextures();
    /// Drops every renderer-side copy so the next draw uploads again (device loss).
    void reloadAllTextures();
    size_t count() const { return m_textures.size(); }

private:
    /// Forgets the names when the file roots changed since they were recorded.
    void checkNames();
    void forgetNamesOf(const Texture2D* texture);

    std::map<std::string, Texture2D*> m_textures;  // retained, keyed by resolved path
    // The names addImage was asked with, for the textures above (not retained again).
    std::unordered_map<std::string, Texture2D*> m_byName;
    uint64_t m_namesGeneration = 0;
};

}  // namespace kite
