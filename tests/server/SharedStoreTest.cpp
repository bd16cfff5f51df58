// Two servers on one store, as several processes behind a load balancer are: each request may
// reach either, and what the store guarantees must hold across them.

#include <gtest/gtest.h>

#include <thread>

#include "ServerHarness.h"

namespace skyserver::test {
namespace {

TEST(SharedStore, OneFightSettledThroughTwoServersAtOnceCountsOnce) {
    ServerHarness a;
    ServerHarness b({}, a.dbPath());
    const std::string token = a.login("shared-1");
    const int64_t uid = a.uidOf(token);
    // Fifteen rounds of 50 stay below the 1000 gold that completes the first task.
    for (int round = 0; round < 15; ++round) {
        const Answer started =
            a.get("game_start",
                  {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", token}});
        ASSERT_EQ(started.body["ret"].asInt(), 30);
        setPlayer(a.db(), uid, {{"tili", 5}});
        const std::map<std::string, std::string> over{
            {"fightID", std::to_string(started.body["userInfo"]["fightID"].asInt())},
            {"gold", "50"},
            {"item0_count", "0"},
            {"item1_count", "0"},
            {"item2_count", "0"},
            {"maxRange", "100"},
            {"record", "100"},
            {"utoken", token}};
        Answer viaA, viaB;
        std::thread other([&] { viaB = b.get("game_over", over); });
        viaA = a.get("game_over", over);
        other.join();
        EXPECT_EQ(viaA.body["ret"].asInt(), 26);
        EXPECT_EQ(viaA.raw, viaB.raw);  // the second is the stored reply
        EXPECT_EQ(playerValue(a.db(), uid, "gold"), 50 * (round + 1));
        // Two settlements writing the same balance would hide in the row; the ledger has one
        // line per credit.
        auto credits = a.db().prepare(
            "SELECT count(*) FROM ledger WHERE uid = ? AND what = 'gold' AND delta = 50");
        credits.bind(1, uid).step();
        EXPECT_EQ(credits.integer(0), round + 1);
    }
}

}  // namespace
}  // namespace skyserver::test
