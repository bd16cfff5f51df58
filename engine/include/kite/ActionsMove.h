#pragma once
// Moving actions: straight, jumps, Bezier curves and splines. Movements stack: each adds its
// own change to whatever else moved the node meanwhile.
#include <vector>

#include "kite/Action.h"
#include "kite/Types.h"

namespace kite {

class MoveBy : public ActionInterval {
public:
    /// Moves by delta over d seconds (adds to other moves of the node).
    static MoveBy* create(float d, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* reverse() const override;
    MoveBy* clone() const override;

protected:
    Vec2 m_delta, m_start, m_previous;
};

class MoveTo : public MoveBy {
public:
    /// Moves to pos over d seconds.
    static MoveTo* create(float d, const Vec2& pos);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

private:
    Vec2 m_end, m_toStart;
};

class JumpBy : public ActionInterval {
public:
    /// Moves by delta in `jumps` hops of the given height.
    static JumpBy* create(float d, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* reverse() const override;
    JumpBy* clone() const override;

protected:
    Vec2 m_delta, m_start, m_previous;
    float m_height = 0;
    int m_jumps = 1;
};

class JumpTo : public JumpBy {
public:
    /// Moves to pos in `jumps` hops of the given height.
    static JumpTo* create(float d, const Vec2& pos, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;

private:
    Vec2 m_end;
};

/// Control points of a cubic Bézier curve.
struct BezierConfig {
    Vec2 controlPoint_1, controlPoint_2, endPosition;
};

class BezierBy : public ActionInterval {
public:
    /// Follows a cubic Bézier curve given relative to the start.
    static BezierBy* create(float d, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* reverse() const override;
    BezierBy* clone() const override;

protected:
    BezierConfig m_config;
    Vec2 m_start, m_previous;
};

/// Absolute cubic Bézier from the current position.
class BezierTo : public BezierBy {
public:
    /// Follows a cubic Bézier curve through absolute control points.
    static BezierTo* create(float d, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    BezierTo* clone() const override;

private:
    BezierConfig m_toConfig;
};

/// A list of control points for spline actions.
class PointArray : public Ref {
public:
    /// An empty point list.
    static PointArray* create(unsigned capacity = 0);
    void addControlPoint(const Vec2& p) { m_points.push_back(p); }
    Vec2 getControlPointAtIndex(int i) const;
    unsigned count() const { return static_cast<unsigned>(m_points.size()); }
    PointArray* reverse() const;
    const std::vector<Vec2>& points() const { return m_points; }

private:
    std::vector<Vec2> m_points;
};

/// Moves along a cardinal spline through absolute points.
class CardinalSplineTo : public ActionInterval {
public:
    /// Moves through the points (absolute) with the given tension (0 = Catmull-Rom-like).
    static CardinalSplineTo* create(float d, PointArray* points, float tension);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    CardinalSplineTo* reverse() const override;
    CardinalSplineTo* clone() const override;
    ~CardinalSplineTo() override;
    /// Sets the (retained) points and tension; used by the factories.
    void setSpline(PointArray* points, float tension);

protected:
    virtual void updatePosition(const Vec2& p);
    PointArray* m_points = nullptr;
    float m_tension = 0, m_deltaT = 0;
    Vec2 m_previous, m_accumulated;
};

/// Moves along a cardinal spline through points relative to the start.
class CardinalSplineBy : public CardinalSplineTo {
public:
    /// Moves through the points (relative to the start) with the given tension.
    static CardinalSplineBy* create(float d, PointArray* points, float tension);
    void startWithTarget(Node* target) override;
    CardinalSplineBy* reverse() const override;
    CardinalSplineBy* clone() const override;

protected:
    void updatePosition(const Vec2& p) override;
    Vec2 m_start;
};

/// Catmull-Rom spline (tension 0.5) through absolute points.
class CatmullRomTo : public CardinalSplineTo {
public:
    /// Moves through the points (absolute).
    static CatmullRomTo* create(float d, PointArray* points);
    CatmullRomTo* clone() const override;
};

/// Catmull-Rom spline through points relative to the start.
class CatmullRomBy : public CardinalSplineBy {
public:
    /// Moves through the points (relative to the start).
    static CatmullRomBy* create(float d, PointArray* points);
    CatmullRomBy* clone() const override;
};

}  // namespace kite
