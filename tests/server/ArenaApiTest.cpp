// Ranking, matches, their settlement, the three-day reward, the lottery and the exchange.

#include <gtest/gtest.h>

#include <set>

#include "GameRules.h"
#include "PlayerRules.h"
#include "ServerHarness.h"

namespace skyserver::test {
namespace {

// Drives a server's arena requests as one logged-in player and checks the replies against the
// stored columns. A match takes two steps: begin opens it and moves the clock, then end reports it
// with the fight id and opponent taken from the opening reply. Tests set balances, records and
// stamina straight in the database with setPlayer and read them back with playerValue, so a case
// need not be played up to. The weekly offers are also checked without a server, as a plain
// function of time.
class ArenaApi : public ::testing::Test {
protected:
    // gtest builds the fixture anew for each test, so each starts with a new server and a fresh
    // player. The fixed seed 11 makes the draws repeat from run to run.
    ArenaApi() : server(ServerOptions{false, 11, false}) {
        token = server.login("dev-arena");
        uid = server.uidOf(token);
    }
    /// Opens a match and lets `playSeconds` of the server's clock pass in it.
    Answer begin(int64_t playSeconds = 60) {
        // The reply is taken before the clock moves, so it shows the state at the opening. The
        // clock moves even when the match was refused.
        const Answer a = server.get(
            "jjc_pk_begin",
            {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", token}});
        server.advance(playSeconds);
        return a;
    }
    // Sends the settlement of a match. A negative rival stands for the opponent named in the
    // opening reply; a test passes another uid to name a wrong one, or when the fight was opened
    // by game_start and has no opponent.
    Answer end(const Answer& started, int kind, int record, int gold = 0, int i0 = 0,
               int rival = -1) {
        const int fight = started.body["userInfo"]["fightID"].asInt();
        if (rival < 0)
            rival = started.body["pickUpUserInfo"]["uid"].asInt();
        return server.get("jjc_pk_end", {{"entryTypeID", std::to_string(kind)},
                                         {"fightID", std::to_string(fight)},
                                         {"gold", std::to_string(gold)},
                                         {"item0_count", std::to_string(i0)},
                                         {"item1_count", "0"},
                                         {"item2_count", "0"},
                                         {"maxRange", "900"},
                                         {"pk_player_uid", std::to_string(rival)},
                                         {"record", std::to_string(record)},
                                         {"utoken", token}});
    }
    ServerHarness server;
    std::string token;
    int64_t uid = 0;
};

TEST_F(ArenaApi, RankingListsBotsBestFirstWithoutSecrets) {
    const Answer a = server.get("jjc", {{"utoken", token}});
    const Json::Value& list = a.body["worldRankMap"];
    // The player has no arena result yet and is left out, so the list is exactly as long as the
    // bot table.
    ASSERT_EQ(list.size(), rules::kBots.size());
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        // Ranks count from 1 while the list index counts from 0.
        EXPECT_EQ(list[i]["rank"].asInt(), static_cast<int>(i) + 1);
        if (i > 0) {
            // Neighbours may be equal, since two entries can share a record.
            EXPECT_GE(list[i - 1]["jjc_max_record"].asInt(), list[i]["jjc_max_record"].asInt());
        }
        for (const char* k :
             {"uid", "jjc_max_record", "cur_role", "cur_role_level", "cur_pet", "cur_airship"}) {
            // The type is checked as well as the presence: a number sent as text would fail here.
            EXPECT_TRUE(list[i][k].isInt()) << k;
        }
        EXPECT_GE(list[i]["cur_role"].asInt(), 1);
        EXPECT_GE(list[i]["cur_role_level"].asInt(), 1);
        EXPECT_FALSE(list[i].isMember("utoken"));
    }
    const Json::Value& u = a.body["userInfo"];
    // Rank 0 means not ranked, which is the state before the first settled match. The player's own
    // token is sent back here, unlike in the list entries above.
    EXPECT_EQ(u["rank"].asInt(), 0);
    EXPECT_EQ(u["utoken"].asString(), token);
    for (const char* k : {"score_3day", "score_3day_remain", "pk_win_count", "pk_lost_count",
                          "pk_draw_count", "jjc_max_record", "score"}) {
        EXPECT_TRUE(u[k].isInt()) << k;
    }
}

TEST_F(ArenaApi, MatchesAreSettledAsWinDrawOrLossAgainstTheRivalsRecord) {
    // Enough of each currency for the three matches below, which are entered with gold, gems and
    // points in turn.
    setPlayer(server.db(), uid, {{"gold", 10000}, {"gems", 1000}, {"points", 100}});
    // Win with kind 1: pay 500 gold, win 1500 gold and 5 score.
    Answer started = begin();
    ASSERT_EQ(started.body["ret"].asInt(), 109);
    const Json::Value& rival = started.body["pickUpUserInfo"];
    for (const char* k : {"uid", "jjc_max_record", "cur_role", "cur_pet", "cur_role_level"}) {
        EXPECT_TRUE(rival[k].isInt()) << k;
    }
    EXPECT_FALSE(rival["id"].asString().empty());
    // Opening a match takes one stamina, from 5 to 4.
    EXPECT_EQ(started.body["userInfo"]["tili"].asInt(), 4);
    // The result follows from comparing records: one more than this is the narrowest win, the same
    // is a draw, and less is a loss.
    const int rivalRecord = rival["jjc_max_record"].asInt();
    Answer a = end(started, 1, rivalRecord + 1, 120);
    ASSERT_EQ(a.body["ret"].asInt(), 17);
    const Json::Value& u = a.body["userInfo"];
    EXPECT_EQ(u["pk_win_count"].asInt(), 1);
    EXPECT_EQ(u["pk_lost_count"].asInt(), 0);
    EXPECT_EQ(u["score"].asInt(), 5);
    // The client adds the run's coins itself: the reply shows the balance before them.
    EXPECT_EQ(u["ugold"].asInt(), 10000 - 500 + 1500);
    // The stored balance includes the run's 120 coins: 11120 here against 11000 in the reply.
    EXPECT_EQ(playerValue(server.db(), uid, "gold"), 10000 - 500 + 1500 + 120);
    // The winning record becomes the player's best, which also gives the player a rank.
    EXPECT_EQ(u["jjc_max_record"].asInt(), rivalRecord + 1);
    EXPECT_GT(u["rank"].asInt(), 0);
    EXPECT_EQ(a.body["taskFinishID"].asInt(), 0);
    // A resend replays the same settlement.
    EXPECT_EQ(end(started, 1, rivalRecord + 1, 120).raw, a.raw);
    // Still one win after the resend, so the repeated request was answered without being settled
    // again.
    EXPECT_EQ(playerValue(server.db(), uid, "pk_win"), 1);

    // Draw with kind 6: the 200 gems come back; weapon boosts still cost 5 each.
    started = begin();
    // An equal record makes the draw, and the 2 is the count of boosts: 1000 - 200 + 200 - 2 * 5 =
    // 990 gems.
    a = end(started, 6, started.body["pickUpUserInfo"]["jjc_max_record"].asInt(), 0, 2);
    EXPECT_EQ(a.body["userInfo"]["pk_draw_count"].asInt(), 1);
    EXPECT_EQ(a.body["userInfo"]["diamond"].asInt(), 1000 - 10);
    // A draw adds no score; the 5 are from the win.
    EXPECT_EQ(a.body["userInfo"]["score"].asInt(), 5);

    // Loss with kind 3: the 10 points are gone.
    started = begin();
    // Record 0 is below the opponent's, so the entry is lost: 100 - 10 leaves 90 points.
    a = end(started, 3, 0);
    EXPECT_EQ(a.body["userInfo"]["pk_lost_count"].asInt(), 1);
    EXPECT_EQ(a.body["userInfo"]["ucharge"].asInt(), 90);
    // The win, the draw and the loss make 3. The resent settlement is not counted, or this would
    // be 4.
    EXPECT_EQ(
        server.get("task_running", {{"utoken", token}}).body["userInfo"]["jjc_pk_count"].asInt(),
        3);
}

TEST_F(ArenaApi, RefusedSettlementsStillCarryTheFullSnapshot) {
    // The 777 gold would cover the 500 that entry kind 1 costs, so the refusals below are not
    // about the balance.
    setPlayer(server.db(), uid, {{"gold", 777}, {"gems", 55}, {"points", 9}});
    const Answer started = begin();
    const int rival = started.body["pickUpUserInfo"]["uid"].asInt();
    // The order of the three openings matters: the ordinary fight and then the new match come
    // after the first match, which leaves that one abandoned.
    const Answer normal =
        server.get("game_start",
                   {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", token}});
    const Answer restarted = begin();
    // The ordinary fight's reply names no opponent, so the first match's is passed in. Kind 7 is
    // one past the last of the six entry kinds.
    for (const Answer& a : {end(restarted, 1, 10, 0, 0, rival + 1000),  // wrong opponent
                            end(started, 1, 10),                        // abandoned
                            end(normal, 1, 10, 0, 0, rival),            // not an arena fight
                            end(restarted, 7, 10)}) {                   // unknown entry kind
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.body["ret"].asInt(), 18);
        EXPECT_EQ(a.body["taskFinishID"].asInt(), 0);
        const Json::Value& u = a.body["userInfo"];
        // The three balances are still those set at the start: a refusal takes no entry cost.
        EXPECT_EQ(u["ugold"].asInt(), 777);
        EXPECT_EQ(u["diamond"].asInt(), 55);
        EXPECT_EQ(u["ucharge"].asInt(), 9);
        for (const char* k : {"uid", "id", "rank", "jjc_max_record", "score", "pk_lost_count",
                              "pk_win_count", "pk_draw_count"}) {
            EXPECT_TRUE(u.isMember(k)) << k;
        }
    }
}

TEST_F(ArenaApi, AnEntryThePlayerCannotPayIsRefusedAndChangesNothing) {
    // The game lets a card be chosen when the balance is at least its cost; so does the server.
    setPlayer(server.db(), uid, {{"tili", 100}});
    // Pairs an entry kind with the player column its cost is taken from, so one loop can check the
    // six kinds.
    struct Case {
        int kind;
        const char* column;
    };
    for (const Case c : {Case{1, "gold"}, Case{2, "gold"}, Case{3, "points"}, Case{4, "points"},
                         Case{5, "gems"}, Case{6, "gems"}}) {
        // Kinds count from 1 and the table from 0: kind 3 is at index 2.
        const auto& entry = rules::kArenaEntries[static_cast<size_t>(c.kind - 1)];
        // With the other currencies at 0, nothing else could pay for the entry, and the balance at
        // the end shows the reward alone.
        setPlayer(server.db(), uid, {{"gold", 0}, {"gems", 0}, {"points", 0}});
        // One short of the cost: 499 gold for kind 1.
        setPlayer(server.db(), uid, {{c.column, entry.cost - 1}});
        const Answer started = begin();
        const int rivalRecord = started.body["pickUpUserInfo"]["jjc_max_record"].asInt();
        // The record would win, so the refusal can come only from the balance.
        Answer a = end(started, c.kind, rivalRecord + 1);
        EXPECT_EQ(a.body["ret"].asInt(), 18) << c.kind;
        EXPECT_EQ(playerValue(server.db(), uid, c.column), entry.cost - 1) << c.kind;
        EXPECT_EQ(playerValue(server.db(), uid, "pk_win"), 0) << c.kind;
        EXPECT_EQ(playerValue(server.db(), uid, "score"), 0) << c.kind;
        EXPECT_EQ(playerValue(server.db(), uid, "jjc_total"), 0) << c.kind;

        // With exactly the cost the same match is paid for and settled.
        setPlayer(server.db(), uid, {{c.column, entry.cost}});
        // Settles the same fight again. The refusal must have left the match open, or this second
        // attempt would fail too.
        a = end(started, c.kind, rivalRecord + 1);
        EXPECT_EQ(a.body["ret"].asInt(), 17) << c.kind;
        EXPECT_EQ(a.body["userInfo"]["pk_win_count"].asInt(), 1) << c.kind;
        // The exact cost empties the column, so it ends at the reward if that is paid in the same
        // currency and at 0 if not. Kind 1: 500 - 500 + 1500 = 1500.
        const int64_t reward = entry.rewardCurrency == entry.costCurrency ? entry.reward : 0;
        EXPECT_EQ(playerValue(server.db(), uid, c.column), reward) << c.kind;
        // Clears the win before the next kind, whose refusal is checked against counters of 0.
        setPlayer(server.db(), uid,
                  {{"pk_win", 0}, {"score", 0}, {"jjc_total", 0}, {"jjc_max_record", 0}});
    }
}

TEST_F(ArenaApi, ARecordTheMatchCannotHaveScoredIsRefused) {
    setPlayer(server.db(), uid, {{"gold", 10000}});
    // One second of play keeps the ceiling on the record low.
    const Answer started = begin(1);
    // The ceiling is worked out for the same one second that begin let pass; the two numbers must
    // stay equal.
    const auto most = rules::runBudget(1);
    // The largest 32-bit int, and the first value above the ceiling.
    for (int record : {2147483647, static_cast<int>(most.score) + 1}) {
        const Answer a = end(started, 1, record);
        EXPECT_EQ(a.body["ret"].asInt(), 18) << record;
        // A refused record must not reach the player's best or the ranking.
        EXPECT_EQ(a.body["userInfo"]["jjc_max_record"].asInt(), 0);
        EXPECT_EQ(a.body["userInfo"]["rank"].asInt(), 0);
    }
    // Neither refusal took the 500 gold entry cost.
    EXPECT_EQ(playerValue(server.db(), uid, "gold"), 10000);
    // What the best honest match can score in its time is settled.
    const Answer a = end(started, 1, static_cast<int>(most.score));
    // The ceiling itself is allowed, and the match was still open after two refusals. This code
    // comes with wins, draws and losses alike, so the opponent's record does not matter here.
    EXPECT_EQ(a.body["ret"].asInt(), 17);
    EXPECT_EQ(a.body["userInfo"]["jjc_max_record"].asInt(), most.score);
}

TEST_F(ArenaApi, ThreeDayRewardIsDueAfterThePeriodAndClaimedOnce) {
    setPlayer(server.db(), uid, {{"gold", 10000}});
    Answer started = begin();
    end(started, 2, started.body["pickUpUserInfo"]["jjc_max_record"].asInt() + 1);  // +30 score
    Answer lobby = server.get("jjc", {{"utoken", token}});
    EXPECT_EQ(lobby.body["userInfo"]["score_3day"].asInt(), 30);
    // The wait is read from the reply, so the test does not depend on where in the period the
    // server's clock starts.
    const int remain = lobby.body["userInfo"]["score_3day_remain"].asInt();
    EXPECT_GT(remain, 0);
    Answer claim = server.get("jjc_get3DayReward", {{"utoken", token}});
    // A claim before the period ends is refused and leaves the score at 30.
    EXPECT_EQ(claim.body["ret"].asInt(), 19);
    EXPECT_EQ(claim.body["userInfo"]["score"].asInt(), 30);

    // Moves exactly to the end of the period, where the reward must already be due.
    server.advance(remain);
    lobby = server.get("jjc", {{"utoken", token}});
    EXPECT_EQ(lobby.body["userInfo"]["score_3day_remain"].asInt(), 0);
    // The lobby already shows the new period, with nothing scored in it, while the 30 of the ended
    // one still decide the reward claimed next.
    EXPECT_EQ(lobby.body["userInfo"]["score_3day"].asInt(), 0);
    claim = server.get("jjc_get3DayReward", {{"utoken", token}});
    EXPECT_EQ(claim.body["ret"].asInt(), 20);
    EXPECT_EQ(claim.body["userInfo"]["score"].asInt(), 30 + 10);  // tier for 1..99
    // The same tier also pays 5 points and 10 gems to a player who had none of either.
    EXPECT_EQ(claim.body["userInfo"]["ucharge"].asInt(), 5);
    EXPECT_EQ(claim.body["userInfo"]["diamond"].asInt(), 10);
    EXPECT_GT(claim.body["userInfo"]["score_3day_remain"].asInt(), 0);
    // The claim above used up the ended period, so a repeat gets the same refusal as an early one.
    EXPECT_EQ(server.get("jjc_get3DayReward", {{"utoken", token}}).body["ret"].asInt(), 19);
}

TEST_F(ArenaApi, LotteryDrawsOnlyFromThePrizeTable) {
    // One below the price of 688: the draw is refused and the score stays.
    setPlayer(server.db(), uid, {{"score", 687}});
    Answer a = server.get("score_lottery", {{"utoken", token}});
    EXPECT_EQ(a.body["ret"].asInt(), 36);
    EXPECT_EQ(a.body["userInfo"]["score"].asInt(), 687);

    constexpr int kDraws = 300;
    // Exactly enough for 300 draws, 206400, so the last one leaves 0.
    setPlayer(server.db(), uid, {{"score", 688 * kDraws}});
    std::map<int, int> count;
    std::set<int> ownedBefore;
    for (int i = 0; i < kDraws; ++i) {
        // The items are read before each draw, because what the player owns changes as prizes come
        // in.
        const Json::Value before = server.get("config_info", {{"utoken", token}}).body["userItems"];
        a = server.get("score_lottery", {{"utoken", token}});
        ASSERT_EQ(a.body["ret"].asInt(), 35);
        const int prize = a.body["item_id"].asInt();
        ++count[prize];
        // Draw i leaves the price of the remaining ones: after the first, 688 * 299 = 205712.
        EXPECT_EQ(a.body["userInfo"]["score"].asInt(), 688 * (kDraws - i - 1));
        // Looked up by id rather than by position, so the table's order does not matter.
        const auto it = std::find_if(rules::kLotteryPrizes.begin(), rules::kLotteryPrizes.end(),
                                     [&](const rules::LotteryPrize& p) { return p.id == prize; });
        ASSERT_NE(it, rules::kLotteryPrizes.end()) << prize;
        const Json::Value& after = a.body["userInfo"];
        // The gold and charge fields are 0 unless the prize is of that kind.
        EXPECT_EQ(a.body["gold"].asInt(), it->kind == rules::PrizeKind::Gold ? it->amount : 0);
        EXPECT_EQ(a.body["charge"].asInt(), it->kind == rules::PrizeKind::Points ? it->amount : 0);
        // A negative prop marks a prize that adds to no item column.
        if (it->prop >= 0) {
            const std::string key = "prop" + std::to_string(it->prop);
            // Items pile up, so the count rises by one. Actors and pets are owned once: the column
            // must go from 0 to 1.
            if (it->kind == rules::PrizeKind::Item) {
                EXPECT_EQ(after[key].asInt(), before[key].asInt() + 1) << prize;
            } else {
                EXPECT_EQ(before[key].asInt(), 0) << "drew an owned actor or pet " << prize;
                EXPECT_EQ(after[key].asInt(), 1) << prize;
            }
        }
    }
    EXPECT_EQ(count.count(11), 0u);
    // Has to stand before the sum below, where count[...] adds an entry for a missing prize and
    // would raise the size.
    EXPECT_GE(count.size(), 8u);
    // Items and small prizes are the common ones.
    EXPECT_GT(count[12] + count[13] + count[7] + count[8] + count[9] + count[10], kDraws / 2);
}

TEST_F(ArenaApi, ExchangeOffersOnlyThisWeeksPositions) {
    // The test never moves the clock, so the offers worked out for the start time are those the
    // server uses throughout.
    const auto offers = PlayerRules::weeklyOffers(ServerHarness::kStartTime);
    // Finds the lowest position not on offer: with 1, 2 and 6 offered it stops at 3.
    int notOffered = 1;
    while (std::find(offers.begin(), offers.end(), notOffered) != offers.end())
        ++notOffered;
    setPlayer(server.db(), uid, {{"score", 100000}});
    auto exchange = [&](int position) {
        return server.get("score_exchange_items",
                          {{"item_id", std::to_string(position)}, {"utoken", token}});
    };
    EXPECT_EQ(exchange(notOffered).body["ret"].asInt(), 41);
    EXPECT_EQ(exchange(4).body["ret"].asInt(), 41);  // airships are never offered
    // Positions start at 1, so 0 must be refused before it can be used as an index.
    EXPECT_EQ(exchange(0).body["ret"].asInt(), 41);
    for (int position : offers) {
        const auto& offer = rules::kExchange[static_cast<size_t>(position - 1)];
        const std::string key = "prop" + std::to_string(offer.prop);
        // One short of the price, and the item cleared so that owning it already cannot be the
        // reason for the refusal.
        setPlayer(server.db(), uid, {{"score", offer.price - 1}, {key, 0}});
        EXPECT_EQ(exchange(position).body["ret"].asInt(), 39) << position;
        setPlayer(server.db(), uid, {{"score", offer.price}});
        const Answer a = exchange(position);
        EXPECT_EQ(a.body["ret"].asInt(), 40) << position;
        // The exact price is enough and leaves a score of 0.
        EXPECT_EQ(a.body["userInfo"]["score"].asInt(), 0);
        EXPECT_EQ(a.body["userInfo"][key].asInt(), 1) << position;
        setPlayer(server.db(), uid, {{"score", offer.price}});
        // The score is filled up again, so what decides is the item: one that is owned once is
        // refused the second time, the others are sold again.
        EXPECT_EQ(exchange(position).body["ret"].asInt(), offer.owned ? 43 : 40) << position;
    }
}

TEST(WeeklyOffers, NeverAnAirshipAndAlwaysThreeDifferentShownPositions) {
    // Ten years of weeks: the client shows and credits only actors, pets and pre-run items.
    for (int64_t week = 0; week < 520; ++week) {
        // Weeks are counted from time 0, and this is the first second of each.
        const auto offers = PlayerRules::weeklyOffers(week * rules::kWeekSeconds);
        const std::set<int> distinct(offers.begin(), offers.end());
        // The set drops repeats, so three entries mean three different positions.
        EXPECT_EQ(distinct.size(), 3u) << week;
        for (int position : offers) {
            // From 1 to 10 without 4 and 5, which leaves eight positions to choose from.
            EXPECT_GE(position, 1) << week;
            EXPECT_LE(position, 10) << week;
            EXPECT_NE(position, 4) << week;
            EXPECT_NE(position, 5) << week;
        }
    }
}

TEST_F(ArenaApi, OpponentsAreOtherPlayersWithAResultAndTheBots) {
    // With the bots gone, the opponents are just the players this test adds.
    server.db().exec("DELETE FROM players WHERE is_bot = 1");
    Answer a = begin();
    EXPECT_EQ(a.body["ret"].asInt(), 110);  // nobody to play against
    // A match that finds nobody takes no stamina.
    EXPECT_EQ(a.body["userInfo"]["tili"].asInt(), 5);
    // Accepts a reply without a fight id as well as one with 0.
    EXPECT_EQ(a.body["userInfo"].get("fightID", 0).asInt(), 0);

    const std::string rookie = server.login("dev-rookie");  // no arena result yet
    const std::string veteran = server.login("dev-veteran");
    const int64_t veteranUid = server.uidOf(veteran);
    // The settled matches in jjc_total are what make this player an opponent; the rookie has none.
    setPlayer(server.db(), veteranUid, {{"jjc_total", 3}, {"jjc_max_record", 2500}});
    // The veteran is the sole candidate, so the result does not depend on the draw.
    a = begin();
    ASSERT_EQ(a.body["ret"].asInt(), 109);
    EXPECT_EQ(a.body["pickUpUserInfo"]["uid"].asInt(), veteranUid);
    EXPECT_EQ(a.body["pickUpUserInfo"]["jjc_max_record"].asInt(), 2500);
    EXPECT_EQ(a.body["pickUpUserInfo"]["id"].asString(), "pilot" + std::to_string(veteranUid));
    // The ranking holds only players with a result.
    const Json::Value list = server.get("jjc", {{"utoken", rookie}}).body["worldRankMap"];
    // The player who opened the match is missing as well, because opening one without settling it
    // gives no result.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["uid"].asInt(), veteranUid);
}

TEST_F(ArenaApi, BotsSpanTheScoresAndTheOpponentIsNearThePlayersRecord) {
    // The first and last entries are taken as the lowest and highest records, so the table has to
    // stay in rising order.
    EXPECT_LE(rules::kBots.front().record, 500);
    EXPECT_GE(rules::kBots.back().record, 50000);
    for (const auto& bot : rules::kBots)
        EXPECT_GT(bot.wins + bot.losses, 0) << bot.name;
    // Near a record of 0: one of the five lowest; near 40000: one of the five around it.
    const struct {
        int64_t record;
        // Both bounds are included. For a record of 90000 the opponents accepted run from 29000 to
        // 70000, all of them below the player.
        int64_t lo, hi;
    } cases[] = {{0, 300, 2200}, {40000, 23000, 56000}, {90000, 29000, 70000}};
    for (const auto& c : cases) {
        setPlayer(server.db(), uid, {{"jjc_max_record", c.record}, {"tili", 5}});
        // The opponent is drawn from several candidates, so one draw could miss one outside the
        // bounds; eight give more chances to see it.
        for (int draw = 0; draw < 8; ++draw) {
            const Answer a = begin();
            ASSERT_EQ(a.body["ret"].asInt(), 109);
            const int rival = a.body["pickUpUserInfo"]["jjc_max_record"].asInt();
            EXPECT_GE(rival, c.lo) << c.record;
            EXPECT_LE(rival, c.hi) << c.record;
            // Gives back the stamina the match took: eight draws would otherwise run out after
            // five.
            setPlayer(server.db(), uid, {{"tili", 5}});
        }
    }
}

TEST_F(ArenaApi, APlayerTiedWithABotSitsAfterItAsTheGamePlacesIt) {
    // The game places the player at the last entry with its uid, or after the list when its
    // record is below the last one's: the server's order and rank must agree with that.
    const int64_t tied = 9000;            // a bot's record...
    // Too large for a 32-bit int. Of two equal records the one reached earlier ranks first, so
    // this late time puts the player behind the bot.
    const int64_t later = 4'000'000'000;  // ...reached after the bot's
    // At least one match in jjc_total is needed to be listed at all.
    setPlayer(server.db(), uid,
              {{"jjc_total", 1}, {"jjc_max_record", tied}, {"jjc_max_at", later}});
    const Answer a = server.get("jjc", {{"utoken", token}});
    const Json::Value& list = a.body["worldRankMap"];
    int bot = -1, me = -1;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        // The uid is tested first because the player has the tied record too and would otherwise
        // be taken for the bot.
        if (list[i]["uid"].asInt64() == uid)
            me = static_cast<int>(i);
        else if (list[i]["jjc_max_record"].asInt64() == tied)
            bot = static_cast<int>(i);
    }
    // With no tied bot found, bot + 1 would be 0 and the next check would compare against the top
    // of the list.
    ASSERT_GE(bot, 0);
    EXPECT_EQ(me, bot + 1);
    // The rank in the player's own data and the one in the list entry must both be the index plus
    // 1.
    EXPECT_EQ(a.body["userInfo"]["rank"].asInt(), me + 1);
    EXPECT_EQ(list[static_cast<Json::ArrayIndex>(me)]["rank"].asInt(), me + 1);
}

TEST_F(ArenaApi, MatchingNeedsStaminaAndAnOwnedChoice) {
    // The stamina is set together with its anchor: the server's start time for an empty one, 0 for
    // a full one of 5.
    setPlayer(server.db(), uid, {{"tili", 0}, {"tili_anchor", ServerHarness::kStartTime}});
    EXPECT_EQ(begin().body["ret"].asInt(), 111);
    setPlayer(server.db(), uid, {{"tili", 5}, {"tili_anchor", 0}});
    // Sent directly because begin always picks number 1 of each kind; the new player does not own
    // airship 2.
    const Answer a =
        server.get("jjc_pk_begin",
                   {{"cur_airship", "2"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", token}});
    EXPECT_EQ(a.body["ret"].asInt(), 112);
    // The choice is refused without taking stamina.
    EXPECT_EQ(a.body["userInfo"]["tili"].asInt(), 5);
}

}  // namespace
}  // namespace skyserver::test
