// login, config_info, login_reward, modify_user_profile and the rules every request follows.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "ServerHarness.h"

namespace skyserver::test {
namespace {

// Every test gets its own harness and so starts without player accounts; tests may reuse device
// names such as dev-alice.
class AccountApi : public ::testing::Test {
protected:
    ServerHarness server;
};

TEST_F(AccountApi, FirstLoginCreatesTheAccountAndOffersDayOne) {
    const Answer a = server.get("login", {{"channelID", "0"}, {"mac", "dev-1"}});
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.body["ret"].asInt(), 0);
    const Json::Value& u = a.body["userInfo"];
    EXPECT_EQ(u["isFirstLogin"].asInt(), 1);
    // Pins the JSON type as well. asString() also turns a number into text, so the next line alone
    // would accept a plain 1.
    EXPECT_TRUE(u["uconsecutive"].isString());
    EXPECT_EQ(u["uconsecutive"].asString(), "1");
    // The whole seven-day table is sent while today's reward is still open. After it is collected
    // the same field comes back empty, as the daily reward test checks.
    EXPECT_EQ(a.body["login_reward_config"].size(), 7u);
    EXPECT_EQ(u["tili"].asInt(), 5);
    EXPECT_EQ(u["cur_role"].asInt(), 1);
    EXPECT_EQ(u["cur_pet"].asInt(), 1);
    EXPECT_EQ(u["cur_airship"].asInt(), 1);
    EXPECT_EQ(u["ip"].asString(), "127.0.0.1");
    EXPECT_EQ(u["modify_user_profile_count"].asInt(), 0);
    // The default name is built from the uid, which makes it unique. That is why players may not
    // choose names of this form themselves.
    EXPECT_EQ(u["id"].asString(), "pilot" + std::to_string(u["uid"].asInt()));
    const std::string token = u["utoken"].asString();
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);

    // The same device id finds the existing account: same uid, but no longer a first login.
    const Answer again = server.get("login", {{"channelID", "0"}, {"mac", "dev-1"}});
    EXPECT_EQ(again.body["userInfo"]["isFirstLogin"].asInt(), 0);
    EXPECT_EQ(again.body["userInfo"]["uid"], u["uid"]);
    // Every login issues a new token and the old one stops working.
    EXPECT_NE(again.body["userInfo"]["utoken"].asString(), token);
    EXPECT_EQ(server.get("get_tili_info", {{"utoken", token}}).status, 401);
    // The same request with the new token succeeds, which shows that the 401 before it came from
    // the old token and not from the endpoint.
    EXPECT_EQ(server.get("get_tili_info", {{"utoken", again.body["userInfo"]["utoken"].asString()}})
                  .body["ret"]
                  .asInt(),
              32);
}

// Uses TEST and not the fixture because the limit has to be in the options before the server is
// built.
TEST(AccountLimits, NewAccountsFromOnePeerAreLimitedPerHour) {
    ServerOptions options;
    options.newAccountsPerHour = 3;
    ServerHarness server(options);
    for (const char* device : {"rate-1", "rate-2", "rate-3"})
        server.login(device);
    // The fourth new device within the hour goes over the limit of 3. The refusal is a normal HTTP
    // 200 with its own ret code and no userInfo.
    const Answer refused = server.get("login", {{"channelID", "0"}, {"mac", "rate-4"}});
    EXPECT_EQ(refused.status, 200);
    EXPECT_EQ(refused.body["ret"].asInt(), 2);
    EXPECT_FALSE(refused.body.isMember("userInfo"));
    // Looks in the table itself: an account could have been written even though the answer says
    // refused.
    auto st = server.db().prepare("SELECT count(*) FROM players WHERE device_id = 'rate-4'");
    st.step();
    EXPECT_EQ(st.integer(0), 0);
    // Accounts already made still log in; the next hour makes room again.
    EXPECT_FALSE(server.login("rate-2").empty());
    // Moves the server's clock on by one hour, so the test does not have to wait. The device
    // refused before can then register.
    server.advance(3600);
    EXPECT_FALSE(server.login("rate-4").empty());
}

// Searches the raw database bytes for the token, so it would be found in whatever table or column
// it had been written to.
TEST_F(AccountApi, TokensAreStoredOnlyAsHashes) {
    if (usesPostgres())
        GTEST_SKIP() << "reads the bytes of the SQLite file";
    const std::string token = server.login("dev-hash");
    // Uses the token once, so that a copy stored while handling a request would be found too, not
    // just one stored at login.
    server.get("game_start",
               {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", token}});
    std::string bytes;
    // In write-ahead mode SQLite may still hold recent commits in the "-wal" file. Reading the
    // main file alone could miss the very rows this test is about.
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream in(server.dbPath().string() + suffix, std::ios::binary);
        bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Without this, a search through nothing would find no token and pass.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find(token), std::string::npos);
    EXPECT_NE(bytes.find("dev-hash"), std::string::npos);  // the search itself works
}

TEST_F(AccountApi, RefusesBadDeviceIdsWithoutCreatingAccounts) {
    // The values are already percent-encoded. "a%26utoken%3DX" decodes to "a&utoken=X", a single
    // value holding an ampersand and not a second parameter.
    for (const char* mac : {"", "a%20b", "a%26utoken%3DX", "%00", "x%27%3B--"}) {
        const Answer a = server.get("login", {{"channelID", "0"}, {"mac", mac}});
        EXPECT_EQ(a.status, 200) << mac;
        EXPECT_EQ(a.body["ret"].asInt(), 1) << mac;
    }
    // Bots live in the same table, so they have to be left out of the count.
    auto st = server.db().prepare("SELECT count(*) FROM players WHERE is_bot = 0");
    st.step();
    EXPECT_EQ(st.integer(0), 0);
    // A device id that is present but malformed gets 200 with ret 1; one that is missing
    // altogether is a fault of the request and gets 400.
    EXPECT_EQ(server.get("login", {{"channelID", "0"}}).status, 400);
}

TEST_F(AccountApi, AnswersStructuralFaultsWithHttpCodes) {
    // A valid token, so that rows using it fail for their own fault and not with 401.
    const std::string token = server.login("dev-http");
    struct Case {
        std::string method;
        std::string target;
        int status;
    };
    // Each row breaks one rule. In "item_id=+10" the plus decodes to a space, so the value is not
    // a plain number. The row with the 5000-character name has no token either, yet expects 413,
    // so size is judged before the login.
    const Case cases[] = {
        {"GET", "/v1/user/no_such_thing?utoken=" + token, 404},
        {"GET", "/elsewhere/login?mac=a", 404},
        {"POST", "/v1/user/get_tili_info?utoken=" + token, 405},
        {"GET", "/v1/user/get_tili_info?utoken=" + token + "&utoken=" + token, 400},
        {"GET", "/v1/user/get_tili_info?utoken=" + token + "&x=%G1", 400},
        {"GET", "/v1/user/buy_items?item_id=+10&utoken=" + token, 400},
        {"GET", "/v1/user/buy_items?item_id=10x&utoken=" + token, 400},
        {"GET", "/v1/user/buy_items?utoken=" + token, 400},
        {"GET", "/v1/user/get_tili_info?utoken=", 401},
        {"GET", "/v1/user/get_tili_info", 401},
        {"GET", "/v1/user/get_tili_info?utoken=" + std::string(40, 'a'), 401},
        {"GET", "/v1/user/get_tili_info?mac=a&" + std::string(5000, 'x') + "=1", 413},
        // A base URL with a longer path still reaches the endpoint.
        {"GET", "/game/v1/user/get_tili_info?utoken=" + token, 200},
    };
    for (const auto& c : cases) {
        const Answer a = server.raw(c.method, c.target);
        EXPECT_EQ(a.status, c.status) << c.method << " " << c.target.substr(0, 80);
        // Error answers also carry a JSON object with an integer ret, so a client can read every
        // answer the same way.
        EXPECT_TRUE(a.body.isObject() && a.body["ret"].isInt()) << c.target.substr(0, 80);
    }
}

TEST_F(AccountApi, UnknownTokenGets401AndChangesNothing) {
    const std::string token = server.login("dev-401");
    const int64_t uid = server.uidOf(token);
    // Makes the player rich enough that a purchase or a draw let through by mistake would not
    // simply fail for lack of money and leave the state unchanged.
    setPlayer(server.db(), uid, {{"gold", 100000}, {"gems", 1000}, {"score", 5000}});
    const std::map<std::string, std::map<std::string, std::string>> requests = {
        {"buy_items", {{"item_id", "10"}}},
        {"game_start", {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}}},
        {"role_upgrade", {{"item_id", "1"}}},
        {"login_reward", {}},
        {"score_lottery", {}},
        {"modify_user_profile", {{"id", "Thief"}}},
        {"jjc_get3DayReward", {}},
    };
    // Keeps the whole answer as text, so a change in any value it lists shows up in the comparison
    // at the end.
    const std::string before = server.get("config_info", {{"utoken", token}}).raw;
    // Copies each entry on purpose: the parameters are edited below, and the map is const.
    for (auto [endpoint, params] : requests) {
        // Has the form of a real token, 32 lowercase hex digits, so it has to be refused by the
        // lookup and not for its shape. The second request leaves the token out.
        params["utoken"] = "0123456789abcdef0123456789abcdef";
        EXPECT_EQ(server.get(endpoint, params).status, 401) << endpoint;
        params.erase("utoken");
        EXPECT_EQ(server.get(endpoint, params).status, 401) << endpoint;
    }
    EXPECT_EQ(server.get("config_info", {{"utoken", token}}).raw, before);
}

TEST_F(AccountApi, ConfigurationListsPropsOffersAndSixTiers) {
    const std::string token = server.login("dev-config");
    const Answer a = server.get("config_info", {{"utoken", token}});
    EXPECT_EQ(a.body["ret"].asInt(), 51);
    const Json::Value& items = a.body["userItems"];
    for (int i = 0; i < 17; ++i)
        EXPECT_TRUE(items["prop" + std::to_string(i)].isInt()) << i;
    // A new account starts with these three at 1, so they count as owned from the beginning.
    EXPECT_EQ(items["prop0"].asInt(), 1);
    EXPECT_EQ(items["prop4"].asInt(), 1);
    EXPECT_EQ(items["prop8"].asInt(), 1);
    // A set drops duplicates, so a size of 3 means the three weekly offers all differ.
    std::set<int> offers;
    for (int i = 0; i < 3; ++i)
        offers.insert(items["every_week_score_item" + std::to_string(i)].asInt());
    EXPECT_EQ(offers.size(), 3u);
    const Json::Value& tiers = a.body["rechargeGiveConfigMgr"];
    // Stops here if the count is wrong, before the lines below index into the list.
    ASSERT_EQ(tiers.size(), 6u);
    EXPECT_EQ(tiers[0]["rmb"].asInt(), 2);
    EXPECT_EQ(tiers[1]["rmb"].asInt(), 10);
    EXPECT_EQ(tiers[2]["rmb"].asInt(), 30);
    for (const auto& t : tiers)
        EXPECT_TRUE(t["giveDiamond"].isInt());
}

TEST_F(AccountApi, DailyRewardIsCollectedOncePerDayAndFollowsTheCalendar) {
    const std::string token = server.login("dev-reward");
    Answer a = server.get("login_reward", {{"utoken", token}});
    EXPECT_EQ(a.body["ret"].asInt(), 21);
    EXPECT_EQ(a.body["userInfo"]["ugold"].asInt(), 500);
    for (const char* key : {"diamond", "score", "prop13", "prop14"}) {
        EXPECT_TRUE(a.body[key].isInt()) << key;
        // Each amount stands both at the top level and inside userInfo, and the two must agree.
        EXPECT_EQ(a.body[key], a.body["userInfo"][key]) << key;
    }
    // A second request on the same day gets 22 in place of 21, and the gold stays at 500.
    EXPECT_EQ(server.get("login_reward", {{"utoken", token}}).body["ret"].asInt(), 22);
    EXPECT_EQ(server.get("login_reward", {{"utoken", token}}).body["userInfo"]["ugold"].asInt(),
              500);
    // Collected today: the next login offers nothing.
    Answer relog = server.get("login", {{"channelID", "0"}, {"mac", "dev-reward"}});
    EXPECT_TRUE(relog.body["login_reward_config"].empty());

    // Day 2 (1000 gold), day 3 (a death-sprint item).
    server.advance(86400);
    // A new login is needed: the one just above replaced the first token. The gold then goes from
    // 500 to 500 + 1000 = 1500.
    std::string t2 = server.login("dev-reward");
    a = server.get("login_reward", {{"utoken", t2}});
    EXPECT_EQ(a.body["userInfo"]["ugold"].asInt(), 1500);
    server.advance(86400);
    relog = server.get("login", {{"channelID", "0"}, {"mac", "dev-reward"}});
    EXPECT_EQ(relog.body["userInfo"]["uconsecutive"].asString(), "3");
    a = server.get("login_reward", {{"utoken", relog.body["userInfo"]["utoken"].asString()}});
    EXPECT_EQ(a.body["prop14"].asInt(), 1);
    // A missed day starts the streak again.
    server.advance(3 * 86400);
    // Three days after day 3, two days have passed without a login, so the count goes back to 1
    // and not on to 4.
    relog = server.get("login", {{"channelID", "0"}, {"mac", "dev-reward"}});
    EXPECT_EQ(relog.body["userInfo"]["uconsecutive"].asString(), "1");
}

TEST_F(AccountApi, NamesAreValidatedAndUnique) {
    const std::string alice = server.login("dev-alice");
    const std::string bob = server.login("dev-bob");
    // Takes the name already percent-encoded, with "+" for a space, so that a test can send bytes
    // that are not valid text.
    auto setName = [&](const std::string& token, const std::string& encoded) {
        return server.get("modify_user_profile", {{"id", encoded}, {"utoken", token}});
    };
    Answer a = setName(alice, "Alice");
    EXPECT_EQ(a.body["ret"].asInt(), 72);
    EXPECT_EQ(a.body["userInfo"]["id"].asString(), "Alice");
    EXPECT_EQ(a.body["userInfo"]["modify_user_profile_count"].asInt(), 1);
    // Bob's default name, kept to show that none of the refused names below replaces it.
    const std::string bobName =
        server.get("get_tili_info", {{"utoken", bob}}).body["userInfo"]["id"].asString();

    struct Case {
        std::string encoded;
        int ret;
    };
    // 74 means the name belongs to someone else, 73 that it is not allowed at all. The 13-byte row
    // marks the length limit: the SQL-like name accepted further down has exactly 12 bytes.
    const Case cases[] = {
        {"Alice", 74},                            // taken
        {"%27%3B+DROP+TABLE+players%3B+--", 73},  // SQL-looking, 25 bytes
        {"abcdefghijklm", 73},                    // 13 bytes
        {"a%00b", 73},                            // NUL
        {"a%0Ab", 73},                            // newline
        {"%E2%80%AEevil", 73},                    // bidi override
        {"%FF%FE", 73},                           // not UTF-8
        {"+++", 73},                              // only spaces
        {"pilot1", 73},                           // reserved default form
    };
    for (const auto& c : cases) {
        a = setName(bob, c.encoded);
        EXPECT_EQ(a.status, 200) << c.encoded;
        EXPECT_EQ(a.body["ret"].asInt(), c.ret) << c.encoded;
        // A refusal still sends userInfo, with the old name in it.
        EXPECT_EQ(a.body["userInfo"]["id"].asString(), bobName) << c.encoded;
    }
    // A short name that looks like SQL is only text: stored as it is, nothing else changes.
    a = setName(bob, "a%27+OR+%271%27%3D%271");
    EXPECT_EQ(a.body["ret"].asInt(), 72);
    EXPECT_EQ(a.body["userInfo"]["id"].asString(), "a' OR '1'='1");
    EXPECT_EQ(server.get("get_tili_info", {{"utoken", alice}}).body["userInfo"]["id"].asString(),
              "Alice");
    // UTF-8 arrives percent-encoded byte by byte.
    a = setName(bob, "%E4%B8%AD%E6%96%87+x");
    // The two Chinese characters take three bytes each; with the space and the x the name has 8
    // bytes, within the limit.
    EXPECT_EQ(a.body["ret"].asInt(), 72);
    EXPECT_EQ(a.body["userInfo"]["id"].asString(), "\xE4\xB8\xAD\xE6\x96\x87 x");
}

TEST_F(AccountApi, NamesThatLookLikeAnotherAreTakenAndBlankOrPaddedOnesInvalid) {
    const std::string alice = server.login("dev-alice");
    const std::string bob = server.login("dev-bob");
    auto setName = [&](const std::string& token, const std::string& encoded) {
        return server.get("modify_user_profile", {{"id", encoded}, {"utoken", token}});
    };
    // The rows below are look-alikes of this name, so the test stops if it was not accepted.
    ASSERT_EQ(setName(alice, "Bob+Fire").body["ret"].asInt(), 72);
    const std::string bobName =
        server.get("get_tili_info", {{"utoken", bob}}).body["userInfo"]["id"].asString();
    struct Case {
        const char* encoded;
        int ret;
    };
    // Names are compared in a folded form: the fullwidth B becomes a plain b, the ligature two
    // letters and the no-break space a space, so those rows all equal "bob fire" and get 74. Names
    // that are blank, padded or of the reserved form get 73 even when nobody has them.
    for (const Case c : {
             Case{"bob+fire", 74},            // case only
             Case{"BOB+FIRE", 74},            //
             Case{"%EF%BC%A2ob+Fire", 74},    // fullwidth B
             Case{"Bob+%EF%AC%81re", 74},     // the ligature fi
             Case{"Bob%C2%A0Fire", 74},       // no-break space
             Case{"+Bob", 73},                // leading space
             Case{"Bob+", 73},                // trailing space
             Case{"Bob%E3%80%80", 73},        // trailing ideographic space
             Case{"%E3%85%A4", 73},           // the Hangul filler: nothing to see
             Case{"%E3%85%A4%E3%85%A4", 73},  //
             Case{"%E2%A0%80", 73},           // blank braille pattern
             Case{"%CC%81%CC%81", 73},        // combining marks alone
             Case{"%EF%BD%90ILOT77", 73},     // the reserved default form in disguise
         }) {
        const Answer a = setName(bob, c.encoded);
        EXPECT_EQ(a.body["ret"].asInt(), c.ret) << c.encoded;
        EXPECT_EQ(a.body["userInfo"]["id"].asString(), bobName) << c.encoded;
    }
    // The owner may change the case of their own name.
    EXPECT_EQ(setName(alice, "BOB+FIRE").body["ret"].asInt(), 72);
    // Look-alikes of a bot's name or of another player's default name are taken too.
    EXPECT_EQ(setName(bob, "FALCON").body["ret"].asInt(), 74);
    // The reserved form is refused as not allowed, in capitals too, before it matters whose number
    // it is.
    EXPECT_EQ(setName(bob, "PILOT" + std::to_string(server.uidOf(alice))).body["ret"].asInt(), 73);
}

TEST_F(AccountApi, ChoiceIsStoredOnlyWhenOwned) {
    const std::string token = server.login("dev-choice");
    const int64_t uid = server.uidOf(token);
    // Sends all three choices together, so one that is not owned refuses the whole request.
    auto choose = [&](const char* role, const char* pet, const char* airship) {
        return server.get(
            "modify_user_profile",
            {{"cur_airship", airship}, {"cur_pet", pet}, {"cur_role", role}, {"utoken", token}});
    };
    // A new account has role 1 only, so role 2 is refused; the next line does the same with an
    // airship.
    EXPECT_EQ(choose("2", "1", "1").body["ret"].asInt(), 71);
    EXPECT_EQ(choose("1", "1", "9").body["ret"].asInt(), 71);
    // Role 2 belongs to prop1: any level above zero makes it owned, and the 3 set here comes back
    // as cur_role_level.
    setPlayer(server.db(), uid, {{"prop1", 3}});
    Answer a = choose("2", "1", "1");
    EXPECT_EQ(a.body["ret"].asInt(), 70);
    EXPECT_EQ(a.body["userInfo"]["cur_role"].asInt(), 2);
    EXPECT_EQ(a.body["userInfo"]["cur_role_level"].asInt(), 3);
    // A request either renames or chooses. Sending an id together with a choice is a 400, and so
    // is sending neither.
    EXPECT_EQ(server.get("modify_user_profile", {{"id", "X"}, {"cur_role", "1"}, {"utoken", token}})
                  .status,
              400);
    EXPECT_EQ(server.get("modify_user_profile", {{"utoken", token}}).status, 400);
}

}  // namespace
}  // namespace skyserver::test
