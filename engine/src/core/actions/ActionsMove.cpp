// Movement: MoveBy/To, JumpBy/To, BezierBy/To and the spline actions. Movements stack: each
// one adds its own change to whatever else moved the node meanwhile, so an entry move and an
// endless hover can run on one node at the same time.
#include <algorithm>
#include <cmath>

#include "core/actions/Autoreleased.h"
#include "kite/ActionsMove.h"
#include "kite/Log.h"
#include "kite/Node.h"

namespace kite {

namespace {
// Moves the target to `start + offset`, after folding in what others moved since `previous`.
void stackedMove(Node* target, Vec2& start, Vec2& previous, const Vec2& offset) {
    // Any gap between the current position and the last one written is someone else's movement,
    // and it shifts the start. If this action left the node at (10, 0) and it is now at (10, 5), a
    // start of (0, 0) becomes (0, 5), and an offset of (20, 0) leads to (20, 5).
    const Vec2 current = target->getPosition();
    start = start + (current - previous);
    const Vec2 next = start + offset;
    target->setPosition(next);
    // Must hold exactly what was just written, or the next call would count this action's own
    // movement as foreign and add it twice.
    previous = next;
}

// Cubic Bézier for one coordinate: a is reached at t = 0 and d at t = 1, while b and c only pull
// the curve towards them.
float bezierAt(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

// Gives the point between p1 (t = 0) and p2 (t = 1); p0 and p3 only shape the slopes at those
// ends. The slope at p1 is (1 - tension) / 2 times p2 - p0, so a tension of 1 ignores the
// neighbours and runs straight from p1 to p2.
Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension,
                      float t) {
    const float t2 = t * t, t3 = t2 * t;
    const float s = (1 - tension) / 2;
    const float b1 = s * ((-t3 + (2 * t2)) - t);
    const float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    const float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    const float b4 = s * (t3 - t2);
    return {p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4,
            p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4};
}
}  // namespace

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(d);
    a->m_delta = delta;
    return autoreleased(a);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The position is read at start rather than at creation, so a delayed or repeated move begins
    // where the node is by then.
    m_start = m_previous = target->getPosition();
}

void MoveBy::update(float t) {
    // The offset is the whole distance covered since the start, not a per-frame step, so rounding
    // does not build up from frame to frame.
    if (m_target)
        stackedMove(m_target, m_start, m_previous, m_delta * t);
}

MoveBy* MoveBy::reverse() const {
    return create(m_duration, -m_delta);
}

MoveBy* MoveBy::clone() const {
    return create(m_duration, m_delta);
}

MoveTo* MoveTo::create(float d, const Vec2& pos) {
    auto* a = new MoveTo();
    a->initWithDuration(d);
    a->m_end = pos;
    return autoreleased(a);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    m_toStart = m_start;
    // The distance is known only once the base class has stored the start: from (2, 3) to (10, 3)
    // it is (8, 0). A restart from elsewhere works it out anew.
    m_delta = m_end - m_start;
}

void MoveTo::update(float t) {
    if (!m_target)
        return;
    MoveBy::update(t);
    // Land exactly on the end point when nothing else moved the node.
    if (t >= 1 && m_start == m_toStart) {
        m_target->setPosition(m_end);
        m_previous = m_end;
    }
}

MoveTo* MoveTo::clone() const {
    return create(m_duration, m_end);
}

// ---- JumpBy / JumpTo ----

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy();
    a->initWithDuration(d);
    a->m_delta = delta;
    a->m_height = height;
    a->m_jumps = std::max(1, jumps);
    return autoreleased(a);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}

void JumpBy::update(float t) {
    if (!m_target)
        return;
    // Progress within the current jump. With 2 jumps of height 100, t = 0.25 gives frac 0.5, and 4
    // * 0.5 * 0.5 puts the node at the full 100. At t = 1 frac is 0, so the node lands on the
    // delta.
    const float frac = std::fmod(t * float(m_jumps), 1.0f);
    const float y = m_height * 4 * frac * (1 - frac) + m_delta.y * t;
    stackedMove(m_target, m_start, m_previous, Vec2(m_delta.x * t, y));
}

JumpBy* JumpBy::reverse() const {
    // Only the travel is negated; the height keeps its sign so the node still jumps the same way
    // up.
    return create(m_duration, -m_delta, m_height, m_jumps);
}

JumpBy* JumpBy::clone() const {
    return create(m_duration, m_delta, m_height, m_jumps);
}

JumpTo* JumpTo::create(float d, const Vec2& pos, float height, int jumps) {
    auto* a = new JumpTo();
    a->initWithDuration(d);
    a->m_end = pos;
    a->m_height = height;
    a->m_jumps = std::max(1, jumps);
    return autoreleased(a);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Runs after JumpBy has stored the start; from here JumpBy's update does the rest with the
    // relative delta.
    m_delta = m_end - m_start;
}

JumpTo* JumpTo::clone() const {
    return create(m_duration, m_end, m_height, m_jumps);
}

// ---- Bézier ----

BezierBy* BezierBy::create(float d, const BezierConfig& config) {
    auto* a = new BezierBy();
    a->initWithDuration(d);
    a->m_config = config;
    return autoreleased(a);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}

void BezierBy::update(float t) {
    if (!m_target)
        return;
    const BezierConfig& c = m_config;
    // The curve's first point is 0 because the config is relative to the start position.
    const Vec2 offset(bezierAt(0, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, t),
                      bezierAt(0, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, t));
    stackedMove(m_target, m_start, m_previous, offset);
}

BezierBy* BezierBy::reverse() const {
    BezierConfig r;
    // Walks the same curve from its end: the control points swap and everything is measured from
    // the old end. With controls (2, 5) and (8, 5) and end (10, 0), the reverse has controls (-2,
    // 5) and (-8, 5) and end (-10, 0).
    r.endPosition = -m_config.endPosition;
    r.controlPoint_1 = m_config.controlPoint_2 - m_config.endPosition;
    r.controlPoint_2 = m_config.controlPoint_1 - m_config.endPosition;
    return create(m_duration, r);
}

BezierBy* BezierBy::clone() const {
    return create(m_duration, m_config);
}

BezierTo* BezierTo::create(float d, const BezierConfig& config) {
    auto* a = new BezierTo();
    a->initWithDuration(d);
    a->m_toConfig = config;
    return autoreleased(a);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // The absolute points stay in m_toConfig and only their relative form goes to m_config, so
    // each start, and each clone, begins from the original values.
    m_config.controlPoint_1 = m_toConfig.controlPoint_1 - m_start;
    m_config.controlPoint_2 = m_toConfig.controlPoint_2 - m_start;
    m_config.endPosition = m_toConfig.endPosition - m_start;
}

BezierTo* BezierTo::clone() const {
    return create(m_duration, m_toConfig);
}

// ---- splines ----

PointArray* PointArray::create(unsigned capacity) {
    auto* p = new PointArray();
    p->m_points.reserve(capacity);
    return autoreleased(p);
}

Vec2 PointArray::getControlPointAtIndex(int i) const {
    if (m_points.empty())
        return {};
    // Out-of-range indices repeat the nearest end point. The spline relies on this, since its
    // first and last segments ask for neighbours at -1 and past the end.
    i = std::clamp(i, 0, static_cast<int>(m_points.size()) - 1);
    return m_points[static_cast<size_t>(i)];
}

PointArray* PointArray::reverse() const {
    PointArray* r = create(count());
    r->m_points.assign(m_points.rbegin(), m_points.rend());
    return r;
}

namespace {
// Gives the action its own array, so later edits to the caller's points do not change the path.
PointArray* copyPoints(const PointArray* points) {
    PointArray* p = PointArray::create(points->count());
    for (const Vec2& v : points->points())
        p->addControlPoint(v);
    return p;
}

template <class T>
T* makeSpline(float d, PointArray* points, float tension) {
    // Refusing empty arrays here is what lets the spline code use the last point without checking.
    if (!points || points->count() == 0) {
        KITE_ERROR("spline action without points");
        return nullptr;
    }
    auto* a = new T();
    a->initWithDuration(d);
    a->setSpline(copyPoints(points), tension);
    return autoreleased(a);
}
}  // namespace

void CardinalSplineTo::setSpline(PointArray* points, float tension) {
    points->retain();
    if (m_points)
        m_points->release();
    m_points = points;
    m_tension = tension;
}

CardinalSplineTo* CardinalSplineTo::create(float d, PointArray* points, float tension) {
    return makeSpline<CardinalSplineTo>(d, points, tension);
}

CardinalSplineTo::~CardinalSplineTo() {
    if (m_points)
        m_points->release();
}

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const unsigned n = m_points->count();
    // The share of t spent on each segment: 5 points make 4 segments of 0.25. A single point has
    // no segment, and 1 avoids dividing by zero.
    m_deltaT = n > 1 ? 1.0f / float(n - 1) : 1.0f;
    m_previous = target->getPosition();
    m_accumulated = Vec2();
}

void CardinalSplineTo::update(float t) {
    if (!m_target)
        return;
    const int n = static_cast<int>(m_points->count());
    int p;
    float lt;
    // At the end, or with one point, the index goes to the last point and its clamped neighbour,
    // so the result is exactly that point.
    if (t >= 1 || n < 2) {
        p = n - 1;
        lt = 1;
    } else {
        // Finds the segment and the progress inside it. With 5 points, t = 0.6 gives segment 2 and
        // (0.6 - 0.5) / 0.25 = 0.4.
        p = static_cast<int>(t / m_deltaT);
        lt = (t - m_deltaT * float(p)) / m_deltaT;
    }
    Vec2 pos = cardinalSplineAt(m_points->getControlPointAtIndex(p - 1),
                                m_points->getControlPointAtIndex(p),
                                m_points->getControlPointAtIndex(p + 1),
                                m_points->getControlPointAtIndex(p + 2), m_tension, lt);
    // Fold in what others moved since the last step.
    m_accumulated = m_accumulated + (m_target->getPosition() - m_previous);
    // CardinalSplineBy has its own updatePosition, which adds the start, so both kinds share this
    // curve code.
    updatePosition(pos + m_accumulated);
}

void CardinalSplineTo::updatePosition(const Vec2& p) {
    m_target->setPosition(p);
    m_previous = p;
}

CardinalSplineTo* CardinalSplineTo::reverse() const {
    return create(m_duration, m_points->reverse(), m_tension);
}

CardinalSplineTo* CardinalSplineTo::clone() const {
    return create(m_duration, m_points, m_tension);
}

CardinalSplineBy* CardinalSplineBy::create(float d, PointArray* points, float tension) {
    return makeSpline<CardinalSplineBy>(d, points, tension);
}

void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    m_start = target->getPosition();
}

void CardinalSplineBy::updatePosition(const Vec2& p) {
    const Vec2 pos = p + m_start;
    m_target->setPosition(pos);
    // Stores the position with the start included, because update compares it with the node's real
    // position. Storing p instead would make the start look like foreign movement.
    m_previous = pos;
}

namespace {
// Relative points walked backwards, relative to where the forward path ends.
PointArray* reverseRelative(const PointArray* points) {
    PointArray* r = PointArray::create(points->count());
    // Points (0, 0), (5, 0), (10, 5) become (0, 0), (-5, -5), (-10, -5), so the new path begins at
    // zero offset. The array must not be empty.
    const Vec2 last = points->points().back();
    for (auto it = points->points().rbegin(); it != points->points().rend(); ++it) {
        r->addControlPoint(*it - last);
    }
    return r;
}
}  // namespace

CardinalSplineBy* CardinalSplineBy::reverse() const {
    return create(m_duration, reverseRelative(m_points), m_tension);
}

CardinalSplineBy* CardinalSplineBy::clone() const {
    return create(m_duration, m_points, m_tension);
}

CatmullRomTo* CatmullRomTo::create(float d, PointArray* points) {
    // The same spline with its tension fixed at 0.5, which is why clone needs to pass only the
    // duration and the points.
    return makeSpline<CatmullRomTo>(d, points, 0.5f);
}

CatmullRomTo* CatmullRomTo::clone() const {
    return create(m_duration, m_points);
}

CatmullRomBy* CatmullRomBy::create(float d, PointArray* points) {
    return makeSpline<CatmullRomBy>(d, points, 0.5f);
}

CatmullRomBy* CatmullRomBy::clone() const {
    return create(m_duration, m_points);
}

}  // namespace kite
