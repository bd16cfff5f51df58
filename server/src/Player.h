#pragma once
// One account's row: balances, choices, levels and counts, records and the small state machines
// (stamina, login streak, three-day period, task).

#include <array>
#include <cstdint>
#include <string>

#include "GameRules.h"

namespace skyserver {

struct Player {
    int64_t uid = 0;
    std::string name;
    std::string channel;
    int64_t nameCount = 0;
    int64_t gold = 0;
    int64_t gems = 0;
    int64_t points = 0;
    int64_t score = 0;
    int64_t tili = 0;
    int64_t tiliAnchor = 0;  // when the next point started to regenerate; 0 while full
    int64_t curRole = 1;
    int64_t curPet = 1;
    int64_t curAirship = 1;
    std::array<int64_t, rules::kPropCount> props{};
    int64_t normalMaxRecord = 0;
    int64_t maxRange = 0;
    int64_t jjcMaxRecord = 0;
    int64_t jjcMaxAt = 0;
    int64_t pkWin = 0;
    int64_t pkLost = 0;
    int64_t pkDraw = 0;
    int64_t jjcTotal = 0;
    int64_t periodIndex = 0;
    int64_t periodScore = 0;
    int64_t unclaimedScore = 0;
    int64_t streak = 0;
    int64_t lastLoginDay = -1;
    int64_t rewardDay = -1;
    int64_t taskId = 1;
    int64_t taskGold = 0;
    int64_t taskJjc = 0;
    int64_t taskRecord = 0;
    int64_t taskGames = 0;
    int64_t isBot = 0;
    int64_t createdAt = 0;

    bool operator==(const Player&) const = default;

    int64_t& prop(int index) { return props[static_cast<size_t>(index)]; }
    int64_t prop(int index) const { return props[static_cast<size_t>(index)]; }
    int64_t roleLevel() const { return prop(rules::propOfRole(static_cast<int>(curRole))); }
};

/// Adds to a balance, keeping it within 0 .. kBalanceCap.
inline void credit(int64_t& balance, int64_t amount) {
    int64_t v = balance + amount;
    if (v > rules::kBalanceCap)
        v = rules::kBalanceCap;
    if (v < 0)
        v = 0;
    balance = v;
}

}  // namespace skyserver
