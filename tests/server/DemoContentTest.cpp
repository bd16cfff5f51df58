// The demo content of a new database: what a first player finds on the notice board and in
// the mail box, and that a database with content of its own gets none.
#include <gtest/gtest.h>

#include "DemoContent.h"
#include "Mailbox.h"
#include "ServerHarness.h"

using namespace skyserver;
using namespace skyserver::test;

// Both tests call DemoContent::seed directly on the harness's database and then read the outcome
// over HTTP with a logged-in token. The return value of seed tells whether it added anything: true
// on the new database, false on a repeat and false once a mail has been sent.
TEST(DemoContent, AFirstPlayerFindsTwoNoticesAndThreeMailsOneWithoutAReward) {
    ServerHarness server;
    ASSERT_TRUE(DemoContent::seed(server.db(), ServerHarness::kStartTime));
    EXPECT_FALSE(DemoContent::seed(server.db(), ServerHarness::kStartTime));
    const std::string token = server.login("demo-device");

    const Answer notices = server.get("get_notice", {{"utoken", token}});
    ASSERT_EQ(notices.status, 200);
    ASSERT_EQ(notices.body["notice"].size(), 2u);
    for (const Json::Value& n : notices.body["notice"]) {
        EXPECT_FALSE(n["title"].asString().empty());
        EXPECT_FALSE(n["content"].asString().empty());
        EXPECT_EQ(n["date"].asString().size(), 10u);  // YYYY-MM-DD
    }

    const Answer mails = server.get("get_system_info", {{"utoken", token}});
    ASSERT_EQ(mails.status, 200);
    const Json::Value& list = mails.body["systemInfo"];
    ASSERT_EQ(list.size(), 3u);
    int withReward = 0;
    for (const Json::Value& m : list) {
        bool any = false;
        // A key absent from the answer reads as null, whose asInt is 0, so it counts as no reward.
        for (const char* key :
             {"ugold", "ucharge", "diamond", "score", "prop12", "prop13", "prop14", "prop16"})
            any |= m[key].asInt() != 0;
        // The bool adds 0 or 1, so a mail with several rewards still counts once.
        withReward += any;
    }
    EXPECT_EQ(withReward, 2);
}

TEST(DemoContent, ADatabaseWithItsOwnMailGetsNone) {
    ServerHarness server;
    const std::string token = server.login("own-device");
    Mail own;
    own.title = "Own";
    Mailbox::send(server.db(), std::nullopt, own, ServerHarness::kStartTime);
    // One mail is enough to stop the seeding as a whole: the notice board has nothing of its own,
    // yet must stay empty.
    EXPECT_FALSE(DemoContent::seed(server.db(), ServerHarness::kStartTime));
    const Answer notices = server.get("get_notice", {{"utoken", token}});
    EXPECT_EQ(notices.body["notice"].size(), 0u);
}
