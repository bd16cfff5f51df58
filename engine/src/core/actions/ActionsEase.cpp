// Easings: wrap an interval action and reshape its time.
#include <cmath>
#include <numbers>

#include "core/actions/Autoreleased.h"
#include "kite/ActionsEase.h"
#include "kite/Log.h"

namespace kite {

namespace {
// Wraps an interval action and changes the pace at which it plays, not its length. An ease retains
// its inner action, copies its duration and starts and stops it along with itself; each update
// bends t through a curve and passes the result to the inner update. Most easings come from one
// macro that takes a formula and the name of the easing used for the reverse, while EaseIn and
// EaseOut are written out because they also carry a rate.
constexpr float kPi = std::numbers::pi_v<float>;
// Sets how far the back easings swing past their ends. EaseBackIn is negative until t is about
// 0.63; at t = 0.5 it gives about -0.088, so the inner action first runs slightly backwards.
constexpr float kBackOvershoot = 1.70158f;

// Four parabolas joined where each reaches 1, at t = 1/2.75, 2/2.75 and 2.5/2.75. The later three
// dip to 0.75, 0.9375 and 0.984375, which makes the bounces shrink; t = 1 gives 1.
float bounceTime(float t) {
    if (t < 1 / 2.75f)
        return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// A null inner action is logged and returned as null, so callers must check the result before they
// set further fields on it.
template <class T>
T* makeEase(ActionInterval* inner) {
    if (!inner) {
        KITE_ERROR("easing without an inner action");
        return nullptr;
    }
    auto* e = new T();
    e->initWithInner(inner);
    return autoreleased(e);
}

// Gives null when the inner action has no reverse or its reverse is not an interval action; the
// easings then return null as well.
ActionInterval* reversedInner(const ActionInterval* inner) {
    return dynamic_cast<ActionInterval*>(inner->reverse());
}
}  // namespace

bool ActionEase::initWithAction(ActionInterval* inner) {
    // Retaining before the release keeps the action alive if the same one is passed in again.
    inner->retain();
    if (m_inner)
        m_inner->release();
    m_inner = inner;
    m_stepHint = inner;
    return initWithDuration(inner->getDuration());
}

ActionEase::~ActionEase() {
    if (m_inner)
        m_inner->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    // The target is tested before the base class stops, so an ease without a target leaves its
    // inner action alone.
    if (m_target)
        m_inner->stop();
    ActionInterval::stop();
}

// The end is forced to exactly 1 because not every formula gets there: EaseExponentialOut at t = 1
// would give 1 - 1/1024. Its mirror has the same gap at t = 0, closed inside its own formula.
#define KITE_DEFINE_EASE(Name, Formula, ReverseName)    \
    Name* Name::create(ActionInterval* action) {        \
        return makeEase<Name>(action);                  \
    }                                                   \
    void Name::update(float t) {                        \
        if (m_target)                                   \
            m_inner->update(t >= 1 ? 1.0f : (Formula)); \
    }                                                   \
    ActionEase* Name::reverse() const {                 \
        ActionInterval* r = reversedInner(m_inner);     \
        return r ? ReverseName::create(r) : nullptr;    \
    }                                                   \
    Name* Name::clone() const {                         \
        return create(m_inner->clone());                \
    }

KITE_DEFINE_EASE(EaseSineIn, 1 - std::cos(t * kPi / 2), EaseSineOut)
KITE_DEFINE_EASE(EaseSineOut, std::sin(t* kPi / 2), EaseSineIn)
KITE_DEFINE_EASE(EaseSineInOut, -0.5f * (std::cos(kPi * t) - 1), EaseSineInOut)
KITE_DEFINE_EASE(EaseBounceIn, 1 - bounceTime(1 - t), EaseBounceOut)
KITE_DEFINE_EASE(EaseBounceOut, bounceTime(t), EaseBounceIn)
KITE_DEFINE_EASE(EaseBackIn, t* t*((kBackOvershoot + 1) * t - kBackOvershoot), EaseBackOut)
KITE_DEFINE_EASE(EaseBackOut,
                 (t - 1) * (t - 1) * ((kBackOvershoot + 1) * (t - 1) + kBackOvershoot) + 1,
                 EaseBackIn)
KITE_DEFINE_EASE(EaseExponentialIn, t <= 0 ? 0.0f : std::pow(2.0f, 10 * (t - 1)),
                 EaseExponentialOut)
KITE_DEFINE_EASE(EaseExponentialOut, 1 - std::pow(2.0f, -10 * t), EaseExponentialIn)
#undef KITE_DEFINE_EASE

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    EaseIn* e = makeEase<EaseIn>(action);
    if (e)
        e->m_rate = rate;
    return e;
}
// A rate above 1 starts slowly: rate 2 turns t = 0.5 into 0.25.
void EaseIn::update(float t) {
    if (m_target)
        m_inner->update(t >= 1 ? 1.0f : std::pow(t, m_rate));
}
ActionEase* EaseIn::reverse() const {
    ActionInterval* r = reversedInner(m_inner);
    return r ? EaseOut::create(r, 1 / m_rate) : nullptr;
}
EaseIn* EaseIn::clone() const {
    return create(m_inner->clone(), m_rate);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    EaseOut* e = makeEase<EaseOut>(action);
    if (e)
        e->m_rate = rate;
    return e;
}
// Uses the inverse power, so rate 2 turns t = 0.25 into 0.5 and the action starts fast.
void EaseOut::update(float t) {
    if (m_target)
        m_inner->update(t >= 1 ? 1.0f : std::pow(t, 1 / m_rate));
}
ActionEase* EaseOut::reverse() const {
    ActionInterval* r = reversedInner(m_inner);
    return r ? EaseIn::create(r, 1 / m_rate) : nullptr;
}
EaseOut* EaseOut::clone() const {
    return create(m_inner->clone(), m_rate);
}

}  // namespace kite
