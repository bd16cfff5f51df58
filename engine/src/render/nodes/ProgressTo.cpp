/*
 * Animates the percentage of a ProgressTimer over time. ProgressTo starts from whatever the timer
 * shows when the action starts, while ProgressFromTo uses a fixed start given at creation. Both
 * interpolate linearly in update, and on another kind of node they log an error at the start and
 * then do nothing.
 */
#include "kite/ProgressTo.h"

#include "core/actions/Autoreleased.h"
#include "kite/Log.h"
#include "kite/ProgressTimer.h"

namespace kite {

namespace {
ProgressTimer* asProgressTimer(Node* node) {
    auto* p = dynamic_cast<ProgressTimer*>(node);
    if (!p)
        KITE_ERROR("progress action on a node that is not a progress timer");
    return p;
}
}  // namespace

ProgressTo* ProgressTo::create(float d, float percent) {
    auto* a = new ProgressTo();
    a->initWithDuration(d);
    a->m_to = percent;
    return autoreleased(a);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ProgressTimer* p = asProgressTimer(target);
    m_from = p ? p->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    if (auto* p = dynamic_cast<ProgressTimer*>(m_target)) {
        // Going from 20 to 80, t = 0.5 sets 50. At the end m_to is assigned directly, so float
        // rounding cannot leave the timer just short of it.
        p->setPercentage(t >= 1 ? m_to : m_from + (m_to - m_from) * t);
    }
}

// The start value is not carried over, since startWithTarget reads it afresh from the target.
ProgressTo* ProgressTo::clone() const {
    return create(m_duration, m_to);
}

ProgressFromTo* ProgressFromTo::create(float d, float fromPercent, float toPercent) {
    auto* a = new ProgressFromTo();
    a->initWithDuration(d);
    a->m_from = fromPercent;
    a->m_to = toPercent;
    return autoreleased(a);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Called just for its error message; m_from keeps the value given to create.
    asProgressTimer(target);
}

void ProgressFromTo::update(float t) {
    if (auto* p = dynamic_cast<ProgressTimer*>(m_target)) {
        p->setPercentage(t >= 1 ? m_to : m_from + (m_to - m_from) * t);
    }
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return create(m_duration, m_to, m_from);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(m_duration, m_from, m_to);
}

}  // namespace kite
