/*
 * Wraps a cairo image surface as an owning, move-only object and provides the ways in and out of
 * it: SVG rendering through librsvg, PNG through cairo, JPEG through SDL_image. The SVG entry
 * points share openSvg and renderHandle, with the library handle passing from the first to the
 * second, which releases it. Pixels are stored premultiplied, so code that touches the memory
 * directly flushes the surface before reading and marks it dirty after writing. Failures surface
 * as std::runtime_error carrying the file or document name.
 */
#include "Raster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <stdexcept>

#include "FileUtil.h"

namespace assetgen {

Raster::Raster(int width, int height)
    : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    // cairo reports a failed allocation through the surface status, not a null pointer. The
    // destructor does not run for a constructor that throws, so the error surface is released
    // here.
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
        throw std::runtime_error("cannot allocate a " + std::to_string(width) + "x" +
                                 std::to_string(height) + " image");
    }
}

Raster::~Raster() {
    if (m_surface) {
        cairo_surface_destroy(m_surface);
    }
}

// Releases the current surface before taking the other one and leaves the source empty. Without
// the self check, assigning an object to itself would destroy the surface it keeps.
Raster& Raster::operator=(Raster&& other) noexcept {
    if (this != &other) {
        if (m_surface) {
            cairo_surface_destroy(m_surface);
        }
        m_surface = other.m_surface;
        other.m_surface = nullptr;
    }
    return *this;
}

// An empty or moved-from image reports 0 x 0, so loops over its size do nothing.
int Raster::width() const {
    return m_surface ? cairo_image_surface_get_width(m_surface) : 0;
}
int Raster::height() const {
    return m_surface ? cairo_image_surface_get_height(m_surface) : 0;
}

// Needs a non-empty image and coordinates inside it; neither is checked. Rows are found through
// the stride, which cairo may make larger than width * 4.
void Raster::pixel(int x, int y, unsigned char rgba[4]) const {
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    uint32_t argb = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    unsigned a = argb >> 24;
    // Adding a / 2 rounds to nearest instead of down. A stored 64 at alpha 128 gives (64 * 255 +
    // 64) / 128 = 128. Alpha 0 has no colour to recover and would divide by zero, so it yields 0.
    auto unpremultiply = [a](unsigned c) { return a == 0 ? 0U : (c * 255 + a / 2) / a; };
    rgba[0] = static_cast<unsigned char>(unpremultiply((argb >> 16) & 0xff));
    rgba[1] = static_cast<unsigned char>(unpremultiply((argb >> 8) & 0xff));
    rgba[2] = static_cast<unsigned char>(unpremultiply(argb & 0xff));
    rgba[3] = static_cast<unsigned char>(a);
}

void Raster::flattenOnBlack() {
    // Premultiplied pixels over black are the pixels themselves with alpha forced to 255.
    cairo_surface_flush(m_surface);
    unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    for (int y = 0; y < height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width(); ++x) {
            row[x] |= 0xff000000U;
        }
    }
    // Tells cairo that the pixels changed behind its back, so it drops anything it cached from
    // them.
    cairo_surface_mark_dirty(m_surface);
}

namespace {

// Consumes the error: the text is copied out before the GError is freed, so the caller must not
// use the pointer again.
std::string takeMessage(GError* error) {
    std::string message = error ? error->message : "unknown error";
    if (error) {
        g_error_free(error);
    }
    return message;
}

// The caller owns the returned handle and has to release it or hand it to renderHandle.
RsvgHandle* openSvg(std::string_view svg, const std::string& what) {
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) {
        throw std::runtime_error(what + ": not a readable SVG (" + takeMessage(error) + ")");
    }
    // Fixes how physical units become pixels: at 96 dpi, 1in in the document is 96 px.
    rsvg_handle_set_dpi(handle, 96.0);
    return handle;
}

// Draws the whole document scaled into a width x height image; takes over `handle`.
Raster renderHandle(RsvgHandle* handle, int width, int height, const std::string& what) {
    Raster image(width, height);
    cairo_t* cr = cairo_create(image.surface());
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    GError* error = nullptr;
    gboolean ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    // Released before the result is checked, so success and failure both let go of the handle.
    g_object_unref(handle);
    if (!ok) {
        throw std::runtime_error(what + ": rendering failed (" + takeMessage(error) + ")");
    }
    cairo_surface_flush(image.surface());
    return image;
}

}  // namespace

Raster renderSvg(std::string_view svg, const std::string& what) {
    RsvgHandle* handle = openSvg(svg, what);
    gdouble width = 0;
    gdouble height = 0;
    // Sizes that cannot be turned into pixels, such as percentages, are refused. The lower bound
    // is tested before rounding, so 0.6 is an error instead of becoming 1, while 100.4 renders 100
    // pixels wide.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width < 1 ||
        height < 1) {
        g_object_unref(handle);
        throw std::runtime_error(what + ": the SVG root needs a width and a height in px");
    }
    return renderHandle(handle, static_cast<int>(std::lround(width)),
                        static_cast<int>(std::lround(height)), what);
}

// Skips the intrinsic size check because the caller supplies the size, so a document without pixel
// dimensions can be rendered this way.
Raster renderSvgScaled(std::string_view svg, const std::string& what, int width, int height) {
    return renderHandle(openSvg(svg, what), width, height, what);
}

Raster renderSvgFile(const std::filesystem::path& path) {
    return renderSvg(readFile(path), path.string());
}

namespace {

// cairo calls this repeatedly with pieces of the encoded file; closure is the std::string that
// collects them.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Encodes into memory first, so an encoding failure throws before anything is written to the path.
void writePng(const Raster& image, const std::filesystem::path& path) {
    std::string bytes;
    if (cairo_surface_write_to_png_stream(image.surface(), appendToString, &bytes) !=
        CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot encode " + path.string());
    }
    writeFile(path, bytes);
}

void writeJpeg(const Raster& image, const std::filesystem::path& path, int quality) {
    const int width = image.width();
    const int height = image.height();
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    if (!rgb) {
        throw std::runtime_error("cannot allocate the JPEG buffer for " + path.string());
    }
    for (int y = 0; y < height; ++y) {
        // SDL may pad rows, so the row start comes from pitch and not from width * 3.
        auto* row = static_cast<unsigned char*>(rgb->pixels) + y * rgb->pitch;
        for (int x = 0; x < width; ++x) {
            unsigned char rgba[4];
            image.pixel(x, y, rgba);
            // JPEG has no alpha: composite over black, as the flattened frames do.
            row[x * 3 + 0] = static_cast<unsigned char>(rgba[0] * rgba[3] / 255);
            // pixel() returned straight colour, so it is multiplied by alpha again: 200 at alpha
            // 128 becomes 200 * 128 / 255 = 100.
            row[x * 3 + 1] = static_cast<unsigned char>(rgba[1] * rgba[3] / 255);
            row[x * 3 + 2] = static_cast<unsigned char>(rgba[2] * rgba[3] / 255);
        }
    }
    ensureParent(path);
    std::filesystem::path temp = path;
    // The encoder writes to a neighbouring name and the rename comes only after success, so a
    // failed save does not leave a partial picture under the final name.
    temp += ".part";
    int result = IMG_SaveJPG(rgb, temp.string().c_str(), quality);
    SDL_FreeSurface(rgb);
    if (result != 0) {
        throw std::runtime_error("cannot write " + path.string() + ": " + IMG_GetError());
    }
    std::filesystem::rename(temp, path);
}

// The extension picks the decoder: names ending in .png go through cairo, which keeps their alpha,
// and everything else goes through SDL_image and comes out opaque.
Raster loadImage(const std::filesystem::path& path) {
    if (endsWith(path.string(), ".png")) {
        cairo_surface_t* surface = cairo_image_surface_create_from_png(path.string().c_str());
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            throw std::runtime_error("cannot read " + path.string());
        }
        // An ARGB32 surface is adopted as it is, and the Raster then owns it. Other formats, such
        // as a PNG without alpha, are repainted into ARGB32 because the pixel code assumes four
        // bytes in that layout.
        if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
            return Raster(surface);
        }
        Raster copy(cairo_image_surface_get_width(surface),
                    cairo_image_surface_get_height(surface));
        cairo_t* cr = cairo_create(copy.surface());
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return copy;
    }
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) {
        throw std::runtime_error("cannot read " + path.string() + ": " + IMG_GetError());
    }
    // ARGB8888 packs a pixel into a 32-bit word the same way cairo's ARGB32 does, so whole words
    // can be copied below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        throw std::runtime_error("cannot convert " + path.string());
    }
    Raster image(rgba->w, rgba->h);
    unsigned char* data = cairo_image_surface_get_data(image.surface());
    int stride = cairo_image_surface_get_stride(image.surface());
    for (int y = 0; y < rgba->h; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(
            static_cast<unsigned char*>(rgba->pixels) + y * rgba->pitch);
        auto* dst = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < rgba->w; ++x) {
            // With alpha forced to 255, straight and premultiplied colour are the same and no
            // conversion is needed.
            dst[x] = src[x] | 0xff000000U;
        }
    }
    SDL_FreeSurface(rgba);
    cairo_surface_mark_dirty(image.surface());
    return image;
}

}  // namespace assetgen
