/*
 * Works out what elapsed time and finished runs have done to a player, using only the Player
 * passed in and the caller's `now`; it reads no clock and saves nothing. Stamina, login days and
 * arena periods are settled from stored anchors or indexes when a method is called, so a caller
 * brings the state up to date before reading it. Balances and counters grow through `credit`,
 * which bounds them.
 */
#include "PlayerRules.h"

#include <algorithm>

namespace skyserver {

using namespace rules;

void PlayerRules::regenStamina(Player& p, int64_t now) {
    if (p.tili >= kStaminaMax) {
        p.tiliAnchor = 0;
        return;
    }
    // No anchor, or one ahead of a clock that went back after a restart: count from now.
    if (p.tiliAnchor == 0 || p.tiliAnchor > now)
        p.tiliAnchor = now;
    const int64_t gained = (now - p.tiliAnchor) / kStaminaPeriod;
    if (gained <= 0)
        return;
    const int64_t room = kStaminaMax - p.tili;
    if (gained >= room) {
        p.tili = kStaminaMax;
        p.tiliAnchor = 0;
    } else {
        p.tili += gained;
        // Moves by whole periods and not to `now`, so time already waited counts. With a
        // 600-second period, anchor 1000 and now 2500, two points are gained and the anchor
        // becomes 2200, leaving 300 seconds credited.
        p.tiliAnchor += gained * kStaminaPeriod;
    }
}

int64_t PlayerRules::staminaRemain(const Player& p, int64_t now) {
    if (p.tili >= kStaminaMax || p.tiliAnchor == 0)
        return 0;
    const int64_t left = kStaminaPeriod - (now - p.tiliAnchor);
    return std::clamp<int64_t>(left, 1, kStaminaPeriod);
}

void PlayerRules::spendStamina(Player& p, int64_t now) {
    const bool wasFull = p.tili >= kStaminaMax;
    p.tili -= 1;
    // A countdown already running is left alone, or each spent point would restart the wait.
    if (p.tili < kStaminaMax && (wasFull || p.tiliAnchor == 0))
        p.tiliAnchor = now;
}

void PlayerRules::addStamina(Player& p, int64_t amount) {
    // Capped by the balance limit, not by `kStaminaMax`, so a gift can leave more than a full bar.
    credit(p.tili, amount);
    if (p.tili >= kStaminaMax)
        p.tiliAnchor = 0;
}

bool PlayerRules::countLogin(Player& p, int64_t now) {
    const int64_t today = now / kDaySeconds;
    if (p.lastLoginDay == today)
        return false;
    if (p.lastLoginDay == today - 1) {
        // The day after the calendar's last one wraps to 1: with seven entries, 7 % 7 + 1 = 1.
        p.streak = p.streak % static_cast<int64_t>(kLoginCalendar.size()) + 1;
    } else {
        p.streak = 1;
    }
    p.lastLoginDay = today;
    return true;
}

bool PlayerRules::dailyRewardDue(const Player& p, int64_t now) {
    const int64_t today = now / kDaySeconds;
    return p.lastLoginDay == today && p.rewardDay != today && p.streak >= 1 &&
           p.streak <= static_cast<int64_t>(kLoginCalendar.size());
}

void PlayerRules::rollPeriod(Player& p, int64_t now) {
    const int64_t current = now / kPeriodSeconds;
    if (p.periodIndex == current)
        return;
    // Only a period that is over pays out; a stored index ahead of `now` just has its score
    // cleared below.
    if (p.periodIndex < current) {
        credit(p.unclaimedScore, p.periodScore);
    }
    p.periodScore = 0;
    p.periodIndex = current;
}

int64_t PlayerRules::periodRemain(const Player& p, int64_t now) {
    if (p.unclaimedScore > 0)
        return 0;
    const int64_t end = (now / kPeriodSeconds + 1) * kPeriodSeconds;
    return std::max<int64_t>(1, end - now);
}

void PlayerRules::addArenaScore(Player& p, int64_t amount, int64_t now) {
    rollPeriod(p, now);
    credit(p.score, amount);
    credit(p.periodScore, amount);
}

int64_t PlayerRules::advanceTask(Player& p, const RunResult& run) {
    credit(p.taskGold, run.gold);
    if (run.arena) {
        credit(p.taskJjc, 1);
    } else {
        credit(p.taskGames, 1);
    }
    p.taskRecord = std::max(p.taskRecord, run.record);
    const auto it = std::find_if(kTasks.begin(), kTasks.end(),
                                 [&](const TaskRule& t) { return t.id == p.taskId; });
    if (it == kTasks.end()) {
        p.taskId = kTasks.front().id;
        return 0;
    }
    // Indexed by the task's position in `kTasks`, so this order must match that table's.
    const int64_t progress[] = {p.taskGold, p.taskJjc, p.taskRecord, p.taskGames};
    if (progress[it - kTasks.begin()] < it->target)
        return 0;
    const int64_t done = it->id;
    credit(p.gold, kTaskPrizeGold);
    const auto next = (it + 1 == kTasks.end()) ? kTasks.begin() : it + 1;
    p.taskId = next->id;
    p.taskGold = p.taskJjc = p.taskRecord = p.taskGames = 0;
    return done;
}

std::array<int, kOffersPerWeek> PlayerRules::weeklyOffers(int64_t now) {
    const uint64_t week = static_cast<uint64_t>((now + kWeekStartShift) / kWeekSeconds);
    // A fixed shuffle of the offerable positions keyed by the week number: stable for the
    // whole week, different from one week to the next, the same after a restart.
    std::array<int, kOfferablePositions.size()> pool = kOfferablePositions;
    uint64_t x = week * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    // Swaps each position with one at or below it, so the pool stays a permutation and no entry is
    // picked twice.
    for (size_t i = pool.size() - 1; i > 0; --i) {
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDull;
        x ^= x >> 29;
        std::swap(pool[i], pool[x % (i + 1)]);
    }
    std::array<int, kOffersPerWeek> out{};
    std::copy_n(pool.begin(), kOffersPerWeek, out.begin());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace skyserver
