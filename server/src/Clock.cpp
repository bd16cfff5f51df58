#include "Clock.h"

#include <chrono>

namespace skyserver {

namespace {

int64_t systemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void Clock::setRate(int64_t rate) {
    m_rateFrom = systemNow();
    m_rate = rate;
}

int64_t Clock::now() const {
    int64_t base = m_pinned.load();
    if (base == 0) {
        base = systemNow();
        if (m_rate != 1)
            base = m_rateFrom + (base - m_rateFrom) * m_rate;
    }
    return base + m_offset.load();
}

}  // namespace skyserver
