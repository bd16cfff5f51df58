#pragma once
// The engine's clock. Every time the game reads (touch and hit timestamps, time() for seeds)
// comes from here, so a headless run on simulated time is reproducible.
#include <cstdint>

namespace kite {

/// Simulated or real time, as the director advances it.
class Clock {
public:
    /// Wall-clock milliseconds as the game sees them: epoch x 1000 + elapsed milliseconds
    /// (the epoch defaults to 2026-01-01 so headless runs are the same on every machine).
    static int64_t nowMillis();
    /// Seconds since 1970 as the game should see them (simulated epoch + elapsed when headless).
    static int64_t nowSeconds();
    /// Advances simulated time (called by the director each step).
    static void advance(double seconds);
    /// Sets the epoch in seconds since 1970 (e.g. from --seed) and resets elapsed time.
    static void setEpoch(int64_t secondsSince1970);
    /// Puts the clock back exactly where it stood (a replay restarts a run at its start).
    static void restore(int64_t epochSeconds, double elapsedSeconds);
    /// The epoch last set.
    static int64_t epoch();
    /// Seconds of simulated time since start.
    static double elapsed();
    /// Back to the default epoch with nothing elapsed (tests start fresh).
    static void reset();
};

}  // namespace kite
