// The task panel: it asks the server as it opens, and the reply's task kind picks the text,
// the counter and the target of the bar.
#include "hub/AccountFixture.h"
#include "hub/Task.h"

namespace {

// Fixture for the task panel. open() brings the panel up and leaves it waiting for its reply;
// answer() then plays the server by calling the login handler directly, so no network is involved.
class TaskPanel : public hubtest::AccountTest {
protected:
    Task* open() {
        m_hub = runOnlineHub();
        // Counted after the hub is up, so requests the hub queued while starting don't hide or add
        // to the single one the panel must send.
        const size_t before = queued();
        pressItem(m_hub->getBottomMenu()->getChildren().at(1));
        EXPECT_EQ(queued() - before, 1u);
        Task* panel = childOf<Task>(m_hub);
        EXPECT_NE(panel, nullptr);
        step(1);
        return panel;
    }
    static void answer(bool ok, const std::string& body) {
        // A failed transfer carries no JSON, so body is ignored when ok is false.
        Json::Value reply = ok ? json(body) : Json::Value();
        login().onRequestTask(ok, reply, nullptr);
    }

    SkyOptionLayer* m_hub = nullptr;
};

TEST_F(TaskPanel, OpensOnlineWaitingForTheServerAndOkOrBackCloseIt) {
    Task* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getZOrder(), SkyOptionLayer::kTaskZ);
    EXPECT_EQ(stackTop(), STAGE_TASK);
    EXPECT_NE(panel->getChildByTag(SkyOptionLayer::kWaitTag), nullptr);
    // No reply has come yet: the panel can be closed while it waits, unlike a store with a
    // purchase on its way.
    pressItem(panel->getOkItem());
    step(1);
    EXPECT_EQ(childOf<Task>(m_hub), nullptr);
    EXPECT_EQ(stackTop(), STAGE_HUB);

    // The panel is opened again on the same hub, which also shows that the first closing left the
    // button usable.
    pressItem(m_hub->getBottomMenu()->getChildren().at(1));
    step(1);
    kite::Director::getInstance()->handleBackKey();
    step(1);
    EXPECT_EQ(childOf<Task>(m_hub), nullptr);
    EXPECT_EQ(stackTop(), STAGE_HUB);
}

TEST_F(TaskPanel, EachKindFillsItsBarFromItsOwnCounterAlsoPastTheEnd) {
    // The percentage is the kind's counter over the target in its text: 500 of 1000 is 50, 6 of 15
    // is 40. It isn't capped at 100, so 5000 of 4000 gives 125 and 12 of 10 gives 120.
    struct Case {
        int kind;
        float percent;
        const char* text;
    };
    // Counters: gold 500, arena matches 6, record 5000, runs 12.
    const Case cases[] = {
        {1, 50, "Collect 1000 coins"},
        {2, 40, "Fight 15 arena matches"},
        {3, 125, "Score 4000 points"},
        {4, 120, "Play 10 runs"},
    };
    for (const Case& c : cases) {
        Task* panel = open();
        ASSERT_NE(panel, nullptr);
        // Each reply carries all four counters, so reading the wrong one shows: kind 1 with the 12
        // runs would give 1.2 instead of 50.
        answer(true,
               R"({"ret":69,"userInfo":{"running_task_id":)" + std::to_string(c.kind) +
                   R"(,"gold_count":500,"jjc_pk_count":6,"record_count":5000,"game_count":12}})");
        EXPECT_EQ(panel->getChildByTag(SkyOptionLayer::kWaitTag), nullptr);
        EXPECT_FLOAT_EQ(panel->getProgressBar()->getPercentage(), c.percent) << c.kind;
        ASSERT_NE(panel->getDescription(), nullptr);
        EXPECT_EQ(panel->getDescription()->getString(), c.text);
        kite::Director::reset();
    }
}

TEST_F(TaskPanel, AFailedRefusedOrUnknownReplyLeavesTheEmptyBar) {
    struct Case {
        bool ok;
        const char* body;
    };
    // A failed transfer, a ret other than the 69 that is accepted, and a task kind without a text.
    // The last two carry 900 gold, which would fill the bar to 90 if it were taken as kind 1.
    const Case cases[] = {
        {false, ""},
        {true, R"({"ret":68,"userInfo":{"running_task_id":1,"gold_count":900}})"},
        {true, R"({"ret":69,"userInfo":{"running_task_id":9,"gold_count":900}})"},
    };
    for (const Case& c : cases) {
        Task* panel = open();
        ASSERT_NE(panel, nullptr);
        answer(c.ok, c.body);
        // The wait overlay goes on a bad reply as well, or the panel would seem to wait forever.
        EXPECT_EQ(panel->getChildByTag(SkyOptionLayer::kWaitTag), nullptr) << c.body;
        EXPECT_FLOAT_EQ(panel->getProgressBar()->getPercentage(), 0) << c.body;
        EXPECT_EQ(panel->getDescription(), nullptr) << c.body;
        pressItem(panel->getOkItem());
        step(1);
        EXPECT_EQ(childOf<Task>(m_hub), nullptr);
        kite::Director::reset();
    }
}

TEST_F(TaskPanel, OfflineTheButtonOnlyAsksToGoOnline) {
    SkyOptionLayer* hub = runHub();
    // Offline the press must queue nothing, so the count is compared around it.
    const size_t before = queued();
    pressItem(hub->getBottomMenu()->getChildren().at(1));
    EXPECT_EQ(childOf<Task>(hub), nullptr);
    EXPECT_EQ(promptKey(hub), "netConnectOnly");
    EXPECT_EQ(queued(), before);
}

}  // namespace
