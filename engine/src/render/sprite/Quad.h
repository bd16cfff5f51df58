#pragma once
// Shared helpers for nodes that draw textured or solid quads.
#include <algorithm>
#include <cmath>

#include "kite/Renderer.h"
#include "kite/Texture2D.h"
#include "kite/Types.h"

namespace kite::detail {

/// A colour and opacity as the premultiplied vertex colour the renderer expects.
inline Color4B premultiplied(const Color3B& c, uint8_t opacity) {
    return {uint8_t(c.r * opacity / 255), uint8_t(c.g * opacity / 255),
            uint8_t(c.b * opacity / 255), opacity};
}

inline Color4B premultiplied(const Color4F& c, uint8_t opacity) {
    float a = c.a * float(opacity) / 255.f;
    auto ch = [a](float v) { return uint8_t(std::lround(std::clamp(v * a, 0.f, 1.f) * 255.f)); };
    return {ch(c.r), ch(c.g), ch(c.b), uint8_t(std::lround(std::clamp(a, 0.f, 1.f) * 255.f))};
}

/// Texture coordinates (0..1) of a point of a frame: (dx, dy) in displayed pixels from the
/// frame's top-left. A rotated frame lies in the sheet turned a quarter clockwise.
inline Vec2 frameUV(const Texture2D* tex, const Rect& rect, bool rotated, float dx, float dy) {
    float tx, ty;
    if (rotated) {
        tx = rect.origin.x + (rect.size.height - dy);
        ty = rect.origin.y + dx;
    } else {
        tx = rect.origin.x + dx;
        ty = rect.origin.y + dy;
    }
    return {tx / float(tex->getPixelsWide()), ty / float(tex->getPixelsHigh())};
}

/// Draws a quad; corners and uvs are bottom-left, bottom-right, top-left, top-right, in node
/// space.
inline void drawQuad(Renderer& r, Texture2D* tex, const AffineTransform& m, const Vec2 pos[4],
                     const Vec2 uv[4], const Color4B& color, const BlendFunc& blend) {
    static constexpr uint16_t kIndices[6] = {0, 1, 2, 2, 1, 3};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.apply(pos[i]);
        v[i] = {p.x, p.y, uv[i].x, uv[i].y, color};
    }
    r.drawTriangles(tex, v, 4, kIndices, 6, blend);
}

}  // namespace kite::detail
