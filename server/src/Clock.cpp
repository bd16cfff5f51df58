/*
 * Works out the time as this process's own reading (pinned, scaled or plain system seconds) plus
 * an offset stored in the database, which advance raises.
 */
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

int64_t Clock::local() const {
    int64_t base = m_pinned.load();
    if (base == 0) {
        base = systemNow();
        // With rate 10 set at 1000, system time 1005 reads 1000 + 5 * 10 = 1050.
        if (m_rate != 1)
            base = m_rateFrom + (base - m_rateFrom) * m_rate;
    }
    return base;
}

int64_t Clock::offset(Database& db) {
    auto st = db.prepare("SELECT offset_seconds FROM server_clock");
    return st.step() ? st.integer(0) : 0;
}

int64_t Clock::advance(Database& db, int64_t seconds) const {
    Transaction tx(db);
    // One statement adds to what is stored, so two advances through two processes both count.
    db.prepare("UPDATE server_clock SET offset_seconds = offset_seconds + ?")
        .bind(1, seconds)
        .run();
    // Read before the commit, yet it includes the offset just added.
    const int64_t now = local() + offset(db);
    tx.commit();
    return now;
}

}  // namespace skyserver
