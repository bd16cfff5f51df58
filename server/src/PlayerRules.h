#pragma once
// The time-driven parts of a player's state, applied lazily whenever the player is touched:
// stamina regeneration, the daily login streak, the three-day arena period and the task cycle.

#include <array>
#include <cstdint>

#include "Player.h"

namespace skyserver {

class PlayerRules {
public:
    /// Adds the points regenerated since the anchor (only while below the maximum).
    static void regenStamina(Player& p, int64_t now);
    /// Seconds to the next point, 1..600 while below the maximum, else 0.
    static int64_t staminaRemain(const Player& p, int64_t now);
    /// Takes one point (the caller checked there is one); starts the countdown when it drops
    /// below the maximum.
    static void spendStamina(Player& p, int64_t now);
    static void addStamina(Player& p, int64_t amount);

    /// Counts a login for the streak; returns true when it is the first login today.
    static bool countLogin(Player& p, int64_t now);
    static bool dailyRewardDue(const Player& p, int64_t now);

    /// Moves an ended period's score into the unclaimed reward.
    static void rollPeriod(Player& p, int64_t now);
    /// 0 while an ended period's reward waits, else seconds to the current period's end.
    static int64_t periodRemain(const Player& p, int64_t now);
    static void addArenaScore(Player& p, int64_t amount, int64_t now);

    /// Progress of the current task; on completion pays the prize, moves to the next task and
    /// returns its id (0 when nothing completed).
    struct RunResult {
        int64_t gold = 0;
        int64_t record = 0;
        bool arena = false;
    };
    static int64_t advanceTask(Player& p, const RunResult& run);

    /// This calendar week's three exchange positions.
    static std::array<int, rules::kOffersPerWeek> weeklyOffers(int64_t now);
};

}  // namespace skyserver
