// Sequence, Spawn, Repeat, RepeatForever, DelayTime.
#include <algorithm>
#include <cmath>

#include "core/actions/Autoreleased.h"
#include "kite/ActionsCompose.h"
#include "kite/Log.h"
#include "kite/Node.h"

namespace kite {

namespace {
// Builds composite actions that drive their children through time: one after another, side by
// side, a fixed number of times, or without end, plus a plain wait. A factory retains the children
// and the destructor releases them. At run time the parent passes startWithTarget, update and stop
// on to its children, mapping its own 0 to 1 progress to theirs. RepeatForever instead hands raw
// seconds to its inner action's step. A child's update may run a call-back that stops the parent,
// so the parent saves m_target first and goes on only if it is unchanged.
bool anyNull(const std::vector<FiniteTimeAction*>& actions) {
    return std::any_of(actions.begin(), actions.end(), [](auto* a) { return !a; });
}
}  // namespace

// ---- Sequence ----

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    return createWithList(actions.data(), actions.size());
}

// Each step stores the running total at which its child ends, not the child's own length.
// Durations 1, 2 and 0.5 give ends 1, 3 and 3.5, and the last total becomes the sequence's
// duration.
Sequence* Sequence::createWithList(FiniteTimeAction* const* actions, size_t count) {
    if (count == 0 || std::any_of(actions, actions + count, [](auto* a) { return !a; })) {
        KITE_ERROR("Sequence: empty or null action");
        return nullptr;
    }
    auto* s = new Sequence();
    s->m_steps.reserve(count);
    float total = 0;
    for (size_t i = 0; i < count; ++i) {
        actions[i]->retain();
        total += actions[i]->getDuration();
        s->m_steps.push_back(Step{actions[i], total});
    }
    s->initWithDuration(total);
    return autoreleased(s);
}

Sequence::~Sequence() {
    for (const Step& step : m_steps)
        step.action->release();
}

// No child starts here. The first update enters child 0 and each later child starts when its turn
// comes, so it reads the node as the earlier ones left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = -1;
    m_child = nullptr;
}

void Sequence::stop() {
    // Only the child now running needs a stop; earlier ones were stopped in update and later ones
    // never started. Moving m_current past the end then keeps a second stop from reaching the
    // child again.
    if (m_current >= 0 && m_current < static_cast<int>(m_steps.size())) {
        m_steps[static_cast<size_t>(m_current)].action->stop();
    }
    m_current = static_cast<int>(m_steps.size());
    m_child = nullptr;
    ActionInterval::stop();
}

// Turns t into seconds and finishes every child whose end has passed. With durations 1 and 2, t =
// 0.5 gives time 1.5: child 0 gets update(1) and stop, then child 1 starts and receives (1.5 - 1)
// / 2 = 0.25.
void Sequence::update(float t) {
    const bool final = t >= 1;
    const float time = t * m_duration;
    // Fast path: still inside the running child.
    if (m_child && !final && time < m_childEnd) {
        m_child->update(
            m_childEnd > m_childStart ? (time - m_childStart) / (m_childEnd - m_childStart) : 1.0f);
        return;
    }
    const int n = static_cast<int>(m_steps.size());
    Node* target = m_target;
    if (!target)
        return;
    if (m_current < 0)
        enterChild(0, target);
    while (m_current < n) {
        // At t >= 1 the clock is not compared at all, so rounding in the summed ends cannot leave
        // the last child unfinished.
        if (!final && time < m_childEnd) {
            m_child->update(m_childEnd > m_childStart
                                ? (time - m_childStart) / (m_childEnd - m_childStart)
                                : 1.0f);
            return;
        }
        // A child always sees its final value, even when one long frame jumps over it. Zero-length
        // children get their single update here too.
        m_child->update(1);
        // A call-back may have stopped this sequence (its node removed with clean-up).
        if (m_target != target)
            return;
        m_child->stop();
        enterChild(m_current + 1, target);
    }
}

// Makes the child at index current and starts it. An index past the end means the sequence has run
// out: m_child becomes null and later updates do nothing.
void Sequence::enterChild(int index, Node* target) {
    m_current = index;
    if (index >= static_cast<int>(m_steps.size())) {
        m_child = nullptr;
        return;
    }
    m_child = m_steps[static_cast<size_t>(index)].action;
    m_stepHint = m_child;
    m_childStart = index == 0 ? 0.0f : m_steps[static_cast<size_t>(index - 1)].end;
    m_childEnd = m_steps[static_cast<size_t>(index)].end;
    m_child->startWithTarget(target);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> rev;
    for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) {
        FiniteTimeAction* r = it->action->reverse();
        // One child that cannot be reversed makes the whole sequence irreversible, and the caller
        // gets null.
        if (!r)
            return nullptr;
        rev.push_back(r);
    }
    return createWithVector(rev);
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    // Children are cloned rather than shared, because a running action keeps per-run state such as
    // its target.
    for (const Step& step : m_steps)
        copies.push_back(step.action->clone());
    return createWithVector(copies);
}

// ---- Spawn ----

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty() || anyNull(actions)) {
        KITE_ERROR("Spawn: empty or null action");
        return nullptr;
    }
    auto* s = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        a->retain();
        s->m_actions.push_back(a);
        // The spawn lasts as long as its longest child: durations 1 and 3 give 3.
        longest = std::max(longest, a->getDuration());
    }
    s->initWithDuration(longest);
    return autoreleased(s);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : m_actions)
        a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // One flag per child marks those already stopped. The flags are reset on each start so the
    // spawn can run again.
    m_finished.assign(m_actions.size(), false);
    for (FiniteTimeAction* a : m_actions)
        a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < m_actions.size(); ++i) {
        // The size check covers a stop before any start, when m_finished may still be empty.
        // Finished children were already stopped in update and must not be stopped twice.
        if (i < m_finished.size() && !m_finished[i])
            m_actions[i]->stop();
    }
    m_finished.assign(m_actions.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    Node* target = m_target;
    if (!target)
        return;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i])
            continue;
        FiniteTimeAction* a = m_actions[i];
        float d = a->getDuration();
        // Rescales the shared time to the child's own length. With children of 1 and 4 seconds, t
        // = 0.125 is half a second in, so they get 0.5 and 0.125. The short one reaches 1 at t =
        // 0.25, is stopped, and is skipped from then on.
        float local = d > 0 ? std::min(1.0f, t * m_duration / d) : 1.0f;
        if (t >= 1)
            local = 1;
        a->update(local);
        if (m_target != target)
            return;
        if (local >= 1) {
            a->stop();
            m_finished[i] = true;
        }
    }
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> rev;
    for (FiniteTimeAction* a : m_actions) {
        FiniteTimeAction* r = a->reverse();
        if (!r)
            return nullptr;
        rev.push_back(r);
    }
    return createWithVector(rev);
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : m_actions)
        copies.push_back(a->clone());
    return createWithVector(copies);
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        KITE_ERROR("Repeat: null action");
        return nullptr;
    }
    auto* r = new Repeat();
    action->retain();
    r->m_inner = action;
    r->m_stepHint = action;
    // Zero repeats are raised to one, so m_times is at least 1.
    r->m_times = std::max(1u, times);
    r->initWithDuration(action->getDuration() * float(r->m_times));
    return autoreleased(r);
}

Repeat::~Repeat() {
    if (m_inner)
        m_inner->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_total = 0;
    m_inner->startWithTarget(target);
}

void Repeat::stop() {
    // After the last cycle the inner action has already been stopped by update, so it is stopped
    // here only while cycles remain.
    if (m_total < m_times)
        m_inner->stop();
    m_total = m_times;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    Node* target = m_target;
    if (!target)
        return;
    const float cycles = t * float(m_times);
    const unsigned completed = t >= 1 ? m_times : static_cast<unsigned>(std::floor(cycles));
    // Catches up on each cycle that ended since the last update. With 3 repeats, t = 0.5 gives
    // cycles 1.5: the first cycle gets update(1), stop and a restart, then the second gets 0.5.
    while (m_total < completed) {
        m_inner->update(1);
        if (m_target != target)
            return;
        m_inner->stop();
        ++m_total;
        // Restarting lets the inner action take its start values from where the last cycle ended.
        // There is no restart after the final cycle, which leaves the inner action stopped.
        if (m_total < m_times)
            m_inner->startWithTarget(target);
    }
    if (m_total < m_times)
        m_inner->update(cycles - float(m_total));
}

bool Repeat::isDone() const {
    return ActionInterval::isDone();
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = m_inner->reverse();
    return r ? create(r, m_times) : nullptr;
}

Repeat* Repeat::clone() const {
    return create(m_inner->clone(), m_times);
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        KITE_ERROR("RepeatForever: null action");
        return nullptr;
    }
    auto* r = new RepeatForever();
    action->retain();
    r->m_inner = action;
    r->m_stepHint = action;
    return autoreleased(r);
}

RepeatForever::~RepeatForever() {
    if (m_inner)
        m_inner->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    Node* target = m_target;
    if (!target)
        return;
    m_inner->step(dt);
    // Start the next cycle with what is left of this step, so cycles keep exact time. A
    // zero-length inner action runs once per step.
    int guard = 0;
    while (m_target == target && m_inner->isDone() && guard++ < 1000) {
        // The overshoot is read before the restart, which may reset the elapsed time. An inner
        // action of 1 second that has reached 1.25 is restarted and stepped by 0.25.
        double over = double(m_inner->getElapsed()) - m_inner->getDuration();
        m_inner->stop();
        m_inner->startWithTarget(target);
        // Without this exit a zero-length inner action would be done again at once and spin until
        // the guard runs out.
        if (m_inner->getDuration() <= 0 || over <= 1e-6)
            break;
        m_inner->step(static_cast<float>(over));
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(m_inner->clone());
}

// ---- DelayTime ----

DelayTime* DelayTime::create(float d) {
    auto* a = new DelayTime();
    a->initWithDuration(d);
    return autoreleased(a);
}

// A wait is the same in both directions, so the reverse is simply another wait of equal length.
DelayTime* DelayTime::reverse() const {
    return create(m_duration);
}

DelayTime* DelayTime::clone() const {
    return create(m_duration);
}

}  // namespace kite
