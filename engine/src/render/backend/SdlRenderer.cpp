/*
 * Draws textured triangles through SDL2, on a window or off-screen. Every frame is drawn into a
 * frame texture, which endFrame copies to the window if there is one. Triangles are mapped to
 * pixels as they arrive and collected into a batch, which is flushed before anything that would
 * change how it is drawn: texture, blend, clip, target or erase mode. Targets form a stack with
 * the frame at the bottom, and each carries its own clips. Where custom blend modes are refused,
 * as by SDL's software renderer, textures and colours are converted to straight alpha and fixed
 * modes are used.
 */
#include "render/backend/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "kite/Director.h"
#include "kite/Log.h"
#include "kite/Texture2D.h"
#include "render/backend/TextureHandle.h"

namespace kite {

namespace {

// The renderer-side copy of one texture. The texture owns this record; the renderer that
// made the SDL texture keeps a list of its records so it can drop them on device loss or
// when it goes away first.
struct TextureEntry {
    // The renderer that made the SDL texture, or null once that renderer has gone or let go of the
    // record.
    SdlRenderer::Impl* owner = nullptr;
    SDL_Texture* texture = nullptr;
    // The texture's version at the last upload; a difference means its pixels have changed since.
    unsigned version = 0;
    // Once set this stays set, so a copy remade later can still be drawn into.
    bool target = false;
    bool aliased = false;
};

// How design points map to the pixels of the current target.
struct Mapping {
    // A pixel position is the design position times the scale plus the offset. The frame uses a
    // negative sy, because design y points up and pixel rows go down.
    float sx = 1, sy = 1, ox = 0, oy = 0;
    SDL_FPoint apply(float x, float y) const { return {x * sx + ox, y * sy + oy}; }
};

struct TargetState {
    Texture2D* texture = nullptr;  // null: the frame
    SDL_Texture* sdl = nullptr;
    Mapping mapping;
    // In pixels, innermost last. Each one is already cut down to the one before it, so the last
    // alone describes the whole clip.
    std::vector<SDL_Rect> clips;
};

SDL_BlendFactor toSdl(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return SDL_BLENDFACTOR_ZERO;
        case BlendFactor::One:
            return SDL_BLENDFACTOR_ONE;
        case BlendFactor::SrcColor:
            return SDL_BLENDFACTOR_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha:
            return SDL_BLENDFACTOR_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstAlpha:
            return SDL_BLENDFACTOR_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
        case BlendFactor::DstColor:
            return SDL_BLENDFACTOR_DST_COLOR;
        case BlendFactor::OneMinusDstColor:
            return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    }
    // Reached only by a value outside the enumerators, which a cast from a number can produce.
    return SDL_BLENDFACTOR_ONE;
}

// Colour uses the factors asked for, while alpha gets its own. Drawing alpha 0.5 over 0.5 the
// normal way gives 0.5 + 0.5 * (1 - 0.5) = 0.75. With the erase pair the source adds nothing and
// the target is scaled by one minus the source alpha, so erasing with 0.25 turns 0.8 into 0.6.
SDL_BlendMode composeBlend(const BlendFunc& b) {
    // Alpha keeps "over" coverage so render targets composite correctly; additive keeps it.
    SDL_BlendFactor alphaDst =
        b.dst == BlendFactor::One ? SDL_BLENDFACTOR_ONE : SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    SDL_BlendFactor alphaSrc =
        b.src == BlendFactor::Zero ? SDL_BLENDFACTOR_ZERO : SDL_BLENDFACTOR_ONE;
    if (b.src == BlendFactor::Zero && b.dst == BlendFactor::OneMinusSrcAlpha)
        alphaDst = SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;  // erase
    return SDL_ComposeCustomBlendMode(toSdl(b.src), toSdl(b.dst), SDL_BLENDOPERATION_ADD, alphaSrc,
                                      alphaDst, SDL_BLENDOPERATION_ADD);
}

// The software renderer knows only SDL's fixed modes; straight-alpha textures make those fit.
SDL_BlendMode fixedBlend(const BlendFunc& b) {
    if (b.dst == BlendFactor::One)
        return SDL_BLENDMODE_ADD;
    if (b.src == BlendFactor::DstColor || b.dst == BlendFactor::SrcColor)
        return SDL_BLENDMODE_MOD;
    if (b.src == BlendFactor::One && b.dst == BlendFactor::Zero)
        return SDL_BLENDMODE_NONE;
    return SDL_BLENDMODE_BLEND;
}

constexpr BlendFunc kErase{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};

// Divides colour by alpha in place, rounding to nearest: 64 at alpha 128 becomes (64 * 255 + 64) /
// 128 = 128. Alpha 0 is skipped to avoid dividing by zero, and 255 would change nothing. The cap
// covers colours larger than their alpha, which would overflow a byte.
void unpremultiply(uint8_t* px, size_t count) {
    for (size_t i = 0; i < count; ++i, px += 4) {
        unsigned a = px[3];
        if (a == 0 || a == 255)
            continue;
        px[0] = uint8_t(std::min(255u, (px[0] * 255u + a / 2) / a));
        px[1] = uint8_t(std::min(255u, (px[1] * 255u + a / 2) / a));
        px[2] = uint8_t(std::min(255u, (px[2] * 255u + a / 2) / a));
    }
}

}  // namespace

struct SdlRenderer::Impl {
    // The caller's window, which is not destroyed here; the two owned members below are.
    SDL_Window* window = nullptr;
    SDL_Window* ownedWindow = nullptr;    // hidden window of an off-screen opengl renderer
    SDL_Surface* ownedSurface = nullptr;  // surface of an off-screen software renderer
    SDL_Renderer* renderer = nullptr;
    bool premultiplied = true;  // false: software renderer, textures uploaded straight
    bool offscreen = false;
    // The size SDL reports for its output. Off-screen it can differ from frameW and frameH, which
    // are the size actually drawn and read back.
    int outW = 0, outH = 0;
    Size design{854, 480};
    bool designFixed = false;  // set by setDesignSize; otherwise the director's is used
    SDL_Texture* frame = nullptr;
    int frameW = 0, frameH = 0;
    // The bottom entry is the frame, added on first use by ensureFrameTarget, and popRenderTarget
    // does not remove it.
    std::vector<TargetState> targets;
    // The records whose SDL texture belongs to this renderer. They are owned by their textures, so
    // they are listed but not deleted here.
    std::unordered_set<TextureEntry*> entries;

    // The batch being built.
    Texture2D* batchTexture = nullptr;
    BlendFunc batchBlend;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // Affects both the vertex colours written in add and the blend mode chosen in flush, so it
    // must not change while triangles are waiting.
    bool erase = false;
    unsigned batches = 0, lastBatches = 0;

    // SDL textures go before their renderer, and the renderer goes before the window or surface it
    // draws on. The records themselves outlive this object; clearing their owner keeps
    // releaseTextureHandle from calling back into it.
    ~Impl() {
        for (TextureEntry* e : entries) {
            if (e->texture)
                SDL_DestroyTexture(e->texture);
            e->texture = nullptr;
            e->owner = nullptr;
        }
        if (frame)
            SDL_DestroyTexture(frame);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (ownedWindow)
            SDL_DestroyWindow(ownedWindow);
        if (ownedSurface)
            SDL_FreeSurface(ownedSurface);
    }

    // Drops this renderer's copy but keeps the record, which the texture may still use with
    // another renderer. It changes entries, so it must not be called while looping over them.
    void forget(TextureEntry* e) {
        entries.erase(e);
        if (e->texture)
            SDL_DestroyTexture(e->texture);
        e->texture = nullptr;
        e->owner = nullptr;
    }

    bool init() {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_BlendMode probe = composeBlend(BlendFunc::ALPHA_PREMULTIPLIED);
        // Tries a custom blend mode to learn whether the driver takes one. The answer decides how
        // textures are uploaded and colours written, so it must be known before the first upload.
        premultiplied = SDL_SetRenderDrawBlendMode(renderer, probe) == 0;
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        if (!(info.flags & SDL_RENDERER_TARGETTEXTURE)) {
            KITE_ERROR("SDL renderer %s cannot draw into textures", info.name);
            return false;
        }
        return updateOutputSize();
    }

    // Remakes the frame texture when the output size has changed and keeps it otherwise. The old
    // one is destroyed, so target entries that point to it must be rebuilt, as beginFrame does by
    // clearing them afterwards.
    bool updateOutputSize() {
        if (SDL_GetRendererOutputSize(renderer, &outW, &outH) != 0 || outW <= 0 || outH <= 0) {
            KITE_ERROR("SDL renderer has no output size: %s", SDL_GetError());
            return false;
        }
        if (frame && frameW == outW && frameH == outH)
            return true;
        if (frame)
            SDL_DestroyTexture(frame);
        frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, outW,
                                  outH);
        if (!frame) {
            KITE_ERROR("cannot make the frame texture: %s", SDL_GetError());
            return false;
        }
        frameW = outW;
        frameH = outH;
        return true;
    }

    Mapping frameMapping() const {
        // Stretched over the frame, or letterboxed inside it as the director places it.
        const Rect r = Director::getInstance()->fitInFrame(float(frameW), float(frameH));
        // The picture's origin is measured from the bottom of the frame, hence the flip. With
        // design and frame both 480 high and no bars, design y 0 maps to pixel row 480 and y 480
        // to row 0.
        return {r.size.width / design.width, -r.size.height / design.height, r.origin.x,
                float(frameH) - r.origin.y};
    }

    TargetState& current() { return targets.back(); }

    // Makes a target current and restores its clip. The target is set first because SDL's clip
    // follows the bound target. Without clips of its own, a letterboxed frame is limited to the
    // picture and anything else is unclipped.
    void bindTarget(TargetState& t) {
        SDL_SetRenderTarget(renderer, t.sdl);
        if (t.clips.empty() && !t.texture && Director::getInstance()->isLetterboxed()) {
            // Nothing drawn off the design may show on the letterbox bars.
            const Rect r = Director::getInstance()->fitInFrame(float(frameW), float(frameH));
            // SDL counts rows from the top, so the picture's top edge is the frame height less its
            // bottom offset and height: 600 - 60 - 480 = 60.
            const SDL_Rect picture{int(std::lround(r.origin.x)),
                                   int(std::lround(float(frameH) - r.origin.y - r.size.height)),
                                   int(std::lround(r.size.width)), int(std::lround(r.size.height))};
            SDL_RenderSetClipRect(renderer, &picture);
        } else if (t.clips.empty())
            SDL_RenderSetClipRect(renderer, nullptr);
        else
            SDL_RenderSetClipRect(renderer, &t.clips.back());
    }

    // Lets drawing calls work outside beginFrame and endFrame too. The mapping is computed at this
    // moment, so the design size and the frame must be up to date before it.
    void ensureFrameTarget() {
        if (targets.empty()) {
            targets.push_back({nullptr, frame, frameMapping(), {}});
            bindTarget(targets.back());
        }
    }

    // Finds or makes the texture's record and takes it over. A texture has one renderer-side copy
    // at a time, so using it with a second renderer destroys the first one's copy, and switching
    // back means another upload.
    TextureEntry* entryFor(Texture2D* tex) {
        auto* e = static_cast<TextureEntry*>(tex->getRendererHandle());
        if (!e) {
            e = new TextureEntry();
            tex->setRendererHandle(e);
        }
        if (e->owner != this) {
            if (e->owner)
                e->owner->forget(e);
            e->owner = this;
            entries.insert(e);
        }
        return e;
    }

    void upload(Texture2D* tex, TextureEntry* e) {
        // A texture without pixels in memory uploads nothing.
        const auto& px = tex->getPixels();
        if (px.empty())
            return;
        if (premultiplied) {
            SDL_UpdateTexture(e->texture, nullptr, px.data(), tex->getPixelsWide() * 4);
        } else {
            // The conversion works on a copy, because the texture's own pixels must stay
            // premultiplied.
            std::vector<uint8_t> straight = px;
            unpremultiply(straight.data(), straight.size() / 4);
            SDL_UpdateTexture(e->texture, nullptr, straight.data(), tex->getPixelsWide() * 4);
        }
    }

    SDL_Texture* sdlTexture(Texture2D* tex, bool asTarget) {
        TextureEntry* e = entryFor(tex);
        // A newer version does not refresh a target, because remaking it would throw away what has
        // been drawn into it.
        bool stale = !e->target && e->version != tex->getVersion();
        // SDL fixes a texture's access when it is made, so a static copy has to be replaced before
        // it can be drawn into. The new copy starts from the pixels held in memory.
        if (e->texture && (stale || (asTarget && !e->target))) {
            SDL_DestroyTexture(e->texture);
            e->texture = nullptr;
        }
        if (!e->texture) {
            e->target = asTarget || e->target;
            e->texture =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                  e->target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC,
                                  tex->getPixelsWide(), tex->getPixelsHigh());
            if (!e->texture) {
                KITE_ERROR("cannot make a %dx%d texture: %s", tex->getPixelsWide(),
                           tex->getPixelsHigh(), SDL_GetError());
                return nullptr;
            }
            upload(tex, e);
            e->version = tex->getVersion();
            // Stores the opposite of the wanted value so that the comparison below sees a
            // difference and sets the scale mode on the new texture.
            e->aliased = !tex->isAliased();  // force the scale mode below
        }
        if (e->aliased != tex->isAliased()) {
            e->aliased = tex->isAliased();
            SDL_SetTextureScaleMode(e->texture,
                                    e->aliased ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        }
        return e->texture;
    }

    // Draws the waiting triangles in one call with the current erase mode. The texture is looked
    // up here rather than in add, so pixel changes made before the flush are included.
    void flush() {
        if (indices.empty())
            return;
        SDL_Texture* tex = batchTexture ? sdlTexture(batchTexture, false) : nullptr;
        SDL_BlendMode mode;
        if (erase)
            mode = premultiplied ? composeBlend(kErase) : SDL_BLENDMODE_NONE;
        else
            mode = premultiplied ? composeBlend(batchBlend) : fixedBlend(batchBlend);
        // SDL takes the blend mode from the texture for textured geometry and from the renderer
        // for plain geometry, so it is set in one place or the other before each draw.
        if (tex)
            SDL_SetTextureBlendMode(tex, mode);
        else
            SDL_SetRenderDrawBlendMode(renderer, mode);
        if (SDL_RenderGeometry(renderer, tex, vertices.data(), int(vertices.size()), indices.data(),
                               int(indices.size())) != 0) {
            KITE_ERROR("SDL_RenderGeometry failed: %s", SDL_GetError());
        }
        // The batch is counted and emptied even after a failure, so the same triangles are not
        // tried again.
        ++batches;
        vertices.clear();
        indices.clear();
    }

    void add(Texture2D* texture, const Vertex* v, int vertexCount, const uint16_t* idx,
             int indexCount, const BlendFunc& blend) {
        if (vertexCount <= 0 || indexCount <= 0)
            return;
        ensureFrameTarget();
        // Only a change of texture or blend ends the batch, so consecutive draws that share both
        // become one call.
        if (texture != batchTexture || !(blend == batchBlend)) {
            flush();
            batchTexture = texture;
            batchBlend = blend;
        }
        // Positions are turned into pixels now, with the mapping of the current target. That is
        // why a batch has to be flushed before the target changes.
        const Mapping& m = current().mapping;
        int base = int(vertices.size());
        for (int i = 0; i < vertexCount; ++i) {
            SDL_Vertex out;
            out.position = m.apply(v[i].x, v[i].y);
            out.tex_coord = {v[i].u, v[i].v};
            Color4B c = v[i].color;
            if (erase && !premultiplied) {
                // In this mode flush uses a plain overwrite, so transparent black replaces what is
                // in the target.
                c = {0, 0, 0, 0};
            } else if (!premultiplied && c.a != 0 && c.a != 255) {
                // Colours arrive premultiplied but are wanted straight here: 100 at alpha 128
                // becomes 100 * 255 / 128 = 199.
                c.r = uint8_t(std::min(255, c.r * 255 / c.a));
                c.g = uint8_t(std::min(255, c.g * 255 / c.a));
                c.b = uint8_t(std::min(255, c.b * 255 / c.a));
            }
            out.color = {c.r, c.g, c.b, c.a};
            vertices.push_back(out);
        }
        // In an upright quad the first and third vertices, bottom-left and top-left, share the
        // same u. A difference shows that the texture is turned, and the quad is split into four
        // triangles.
        if (!premultiplied && vertexCount == 4 && indexCount == 6 &&
            std::fabs(v[0].u - v[2].u) > 1e-6f) {
            // SDL's software renderer blits a quad that looks axis-aligned and loses a
            // quarter-turned texture on the way; a fan around the centre keeps it a mesh.
            SDL_Vertex centre = vertices[size_t(base)];
            float px = 0, py = 0, tu = 0, tv = 0;
            for (int i = 0; i < 4; ++i) {
                const SDL_Vertex& x = vertices[size_t(base + i)];
                px += x.position.x / 4, py += x.position.y / 4;
                tu += x.tex_coord.x / 4, tv += x.tex_coord.y / 4;
            }
            centre.position = {px, py};
            centre.tex_coord = {tu, tv};
            vertices.push_back(centre);
            const int c = base + 4;
            const int ring[4] = {0, 1, 3, 2};  // bottom-left, bottom-right, top-right, top-left
            // The fan's triangles are centre-0-1, centre-1-3, centre-3-2 and centre-2-0, which
            // replace the six indices passed in.
            for (int i = 0; i < 4; ++i)
                indices.insert(indices.end(), {c, base + ring[i], base + ring[(i + 1) % 4]});
            return;
        }
        // Incoming indices count from this call's first vertex, so they are shifted by the
        // vertices already waiting. The sum is kept as an int, so a batch may grow past the 16-bit
        // range.
        for (int i = 0; i < indexCount; ++i)
            indices.push_back(base + idx[i]);
    }

    // Rounds the edges rather than the size, so rectangles that touch in design space also touch
    // in pixels. The minimum and maximum are needed because the frame mapping turns y over: with a
    // frame 480 high at scale 1, design y 0 to 50 becomes rows 430 to 480.
    SDL_Rect toPixels(const Rect& r) const {
        const Mapping& m = targets.back().mapping;
        SDL_FPoint a = m.apply(r.getMinX(), r.getMinY());
        SDL_FPoint b = m.apply(r.getMaxX(), r.getMaxY());
        int x0 = int(std::floor(std::min(a.x, b.x) + 0.5f));
        int x1 = int(std::floor(std::max(a.x, b.x) + 0.5f));
        int y0 = int(std::floor(std::min(a.y, b.y) + 0.5f));
        int y1 = int(std::floor(std::max(a.y, b.y) + 0.5f));
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }

    // Reads a target back as straight-alpha RGBA. Waiting triangles are drawn first so that they
    // appear in the result, and the previous target and its clip are restored before errors are
    // checked, so a failed read leaves drawing undisturbed.
    bool readTexture(SDL_Texture* tex, int w, int h, std::vector<uint8_t>& rgba) {
        flush();
        rgba.assign(size_t(w) * size_t(h) * 4, 0);
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, tex);
        int rc =
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4);
        SDL_SetRenderTarget(renderer, previous);
        if (!targets.empty())
            bindTarget(targets.back());
        if (rc != 0) {
            KITE_ERROR("cannot read pixels: %s", SDL_GetError());
            return false;
        }
        if (premultiplied)
            unpremultiply(rgba.data(), size_t(w) * size_t(h));
        return true;
    }
};

namespace detail {

// Called with the record a texture holds as its handle; null is fine. The owner destroys its SDL
// texture and drops the record from its list first, so it is not left with a dangling pointer.
void releaseTextureHandle(void* handle) {
    auto* e = static_cast<TextureEntry*>(handle);
    if (!e)
        return;
    if (e->owner)
        e->owner->forget(e);
    delete e;
}

}  // namespace detail

namespace {

bool ensureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // Headless by default: without an explicit driver, use SDL's off-screen one.
    if (!SDL_getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // A failure is only a warning, because createOffscreen can still draw into a plain surface
    // without a video driver.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        KITE_WARN("no SDL video (%s); drawing in software", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window) {
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!impl->renderer) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!impl->renderer) {
        KITE_ERROR("cannot make an SDL renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    // On this early return the Impl destructor frees the renderer and whatever else was made.
    if (!impl->init())
        return nullptr;
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        KITE_ERROR("off-screen size %dx%d is empty", width, height);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->offscreen = true;
    // SDL_RENDER_DRIVER=software in the environment asks for the software renderer.
    const char* wanted = SDL_getenv("SDL_RENDER_DRIVER");
    // Asking for software skips the video setup and the hidden window altogether.
    const bool softwareOnly = wanted && SDL_strcasecmp(wanted, "software") == 0;
    if (!softwareOnly && ensureVideo()) {
        impl->ownedWindow =
            SDL_CreateWindow("kite", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                             height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (impl->ownedWindow) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
            impl->renderer = SDL_CreateRenderer(impl->ownedWindow, -1, SDL_RENDERER_TARGETTEXTURE);
        }
    }
    if (!impl->renderer) {
        // Also reached when the hidden window was made but its renderer was not. That window stays
        // in ownedWindow and is destroyed with the rest.
        impl->ownedSurface =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (impl->ownedSurface)
            impl->renderer = SDL_CreateSoftwareRenderer(impl->ownedSurface);
    }
    if (!impl->renderer) {
        KITE_ERROR("cannot make an off-screen renderer: %s", SDL_GetError());
        return nullptr;
    }
    if (!impl->init())
        return nullptr;
    // The frame is the size asked for, whatever the hidden window became.
    if (impl->frameW != width || impl->frameH != height) {
        // init sized the frame from the window's output. beginFrame does not call updateOutputSize
        // for an off-screen renderer, as that would bring the window's size back.
        SDL_DestroyTexture(impl->frame);
        impl->frame = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_RGBA32,
                                        SDL_TEXTUREACCESS_TARGET, width, height);
        impl->frameW = width;
        impl->frameH = height;
        if (!impl->frame)
            return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

void SdlRenderer::beginFrame(const Color4B& c) {
    Impl& d = *m_impl;
    // The design size and then the frame are refreshed before ensureFrameTarget, which computes
    // the mapping from both.
    if (!d.designFixed)
        d.design = Director::getInstance()->getWinSize();
    if (!d.offscreen)
        d.updateOutputSize();
    d.vertices.clear();
    d.indices.clear();
    d.batchTexture = nullptr;
    d.erase = false;
    // Clearing the stack also discards targets and clips left open in the last frame.
    d.targets.clear();
    d.batches = 0;
    d.ensureFrameTarget();
    clear(c);
}

void SdlRenderer::endFrame() {
    Impl& d = *m_impl;
    d.ensureFrameTarget();
    d.flush();
    d.lastBatches = d.batches;
    if (!d.offscreen) {
        SDL_SetRenderTarget(d.renderer, nullptr);
        SDL_RenderSetClipRect(d.renderer, nullptr);
        // The frame replaces the window's contents without blending, so its alpha has no effect on
        // the copy.
        SDL_SetTextureBlendMode(d.frame, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(d.renderer, d.frame, nullptr, nullptr);
        SDL_RenderPresent(d.renderer);
    } else {
        SDL_RenderFlush(d.renderer);
    }
    // A draw after this point finds an empty stack and starts again on the frame.
    d.targets.clear();
}

void SdlRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                const uint16_t* indices, int indexCount, const BlendFunc& blend) {
    m_impl->add(texture, vertices, vertexCount, indices, indexCount, blend);
}

void SdlRenderer::pushClipRect(const Rect& designRect) {
    Impl& d = *m_impl;
    d.ensureFrameTarget();
    // Triangles already waiting belong to the old clip, so they are drawn before it changes.
    d.flush();
    SDL_Rect r = d.toPixels(designRect);
    auto& clips = d.current().clips;
    if (!clips.empty()) {
        SDL_Rect both;
        // Without an overlap an empty rectangle is stored, so that further clips inside this one
        // stay empty as well.
        if (!SDL_IntersectRect(&r, &clips.back(), &both))
            both = {clips.back().x, clips.back().y, 0, 0};
        r = both;
    }
    clips.push_back(r);
    // An empty SDL clip rect means "no clip", so an empty intersection clips to one pixel off.
    SDL_Rect applied = r.w > 0 && r.h > 0 ? r : SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(d.renderer, &applied);
}

void SdlRenderer::popClipRect() {
    Impl& d = *m_impl;
    if (d.targets.empty() || d.current().clips.empty())
        return;
    d.flush();
    d.current().clips.pop_back();
    d.bindTarget(d.current());
}

void SdlRenderer::pushRenderTarget(Texture2D* target) {
    Impl& d = *m_impl;
    d.ensureFrameTarget();
    // Waiting triangles are mapped for the old target and must reach it. The flush also comes
    // before sdlTexture below, which may replace the SDL texture of the new target.
    d.flush();
    TargetState t;
    if (target) {
        t.texture = target;
        t.sdl = d.sdlTexture(target, true);
        if (!t.sdl)
            t.sdl = d.frame;
        // A texture target keeps design points 1:1 with row 0 at the design bottom.
        t.mapping = {1, 1, 0, 0};
    } else {
        t.sdl = d.frame;
        t.mapping = d.frameMapping();
    }
    // Batches never cross targets.
    d.batchTexture = nullptr;
    d.targets.push_back(t);
    d.bindTarget(d.targets.back());
}

void SdlRenderer::popRenderTarget() {
    Impl& d = *m_impl;
    // The bottom entry is kept, so one pop too many changes nothing.
    if (d.targets.size() <= 1)
        return;
    d.flush();
    d.targets.pop_back();
    d.bindTarget(d.targets.back());
}

void SdlRenderer::flush() {
    m_impl->flush();
}

bool SdlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Impl& d = *m_impl;
    width = d.frameW;
    height = d.frameH;
    return d.readTexture(d.frame, d.frameW, d.frameH, rgba);
}

bool SdlRenderer::readTargetPixels(Texture2D* target, std::vector<uint8_t>& rgba) {
    Impl& d = *m_impl;
    auto* e = static_cast<TextureEntry*>(target ? target->getRendererHandle() : nullptr);
    // Only a texture that this renderer has drawn into can be read; one merely uploaded for
    // display is refused.
    if (!e || e->owner != m_impl.get() || !e->texture || !e->target)
        return false;
    return d.readTexture(e->texture, target->getPixelsWide(), target->getPixelsHigh(), rgba);
}

unsigned SdlRenderer::getLastFrameBatches() const {
    return m_impl->lastBatches;
}

void SdlRenderer::invalidateTextures() {
    Impl& d = *m_impl;
    // Draws the waiting triangles while the old copies still exist. The records stay listed, and
    // each texture is uploaded again from its own pixels at its next use.
    d.flush();
    for (TextureEntry* e : d.entries) {
        if (e->texture)
            SDL_DestroyTexture(e->texture);
        e->texture = nullptr;
    }
}

void SdlRenderer::clear(const Color4B& c) {
    Impl& d = *m_impl;
    d.ensureFrameTarget();
    d.flush();
    // The clip is lifted so that the clear covers the whole target, letterbox bars included;
    // bindTarget puts it back at the end.
    SDL_RenderSetClipRect(d.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
    // The colour is given in straight alpha and has to match what the target stores: red 200 at
    // alpha 128 is cleared as 200 * 128 / 255 = 100 when premultiplied.
    if (d.premultiplied)
        SDL_SetRenderDrawColor(d.renderer, uint8_t(c.r * c.a / 255), uint8_t(c.g * c.a / 255),
                               uint8_t(c.b * c.a / 255), c.a);
    else
        SDL_SetRenderDrawColor(d.renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(d.renderer);
    d.bindTarget(d.current());
}

void SdlRenderer::setEraseMode(bool on) {
    Impl& d = *m_impl;
    if (d.erase == on)
        return;
    d.flush();
    d.erase = on;
}

void SdlRenderer::setDesignSize(const Size& size) {
    // An empty size is ignored. A valid one stays in force, because beginFrame then no longer
    // takes the director's size.
    if (size.width > 0 && size.height > 0) {
        m_impl->design = size;
        m_impl->designFixed = true;
    }
}

bool SdlRenderer::saveScreenshot(const std::string& pngPath) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h))
        return false;
    return savePng(pngPath, rgba, w, h);
}

std::string SdlRenderer::getDriverName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_impl->renderer, &info) != 0)
        return "";
    return info.name;
}

void SdlRenderer::getOutputSize(int& width, int& height) const {
    width = m_impl->frameW;
    height = m_impl->frameH;
}

SDL_Renderer* SdlRenderer::getSdlRenderer() const {
    return m_impl->renderer;
}

std::unique_ptr<Renderer> createOffscreenRenderer(int width, int height) {
    return SdlRenderer::createOffscreen(width, height);
}

// Expects tightly packed RGBA rows, and a buffer smaller than width times height times 4 is
// refused.
bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        KITE_ERROR("no pixels to save to %s", path.c_str());
        return false;
    }
    // The surface uses the vector's memory without copying or freeing it. The const_cast is there
    // because SDL's parameter is not const.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        KITE_ERROR("cannot wrap pixels for %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        KITE_ERROR("cannot save %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace kite
