#pragma once
// The drawing interface every node draws through. Implementations: a null renderer (draws
// nothing: logic benchmarks, autoplay), and the SDL renderer (a Window's, or an off-screen
// surface from createOffscreenRenderer).
// Consecutive draws that share a texture and blend mode are sent on as one batch.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kite/Types.h"

namespace kite {

class Texture2D;

/// One vertex in design space (y up) with texture coordinates in 0..1 (v down) and a
/// premultiplied colour.
struct Vertex {
    float x, y;
    float u, v;
    Color4B color;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    /// Starts a frame, clearing the target to the colour.
    virtual void beginFrame(const Color4B& clear) = 0;
    /// Ends a frame and shows it (window) or keeps it for reading (off-screen).
    virtual void endFrame() = 0;
    /// Draws indexed triangles; a null texture draws solid colour.
    virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                               const uint16_t* indices, int indexCount, const BlendFunc& blend) = 0;
    /// Restricts drawing to a design-space rectangle (nested clips intersect).
    virtual void pushClipRect(const Rect& designRect) = 0;
    virtual void popClipRect() = 0;
    /// Redirects drawing into a texture (render textures, masks); null returns to the screen.
    virtual void pushRenderTarget(Texture2D* target) = 0;
    virtual void popRenderTarget() = 0;
    /// Sends queued draws on.
    virtual void flush() = 0;
    /// Reads the last frame's pixels (straight RGBA, rows top to bottom); false if unsupported.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    /// Number of batches sent to the device in the last frame.
    virtual unsigned getLastFrameBatches() const = 0;
    /// Drops device-side copies of textures (device loss).
    virtual void invalidateTextures() = 0;
    /// Clears the current target (screen or texture) to the colour, ignoring clip rects.
    virtual void clear(const Color4B& color) { (void)color; }
    /// While on, every draw erases what it covers in the current target (coverage = the
    /// vertex alpha): the inverted stencil of a clipping node cuts its hole this way.
    virtual void setEraseMode(bool on) { (void)on; }
    /// Reads a render target's pixels as stored (straight RGBA, row 0 = design bottom).
    virtual bool readTargetPixels(Texture2D* target, std::vector<uint8_t>& rgba) {
        (void)target;
        (void)rgba;
        return false;
    }
    /// Saves the last frame as a PNG file; false (logged) on failure, always false for a
    /// renderer that keeps no pixels.
    virtual bool saveScreenshot(const std::string& pngPath) {
        (void)pngPath;
        return false;
    }
    /// The device's driver ("opengl", "software", ...); empty when there is no device.
    virtual std::string getDriverName() const { return ""; }
};

/// A renderer that draws nothing.
std::unique_ptr<Renderer> createNullRenderer();
/// A renderer that draws into an off-screen surface of the size in pixels, for tests,
/// screenshots and headless benchmarks; null (logged) on failure.
std::unique_ptr<Renderer> createOffscreenRenderer(int width, int height);
/// Writes straight RGBA pixels (rows top to bottom) as a PNG file; false (logged) on failure.
bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace kite
