/*
 * Records polygons, dots and segments as lists of coloured triangles and replays them whenever the
 * node is drawn. The drawing calls append shapes to m_shapes in node space, so what is added later
 * is drawn later, over what came before. The draw method transforms the recorded points and sends
 * them untextured in batches, while containsPoint tests the same triangles for hits. Shapes stay
 * until clear is called, so a caller that redraws a changing figure must clear first.
 */
#include "kite/DrawNode.h"

#include <cmath>

#include "render/sprite/Quad.h"

namespace kite {

namespace {

constexpr int kDotSegments = 24;

// The three cross products tell on which side of each edge p lies. Mixed signs mean outside, so
// either winding works, and a point exactly on an edge gives a zero and counts as inside.
bool inTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    auto cross = [](const Vec2& o, const Vec2& u, const Vec2& v) {
        return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    };
    float d1 = cross(p, a, b), d2 = cross(p, b, c), d3 = cross(p, c, a);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// The triangles share the diagonal b-c, so corners must come in strip order (two on one side, then
// two on the other), not around the outline.
void addQuad(std::vector<Vec2>& tris, const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    tris.insert(tris.end(), {a, b, c, c, b, d});
}

}  // namespace

DrawNode* DrawNode::create() {
    auto* n = new DrawNode();
    n->init();
    n->autorelease();
    return n;
}

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!verts || count < 3)
        return;
    // A fan fills the convex outlines the game draws (circles, boxes).
    Shape shape{{}, fill};
    // Five vertices give three triangles: (0,1,2), (0,2,3) and (0,3,4).
    for (int i = 1; i + 1 < count; ++i)
        shape.triangles.insert(shape.triangles.end(), {verts[0], verts[i], verts[i + 1]});
    // A fully transparent fill is not recorded, so containsPoint does not see the interior either.
    // The fill goes in before the border so that the border covers its edge.
    if (fill.a > 0)
        m_shapes.push_back(std::move(shape));
    // The border is centred on the outline: a width of 4 puts 2 on either side. The modulo joins
    // the last vertex back to the first.
    if (borderWidth > 0 && border.a > 0)
        for (int i = 0; i < count; ++i)
            drawSegment(verts[i], verts[(i + 1) % count], borderWidth / 2, border);
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    Shape shape{{}, color};
    const float step = 2 * float(M_PI) / kDotSegments;
    for (int i = 0; i < kDotSegments; ++i) {
        Vec2 a = pos + Vec2(std::cos(step * float(i)), std::sin(step * float(i))) * radius;
        Vec2 b = pos + Vec2(std::cos(step * float(i + 1)), std::sin(step * float(i + 1))) * radius;
        shape.triangles.insert(shape.triangles.end(), {pos, a, b});
    }
    m_shapes.push_back(std::move(shape));
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    Vec2 d = to - from;
    float len = d.length();
    // Equal end points have no direction, so the division by len is skipped and the dots below are
    // what remains.
    if (len > 0) {
        // This is the unit normal scaled to the radius. From (0,0) to (10,0) with radius 2 it is
        // (0,2), so the quad spans y from -2 to 2.
        Vec2 n = Vec2(-d.y / len, d.x / len) * radius;
        Shape shape{{}, color};
        addQuad(shape.triangles, from - n, to - n, from + n, to + n);
        m_shapes.push_back(std::move(shape));
    }
    // The dots round off both ends and fill the gaps where polygon borders meet at a corner.
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::clear() {
    m_shapes.clear();
}

bool DrawNode::containsPoint(const Vec2& p) const {
    for (const Shape& s : m_shapes)
        for (size_t i = 0; i + 2 < s.triangles.size(); i += 3)
            if (inTriangle(p, s.triangles[i], s.triangles[i + 1], s.triangles[i + 2]))
                return true;
    return false;
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    std::vector<Vertex> verts;
    std::vector<uint16_t> indices;
    for (const Shape& s : m_shapes) {
        // Opacity is applied here and not when recording, so existing shapes follow a later fade.
        Color4B c = detail::premultiplied(s.color, m_displayedOpacity);
        for (size_t i = 0; i < s.triangles.size(); ++i) {
            // The limit is 65520, a multiple of three, and vertices are added in threes, so a
            // batch is cut between triangles and not inside one.
            if (verts.size() >= 0xfff0) {  // 16-bit indices: send what we have
                renderer.drawTriangles(nullptr, verts.data(), int(verts.size()), indices.data(),
                                       int(indices.size()), BlendFunc::ALPHA_PREMULTIPLIED);
                verts.clear();
                indices.clear();
            }
            Vec2 p = nodeToWorld.apply(s.triangles[i]);
            indices.push_back(uint16_t(verts.size()));
            verts.push_back({p.x, p.y, 0, 0, c});
        }
    }
    if (!verts.empty())
        renderer.drawTriangles(nullptr, verts.data(), int(verts.size()), indices.data(),
                               int(indices.size()), BlendFunc::ALPHA_PREMULTIPLIED);
}

}  // namespace kite
