#pragma once
// Filled shapes in node space. Anchor (0, 0).
#include <vector>

#include "kite/Node.h"

namespace kite {

class DrawNode : public Node {
public:
    static DrawNode* create();
    void drawPolygon(const Vec2* verts, int count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void clear();
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    struct Shape {
        std::vector<Vec2> triangles;  // 3 vertices per triangle
        Color4F color;
    };
    const std::vector<Shape>& getShapes() const { return m_shapes; }
    /// True when the node-space point lies in a filled shape.
    bool containsPoint(const Vec2& p) const;

private:
    std::vector<Shape> m_shapes;
};

}  // namespace kite
