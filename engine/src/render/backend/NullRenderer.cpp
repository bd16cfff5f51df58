/*
 * Implements the renderer interface with empty operations, so callers can run their normal drawing
 * path without a window or graphics device. The batch count stays 0 because nothing raises it.
 */
#include "kite/Renderer.h"

namespace kite {

namespace {

// Draws nothing: logic benchmarks and autoplay run the whole tree at no drawing cost.
class NullRenderer final : public Renderer {
public:
    void beginFrame(const Color4B&) override { m_batches = 0; }
    void endFrame() override {}
    void drawTriangles(Texture2D*, const Vertex*, int, const uint16_t*, int,
                       const BlendFunc&) override {}
    void pushClipRect(const Rect&) override {}
    void popClipRect() override {}
    void pushRenderTarget(Texture2D*) override {}
    void popRenderTarget() override {}
    void flush() override {}
    // Returns false with a size of 0 by 0 and leaves the pixel vector as it was.
    bool readPixels(std::vector<uint8_t>&, int& width, int& height) override {
        width = height = 0;
        return false;
    }
    unsigned getLastFrameBatches() const override { return m_batches; }
    void invalidateTextures() override {}

private:
    unsigned m_batches = 0;
};

}  // namespace

std::unique_ptr<Renderer> createNullRenderer() {
    return std::make_unique<NullRenderer>();
}

}  // namespace kite
