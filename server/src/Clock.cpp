#include "Clock.h"

#include <chrono>

namespace skyserver {

int64_t Clock::now() const {
    int64_t base = m_pinned.load();
    if (base == 0) {
        base = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
    }
    return base + m_offset.load();
}

}  // namespace skyserver
