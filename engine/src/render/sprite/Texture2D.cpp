/*
 * Creates textures whose pixels stay in memory as tightly packed RGBA bytes with colour
 * premultiplied by alpha. One factory decodes an image file through SDL_image, the other copies a
 * caller's buffer. Both return an autoreleased object, so a caller that keeps it has to retain it,
 * and null on failure.
 */
#include "kite/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include "kite/Log.h"
#include "render/backend/TextureHandle.h"

namespace kite {

namespace {

// Adding 127 before dividing rounds to nearest: colour 150 at alpha 100 gives 15127 / 255 = 59,
// where plain division would give 58. Opaque pixels would not change and are skipped.
void premultiply(std::vector<uint8_t>& px) {
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        unsigned a = px[i + 3];
        if (a == 255)
            continue;
        px[i] = uint8_t((px[i] * a + 127) / 255);
        px[i + 1] = uint8_t((px[i + 1] * a + 127) / 255);
        px[i + 2] = uint8_t((px[i + 2] * a + 127) / 255);
    }
}

}  // namespace

Texture2D* Texture2D::createWithFile(const std::string& fullPath) {
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        KITE_ERROR("cannot load image %s: %s", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        KITE_ERROR("cannot convert image %s: %s", fullPath.c_str(), SDL_GetError());
        return nullptr;
    }
    auto* tex = new Texture2D();
    tex->m_width = rgba->w;
    tex->m_height = rgba->h;
    tex->m_path = fullPath;
    tex->m_pixels.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Rows are copied one at a time because a surface's pitch may be larger than width * 4.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        std::copy(row, row + size_t(rgba->w) * 4,
                  tex->m_pixels.begin() + ptrdiff_t(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    premultiply(tex->m_pixels);
    tex->autorelease();
    return tex;
}

// rgba must hold width * height * 4 bytes with straight alpha; null gives a fully transparent
// texture.
Texture2D* Texture2D::createWithRGBA(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0) {
        KITE_ERROR("texture size %dx%d is empty", width, height);
        return nullptr;
    }
    auto* tex = new Texture2D();
    tex->m_width = width;
    tex->m_height = height;
    size_t bytes = size_t(width) * size_t(height) * 4;
    if (rgba) {
        tex->m_pixels.assign(rgba, rgba + bytes);
        premultiply(tex->m_pixels);
    } else {
        tex->m_pixels.assign(bytes, 0);
    }
    tex->autorelease();
    return tex;
}

Texture2D::~Texture2D() {
    detail::releaseTextureHandle(m_handle);
}

void Texture2D::setAliasTexParameters() {
    m_aliased = true;
}

void Texture2D::setAntiAliasTexParameters() {
    m_aliased = false;
}

}  // namespace kite
