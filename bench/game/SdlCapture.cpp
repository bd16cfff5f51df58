// The benchmark program's own definitions of the SDL calls the engine's renderer draws with;
// they record while a capture runs and always pass on to SDL's own (found with dlsym).
#include "SdlCapture.h"

#include <dlfcn.h>

#include <map>

namespace sdlcapture {

namespace {

// Null means no capture is running, and the overrides below then only track state and pass the
// call on. Otherwise it points at the caller's Frame without owning it, so that Frame must stay
// alive until end().
Frame* g_frame = nullptr;
// The blend mode last set on each texture and for solid draws, as SDL keeps them.
std::map<SDL_Texture*, SDL_BlendMode> g_textureBlend;
// Tracked outside captures too, because a frame may draw with a mode or colour set before begin().
SDL_BlendMode g_drawBlend = SDL_BLENDMODE_NONE;
SDL_Color g_drawColor{0, 0, 0, 255};

// RTLD_NEXT searches the libraries after this program in lookup order, which skips the definitions
// below. Calling SDL by its plain name there would recurse instead.
template <class Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void begin(Frame& frame) {
    frame = Frame();
    g_frame = &frame;
}

void end() {
    g_frame = nullptr;
}

// These calls also pass through the overrides below, so end() must come first: with `f` still
// being captured, each geometry sent would append to the list this loop walks.
void replay(const Frame& f) {
    SDL_Renderer* r = f.renderer;
    SDL_SetRenderTarget(r, f.target);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, f.clear.r, f.clear.g, f.clear.b, f.clear.a);
    SDL_RenderClear(r);
    for (const Call& c : f.calls) {
        // SDL takes the blend mode from the texture for a textured draw and from the renderer for
        // an untextured one, so it is restored in the matching place.
        if (c.texture)
            SDL_SetTextureBlendMode(c.texture, c.blend);
        else
            SDL_SetRenderDrawBlendMode(r, c.blend);
        SDL_RenderGeometry(r, c.texture, c.vertices.data(), int(c.vertices.size()),
                           c.indices.data(), int(c.indices.size()));
    }
    uint32_t pixel;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

}  // namespace sdlcapture

using sdlcapture::g_drawBlend;
using sdlcapture::g_drawColor;
using sdlcapture::g_frame;
using sdlcapture::g_textureBlend;

// The static pointer is looked up on the first call and reused, so later calls pay for no dlsym.
extern "C" int SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode) {
    static auto real =
        sdlcapture::next<int (*)(SDL_Texture*, SDL_BlendMode)>("SDL_SetTextureBlendMode");
    g_textureBlend[texture] = mode;
    return real(texture, mode);
}

extern "C" int SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode mode) {
    static auto real =
        sdlcapture::next<int (*)(SDL_Renderer*, SDL_BlendMode)>("SDL_SetRenderDrawBlendMode");
    g_drawBlend = mode;
    return real(renderer, mode);
}

extern "C" int SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    static auto real = sdlcapture::next<int (*)(SDL_Renderer*, Uint8, Uint8, Uint8, Uint8)>(
        "SDL_SetRenderDrawColor");
    g_drawColor = {r, g, b, a};
    return real(renderer, r, g, b, a);
}

extern "C" int SDL_RenderClear(SDL_Renderer* renderer) {
    static auto real = sdlcapture::next<int (*)(SDL_Renderer*)>("SDL_RenderClear");
    // A frame that never clears leaves `renderer` null, which the raw SDL benchmark checks before
    // it replays.
    if (g_frame) {
        g_frame->renderer = renderer;
        g_frame->target = SDL_GetRenderTarget(renderer);
        g_frame->clear = g_drawColor;
    }
    return real(renderer);
}

extern "C" int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture,
                                  const SDL_Vertex* vertices, int numVertices, const int* indices,
                                  int numIndices) {
    static auto real = sdlcapture::next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int,
                                                const int*, int)>("SDL_RenderGeometry");
    if (g_frame) {
        sdlcapture::Call c;
        c.texture = texture;
        c.blend = texture ? g_textureBlend[texture] : g_drawBlend;
        // The arrays belong to the caller and may change once this call returns, so the capture
        // keeps its own copies.
        c.vertices.assign(vertices, vertices + numVertices);
        if (indices)
            c.indices.assign(indices, indices + numIndices);
        g_frame->calls.push_back(std::move(c));
    }
    return real(renderer, texture, vertices, numVertices, indices, numIndices);
}
