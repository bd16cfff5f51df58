#include "kite/Scheduler.h"

#include <algorithm>
#include <vector>

#include "core/KeepAlive.h"
#include "core/PointerMap.h"

namespace kite {

namespace {
// Tolerance for accumulated float steps: 60 steps of 1/60 s count as one second.
constexpr double kTimeEpsilon = 1e-6;

struct Timer {
    const void* target = nullptr;
    Ref* ref = nullptr;  // set for member call-backs
    SEL_SCHEDULE selector = nullptr;
    std::function<void(float)> fn;
    std::string key;
    double interval = 0, delay = 0, elapsed = 0;
    unsigned repeat = kRepeatForever, fired = 0;
    bool inDelay = false;
    bool paused = false;
    bool dead = false;
    unsigned generation = 0;        // bumped on re-scheduling, so a running loop notices
    unsigned long long tick = 0;    // the last tick that advanced this timer
    Timer* nextOfTarget = nullptr;  // the target's timers, in order of scheduling

    void reset(float aInterval, unsigned aRepeat, float aDelay) {
        interval = std::max(0.0f, aInterval);
        repeat = aRepeat;
        delay = std::max(0.0f, aDelay);
        elapsed = 0;
        fired = 0;
        inDelay = delay > 0;
        ++generation;
    }
};

// What the scheduler knows of a target: its live timers and whether it is held. A target
// with neither is not kept, so nodes that enter and leave the scene leave nothing behind.
struct TargetState {
    Timer* first = nullptr;
    bool paused = false;
};

}  // namespace

struct Scheduler::Impl {
    std::vector<Timer*> order;  // in order of scheduling
    PointerMap<TargetState> targets;
    // Timers that ended, kept for the next ones: effects schedule and end timers all the time.
    std::vector<Timer*> spare;
    bool updating = false;
    bool hasDead = false;
    unsigned long long tick = 0;  // counts updates
    double tickDt = 0;            // the scaled time of the update under way

    ~Impl() {
        for (Timer* t : order)
            delete t;
        for (Timer* t : spare)
            delete t;
    }

    Timer* find(const void* target, SEL_SCHEDULE sel, const std::string* key) const {
        const TargetState* state = targets.find(target);
        for (Timer* t = state ? state->first : nullptr; t; t = t->nextOfTarget) {
            if (key ? (!t->ref && t->key == *key) : (t->ref && t->selector == sel))
                return t;
        }
        return nullptr;
    }

    Timer* add(const void* target, bool paused) {
        Timer* t;
        if (spare.empty()) {
            t = new Timer();
        } else {
            t = spare.back();
            spare.pop_back();
            *t = Timer();
        }
        t->target = target;
        t->tick = tick;  // a timer added during an update waits for the next one
        order.push_back(t);
        Timer** link = &targets[target].first;
        while (*link)
            link = &(*link)->nextOfTarget;
        *link = t;
        setPaused(target, paused);
        return t;
    }

    void kill(Timer* t) {
        if (t->dead)
            return;
        t->dead = true;
        hasDead = true;
        if (TargetState* state = targets.find(t->target)) {
            for (Timer** link = &state->first; *link; link = &(*link)->nextOfTarget) {
                if (*link == t) {
                    *link = t->nextOfTarget;
                    break;
                }
            }
            if (!state->first && !state->paused)
                targets.erase(t->target);
        }
        t->nextOfTarget = nullptr;
        t->fn = nullptr;
        if (!updating)
            compact();
    }

    void compact() {
        if (!hasDead)
            return;
        // In place, keeping the order (a stable partition would borrow a buffer each time).
        size_t kept = 0;
        for (Timer* t : order) {
            if (t->dead)
                spare.push_back(t);
            else
                order[kept++] = t;
        }
        order.resize(kept);
        hasDead = false;
    }

    void setPaused(const void* target, bool paused) {
        TargetState* state = paused ? &targets[target] : targets.find(target);
        if (!state)
            return;
        state->paused = paused;
        for (Timer* t = state->first; t; t = t->nextOfTarget)
            t->paused = paused;
        if (!state->first && !paused)
            targets.erase(target);
    }

    // Calls the timer once; false when the timer went away or was re-scheduled meanwhile.
    bool fire(Timer* t, float dt) {
        unsigned gen = t->generation;
        ++t->fired;
        bool last = t->repeat != kRepeatForever && t->fired > t->repeat;
        if (t->ref) {
            KeepAlive keep(t->ref);
            Ref* ref = t->ref;
            SEL_SCHEDULE sel = t->selector;
            if (last)
                kill(t);
            (ref->*sel)(dt);
        } else {
            std::function<void(float)> fn = t->fn;
            if (last)
                kill(t);
            if (fn)
                fn(dt);
        }
        return !t->dead && t->generation == gen;
    }

    // Re-scheduling inside an update first brings the old timer up to the present: calls it
    // owes by this tick's time are made before it is replaced, so what a tick delivers does
    // not depend on whether the timer came before or after its re-scheduler in the order.
    // Returns the timer to reuse, or null when those calls ended it.
    Timer* catchUp(Timer* t) {
        if (updating && t->tick != tick && !t->paused) {
            t->tick = tick;
            advance(t, tickDt);
        }
        if (t->dead)
            return nullptr;
        t->tick = tick;  // the new schedule counts from the next tick, as a new timer does
        return t;
    }

    void advance(Timer* t, double dt) {
        t->elapsed += dt;
        if (t->inDelay) {
            if (t->elapsed + kTimeEpsilon < t->delay)
                return;
            t->elapsed = std::max(0.0, t->elapsed - t->delay);
            t->inDelay = false;
            if (t->interval <= 0) {
                fire(t, static_cast<float>(dt));
                return;
            }
        }
        if (t->interval <= 0) {
            fire(t, static_cast<float>(dt));
            return;
        }
        // Fire as often as the interval has elapsed, keeping the remainder.
        while (t->elapsed + kTimeEpsilon >= t->interval) {
            t->elapsed -= t->interval;
            if (!fire(t, static_cast<float>(t->interval)))
                return;
        }
    }
};

Scheduler::Scheduler() : m_impl(new Impl()) {}

Scheduler::~Scheduler() {
    delete m_impl;
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (!selector || !target)
        return;
    Timer* t = m_impl->find(target, selector, nullptr);
    if (t)
        t = m_impl->catchUp(t);
    if (!t) {
        t = m_impl->add(target, paused);
        t->ref = target;
        t->selector = selector;
    } else {
        m_impl->setPaused(target, paused);
    }
    t->reset(interval, repeat, delay);
}

void Scheduler::schedule(std::function<void(float)> fn, void* owner, const std::string& key,
                         float interval, unsigned repeat, float delay, bool paused) {
    if (!fn)
        return;
    Timer* t = m_impl->find(owner, nullptr, &key);
    if (t)
        t = m_impl->catchUp(t);
    if (!t) {
        t = m_impl->add(owner, paused);
        t->key = key;
    } else {
        m_impl->setPaused(owner, paused);
    }
    t->fn = std::move(fn);
    t->reset(interval, repeat, delay);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (Timer* t = m_impl->find(target, selector, nullptr))
        m_impl->kill(t);
}

void Scheduler::unschedule(void* owner, const std::string& key) {
    if (Timer* t = m_impl->find(owner, nullptr, &key))
        m_impl->kill(t);
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    // Looked up again each time: a call-back's state released by kill() may schedule.
    while (const TargetState* state = m_impl->targets.find(target)) {
        if (!state->first)
            break;
        m_impl->kill(state->first);
    }
    m_impl->targets.erase(target);
}

void Scheduler::unscheduleAll() {
    std::vector<Timer*> timers = m_impl->order;
    for (Timer* t : timers)
        m_impl->kill(t);
    m_impl->targets.clear();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    return m_impl->find(target, selector, nullptr) != nullptr;
}

bool Scheduler::hasTimers(const void* target) const {
    const TargetState* state = m_impl->targets.find(target);
    return state && state->first;
}

void Scheduler::pauseTarget(const void* target) {
    m_impl->setPaused(target, true);
}

void Scheduler::resumeTarget(const void* target) {
    m_impl->setPaused(target, false);
}

bool Scheduler::isTargetPaused(const void* target) const {
    const TargetState* state = m_impl->targets.find(target);
    return state && state->paused;
}

void Scheduler::update(float dt) {
    double scaled = static_cast<double>(dt) * m_timeScale;
    bool outer = !m_impl->updating;
    m_impl->updating = true;
    ++m_impl->tick;
    m_impl->tickDt = scaled;
    // Timers added during this update wait for the next one.
    size_t n = m_impl->order.size();
    for (size_t i = 0; i < n; ++i) {
        Timer* t = m_impl->order[i];
        if (t->dead || t->paused || t->tick == m_impl->tick)
            continue;
        t->tick = m_impl->tick;
        m_impl->advance(t, scaled);
    }
    if (outer) {
        m_impl->updating = false;
        m_impl->compact();
    }
}

}  // namespace kite
