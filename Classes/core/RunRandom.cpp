#include "core/RunRandom.h"

#include <cstdlib>

namespace runrandom {

namespace {
// srand48's layout: the seed's low 32 bits above the fixed 0x330E.
struct Stream {
    unsigned short x[3] = {0x330E, 0, 0};
    void seed(long value) {
        x[0] = 0x330E;
        x[1] = static_cast<unsigned short>(value & 0xFFFF);
        x[2] = static_cast<unsigned short>((value >> 16) & 0xFFFF);
    }
};
Stream g_simulation;
Stream g_cosmetic;
}  // namespace

void seed(long value) {
    g_simulation.seed(value);
    // Any other start will do: the clouds only have to look different from run to run.
    g_cosmetic.seed(value ^ 0x5CA1AB1E);
}

long next() {
    return nrand48(g_simulation.x);
}

long cosmetic() {
    return nrand48(g_cosmetic.x);
}

uint64_t position() {
    return uint64_t(g_simulation.x[0]) | uint64_t(g_simulation.x[1]) << 16 |
           uint64_t(g_simulation.x[2]) << 32;
}

}  // namespace runrandom
