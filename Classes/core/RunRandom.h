#pragma once
// The run's random numbers. The simulation draws from its own stream, seeded from the clock
// when the run is built, so a replay of the run draws the same numbers; what is only ever
// drawn on screen (the clouds in front) draws from a second stream that never feeds back.
// The numbers are those lrand48 gives after srand48 with the same seed.
#include <cstdint>

namespace runrandom {

/// Starts both streams from the seed (the run's clock when it is built).
void seed(long value);
/// The next number of the simulation's stream, 0 to 2^31 - 1.
long next();
/// The next number of the cosmetic stream.
long cosmetic();
/// The simulation stream's 48-bit position (for the replay's state checks).
uint64_t position();

}  // namespace runrandom
