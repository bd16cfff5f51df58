// Stamina, run start and end, items during a run, bosses and tasks.

#include <gtest/gtest.h>

#include "GameRules.h"
#include "ServerHarness.h"

namespace skyserver::test {
namespace {

// Gives each test its own server with one logged-in player. Tests send requests as a client would,
// move the server's clock by hand, and read or change database rows directly where a reply does
// not show enough. A run goes from game_start through some passing time to game_over, and that
// time decides which results are accepted.
class RunApi : public ::testing::Test {
protected:
    RunApi() : server(ServerOptions{false, 7, false}) {
        token = server.login("dev-run");
        uid = server.uidOf(token);
    }
    /// Opens a run and lets `playSeconds` of the server's clock pass in it.
    Answer start(int64_t playSeconds = 60) {
        const Answer a = server.get(
            "game_start",
            {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", token}});
        // The reply is taken before the clock moves, so its stamina is that of the start. The time
        // added here is what a later settlement or boss draw is measured against.
        server.advance(playSeconds);
        return a;
    }
    // Reads one number from a fight's row, or -1 when there is no such row. A column name cannot
    // be bound as a parameter, so it is joined into the SQL text and must be a plain column name
    // from the test itself.
    int64_t fightValue(int fight, const std::string& column) {
        auto st = server.db().prepare("SELECT " + column + " FROM fights WHERE id = ?");
        st.bind(1, fight);
        return st.step() ? st.integer(0) : -1;
    }
    // Builds a complete set of game_over parameters for this player. The default range of 5230
    // fits the 60 seconds that start() lets pass by default; a test with a shorter run has to pass
    // its own.
    std::map<std::string, std::string> over(int fight, int gold, int record, int i0 = 0, int i1 = 0,
                                            int i2 = 0, int range = 5230) {
        return {{"fightID", std::to_string(fight)},  {"gold", std::to_string(gold)},
                {"item0_count", std::to_string(i0)}, {"item1_count", std::to_string(i1)},
                {"item2_count", std::to_string(i2)}, {"maxRange", std::to_string(range)},
                {"record", std::to_string(record)},  {"utoken", token}};
    }
    ServerHarness server;
    std::string token;
    int64_t uid = 0;
};

TEST_F(RunApi, RunStartTakesStaminaThatComesBackWithTheServerClock) {
    // Five starts use up the full five points. The ten seconds after each add up to 50, which is
    // why 550 of the 600 seconds remain below.
    for (int left = 4; left >= 0; --left) {
        const Answer a = start(0);
        EXPECT_EQ(a.body["ret"].asInt(), 30);
        EXPECT_GT(a.body["userInfo"]["fightID"].asInt(), 0);
        EXPECT_EQ(a.body["userInfo"]["tili"].asInt(), left);
        server.advance(10);
    }
    // The sixth start finds no stamina: it opens no fight and reports 0 as the fight id.
    Answer a = start(0);
    EXPECT_EQ(a.body["ret"].asInt(), 31);
    EXPECT_EQ(a.body["userInfo"]["fightID"].asInt(), 0);

    a = server.get("get_tili_info", {{"utoken", token}});
    EXPECT_EQ(a.body["ret"].asInt(), 32);
    EXPECT_EQ(a.body["userInfo"]["tili"].asInt(), 0);
    EXPECT_EQ(a.body["userInfo"]["remain"].asInt(), 550);  // countdown from the first point

    server.advance(550);
    a = server.get("get_tili_info", {{"utoken", token}});
    EXPECT_EQ(a.body["userInfo"]["tili"].asInt(), 1);
    EXPECT_EQ(a.body["userInfo"]["remain"].asInt(), 600);
    server.advance(599);
    a = server.get("get_tili_info", {{"utoken", token}});
    EXPECT_EQ(a.body["userInfo"]["tili"].asInt(), 1);
    EXPECT_EQ(a.body["userInfo"]["remain"].asInt(), 1);
    // The 599 seconds already waited and these 2400 make 2999, worth four whole points. Stamina
    // goes from 1 to exactly five, and at five the countdown shows 0.
    server.advance(4 * 600);
    a = server.get("get_tili_info", {{"utoken", token}});
    EXPECT_EQ(a.body["userInfo"]["tili"].asInt(), 5);
    EXPECT_EQ(a.body["userInfo"]["remain"].asInt(), 0);
}

TEST_F(RunApi, RunStartRefusesAChoiceThatIsNotOwned) {
    const Answer a =
        server.get("game_start",
                   {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "3"}, {"utoken", token}});
    EXPECT_EQ(a.body["ret"].asInt(), 33);
    // The choice is refused before any stamina is taken, so all five points are still there.
    EXPECT_EQ(a.body["userInfo"]["tili"].asInt(), 5);
}

TEST_F(RunApi, SettlementCreditsOnceAndAResendReplaysTheReply) {
    // The items reported at settlement are paid for in gems, so the player needs some first. Two
    // of the first and one of each other kind cost 50 in all.
    setPlayer(server.db(), uid, {{"gems", 100}});
    const int fight = start().body["userInfo"]["fightID"].asInt();
    const Answer first = server.get("game_over", over(fight, 130, 1560, 2, 1, 1));
    ASSERT_EQ(first.body["ret"].asInt(), 26);
    EXPECT_EQ(first.body["userInfo"]["ugold"].asInt(), 130);
    EXPECT_EQ(first.body["userInfo"]["diamond"].asInt(), 100 - 10 - 20 - 20);
    EXPECT_EQ(first.body["userInfo"]["normal_max_record"].asInt(), 1560);
    EXPECT_EQ(first.body["userInfo"]["max_range"].asInt(), 5230);
    EXPECT_EQ(first.body["taskFinishID"].asInt(), 0);

    // A client that missed the reply may send the same request again. It must get the identical
    // text, and the balances must stay at 130 and 50; settling twice would give 260 and 0.
    const Answer resend = server.get("game_over", over(fight, 130, 1560, 2, 1, 1));
    EXPECT_EQ(resend.raw, first.raw);
    EXPECT_EQ(playerValue(server.db(), uid, "gold"), 130);
    EXPECT_EQ(playerValue(server.db(), uid, "gems"), 50);
    // A lower score later does not lower the best.
    const int next = start().body["userInfo"]["fightID"].asInt();
    EXPECT_EQ(server.get("game_over", over(next, 0, 10, 0, 0, 0, 1))
                  .body["userInfo"]["normal_max_record"]
                  .asInt(),
              1560);
}

TEST_F(RunApi, SettlementRefusesForeignUnknownAndAbandonedFights) {
    const std::string other = server.login("dev-other");
    const int theirs =
        server
            .get("game_start",
                 {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", other}})
            .body["userInfo"]["fightID"]
            .asInt();
    // The id is kept because the fight stops being acceptable as soon as the next start() opens
    // another one.
    const int abandoned = start().body["userInfo"]["fightID"].asInt();
    start();  // a new run abandons the earlier one
    // 0 and -3 are well-formed numbers, so they get an ordinary reply with code 27, like an
    // unknown fight, and not status 400. Gold at 0 shows that the claimed 5000 was not credited.
    for (int fight : {theirs, abandoned, 999999, 0, -3}) {
        const Answer a = server.get("game_over", over(fight, 5000, 100));
        EXPECT_EQ(a.status, 200) << fight;
        EXPECT_EQ(a.body["ret"].asInt(), 27) << fight;
        EXPECT_EQ(a.body["userInfo"]["ugold"].asInt(), 0) << fight;
    }
}

TEST_F(RunApi, SettlementRefusesNegativeAndOversizedNumbers) {
    const int fight = start().body["userInfo"]["fightID"].asInt();
    // Each round spoils one value: two negative amounts, one number just above the 32-bit maximum
    // and one in exponent form, which is not a plain decimal.
    for (auto [key, value] : std::map<std::string, std::string>{{"gold", "-100"},
                                                                {"record", "2147483648"},
                                                                {"item2_count", "-1"},
                                                                {"maxRange", "1e9"}}) {
        // A fresh valid set each round makes the replaced value the only reason for the refusal.
        auto params = over(fight, 100, 100);
        params[key] = value;
        EXPECT_EQ(server.get("game_over", params).status, 400) << key;
    }
    // Nothing was applied, and the fight can still be settled.
    EXPECT_EQ(server.get("game_over", over(fight, 100, 100)).body["ret"].asInt(), 26);
    EXPECT_EQ(playerValue(server.db(), uid, "gold"), 100);
}

TEST_F(RunApi, CreditsAreCappedSoTheClientCannotOverflow) {
    // Ten below the cap, a credit of 130 would overshoot by 120; that surplus is dropped.
    setPlayer(server.db(), uid, {{"gold", rules::kBalanceCap - 10}});
    const int fight = start().body["userInfo"]["fightID"].asInt();
    const Answer a = server.get("game_over", over(fight, 130, 1));
    EXPECT_EQ(a.body["userInfo"]["ugold"].asInt(), rules::kBalanceCap);
}

TEST_F(RunApi, ResultsTheRunCannotHaveProducedInItsTimeAreRefusedAndLogged) {
    struct Case {
        int64_t seconds;
        int64_t distance, score, gold;
        bool accepted;
    };
    // The bounds hold for the best run the game allows, one second of clock slack included.
    const auto most = [](int64_t s) { return rules::runBudget(s); };
    // The seven cases start seven runs within 147 seconds, too short for a point to come back, so
    // the usual five would not be enough.
    setPlayer(server.db(), uid, {{"tili", 100}});
    // The cases sit on both sides of each limit. With 0 seconds played, the one second of slack
    // still allows a distance of 600 but not 601; after 9 seconds the exact maximum passes, while
    // one more point of score or gold is refused.
    for (const Case c : {
             Case{0, 2147483647, 2147483647, 2147483647, false}, Case{0, 600, 9000, 100, true},
             Case{0, 601, 0, 0, false},
             Case{9, most(9).distance, most(9).score, most(9).gold, true},
             Case{9, 0, most(9).score + 1, 0, false}, Case{9, 0, 0, most(9).gold + 1, false},
             Case{120, 12000, 40900, 700, true},  // a long honest run
         }) {
        const int fight = start(c.seconds).body["userInfo"]["fightID"].asInt();
        const int64_t goldBefore = playerValue(server.db(), uid, "gold");
        // The capture covers just this one request, so the log text checked below belongs to it.
        // It has to be fetched before the next round, since only one stderr capture can be active
        // at a time.
        testing::internal::CaptureStderr();
        const Answer a =
            server.get("game_over", over(fight, static_cast<int>(c.gold), static_cast<int>(c.score),
                                         0, 0, 0, static_cast<int>(c.distance)));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(a.body["ret"].asInt(), c.accepted ? 26 : 27) << c.seconds << " " << c.distance;
        if (c.accepted)
            continue;
        EXPECT_EQ(playerValue(server.db(), uid, "gold"), goldBefore);
        EXPECT_EQ(fightValue(fight, "state"), 0);  // still open: nothing was settled
        EXPECT_NE(log.find("uid " + std::to_string(uid)), std::string::npos) << log;
        EXPECT_NE(log.find("distance " + std::to_string(c.distance)), std::string::npos) << log;
        // The log line names the player by uid; the session token must not appear in it.
        EXPECT_EQ(log.find(token), std::string::npos) << log;
    }
    // The best stays at the score of the 9-second run at its limit; the later 40900 does not
    // replace it.
    EXPECT_EQ(playerValue(server.db(), uid, "normal_max_record"), most(9).score);
}

TEST_F(RunApi, ItemsAreUsedOnlyDuringARunAndOnlyWhenOwned) {
    setPlayer(server.db(), uid, {{"prop12", 1}, {"prop13", 2}, {"prop14", 0}});
    // Item 11 is owned, so the missing run alone causes this refusal. Both pieces can still be
    // used below, which shows that a refused use takes nothing.
    Answer a = server.get("use_items", {{"item_id", "11"}, {"utoken", token}});
    EXPECT_EQ(a.body["ret"].asInt(), 78);  // no run open
    EXPECT_EQ(a.body["useItemsID"].asInt(), 11);
    start();
    struct Case {
        const char* id;
        int ret;
    };
    // The order matters, because each accepted use lowers the stock. Item 10 draws on prop12 and
    // works once, item 11 draws on prop13 and works twice, and item 12 has none in stock. Ids 13
    // and 9 are refused as well.
    for (const Case c : {Case{"10", 77}, Case{"10", 78}, Case{"11", 77}, Case{"11", 77},
                         Case{"11", 78}, Case{"12", 78}, Case{"13", 78}, Case{"9", 78}}) {
        a = server.get("use_items", {{"item_id", c.id}, {"utoken", token}});
        EXPECT_EQ(a.body["ret"].asInt(), c.ret) << c.id;
        EXPECT_EQ(a.body["useItemsID"].asString(), c.id);
        EXPECT_EQ(a.body["userInfo"]["useItemsID"].asString(), c.id);
    }
    EXPECT_EQ(playerValue(server.db(), uid, "prop12"), 0);
    EXPECT_EQ(playerValue(server.db(), uid, "prop13"), 0);
}

TEST_F(RunApi, BossChargeIsDrawnPerRunAndPaidOnce) {
    Answer a = server.get("boss_over_charge_generate", {{"utoken", token}});
    EXPECT_EQ(a.body["get_charge"].asInt(), 0);  // no run open
    EXPECT_NE(server.get("boss_over", {{"utoken", token}}).body["ret"].asInt(), 84);

    start(3600);  // a long run has met bosses enough for every draw below
    std::set<int> seen;
    int64_t lastCharge = 0;
    // The draws vary, so the test fixes only the possible values and asks for at least three
    // different ones among 200.
    for (int i = 0; i < 200; ++i) {
        lastCharge =
            server.get("boss_over_charge_generate", {{"utoken", token}}).body["get_charge"].asInt();
        seen.insert(static_cast<int>(lastCharge));
    }
    for (int c : seen)
        EXPECT_TRUE(c == 0 || c == 1 || c == 2 || c == 5) << c;
    EXPECT_GT(seen.size(), 2u);
    // The last draw may have been 0, which leaves nothing to pay, so drawing goes on until a
    // charge is pending.
    while (lastCharge == 0) {
        lastCharge =
            server.get("boss_over_charge_generate", {{"utoken", token}}).body["get_charge"].asInt();
    }
    a = server.get("boss_over", {{"utoken", token}});
    EXPECT_EQ(a.body["ret"].asInt(), 84);
    EXPECT_EQ(a.body["userInfo"]["ucharge"].asInt(), lastCharge);  // the latest draw counts
    // Paying clears the pending charge, so a second cash-in without a new draw gets code 85.
    EXPECT_EQ(server.get("boss_over", {{"utoken", token}}).body["ret"].asInt(), 85);
}

TEST_F(RunApi, BossDrawsAreLimitedToTheBodiesTheRunCanHaveMet) {
    const int fight = start(0).body["userInfo"]["fightID"].asInt();
    // Draws and cashes in by turns without looking at the replies, so that the limit has to come
    // from the server.
    const auto farm = [&](int times) {
        for (int i = 0; i < times; ++i) {
            server.get("boss_over_charge_generate", {{"utoken", token}});
            server.get("boss_over", {{"utoken", token}});
        }
    };
    // At 0 seconds the slack allows a distance of 600, short of the first boss at 1700. Refused
    // draws are not counted either, so boss_draws stays at 0.
    farm(20);  // no boss can have come yet
    EXPECT_EQ(fightValue(fight, "boss_draws"), 0);
    EXPECT_EQ(playerValue(server.db(), uid, "points"), 0);

    // Five seconds in (six with the clock's slack): 3600 of distance at most, so the guide's
    // boss at 1700 and the one at 3000, each with two bodies.
    server.advance(5);
    // Forty tries far exceed the four bodies, so the count must stop at four. What was paid
    // depends on the values drawn and is only bounded: four draws of at most 5 give no more than
    // 20 points.
    farm(40);
    EXPECT_EQ(fightValue(fight, "boss_draws"), 4);
    EXPECT_LE(fightValue(fight, "boss_paid"), 4);
    EXPECT_LE(playerValue(server.db(), uid, "points"), 4 * 5);

    // Each draw is paid once: a pending charge survives refused draws and goes with one cash-in.
    setPlayer(server.db(), uid, {{"points", 0}});
    // All four draws are used up by now, so the pending charge is written straight into the row.
    // The refused draw that follows returns 0 but must not overwrite the 5.
    auto st = server.db().prepare("UPDATE fights SET boss_charge = 5 WHERE id = ?");
    st.bind(1, fight).run();
    EXPECT_EQ(
        server.get("boss_over_charge_generate", {{"utoken", token}}).body["get_charge"].asInt(), 0);
    EXPECT_EQ(server.get("boss_over", {{"utoken", token}}).body["ret"].asInt(), 84);
    EXPECT_EQ(server.get("boss_over", {{"utoken", token}}).body["ret"].asInt(), 85);
    // 10 here would mean that the same charge was paid twice.
    EXPECT_EQ(playerValue(server.db(), uid, "points"), 5);
}

TEST_F(RunApi, TaskProgressIsReportedAndCompletionPaysFiveHundred) {
    Answer t = server.get("task_running", {{"utoken", token}});
    EXPECT_EQ(t.body["ret"].asInt(), 69);
    EXPECT_EQ(t.body["userInfo"]["running_task_id"].asInt(), 1);
    for (const char* k : {"gold_count", "jjc_pk_count", "record_count", "game_count"}) {
        EXPECT_TRUE(t.body["userInfo"][k].isInt()) << k;
    }
    // 700 gold stays below the 1000 that the first task needs, so it shows up as progress only.
    int fight = start().body["userInfo"]["fightID"].asInt();
    server.get("game_over", over(fight, 700, 10));
    EXPECT_EQ(
        server.get("task_running", {{"utoken", token}}).body["userInfo"]["gold_count"].asInt(),
        700);
    // The count carries over between runs: 300 more makes 1000 and completes the task in this
    // settlement.
    fight = start().body["userInfo"]["fightID"].asInt();
    const Answer a = server.get("game_over", over(fight, 300, 10));
    EXPECT_EQ(a.body["taskFinishID"].asInt(), 1);
    // The same reply already holds the gold of both runs and the reward on top.
    EXPECT_EQ(a.body["userInfo"]["ugold"].asInt(), 1000 + 500);
    t = server.get("task_running", {{"utoken", token}});
    EXPECT_EQ(t.body["userInfo"]["running_task_id"].asInt(), 2);
    // The next task starts from zero; the gold collected for the first one is not carried into it.
    EXPECT_EQ(t.body["userInfo"]["gold_count"].asInt(), 0);
}

}  // namespace
}  // namespace skyserver::test
