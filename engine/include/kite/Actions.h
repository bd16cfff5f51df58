#pragma once
// Every concrete action and easing the game uses. Factories return auto-released actions.
#include <functional>
#include <initializer_list>
#include <vector>

#include "kite/Action.h"
#include "kite/Animate.h"
#include "kite/ProgressTo.h"
#include "kite/Selectors.h"
#include "kite/Types.h"

namespace kite {

// ---- composition ----

/// Runs actions one after the other. `Sequence::create(a, b, c)`.
class Sequence : public ActionInterval {
public:
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(A*... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* reverse() const override;
    Sequence* clone() const override;
    ~Sequence() override;

private:
    void enterChild(int index, Node* target);
    // The running child and its time span, first so that a step reads one cache line and
    // no vector.
    FiniteTimeAction* m_child = nullptr;
    float m_childStart = 0, m_childEnd = 0;
    int m_current = -1;
    std::vector<FiniteTimeAction*> m_actions;
    std::vector<float> m_ends;
};

/// Runs actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(A*... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* reverse() const override;
    Spawn* clone() const override;
    ~Spawn() override;

private:
    std::vector<FiniteTimeAction*> m_actions;
    std::vector<bool> m_finished;
};

/// Repeats an action n times.
class Repeat : public ActionInterval {
public:
    /// Runs the action `times` times in a row.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;
    Repeat* reverse() const override;
    Repeat* clone() const override;
    ~Repeat() override;

private:
    FiniteTimeAction* m_inner = nullptr;
    unsigned m_times = 1, m_total = 0;
};

/// Repeats an action until stopped.
class RepeatForever : public Action {
public:
    /// Runs the action again and again, each cycle starting where the last one ended.
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    ~RepeatForever() override;

private:
    ActionInterval* m_inner = nullptr;
};

/// Does nothing for a while.
class DelayTime : public ActionInterval {
public:
    /// Waits d seconds.
    static DelayTime* create(float d);
    void update(float) override {}
    DelayTime* reverse() const override;
    DelayTime* clone() const override;
};

// ---- movement ----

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

// ---- scale, rotation, fades ----

class ScaleTo : public ActionInterval {
public:
    /// Scales to s (or sx, sy) over d seconds.
    static ScaleTo* create(float d, float s);
    /// Scales to s (or sx, sy) over d seconds.
    static ScaleTo* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float m_startX = 1, m_startY = 1, m_endX = 1, m_endY = 1, m_deltaX = 0, m_deltaY = 0;
};

class ScaleBy : public ScaleTo {
public:
    /// Multiplies the scale by s (or sx, sy) over d seconds.
    static ScaleBy* create(float d, float s);
    /// Multiplies the scale by s (or sx, sy) over d seconds.
    static ScaleBy* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    ScaleBy* reverse() const override;
    ScaleBy* clone() const override;

private:
    float m_byX = 1, m_byY = 1;
};

class RotateTo : public ActionInterval {
public:
    /// Turns to the angle (degrees, clockwise) the short way round.
    static RotateTo* create(float d, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    float m_dst = 0, m_start = 0, m_diff = 0;
};

class RotateBy : public ActionInterval {
public:
    /// Turns by the angle (degrees, clockwise).
    static RotateBy* create(float d, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* reverse() const override;
    RotateBy* clone() const override;

private:
    float m_angle = 0, m_start = 0;
};

class FadeTo : public ActionInterval {
public:
    /// Changes the opacity to `opacity` over d seconds.
    static FadeTo* create(float d, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t m_to = 255, m_from = 255;
};

/// Fades from transparent to opaque (whatever the opacity was).
class FadeIn : public FadeTo {
public:
    /// Fades from 0 to 255 over d seconds.
    static FadeIn* create(float d);
    void startWithTarget(Node* target) override;
    FadeTo* reverse() const override;
    FadeIn* clone() const override;
};

/// Fades from opaque to transparent (whatever the opacity was).
class FadeOut : public FadeTo {
public:
    /// Fades from 255 to 0 over d seconds.
    static FadeOut* create(float d);
    void startWithTarget(Node* target) override;
    FadeTo* reverse() const override;
    FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
public:
    /// Changes the colour over d seconds.
    static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

private:
    Color3B m_to, m_from;
};

class Blink : public ActionInterval {
public:
    /// Blinks `blinks` times over d seconds, then restores the visibility.
    static Blink* create(float d, int blinks);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* clone() const override;

private:
    int m_times = 1;
    bool m_originalVisible = true;
};

// ---- instant actions ----

class Show : public ActionInstant {
public:
    /// Shows the node.
    static Show* create();
    void update(float t) override;
    ActionInstant* reverse() const override;
    Show* clone() const override;
};

class Hide : public ActionInstant {
public:
    /// Hides the node.
    static Hide* create();
    void update(float t) override;
    ActionInstant* reverse() const override;
    Hide* clone() const override;
};

class Place : public ActionInstant {
public:
    /// Puts the node at pos.
    static Place* create(const Vec2& pos);
    void update(float t) override;
    Place* clone() const override;

private:
    Vec2 m_pos;
};

/// Removes the target from its parent (with clean-up).
class RemoveSelf : public ActionInstant {
public:
    /// Removes the node from its parent with clean-up.
    static RemoveSelf* create();
    void update(float t) override;
    RemoveSelf* clone() const override;
};

/// Calls a member function of a target (not retained) or a function.
class CallFunc : public ActionInstant {
public:
    /// Calls target->selector() (or fn).
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    /// Calls target->selector() (or fn).
    static CallFunc* create(std::function<void()> fn);
    void update(float t) override;
    CallFunc* clone() const override;

protected:
    Ref* m_callTarget = nullptr;
    SEL_CallFunc m_selector = nullptr;
    std::function<void()> m_fn;
};

/// Calls target->selector(node) with the action's node.
class CallFuncN : public ActionInstant {
public:
    /// Calls target->selector(node) (or fn(node)).
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    /// Calls target->selector(node) (or fn(node)).
    static CallFuncN* create(std::function<void(Node*)> fn);
    void update(float t) override;
    CallFuncN* clone() const override;

private:
    Ref* m_callTarget = nullptr;
    SEL_CallFuncN m_selector = nullptr;
    std::function<void(Node*)> m_fn;
};

/// Calls target->selector(node, data).
class CallFuncND : public ActionInstant {
public:
    /// Calls target->selector(node, data).
    static CallFuncND* create(Ref* target, SEL_CallFuncND selector, void* data);
    void update(float t) override;
    CallFuncND* clone() const override;

private:
    Ref* m_callTarget = nullptr;
    SEL_CallFuncND m_selector = nullptr;
    void* m_data = nullptr;
};

// ---- easing ----

/// Base of easings: wraps an inner action and reshapes its time.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    ~ActionEase() override;
    ActionInterval* getInnerAction() const { return m_inner; }
    /// Sets the (retained) inner action; used by the factories.
    bool initWithInner(ActionInterval* inner) { return initWithAction(inner); }

protected:
    bool initWithAction(ActionInterval* inner);
    ActionInterval* m_inner = nullptr;
};

#define KITE_DECLARE_EASE(Name)                      \
    class Name : public ActionEase {                 \
    public:                                          \
        static Name* create(ActionInterval* action); \
        void update(float t) override;               \
        ActionEase* reverse() const override;        \
        Name* clone() const override;                \
    };
KITE_DECLARE_EASE(EaseSineIn)
KITE_DECLARE_EASE(EaseSineOut)
KITE_DECLARE_EASE(EaseSineInOut)
KITE_DECLARE_EASE(EaseBounceIn)
KITE_DECLARE_EASE(EaseBounceOut)
KITE_DECLARE_EASE(EaseBackIn)
KITE_DECLARE_EASE(EaseBackOut)
KITE_DECLARE_EASE(EaseExponentialIn)
KITE_DECLARE_EASE(EaseExponentialOut)
#undef KITE_DECLARE_EASE

/// Polynomial ease with a rate: t^rate.
class EaseIn : public ActionEase {
public:
    /// Eases in with t^rate.
    static EaseIn* create(ActionInterval* action, float rate);
    void update(float t) override;
    ActionEase* reverse() const override;
    EaseIn* clone() const override;

protected:
    float m_rate = 2;
};

class EaseOut : public EaseIn {
public:
    /// Eases out with t^(1/rate).
    static EaseOut* create(ActionInterval* action, float rate);
    void update(float t) override;
    ActionEase* reverse() const override;
    EaseOut* clone() const override;
};

}  // namespace kite
