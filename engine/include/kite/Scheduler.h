#pragma once
// Timers. Intervals are frame-rate independent: a timer fires as often as its interval has
// elapsed, keeping the remainder, so a 0.015 s timer may fire several times in one frame.
// Repeat counts are exact; once-timers remove themselves; unscheduling inside a call-back is
// safe. Order within a tick: timers fire in the order they were scheduled.
#include <functional>
#include <string>

#include "kite/Node.h"
#include "kite/Selectors.h"

namespace kite {

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Schedules target->*selector. `paused` starts it paused (nodes pass !running).
    /// Re-scheduling the same (target, selector) replaces interval, repeat and delay and
    /// counts afresh from the next tick. Inside an update the old timer first makes the calls
    /// it owes by that tick's time: a repeat whose last call falls due in the same frame as
    /// its re-scheduling is delivered, whichever of the two timers comes first in the order.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
        schedule(selector, target, interval, kRepeatForever, 0, paused);
    }
    /// Schedules a function under a key (for targets that are not Refs' members).
    void schedule(std::function<void(float)> fn, void* owner, const std::string& key,
                  float interval, unsigned repeat, float delay, bool paused);
    /// Stops one member timer (safe inside its own call-back).
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    /// Stops one function timer.
    void unschedule(void* owner, const std::string& key);
    /// Stops every timer of a target.
    void unscheduleAllForTarget(const void* target);
    /// Stops every timer.
    void unscheduleAll();
    /// Whether the member timer is scheduled.
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    /// Whether the target has any timer.
    bool hasTimers(const void* target) const;
    /// Holds every timer of a target (also ones scheduled later with paused = true).
    void pauseTarget(const void* target);
    /// Lets a target's timers run again.
    void resumeTarget(const void* target);
    /// Whether the target's timers are held.
    bool isTargetPaused(const void* target) const;
    /// Advances every unpaused timer by dt (scaled by the time scale).
    void update(float dt);
    /// Scales the time every timer (and action) sees.
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

private:
    struct Impl;
    Impl* m_impl;
    float m_timeScale = 1;
};

}  // namespace kite
