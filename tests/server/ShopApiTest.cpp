// Purchases, upgrades, payments, phone credit, mail and notices.

#include <gtest/gtest.h>

#include "Admin.h"
#include "ServerHarness.h"

namespace skyserver::test {
namespace {

// Drives a test server through its game and admin requests and checks the ret code, the balances
// in the reply and the stored player row. Each ShopApi test gets its own server and one logged-in
// player, whose token goes with the game requests and whose uid picks the row that setPlayer
// writes and playerValue reads. Balances are set straight in the store, so a case can start
// exactly at a price or just below it. A new login replaces the token, so a test that logs in
// again must take over the new one. The last test builds its own servers to compare the admin path
// off and on.
class ShopApi : public ::testing::Test {
protected:
    // The first option switches the admin path on, which the payment test posts to; with default
    // options that path answers 404.
    ShopApi() : server(ServerOptions{true, 3, false}) {
        token = server.login("dev-shop");
        uid = server.uidOf(token);
    }
    Answer buy(int code) {
        return server.get("buy_items", {{"item_id", std::to_string(code)}, {"utoken", token}});
    }
    ServerHarness server;
    std::string token;
    int64_t uid = 0;
};

// Some prices are tried from both sides: 319 gems are refused with 96 where 320 buy, and 79999
// gold with 47 where 80000 buy. A refusal must leave the balance as it was.
TEST_F(ShopApi, PurchasesChargeTheirPriceAndEchoTheItem) {
    struct Case {
        int code;
        int64_t gold, gems;  // balances before
        int ret;
        int64_t goldAfter, gemsAfter, tiliAfter;
        const char* prop;  // prop expected to be 1 afterwards (or empty)
    };
    // The rows run in order on one player, and only gold and gems are set anew, so owned items and
    // stamina carry over. Row two gets 48 because row one bought the same item, and tiliAfter
    // climbs from 5 to 15 to 65 as codes 16 and 18 add 10 and 50. The last three rows have ample
    // balances, so their 48 cannot be about money. Moving a row can change what later rows must
    // expect.
    const Case cases[] = {
        {1, 66666, 0, 49, 0, 0, 5, "prop1"},
        {1, 70000, 0, 48, 70000, 0, 5, ""},  // already owned
        {2, 0, 319, 96, 0, 319, 5, ""},
        {2, 0, 320, 49, 0, 0, 5, "prop2"},
        {3, 0, 680, 49, 0, 0, 5, "prop3"},
        {4, 79999, 0, 47, 79999, 0, 5, ""},
        {4, 80000, 0, 49, 0, 0, 5, "prop5"},
        {6, 0, 460, 49, 0, 0, 5, "prop7"},
        {7, 80000, 0, 49, 0, 0, 5, "prop9"},
        {8, 0, 680, 49, 0, 0, 5, "prop10"},
        {10, 400, 0, 49, 0, 0, 5, ""},
        {12, 499, 0, 47, 499, 0, 5, ""},
        {15, 300, 0, 49, 0, 0, 5, ""},
        {16, 0, 22, 49, 0, 0, 15, ""},
        {18, 0, 88, 49, 0, 0, 65, ""},
        {19, 0, 28, 49, 2500, 0, 65, ""},
        {21, 0, 488, 49, 50000, 0, 65, ""},
        {9, 99999, 9999, 48, 99999, 9999, 65, ""},
        {22, 99999, 9999, 48, 99999, 9999, 65, ""},
        {-1, 99999, 9999, 48, 99999, 9999, 65, ""},
    };
    for (const auto& c : cases) {
        // Overwrites both balances, so the 2500 or 50000 gold that codes 19 and 21 pay out does
        // not leak into the next row.
        setPlayer(server.db(), uid, {{"gold", c.gold}, {"gems", c.gems}});
        const Answer a = buy(c.code);
        EXPECT_EQ(a.body["ret"].asInt(), c.ret) << c.code;
        const Json::Value& u = a.body["userInfo"];
        // The code comes back on refusals too, even for -1.
        EXPECT_EQ(u["buyItemsID"].asInt(), c.code);
        EXPECT_EQ(u["ugold"].asInt(), c.goldAfter) << c.code;
        EXPECT_EQ(u["diamond"].asInt(), c.gemsAfter) << c.code;
        EXPECT_EQ(u["tili"].asInt(), c.tiliAfter) << c.code;
        if (*c.prop) {
            EXPECT_EQ(u[c.prop].asInt(), 1) << c.code;
        }
    }
    // The row for code 10 names no prop, so its single purchase is checked here in the store.
    EXPECT_EQ(playerValue(server.db(), uid, "prop12"), 1);
    EXPECT_EQ(playerValue(server.db(), uid, "prop14"), 0);
}

TEST_F(ShopApi, UpgradesFollowThePriceTableAndStopAtTheMaximum) {
    // Exactly two upgrades' worth: prop0 starts at 1, and 100 and then 300 gold bring it to 3 with
    // nothing left, so the third try gets 47.
    setPlayer(server.db(), uid, {{"gold", 100 + 300}, {"gems", 0}});
    // Upgrade ids run one ahead of the props: id 1 raises prop0 and id 2 raises prop1.
    auto up = [&](const char* id) {
        return server.get("role_upgrade", {{"item_id", id}, {"utoken", token}});
    };
    EXPECT_EQ(up("1").body["ret"].asInt(), 57);
    Answer a = up("1");
    EXPECT_EQ(a.body["ret"].asInt(), 57);
    EXPECT_EQ(a.body["userInfo"]["prop0"].asInt(), 3);
    EXPECT_EQ(a.body["userInfo"]["ugold"].asInt(), 0);
    EXPECT_EQ(up("1").body["ret"].asInt(), 47);
    EXPECT_EQ(up("2").body["ret"].asInt(), 58);  // not owned
    EXPECT_EQ(up("5").body["ret"].asInt(), 58);
    // Level 30 of character 2 costs 2500 gold, above that gems.
    setPlayer(server.db(), uid, {{"prop1", 30}, {"gold", 2500}, {"gems", 19}});
    // Takes the 2500 gold and brings prop1 to 31. The next step is paid in gems, and 19 is one
    // short of its price of 20, hence 96.
    EXPECT_EQ(up("2").body["ret"].asInt(), 57);
    EXPECT_EQ(up("2").body["ret"].asInt(), 96);
    setPlayer(server.db(), uid, {{"gems", 20}});
    a = up("2");
    EXPECT_EQ(a.body["ret"].asInt(), 57);
    EXPECT_EQ(a.body["userInfo"]["diamond"].asInt(), 0);
    // With 100000 gold at hand, the 58 below can only come from the level limit.
    setPlayer(server.db(), uid, {{"prop0", 30}, {"gold", 100000}});
    EXPECT_EQ(up("1").body["ret"].asInt(), 58);  // character 1 stops at 30
}

TEST_F(ShopApi, APaymentIsCreditedAndReportedOnce) {
    EXPECT_EQ(server.get("recharge_query", {{"utoken", token}}).body["ret"].asInt(), 90);
    Answer a = server.raw("POST", "/admin/credit_payment", "mac=dev-shop&tier=2");
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.body["credited"].asInt(), 30 * 10 + 40);
    // The same call with the player named by uid and the parameters in the query instead of the
    // body.
    a = server.raw("POST", "/admin/credit_payment?uid=" + std::to_string(uid) + "&tier=0");
    EXPECT_EQ(a.body["credited"].asInt(), 20);
    a = server.get("recharge_query", {{"utoken", token}});
    // One query reports both payments together, 340 + 20 = 360 gems, and uses the report up: the
    // next query answers 90 again.
    EXPECT_EQ(a.body["ret"].asInt(), 91);
    EXPECT_EQ(a.body["userInfo"]["diamond"].asInt(), 360);
    EXPECT_EQ(server.get("recharge_query", {{"utoken", token}}).body["ret"].asInt(), 90);
    EXPECT_EQ(server.raw("POST", "/admin/credit_payment", "mac=nobody&tier=1").status, 404);
    EXPECT_EQ(server.raw("POST", "/admin/credit_payment", "mac=dev-shop&tier=6").status, 400);
    // A repeated parameter is refused, not settled by picking one of the two values.
    EXPECT_EQ(server.raw("POST", "/admin/credit_payment", "mac=dev-shop&tier=1&tier=1").status,
              400);
    EXPECT_EQ(server.raw("GET", "/admin/credit_payment?mac=dev-shop&tier=1").status, 405);
}

TEST_F(ShopApi, PhoneCreditNeedsAValidNumberAndEnoughPoints) {
    struct Case {
        const char* phone;
        int64_t points;
        int ret;
        int64_t pointsAfter;
    };
    // The first two numbers have ten and twelve digits; the next two have the right length of
    // eleven but a character that is no digit. An exchange costs 100 points, so 99 fail with 63
    // and 150 leave 50.
    const Case cases[] = {
        {"1380013800", 500, 65, 500},  {"138001380001", 500, 65, 500},
        {"1380013800a", 500, 65, 500}, {"138+0013800", 500, 65, 500},
        {"13800138000", 99, 63, 99},   {"13800138000", 150, 61, 50},
    };
    for (const auto& c : cases) {
        setPlayer(server.db(), uid, {{"points", c.points}});
        const Answer a = server.get("charge_exchange", {{"phone", c.phone}, {"utoken", token}});
        EXPECT_EQ(a.body["ret"].asInt(), c.ret) << c.phone;
        EXPECT_EQ(playerValue(server.db(), uid, "points"), c.pointsAfter) << c.phone;
    }
    // Only the last case went through, so the refused ones must have left no order behind.
    auto st = server.db().prepare("SELECT count(*) FROM phone_orders");
    st.step();
    EXPECT_EQ(st.integer(0), 1);
    EXPECT_EQ(server.get("charge_exchange", {{"phone", "1&utoken=X"}, {"utoken", token}}).status,
              400);
}

TEST_F(ShopApi, MailRewardsAreClaimedOnceWithThePointsAsADelta) {
    Admin admin(server.db());
    Mail gift;
    gift.title = "Welcome";
    gift.content = "A gift";
    gift.rewards = {100, 7, 20, 30, 1, 0, 2, 1};  // ugold ucharge diamond score prop12 13 14 16
    const int64_t personal = *admin.sendMail(uid, gift, ServerHarness::kStartTime);
    Mail news;
    news.title = "News";
    admin.sendMail(std::nullopt, news, ServerHarness::kStartTime);
    // Starting from 50 points tells a delta from a total: the claim must answer 7 while the store
    // holds 57.
    setPlayer(server.db(), uid, {{"points", 50}});

    const Answer relog = server.get("login", {{"channelID", "0"}, {"mac", "dev-shop"}});
    EXPECT_EQ(relog.body["userInfo"]["isSystemInfo"].asInt(), 1);
    token = relog.body["userInfo"]["utoken"].asString();
    Answer list = server.get("get_system_info", {{"utoken", token}});
    ASSERT_EQ(list.body["systemInfo"].size(), 2u);
    // The mail sent first comes second in the list, after the news.
    const Json::Value& first = list.body["systemInfo"][1];
    EXPECT_EQ(first["id"].asInt(), personal);
    EXPECT_EQ(first["title"].asString(), "Welcome");
    for (const char* k :
         {"ugold", "ucharge", "diamond", "score", "prop12", "prop13", "prop14", "prop16"}) {
        // A missing key reads as null, which is no int, so this also proves that prop13 is sent
        // although its amount is 0.
        EXPECT_TRUE(first[k].isInt()) << k;
    }
    EXPECT_FALSE(list.body["result"]["reward2"].asBool());

    Answer a = server.get("get_system_info_reward",
                          {{"item_id", std::to_string(personal)}, {"utoken", token}});
    EXPECT_EQ(a.body["ret"].asInt(), 92);
    EXPECT_EQ(a.body["userInfo"]["ucharge"].asInt(), 7);  // delta
    EXPECT_EQ(a.body["userInfo"]["ugold"].asInt(), 100);
    EXPECT_EQ(a.body["userInfo"]["diamond"].asInt(), 20);
    EXPECT_EQ(a.body["userInfo"]["score"].asInt(), 30);
    EXPECT_EQ(playerValue(server.db(), uid, "points"), 57);
    EXPECT_EQ(playerValue(server.db(), uid, "prop14"), 2);
    a = server.get("get_system_info_reward",
                   {{"item_id", std::to_string(personal)}, {"utoken", token}});
    EXPECT_EQ(a.body["ret"].asInt(), 93);
    EXPECT_EQ(playerValue(server.db(), uid, "gold"), 100);
    list = server.get("get_system_info", {{"utoken", token}});
    EXPECT_EQ(list.body["systemInfo"].size(), 1u);  // the claimed mail is no longer listed

    // Someone else's mail cannot be claimed.
    const std::string other = server.login("dev-other");
    // The mail exists and is unclaimed, yet the answer is the same 93 as for a second claim.
    const int64_t theirs = *admin.sendMail(server.uidOf(other), gift, ServerHarness::kStartTime);
    EXPECT_EQ(
        server
            .get("get_system_info_reward", {{"item_id", std::to_string(theirs)}, {"utoken", token}})
            .body["ret"]
            .asInt(),
        93);
}

TEST_F(ShopApi, ActiveNoticesAreListedWithinTheirWindow) {
    Admin admin(server.db());
    // The first window is open at the server's start time; the second closed one second before it.
    admin.postNotice({0, "Maintenance", "Tonight", "2026-12-24"}, ServerHarness::kStartTime - 10,
                     ServerHarness::kStartTime + 86400);
    admin.postNotice({0, "Old", "Gone", "2020-01-01"}, 0, ServerHarness::kStartTime - 1);
    const Answer relog = server.get("login", {{"channelID", "0"}, {"mac", "dev-shop"}});
    EXPECT_EQ(relog.body["userInfo"]["isNotice"].asInt(), 1);
    token = relog.body["userInfo"]["utoken"].asString();
    Answer a = server.get("get_notice", {{"utoken", token}});
    ASSERT_EQ(a.body["notice"].size(), 1u);
    EXPECT_EQ(a.body["notice"][0]["title"].asString(), "Maintenance");
    EXPECT_EQ(a.body["notice"][0]["content"].asString(), "Tonight");
    EXPECT_EQ(a.body["notice"][0]["date"].asString(), "2026-12-24");
    // Moves the clock exactly to the end of the first window, which shows that the end no longer
    // counts as inside.
    server.advance(86400);
    EXPECT_EQ(server.get("get_notice", {{"utoken", token}}).body["notice"].size(), 0u);
}

TEST(AdminPath, IsOffByDefaultAndOnlyForLoopbackPeers) {
    ServerHarness off;
    // The account must exist, because an unknown device is also answered with 404 when the path is
    // on.
    off.login("dev-a");
    EXPECT_EQ(off.raw("POST", "/admin/credit_payment", "mac=dev-a&tier=1").status, 404);
    EXPECT_EQ(off.raw("POST", "/admin/advance_clock?seconds=60").status, 404);

    ServerHarness on(ServerOptions{true, std::nullopt, false});
    on.login("dev-a");
    for (const char* peer : {"192.0.2.7", "10.0.0.1", "::ffff:192.0.2.7", "2001:db8::1", ""}) {
        // Calls the handler directly so that the peer can be chosen; an empty peer is refused like
        // a remote one.
        const HttpReply r =
            on.game().handle({"POST", "/admin/credit_payment", peer, "mac=dev-a&tier=1"});
        EXPECT_EQ(r.status, 403) << peer;
    }
    for (const char* peer : {"127.0.0.1", "127.1.2.3", "::1", "::ffff:127.0.0.1"}) {
        EXPECT_TRUE(GameServer::isLoopback(peer)) << peer;
    }
    // The refused calls named an existing account, so a credit that slipped through would show in
    // its gems.
    auto st = on.db().prepare("SELECT gems FROM players WHERE device_id = 'dev-a'");
    st.step();
    EXPECT_EQ(st.integer(0), 0);

    const std::string token = on.login("dev-a");
    // Starting a game takes one of the five stamina points, so the 600 seconds have something to
    // give back.
    on.get("game_start",
           {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", token}});
    const Answer moved = on.raw("POST", "/admin/advance_clock", "seconds=600");
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(on.get("get_tili_info", {{"utoken", token}}).body["userInfo"]["tili"].asInt(), 5);
}

}  // namespace
}  // namespace skyserver::test
