// The wallet ledger: a scripted session of every kind of change leaves rows from which the audit
// recomputes every balance exactly, each row says why; a request that fails leaves none.

#include <gtest/gtest.h>

#include "Admin.h"
#include "Ledger.h"
#include "ServerHarness.h"

namespace skyserver::test {
namespace {

class LedgerSession : public ::testing::Test {
protected:
    LedgerSession() : server(ServerOptions{true, 7, false}) {
        token = server.login("dev-ledger");
        uid = server.uidOf(token);
    }
    Answer play(const std::string& begin, const std::string& end,
                std::map<std::string, std::string> results) {
        const Answer started = server.get(
            begin, {{"cur_airship", "1"}, {"cur_pet", "1"}, {"cur_role", "1"}, {"utoken", token}});
        server.advance(120);
        results["fightID"] = std::to_string(started.body["userInfo"]["fightID"].asInt());
        results["utoken"] = token;
        results["item0_count"] = results["item1_count"] = results["item2_count"] = "0";
        if (begin == "jjc_pk_begin")
            results["pk_player_uid"] =
                std::to_string(started.body["pickUpUserInfo"]["uid"].asInt());
        return server.get(end, results);
    }
    int64_t rows() { return static_cast<int64_t>(Ledger::of(server.db(), uid).size()); }
    /// Runs `skyserver admin --db FILE ARGS`; its exit code, and its output in `out`.
    int adminCommand(const std::string& args, std::string& out) {
        const std::string command = std::string(SKYSERVER_BINARY) + " admin --db '" +
                                    server.dbPath().string() + "' " + args;
        return runCommand(command, out);
    }

    ServerHarness server;
    std::string token;
    int64_t uid = 0;
};

TEST_F(LedgerSession, AScriptedSessionAddsUpExactly) {
    // The new account's starting values are its first rows.
    const auto opening = Ledger::of(server.db(), uid);
    ASSERT_FALSE(opening.empty());
    for (const auto& r : opening) {
        EXPECT_EQ(r.reason, "new account");
        EXPECT_EQ(r.delta, r.balance);
        EXPECT_EQ(r.at, ServerHarness::kStartTime);
    }

    server.get("login_reward", {{"utoken", token}});
    EXPECT_EQ(
        play("game_start", "game_over", {{"gold", "300"}, {"maxRange", "900"}, {"record", "800"}})
            .body["ret"]
            .asInt(),
        26);
    Admin admin(server.db());
    Admin::Grant refund;
    refund.gold = 70000;
    refund.gems = 50;
    ASSERT_EQ(admin.grant(uid, refund, ServerHarness::kStartTime, "refund for ticket 12"), "");
    EXPECT_EQ(server.get("buy_items", {{"item_id", "1"}, {"utoken", token}}).body["ret"].asInt(),
              49);
    Mail mail;
    mail.title = "gift";
    mail.rewards = {100, 3, 0, 0, 0, 1, 0, 0};
    const auto mailId = admin.sendMail(uid, mail, ServerHarness::kStartTime);
    ASSERT_TRUE(mailId);
    EXPECT_EQ(server
                  .get("get_system_info_reward",
                       {{"item_id", std::to_string(*mailId)}, {"utoken", token}})
                  .body["ret"]
                  .asInt(),
              92);
    EXPECT_EQ(server.raw("POST", "/admin/credit_payment", "mac=dev-ledger&tier=1").status, 200);
    EXPECT_EQ(play("jjc_pk_begin", "jjc_pk_end",
                   {{"entryTypeID", "1"}, {"gold", "40"}, {"maxRange", "900"}, {"record", "5"}})
                  .body["ret"]
                  .asInt(),
              17);

    EXPECT_TRUE(Ledger::audit(server.db()).empty());
    std::string out;
    EXPECT_EQ(adminCommand("audit", out), 0) << out;
    EXPECT_EQ(out, "every balance matches the ledger\n");

    // Each change names its request: the fight, the item, the mail, the operator's words.
    std::map<std::string, std::string> reasonOf;  // first reason seen per prefix
    for (const auto& r : Ledger::of(server.db(), uid))
        reasonOf.emplace(r.reason.substr(0, r.reason.find(' ')), r.reason);
    EXPECT_EQ(reasonOf["game_over"].rfind("game_over fightID=", 0), 0u);
    EXPECT_EQ(reasonOf["buy_items"], "buy_items item_id=1");
    EXPECT_EQ(reasonOf["get_system_info_reward"],
              "get_system_info_reward mail=" + std::to_string(*mailId));
    EXPECT_EQ(reasonOf["admin"].empty(), false);
    EXPECT_EQ(reasonOf["jjc_pk_end"].rfind("jjc_pk_end fightID=", 0), 0u);
    EXPECT_EQ(reasonOf["jjc_pk_begin"], "jjc_pk_begin");  // the stamina it takes

    ASSERT_EQ(adminCommand("ledger --uid " + std::to_string(uid), out), 0);
    EXPECT_NE(out.find("\tgold\t+70000\t"), std::string::npos) << out;
    EXPECT_NE(out.find("admin grant: refund for ticket 12"), std::string::npos) << out;
    EXPECT_NE(out.find("admin credit_payment tier=1"), std::string::npos) << out;

    // A balance changed behind the ledger's back is reported, with the player and both figures.
    setPlayer(server.db(), uid, {{"gems", 12345}});
    EXPECT_EQ(adminCommand("audit", out), 1);
    EXPECT_NE(out.find("uid " + std::to_string(uid) + ": gems is 12345, the ledger adds up to "),
              std::string::npos)
        << out;
}

TEST_F(LedgerSession, AFailedRequestWritesNoRow) {
    setPlayer(server.db(), uid, {{"gold", 5000}});
    // The change and its rows are one: a write that fails after the rows were added takes them
    // back too.
    server.db().exec(
        "CREATE TRIGGER test_disk_full BEFORE UPDATE OF gold ON players"
        " WHEN NEW.gold < OLD.gold BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const int64_t before = rows();
    EXPECT_EQ(server.get("buy_items", {{"item_id", "10"}, {"utoken", token}}).status, 500);
    EXPECT_EQ(server.get("buy_items", {{"item_id", "x"}, {"utoken", token}}).status, 400);
    EXPECT_EQ(server.get("buy_items", {{"item_id", "10"}, {"utoken", "stale"}}).status, 401);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(playerValue(server.db(), uid, "gold"), 5000);
}

}  // namespace
}  // namespace skyserver::test
