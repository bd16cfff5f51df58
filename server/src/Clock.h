#pragma once
// The server's notion of "now" in whole seconds: the system clock plus an offset that the admin
// path and the tests move forward, so stamina, days, weeks and three-day periods can be stepped.

#include <atomic>
#include <cstdint>

namespace skyserver {

class Clock {
public:
    /// Seconds since the epoch as the game rules see them.
    int64_t now() const;
    void advance(int64_t seconds) { m_offset.fetch_add(seconds); }
    /// Pins the clock to a fixed time (tests); 0 returns to the system clock.
    void pin(int64_t epochSeconds) { m_pinned.store(epochSeconds); }
    /// From now on the clock runs `rate` times as fast as the system clock (tests of a game
    /// that plays faster than real time); 1 is the normal pace. Set before serving.
    void setRate(int64_t rate);

private:
    std::atomic<int64_t> m_offset{0};
    std::atomic<int64_t> m_pinned{0};
    int64_t m_rate = 1;
    int64_t m_rateFrom = 0;  // system time when the rate was set
};

}  // namespace skyserver
