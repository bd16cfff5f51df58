/*
 * Draws uniform numbers from one mutex-guarded engine, seeded by the caller or else from
 * std::random_device.
 */
#include "Random.h"

namespace skyserver {

Random::Random(std::optional<uint64_t> seed) : m_engine(seed ? *seed : std::random_device{}()) {}

uint64_t Random::below(uint64_t bound) {
    // For 0, bound - 1 would wrap to the largest uint64_t.
    if (bound == 0)
        return 0;
    std::lock_guard lock(m_mutex);
    return std::uniform_int_distribution<uint64_t>(0, bound - 1)(m_engine);
}

}  // namespace skyserver
