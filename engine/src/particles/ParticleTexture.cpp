/*
 * Finds a particle file's texture by trying an image file first and the image embedded in the
 * plist second. Embedded data passes through base64, optional inflating and SDL_image before it
 * becomes a texture, which is then kept in a map for the rest of the run.
 */
#include "particles/ParticleTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <map>

#include "data/Base64.h"
#include "data/Plist.h"
#include "kite/FileUtils.h"
#include "kite/Log.h"
#include "kite/Ref.h"
#include "kite/TextureCache.h"

namespace kite {

namespace {

/// Decoded embedded images by their file name, so every system of one file shares one texture.
std::map<std::string, RefPtr<Texture2D>>& embeddedTextures() {
    static std::map<std::string, RefPtr<Texture2D>> textures;
    return textures;
}

Texture2D* decodeImage(const std::vector<uint8_t>& bytes) {
    // The stream reads straight from the vector without copying it, so bytes must outlive the
    // decoding.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream, also when decoding fails.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    // Copied row by row because a surface row may be padded: pitch can be larger than width times
    // 4, while the texture is given tightly packed pixels.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        std::copy(row, row + rgba->w * 4, pixels.begin() + static_cast<size_t>(y) * rgba->w * 4);
    }
    Texture2D* texture = Texture2D::createWithRGBA(rgba->w, rgba->h, pixels.data());
    SDL_FreeSurface(rgba);
    return texture;
}

}  // namespace

Texture2D* loadParticleTexture(const PlistValue& dict, const std::string& plistPath) {
    FileUtils* files = FileUtils::getInstance();
    std::string name = dict.getString("textureFileName");
    if (!name.empty()) {
        // The folder of the plist comes first, then the general search for the bare name. A file
        // that is found but does not load still falls through to the embedded image.
        std::string beside = files->fullPathFromRelativeFile(name, plistPath);
        std::string path = files->fullPathForFilename(beside);
        if (path.empty()) {
            path = files->fullPathForFilename(name);
        }
        if (!path.empty()) {
            if (Texture2D* texture = TextureCache::getInstance()->addImage(path)) {
                return texture;
            }
        }
    }
    std::string data = dict.getString("textureImageData");
    if (data.empty()) {
        KITE_ERROR("particle file \"%s\": texture \"%s\" not found and no embedded image",
                   plistPath.c_str(), name.c_str());
        return nullptr;
    }
    // The plist path is part of the key because different files may use the same image name for
    // different pictures.
    std::string key = plistPath + "#" + name;
    auto& cache = embeddedTextures();
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second.get();
    }
    std::vector<uint8_t> bytes, image;
    if (!decodeBase64(data, bytes)) {
        KITE_ERROR("particle file \"%s\": embedded image is not base64", plistPath.c_str());
        return nullptr;
    }
    // Editors store the image gzip-compressed; a plain image is accepted too.
    const bool compressed =
        bytes.size() > 2 && ((bytes[0] == 0x1f && bytes[1] == 0x8b) || bytes[0] == 0x78);
    // Inflating is tried only on data that starts like gzip or zlib; otherwise bytes goes to the
    // decoder as it is.
    if (compressed && !inflateBytes(bytes, image)) {
        KITE_ERROR("particle file \"%s\": embedded image does not inflate", plistPath.c_str());
        return nullptr;
    }
    Texture2D* texture = decodeImage(compressed ? image : bytes);
    if (!texture) {
        KITE_ERROR("particle file \"%s\": embedded image is not a picture (%s)", plistPath.c_str(),
                   IMG_GetError());
        return nullptr;
    }
    // Stored only after success, so a broken image is decoded and reported again at each use.
    cache[key] = texture;
    return texture;
}

}  // namespace kite
