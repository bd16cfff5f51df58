#pragma once
// The SDL renderer: draws into a window or into an off-screen surface. Private to the back end:
// others reach it through the Renderer interface, createOffscreenRenderer and the Window. It takes
// SDL's opengl renderer when SDL offers one (also off-screen, through SDL's offscreen video driver)
// and the software renderer otherwise. Design points are stretched to the output (exact fit).
#include <memory>
#include <string>

#include "kite/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace kite {

class SdlRenderer final : public Renderer {
public:
    /// Draws into an existing window (the caller keeps owning it); null (logged) on failure.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window);
    /// Draws into an off-screen surface of the size in pixels; null (logged) on failure.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    ~SdlRenderer() override;

    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const uint16_t* indices, int indexCount, const BlendFunc& blend) override;
    void pushClipRect(const Rect& designRect) override;
    void popClipRect() override;
    void pushRenderTarget(Texture2D* target) override;
    void popRenderTarget() override;
    void flush() override;
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    unsigned getLastFrameBatches() const override;
    void invalidateTextures() override;
    void clear(const Color4B& color) override;
    void setEraseMode(bool on) override;
    bool readTargetPixels(Texture2D* target, std::vector<uint8_t>& rgba) override;

    /// Fixes the design size mapped onto the whole output (by default the director's).
    void setDesignSize(const Size& size);
    bool saveScreenshot(const std::string& pngPath) override;
    std::string getDriverName() const override;
    /// The output size in pixels.
    void getOutputSize(int& width, int& height) const;
    SDL_Renderer* getSdlRenderer() const;

    struct Impl;

private:
    explicit SdlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace kite
