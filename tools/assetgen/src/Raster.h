#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace assetgen {

// An owned cairo ARGB32 image (premultiplied alpha, the layout cairo draws into).
class Raster {
public:
    Raster() = default;
    Raster(int width, int height);
    explicit Raster(cairo_surface_t* adopted) : m_surface(adopted) {}
    ~Raster();
    Raster(Raster&& other) noexcept : m_surface(other.m_surface) { other.m_surface = nullptr; }
    Raster& operator=(Raster&& other) noexcept;
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    bool valid() const { return m_surface != nullptr; }
    int width() const;
    int height() const;
    cairo_surface_t* surface() const { return m_surface; }
    // Pixel in straight (not premultiplied) RGBA.
    void pixel(int x, int y, unsigned char rgba[4]) const;

    // Replaces every transparent part by an opaque black backdrop (what a JPEG would hold).
    void flattenOnBlack();

private:
    cairo_surface_t* m_surface = nullptr;
};

// Renders an SVG document at its intrinsic pixel size. Throws std::runtime_error naming `what`.
Raster renderSvg(std::string_view svg, const std::string& what);
// Renders the whole SVG document scaled into a width x height image.
Raster renderSvgScaled(std::string_view svg, const std::string& what, int width, int height);
Raster renderSvgFile(const std::filesystem::path& path);

void writePng(const Raster& image, const std::filesystem::path& path);
void writeJpeg(const Raster& image, const std::filesystem::path& path, int quality);
// Loads a PNG or a JPEG of the resource folder.
Raster loadImage(const std::filesystem::path& path);

}  // namespace assetgen
