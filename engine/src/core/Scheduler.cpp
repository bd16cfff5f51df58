#include "kite/Scheduler.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/KeepAlive.h"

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
    unsigned generation = 0;      // bumped on re-scheduling, so a running loop notices
    unsigned long long tick = 0;  // the last tick that advanced this timer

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

}  // namespace

struct Scheduler::Impl {
    std::vector<Timer*> order;  // in order of scheduling
    std::unordered_map<const void*, std::vector<Timer*>> byTarget;
    std::unordered_map<const void*, bool> pausedTargets;
    bool updating = false;
    bool hasDead = false;
    unsigned long long tick = 0;  // counts updates
    double tickDt = 0;            // the scaled time of the update under way

    Timer* find(const void* target, SEL_SCHEDULE sel, const std::string* key) const {
        auto it = byTarget.find(target);
        if (it == byTarget.end())
            return nullptr;
        for (Timer* t : it->second) {
            if (t->dead)
                continue;
            if (key ? (!t->ref && t->key == *key) : (t->ref && t->selector == sel))
                return t;
        }
        return nullptr;
    }

    Timer* add(const void* target, bool paused) {
        auto* t = new Timer();
        t->target = target;
        t->tick = tick;  // a timer added during an update waits for the next one
        order.push_back(t);
        byTarget[target].push_back(t);
        setPaused(target, paused);
        return t;
    }

    void kill(Timer* t) {
        if (t->dead)
            return;
        t->dead = true;
        hasDead = true;
        auto it = byTarget.find(t->target);
        if (it != byTarget.end()) {
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), t), v.end());
            if (v.empty())
                byTarget.erase(it);
        }
        t->fn = nullptr;
        if (!updating)
            compact();
    }

    void compact() {
        if (!hasDead)
            return;
        auto dead = std::stable_partition(order.begin(), order.end(),
                                          [](const Timer* t) { return !t->dead; });
        for (auto it = dead; it != order.end(); ++it)
            delete *it;
        order.erase(dead, order.end());
        hasDead = false;
    }

    void setPaused(const void* target, bool paused) {
        pausedTargets[target] = paused;
        auto it = byTarget.find(target);
        if (it == byTarget.end())
            return;
        for (Timer* t : it->second)
            t->paused = paused;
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
    for (Timer* t : m_impl->order)
        delete t;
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
    auto it = m_impl->byTarget.find(target);
    if (it != m_impl->byTarget.end()) {
        std::vector<Timer*> timers = it->second;
        for (Timer* t : timers)
            m_impl->kill(t);
    }
    m_impl->pausedTargets.erase(target);
}

void Scheduler::unscheduleAll() {
    std::vector<Timer*> timers = m_impl->order;
    for (Timer* t : timers)
        m_impl->kill(t);
    m_impl->pausedTargets.clear();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    return m_impl->find(target, selector, nullptr) != nullptr;
}

void Scheduler::pauseTarget(const void* target) {
    m_impl->setPaused(target, true);
}

void Scheduler::resumeTarget(const void* target) {
    m_impl->setPaused(target, false);
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = m_impl->pausedTargets.find(target);
    return it != m_impl->pausedTargets.end() && it->second;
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
