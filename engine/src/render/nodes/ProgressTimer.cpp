/*
 * Draws part of a sprite's image according to a percentage, either as a growing bar or as a radial
 * sweep. The timer holds a reference to the sprite but takes just its texture, rect, flips, size
 * and blend from it; the geometry is built here on every draw. Both modes work in a unit square
 * with y up, and UnitQuad turns such points into node positions and texture coordinates. The bar
 * becomes one quad, the sweep a triangle fan around the midpoint.
 */
#include "kite/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "kite/Sprite.h"
#include "render/sprite/Quad.h"

namespace kite {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    p->init();
    p->setAnchorPoint({0.5f, 0.5f});
    p->setSprite(sprite);
    p->autorelease();
    return p;
}

ProgressTimer::~ProgressTimer() {
    if (m_sprite)
        m_sprite->release();
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == m_sprite)
        return;
    // Retaining the new sprite before releasing the old one keeps it alive if the old one held the
    // last reference to it.
    if (sprite)
        sprite->retain();
    if (m_sprite)
        m_sprite->release();
    m_sprite = sprite;
    // The size is copied at this moment; the timer does not follow later size changes of the
    // sprite.
    setContentSize(m_sprite ? m_sprite->getContentSize() : Size());
}

// The colour goes to the sprite as well to keep the two in step, though draw uses the timer's own
// displayed colour and opacity.
void ProgressTimer::setColor(const Color3B& c) {
    Node::setColor(c);
    if (m_sprite)
        m_sprite->setColor(c);
}

void ProgressTimer::setOpacity(uint8_t o) {
    Node::setOpacity(o);
    if (m_sprite)
        m_sprite->setOpacity(o);
}

namespace {

// The sprite's quad as a function of a point in unit content space (0..1 both ways, y up).
struct UnitQuad {
    Vec2 size;
    Vec2 uvBL, uvBR, uvTL, uvTR;
    Vec2 pos(const Vec2& u) const { return {u.x * size.x, u.y * size.y}; }
    // Interpolates along the bottom and top edges, then between them. Flips and rotated frames are
    // already contained in the four corner values, so partial shapes need no special cases.
    Vec2 uv(const Vec2& u) const {
        Vec2 bottom = uvBL + (uvBR - uvBL) * u.x, top = uvTL + (uvTR - uvTL) * u.x;
        return bottom + (top - bottom) * u.y;
    }
};

// The sprite must have a texture, since frameUV divides by its dimensions; draw checks this first.
UnitQuad unitQuad(const Sprite& s) {
    Texture2D* tex = s.getTexture();
    const Rect& r = s.getTextureRect();
    float w = r.size.width, h = r.size.height;
    // frameUV measures down from the frame's top, so the bottom edge is h and the top edge is 0.
    // Flipping swaps texture edges and leaves positions alone.
    float l = 0, rt = w, t = 0, b = h;
    if (s.isFlipX())
        std::swap(l, rt);
    if (s.isFlipY())
        std::swap(t, b);
    bool rot = s.isTextureRectRotated();
    return {{s.getContentSize().width, s.getContentSize().height},
            detail::frameUV(tex, r, rot, l, b),
            detail::frameUV(tex, r, rot, rt, b),
            detail::frameUV(tex, r, rot, l, t),
            detail::frameUV(tex, r, rot, rt, t)};
}

// Where the ray from the centre at a clockwise angle from 12 o'clock leaves the unit square.
Vec2 edgePoint(const Vec2& c, float angle) {
    // Sine for x and cosine for y put angle 0 at the top and make angles grow clockwise.
    Vec2 d{std::sin(angle), std::cos(angle)};
    // The nearest border hit wins. From (0.5, 0.5) at a quarter turn, d is (1, 0), t becomes 0.5
    // and the result is (1, 0.5). The thresholds skip borders the ray runs almost parallel to,
    // which would mean dividing by nearly zero.
    float t = 1e9f;
    if (d.x > 1e-6f)
        t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -1e-6f)
        t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f)
        t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -1e-6f)
        t = std::min(t, -c.y / d.y);
    return c + d * t;
}

float clockwiseAngle(const Vec2& c, const Vec2& p) {
    // The arguments are swapped from the usual (y, x) to match edgePoint. The top-left corner seen
    // from the centre gives -pi/4, which becomes 7pi/4.
    float a = std::atan2(p.x - c.x, p.y - c.y);
    return a < 0 ? a + 2 * float(M_PI) : a;
}

}  // namespace

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_sprite || !m_sprite->getTexture())
        return;
    const float alpha = std::clamp(m_percentage, 0.f, 100.f) / 100.f;
    if (alpha <= 0)
        return;
    const UnitQuad q = unitQuad(*m_sprite);
    const Color4B color = detail::premultiplied(m_displayedColor, m_displayedOpacity);
    Texture2D* tex = m_sprite->getTexture();
    const BlendFunc& blend = m_sprite->getBlendFunc();
    if (m_type == Type::Bar) {
        // A change rate of 1 makes an axis grow with the percentage, and 0 keeps it at full
        // length.
        Vec2 grow{(1 - m_barChangeRate.x) + alpha * m_barChangeRate.x,
                  (1 - m_barChangeRate.y) + alpha * m_barChangeRate.y};
        // The midpoint decides where the bar grows from. With midpoint (0, 0.5), rate (1, 0) and
        // 25 percent, grow is (0.25, 1), so the bar covers x from 0 to 0.25 over the full height.
        Vec2 lo{m_midpoint.x * (1 - grow.x), m_midpoint.y * (1 - grow.y)};
        Vec2 hi{lo.x + grow.x, lo.y + grow.y};
        const Vec2 unit[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}};
        Vec2 pos[4], uv[4];
        for (int i = 0; i < 4; ++i) {
            pos[i] = q.pos(unit[i]);
            uv[i] = q.uv(unit[i]);
        }
        detail::drawQuad(renderer, tex, nodeToWorld, pos, uv, color, blend);
        return;
    }
    // Radial: a fan around the midpoint from 12 o'clock, clockwise (or back when reversed).
    const Vec2 c{std::clamp(m_midpoint.x, 0.f, 1.f), std::clamp(m_midpoint.y, 0.f, 1.f)};
    const float sweep = alpha * 2 * float(M_PI);
    std::vector<std::pair<float, Vec2>> rim;  // (angle along the sweep, point)
    // Reversing mirrors the angle, but 0 must stay 0, or a corner straight above the midpoint
    // would move to the end of the sweep.
    auto sweepAngle = [&](float a) { return m_reverse ? (a == 0 ? 0 : 2 * float(M_PI) - a) : a; };
    rim.push_back({0, edgePoint(c, 0)});
    for (Vec2 corner : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
        float s = sweepAngle(clockwiseAngle(c, corner));
        // Corners strictly inside the sweep become rim points, so the fan follows the square's
        // outline and does not cut across it.
        if (s > 0 && s < sweep)
            rim.push_back({s, corner});
    }
    rim.push_back({sweep, edgePoint(c, m_reverse ? -sweep : sweep)});
    // The corners were visited in a fixed order, but the fan joins neighbouring rim points and so
    // needs them by angle. At 50 percent from the centre, going clockwise, the rim is (0.5,1),
    // (1,1), (1,0), (0.5,0), which makes three triangles.
    std::sort(rim.begin(), rim.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vertex> verts;
    std::vector<uint16_t> indices;
    auto vertex = [&](const Vec2& u) {
        Vec2 p = nodeToWorld.apply(q.pos(u));
        Vec2 t = q.uv(u);
        verts.push_back({p.x, p.y, t.x, t.y, color});
    };
    // The midpoint must be vertex 0, because the indices below start each triangle there.
    vertex(c);
    for (const auto& [angle, point] : rim)
        vertex(point);
    for (size_t i = 1; i + 1 < verts.size(); ++i)
        indices.insert(indices.end(), {0, uint16_t(i), uint16_t(i + 1)});
    renderer.drawTriangles(tex, verts.data(), int(verts.size()), indices.data(),
                           int(indices.size()), blend);
}

}  // namespace kite
