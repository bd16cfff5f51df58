// What the operator does to players and mail besides grants, as the game sees it: a banned
// player's requests fare as an unknown token's (also with a token from before the ban, and
// their login), unbanning gives the same token its account back; a rename follows the game's
// own name rules; a withdrawn mail can no longer be claimed while one claimed before stays paid,
// and a withdrawn notice is no longer shown. Runs on both stores.

#include <gtest/gtest.h>

#include "Admin.h"
#include "Mailbox.h"
#include "Moderation.h"
#include "ServerHarness.h"

namespace skyserver::test {
namespace {

class ModerationApi : public ::testing::Test {
protected:
    ModerationApi() {
        token = server.login("dev-moderated");
        uid = server.uidOf(token);
    }
    int64_t now() { return server.game().clock().now(server.db()); }

    ServerHarness server;
    Moderation moderation{server.db()};
    std::string token;
    int64_t uid = 0;
};

TEST_F(ModerationApi, ABannedPlayerIsAnsweredAsABadTokenUntilUnbanned) {
    const Answer badToken = server.get("get_tili_info", {{"utoken", "0123456789abcdef"}});
    ASSERT_EQ(badToken.status, 401);
    const int64_t gold = playerValue(server.db(), uid, "gold");

    ASSERT_EQ(moderation.ban(uid, "chargeback fraud", now()), "");
    ASSERT_TRUE(moderation.banOf(uid));
    EXPECT_EQ(moderation.banOf(uid)->reason, "chargeback fraud");
    for (const char* endpoint : {"get_tili_info", "login_reward", "get_system_info", "jjc"}) {
        const Answer a = server.get(endpoint, {{"utoken", token}});
        EXPECT_EQ(a.status, badToken.status) << endpoint;
        EXPECT_EQ(a.raw, badToken.raw) << endpoint;
    }
    // Logging in again gives no new token either; the one from before stays as it was.
    const Answer login = server.get("login", {{"channelID", "0"}, {"mac", "dev-moderated"}});
    EXPECT_EQ(login.status, badToken.status);
    EXPECT_EQ(login.raw, badToken.raw);
    EXPECT_EQ(playerValue(server.db(), uid, "gold"), gold);

    EXPECT_NE(moderation.ban(uid, "", now()), "");  // a reason is required
    ASSERT_EQ(moderation.unban(uid, "appeal granted", now()), "");
    EXPECT_FALSE(moderation.banOf(uid));
    const Answer back = server.get("get_tili_info", {{"utoken", token}});
    EXPECT_EQ(back.status, 200);
    EXPECT_EQ(back.body["ret"].asInt(), 32);
    EXPECT_NE(moderation.unban(uid, "again", now()), "");  // not banned any more

    const auto actions = moderation.actionsOf(uid, 10);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].action, "unban");
    EXPECT_EQ(actions[0].detail, "appeal granted");
    EXPECT_EQ(actions[1].action, "ban");
}

TEST_F(ModerationApi, TheAdminCommandBansAndUnbans) {
    const auto run = [&](const std::string& args) {
        const std::string command = std::string(SKYSERVER_BINARY) + " admin --db '" +
                                    server.dbPath().string() + "' " + args + " 2>&1";
        std::string out;
        const int code = runCommand(command, out);
        return std::make_pair(code, out);
    };
    const std::string who = "--uid " + std::to_string(uid);
    EXPECT_EQ(run("ban " + who).first, 2);  // the reason is required
    EXPECT_EQ(run("ban " + who + " --reason 'chargeback fraud'").first, 0);
    EXPECT_EQ(server.get("get_tili_info", {{"utoken", token}}).status, 401);
    EXPECT_EQ(run("unban " + who + " --reason appeal").first, 0);
    EXPECT_EQ(server.get("get_tili_info", {{"utoken", token}}).status, 200);
    const auto again = run("unban " + who + " --reason appeal");
    EXPECT_EQ(again.first, 2);
    EXPECT_NE(again.second.find("not banned"), std::string::npos) << again.second;
}

TEST_F(ModerationApi, ARenameFollowsTheGamesNameRules) {
    const std::string other = server.login("dev-other");
    ASSERT_EQ(
        server.get("modify_user_profile", {{"id", "Bob"}, {"utoken", other}}).body["ret"].asInt(),
        72);
    struct Case {
        std::string name;
        bool accepted;
    };
    for (const Case& c : std::vector<Case>{{"BOB", false},
                                           {"\xEF\xBC\xA2ob", false},  // full-width B
                                           {"pilot77", false},
                                           {" Ace", false},
                                           {"a name too long", false},
                                           {"", false},
                                           {"Ace", true},
                                           {"ace", true}}) {  // the player's own name folded
        EXPECT_EQ(moderation.rename(uid, c.name, now()).empty(), c.accepted) << c.name;
    }
    EXPECT_EQ(server.get("get_tili_info", {{"utoken", token}}).body["userInfo"]["id"].asString(),
              "ace");
    // The player's own renames are counted apart; the operator's do not take one of theirs.
    EXPECT_EQ(playerValue(server.db(), uid, "name_count"), 0);
    const auto actions = moderation.actionsOf(uid, 10);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].detail, "Ace -> ace");
    EXPECT_EQ(moderation.rename(99999, "Nobody", now()), "no such player");
}

TEST_F(ModerationApi, AWithdrawnMailCannotBeClaimedAndOneClaimedBeforeStaysPaid) {
    Admin admin(server.db());
    Mail paid, unclaimed;
    paid.title = "Paid";
    paid.rewards[0] = 300;  // ugold
    unclaimed.title = "Unclaimed";
    unclaimed.rewards[0] = 700;
    const int64_t paidId = *admin.sendMail(std::nullopt, paid, now());
    const int64_t unclaimedId = *admin.sendMail(uid, unclaimed, now());
    ASSERT_EQ(server.get("get_system_info", {{"utoken", token}}).body["systemInfo"].size(), 2u);
    ASSERT_EQ(
        server
            .get("get_system_info_reward", {{"item_id", std::to_string(paidId)}, {"utoken", token}})
            .body["ret"]
            .asInt(),
        92);
    const int64_t gold = playerValue(server.db(), uid, "gold");

    EXPECT_TRUE(Mailbox::withdrawMail(server.db(), paidId, now()));
    EXPECT_TRUE(Mailbox::withdrawMail(server.db(), unclaimedId, now()));
    EXPECT_FALSE(Mailbox::withdrawMail(server.db(), unclaimedId, now()));  // once
    EXPECT_FALSE(Mailbox::withdrawMail(server.db(), 99999, now()));
    EXPECT_EQ(server.get("get_system_info", {{"utoken", token}}).body["systemInfo"].size(), 0u);
    EXPECT_EQ(server
                  .get("get_system_info_reward",
                       {{"item_id", std::to_string(unclaimedId)}, {"utoken", token}})
                  .body["ret"]
                  .asInt(),
              93);
    EXPECT_EQ(playerValue(server.db(), uid, "gold"), gold);  // kept, and nothing more

    const auto sent = Mailbox::sent(server.db(), 10, 0);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].mail.id, unclaimedId);
    EXPECT_EQ(sent[0].uid, uid);
    EXPECT_EQ(sent[0].claims, 0);
    EXPECT_FALSE(sent[1].uid);
    EXPECT_EQ(sent[1].claims, 1);
    EXPECT_NE(sent[1].withdrawnAt, 0);
}

TEST_F(ModerationApi, AWithdrawnNoticeIsNoLongerShown) {
    Admin admin(server.db());
    const int64_t id =
        admin.postNotice({0, "Maintenance", "Back at noon.", "today"}, now(), now() + 86400);
    ASSERT_EQ(server.get("get_notice", {{"utoken", token}}).body["notice"].size(), 1u);
    EXPECT_TRUE(Mailbox::withdrawNotice(server.db(), id, now()));
    EXPECT_EQ(server.get("get_notice", {{"utoken", token}}).body["notice"].size(), 0u);
    EXPECT_NE(Mailbox::posted(server.db(), 10, 0).at(0).withdrawnAt, 0);
}

}  // namespace
}  // namespace skyserver::test
