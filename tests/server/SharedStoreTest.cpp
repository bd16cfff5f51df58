// Two servers on one store, as several processes behind a load balancer are: each request may
// reach either, and what the store guarantees must hold across them.

#include <gtest/gtest.h>

#include <httplib.h>

#include <set>
#include <thread>
#include <vector>

#include "Ledger.h"
#include "ServerHarness.h"
#include "Session.h"

namespace skyserver::test {
namespace {

const ServerOptions kAdminOn{true, std::nullopt, false};

/// A GET on a connection of its own, so that several threads can send at once.
Answer getVia(int port, const std::string& target) {
    httplib::Client c("127.0.0.1", port);
    c.set_url_encode(false);
    Answer a;
    if (auto res = c.Get(target.c_str())) {
        a.status = res->status;
        a.raw = res->body;
        a.body = readJson(res->body);
    }
    return a;
}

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

TEST(SharedStore, TheClockAdvancedThroughOneServerIsTheOthersClock) {
    ServerHarness a(kAdminOn);
    ServerHarness b(kAdminOn, a.dbPath());
    const std::string token = a.login("clock-1");
    ASSERT_EQ(a.get("login_reward", {{"utoken", token}}).body["ret"].asInt(), 21);
    ASSERT_EQ(a.get("game_start",
                    {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", token}})
                  .body["userInfo"]["tili"]
                  .asInt(),
              4);
    EXPECT_EQ(a.raw("POST", "/admin/advance_clock", "seconds=600").body["now"].asInt64(),
              ServerHarness::kStartTime + 600);
    // The stamina point the ten minutes give back shows through the other server at once.
    const Answer seen = b.get("get_tili_info", {{"utoken", token}});
    EXPECT_EQ(seen.body["userInfo"]["tili"].asInt(), 5);
    EXPECT_EQ(seen.body["userInfo"]["remain"].asInt(), 0);

    // Advances through both at once all count: each adds to the stored offset.
    std::thread viaB([&] {
        for (int i = 0; i < 10; ++i)
            b.raw("POST", "/admin/advance_clock", "seconds=1");
    });
    for (int i = 0; i < 10; ++i)
        a.raw("POST", "/admin/advance_clock", "seconds=1");
    viaB.join();
    EXPECT_EQ(b.raw("POST", "/admin/advance_clock", "seconds=0").body["now"].asInt64(),
              ServerHarness::kStartTime + 620);
    // A day later by the other server's clock, the daily reward is due again.
    b.advance(86400);
    const std::string again = a.login("clock-1");
    EXPECT_EQ(a.get("login_reward", {{"utoken", again}}).body["ret"].asInt(), 21);
}

TEST(SharedStore, FirstLoginsOfOneNewDeviceThroughTwoServersAtOnceGetOneAccount) {
    ServerHarness a;
    ServerHarness b({}, a.dbPath());
    constexpr int kRounds = 12;
    constexpr int kPerServer = 2;
    // The prebuilt HTTP library sets up its function-local statics on its first request; make
    // that one here, before the threads, since the race detector cannot see that guard.
    EXPECT_EQ(a.get("get_tili_info", {{"utoken", "warm-up"}}).status, 401);
    for (int round = 0; round < kRounds; ++round) {
        const std::string device = "race-" + std::to_string(round);
        const std::string target = "/v1/user/login?channelID=0&mac=" + device;
        std::vector<Answer> answers(2 * kPerServer);
        std::vector<std::thread> logins;
        for (size_t i = 0; i < answers.size(); ++i) {
            const int port = i % 2 == 0 ? a.port() : b.port();
            logins.emplace_back([&, i, port] { answers[i] = getVia(port, target); });
        }
        for (auto& t : logins)
            t.join();
        std::set<int64_t> uids;
        int first = 0, valid = 0;
        for (const Answer& answer : answers) {
            ASSERT_EQ(answer.status, 200) << device << " " << answer.raw;
            EXPECT_EQ(answer.body["ret"].asInt(), 0);
            uids.insert(answer.body["userInfo"]["uid"].asInt64());
            first += answer.body["userInfo"]["isFirstLogin"].asInt();
            const std::string token = answer.body["userInfo"]["utoken"].asString();
            valid += a.get("get_tili_info", {{"utoken", token}}).status == 200 ? 1 : 0;
        }
        EXPECT_EQ(uids.size(), 1u) << device;
        EXPECT_EQ(first, 1) << device;
        EXPECT_EQ(valid, 1) << device;  // each login replaced the token of the one before
        auto count = a.db().prepare("SELECT count(*) FROM players WHERE device_id = ?");
        count.bind(1, device).step();
        EXPECT_EQ(count.integer(0), 1);
    }
    // The account's starting values went into the ledger once.
    EXPECT_TRUE(Ledger::audit(a.db()).empty());
}

}  // namespace
}  // namespace skyserver::test
