/*
 * Drives the stamina, login, offer, task and balance rules directly on local values, with times
 * built from fixed constants instead of the real clock. Where a test uses a Player, its calls
 * build on one another, so their order decides the expected numbers.
 */
#include "PlayerRules.h"

#include <gtest/gtest.h>

#include <set>

namespace skyserver {
namespace {

constexpr int64_t kT = 1'700'000'000;

TEST(PlayerRules, StaminaRegeneratesOnePointPerTenMinutesUpToFive) {
    Player p;
    p.tili = 5;
    PlayerRules::spendStamina(p, kT);
    PlayerRules::spendStamina(p, kT + 100);
    EXPECT_EQ(p.tili, 3);
    // The countdown started with the first point taken, not the second.
    EXPECT_EQ(PlayerRules::staminaRemain(p, kT + 100), 500);
    // One second before the ten-minute mark nothing is added; at 600 one point arrives and a new
    // countdown of 600 begins.
    PlayerRules::regenStamina(p, kT + 599);
    EXPECT_EQ(p.tili, 3);
    EXPECT_EQ(PlayerRules::staminaRemain(p, kT + 599), 1);
    PlayerRules::regenStamina(p, kT + 600);
    EXPECT_EQ(p.tili, 4);
    EXPECT_EQ(PlayerRules::staminaRemain(p, kT + 600), 600);
    // The 99400 seconds since the last point would be worth 165 points, but the refill stops at
    // five.
    PlayerRules::regenStamina(p, kT + 100000);
    EXPECT_EQ(p.tili, 5);
    EXPECT_EQ(PlayerRules::staminaRemain(p, kT + 100000), 0);
}

TEST(PlayerRules, PurchasedStaminaGoesAboveFiveAndStopsTheCountdown) {
    Player p;
    p.tili = 2;
    p.tiliAnchor = kT;
    PlayerRules::addStamina(p, 10);
    EXPECT_EQ(p.tili, 12);
    // 6000 seconds would be worth ten points. Above five none is added, and the surplus is not cut
    // back either.
    PlayerRules::regenStamina(p, kT + 6000);
    EXPECT_EQ(p.tili, 12);
    EXPECT_EQ(PlayerRules::staminaRemain(p, kT + 6000), 0);
}

TEST(PlayerRules, LoginStreakRunsOneToSevenAndResetsAfterAMissedDay) {
    Player p;
    const int64_t day = 86400;
    std::vector<int64_t> seen;
    for (int d = 0; d < 9; ++d) {
        EXPECT_TRUE(PlayerRules::countLogin(p, kT + d * day));
        EXPECT_FALSE(PlayerRules::countLogin(p, kT + d * day + 60));
        seen.push_back(p.streak);
    }
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 1, 2}));
    // The last counted login was on day 8, so days 9 and 10 were missed; without the gap the
    // streak would be 3.
    PlayerRules::countLogin(p, kT + 11 * day);
    EXPECT_EQ(p.streak, 1);
}

TEST(PlayerRules, WeeklyOffersAreThreeDistinctShowablePositionsStableForAWeek) {
    const int64_t monday = 1'699'833'600;  // a Monday, 00:00 UTC
    std::set<std::array<int, 3>> weeks;
    for (int w = 0; w < 20; ++w) {
        const auto offers = PlayerRules::weeklyOffers(monday + w * 7 * 86400);
        // This is the last second of the same week, which must still give the same offers.
        EXPECT_EQ(PlayerRules::weeklyOffers(monday + w * 7 * 86400 + 6 * 86400 + 86399), offers);
        EXPECT_EQ(std::set<int>(offers.begin(), offers.end()).size(), 3u);
        for (int pos : offers) {
            EXPECT_TRUE(pos >= 1 && pos <= 10 && pos != 4 && pos != 5) << pos;
        }
        weeks.insert(offers);
    }
    EXPECT_GT(weeks.size(), 5u);  // the offers change from week to week
}

TEST(PlayerRules, TaskCompletionPaysOnceAndMovesToTheNextTask) {
    Player p;
    EXPECT_EQ(PlayerRules::advanceTask(p, {600, 100, false}), 0);
    // Only the reward of 500 reaches the balance here; the 1000 collected counts as progress and
    // is not credited by advanceTask.
    EXPECT_EQ(PlayerRules::advanceTask(p, {400, 100, false}), 1);  // 1000 gold collected
    EXPECT_EQ(p.gold, 500);
    EXPECT_EQ(p.taskId, 2);
    EXPECT_EQ(p.taskGold, 0);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(PlayerRules::advanceTask(p, {0, 0, true}), 0);
    EXPECT_EQ(PlayerRules::advanceTask(p, {0, 0, true}), 2);
    EXPECT_EQ(PlayerRules::advanceTask(p, {0, 4000, false}), 3);
    EXPECT_EQ(p.taskId, 4);
    // Nine calls leave task 4 open; the tenth completes it and the cycle returns to task 1.
    for (int i = 0; i < 9; ++i)
        PlayerRules::advanceTask(p, {0, 0, false});
    EXPECT_EQ(PlayerRules::advanceTask(p, {0, 0, false}), 4);
    EXPECT_EQ(p.taskId, 1);
}

TEST(PlayerRules, BalancesStayWithinTheCap) {
    int64_t v = rules::kBalanceCap - 5;
    credit(v, 100);
    EXPECT_EQ(v, rules::kBalanceCap);
    credit(v, -2 * rules::kBalanceCap);
    EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace skyserver
