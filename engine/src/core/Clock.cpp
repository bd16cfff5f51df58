#include "kite/Clock.h"

namespace kite {

namespace {
// A fixed default epoch (2026-01-01 00:00:00 UTC) keeps headless runs reproducible; hosts set
// the real time or a seed through setEpoch.
constexpr int64_t kDefaultEpoch = 1767225600;
int64_t g_epoch = kDefaultEpoch;
double g_elapsed = 0;
}  // namespace

int64_t Clock::nowMillis() {
    return g_epoch * 1000 + static_cast<int64_t>(g_elapsed * 1000.0);
}

int64_t Clock::nowSeconds() {
    return g_epoch + static_cast<int64_t>(g_elapsed);
}

void Clock::advance(double seconds) {
    if (seconds > 0)
        g_elapsed += seconds;
}

void Clock::setEpoch(int64_t secondsSince1970) {
    g_epoch = secondsSince1970;
    g_elapsed = 0;
}

void Clock::restore(int64_t epochSeconds, double elapsedSeconds) {
    g_epoch = epochSeconds;
    g_elapsed = elapsedSeconds > 0 ? elapsedSeconds : 0;
}

int64_t Clock::epoch() {
    return g_epoch;
}

double Clock::elapsed() {
    return g_elapsed;
}

void Clock::reset() {
    setEpoch(kDefaultEpoch);
}

}  // namespace kite
