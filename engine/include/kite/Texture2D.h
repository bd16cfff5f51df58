#pragma once
// A picture in memory (premultiplied RGBA) and its renderer-side copy.
#include <cstdint>
#include <string>
#include <vector>

#include "kite/Ref.h"
#include "kite/Types.h"

namespace kite {

class Texture2D : public Ref {
public:
    /// Loads a PNG or JPEG file (resolved path); null on failure.
    static Texture2D* createWithFile(const std::string& fullPath);
    /// Wraps straight-alpha RGBA pixels (rows top to bottom).
    static Texture2D* createWithRGBA(int width, int height, const uint8_t* rgba);
    ~Texture2D() override;
    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    /// Size in points (= pixels: the design is not scaled for content).
    Size getContentSize() const { return Size(float(m_width), float(m_height)); }
    /// Nearest filtering keeps tile seams invisible; linear otherwise.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();
    bool isAliased() const { return m_aliased; }
    bool hasPremultipliedAlpha() const { return true; }
    /// Premultiplied RGBA pixels, rows top to bottom (kept for reloads and pixel reads).
    const std::vector<uint8_t>& getPixels() const { return m_pixels; }
    std::vector<uint8_t>& pixelsForWrite() { return m_pixels; }
    const std::string& getPath() const { return m_path; }
    /// Renderer-side handle (owned by the renderer; reset on device loss).
    void* getRendererHandle() const { return m_handle; }
    void setRendererHandle(void* h) { m_handle = h; }
    /// Bumped whenever the pixels change, so the renderer re-uploads.
    unsigned getVersion() const { return m_version; }
    void markDirty() { ++m_version; }

private:
    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_pixels;
    std::string m_path;
    bool m_aliased = false;
    void* m_handle = nullptr;
    unsigned m_version = 1;
};

}  // namespace kite
