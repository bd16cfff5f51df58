#pragma once
// The server's notion of "now" in whole seconds: this process's reading of the system clock
// (at a test's pace, or pinned by a test) plus an offset that the admin path and the tests move
// forward, so stamina, days, weeks and three-day periods can be stepped. The offset lives in the
// database (`server_clock`), so every server process on one store reads the same time.

#include <atomic>
#include <cstdint>

#include "Database.h"

namespace skyserver {

class Clock {
public:
    /// Seconds since the epoch as the game rules see them on `db`; read inside the
    /// transaction that uses it, so an advance made through another process counts at once.
    int64_t now(Database& db) const { return local() + offset(db); }
    /// This process's own reading, without the shared offset.
    int64_t local() const;
    /// Moves the clock of every server on `db` forward, in a transaction of its own; returns
    /// the new time.
    int64_t advance(Database& db, int64_t seconds) const;
    /// The offset every server on `db` adds to its own reading.
    static int64_t offset(Database& db);
    /// Pins this process's reading to a fixed time (tests); 0 returns to the system clock.
    void pin(int64_t epochSeconds) { m_pinned.store(epochSeconds); }
    /// From now on the clock runs `rate` times as fast as the system clock (tests of a game
    /// that plays faster than real time); 1 is the normal pace. Set before serving.
    void setRate(int64_t rate);

private:
    std::atomic<int64_t> m_pinned{0};
    int64_t m_rate = 1;
    int64_t m_rateFrom = 0;  // system time when the rate was set
};

}  // namespace skyserver
