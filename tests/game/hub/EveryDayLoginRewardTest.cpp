// The seven-day login calendar: the days shown, one collect at a time, and what each answer
// does to the gold, the guide and the panel.
#include "hub/AccountFixture.h"
#include "hub/EveryDayLoginReward.h"
#include "run/FreshmanGuide.h"

namespace {

// Puts the calendar on an online hub for a chosen day, presses its collect button and feeds the
// answer to the login object's reply handler. A collect is pending from the press until its
// answer. Success and refusal both close the panel, but just success changes the gold; a failed
// transfer keeps the panel open for another press. An answer that comes with no collect pending
// leaves the panel where it is.
class DailyReward : public hubtest::AccountTest {
protected:
    EveryDayLoginReward* open(int today) {
        m_hub = runOnlineHub();
        // The panel is created directly with the day wanted, so the tests do not depend on when
        // the hub would show it.
        EveryDayLoginReward* panel = EveryDayLoginReward::createWith(today);
        m_hub->addChild(panel, 99);
        step(1);
        return panel;
    }
    static void answer(bool ok, const std::string& body) {
        Json::Value reply = ok ? json(body) : Json::Value();
        login().onRequestLoginReward(ok, reply, nullptr);
    }
    CGameParameter& save() { return EntityMgr::instance()->m_gameParameter; }

    SkyOptionLayer* m_hub = nullptr;
};

TEST_F(DailyReward, DayFourShowsThreeDaysCollectedAndTodayAhead) {
    EveryDayLoginReward* panel = open(4);
    for (int day = 1; day <= 7; ++day) {
        kite::Node* tile = panel->getTile(day);
        ASSERT_NE(tile, nullptr);
        // Today is 4, so days 1 to 3 carry the collected mark and day 4 does not yet.
        EXPECT_EQ(spritesShowing(tile, "haveGot.png"), day < 4 ? 1 : 0) << day;
        EXPECT_EQ(spritesShowing(tile, "today.png"), day == 4 ? 1 : 0) << day;
        // Each tile but today's has this frame, the collected ones included.
        EXPECT_EQ(spritesShowing(tile, "haveNotGetReward.png"), day == 4 ? 0 : 1) << day;
    }
    // The order of the children matters: the amount, 1450, comes first and the 4 second.
    const std::vector<kite::LabelAtlas*> numbers = childrenOf<kite::LabelAtlas>(panel->getTile(4));
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0]->getString(), "1450");
    EXPECT_EQ(numbers[1]->getString(), "4");
    // Day 7 shows the arena-score text and 100, no icon.
    kite::Node* last = panel->getTile(7);
    EXPECT_EQ(spritesShowing(last, "everydayloginGold.png"), 0);
    ASSERT_NE(childOf<kite::LabelTTF>(last), nullptr);
    EXPECT_EQ(childOf<kite::LabelTTF>(last)->getString(), "Score");
    EXPECT_EQ(childrenOf<kite::LabelAtlas>(last)[0]->getString(), "100");
    EXPECT_EQ(spritesShowing(panel->getTile(3), "buycell_itemicon3.png"), 1);
    EXPECT_EQ(spritesShowing(panel->getTile(6), "ui_gemicon.png"), 1);
}

TEST_F(DailyReward, ADoubleTapCollectsOnceAndTheRewardSetsTheGold) {
    // The guide moves on from step 1 to step 2 when the reward is collected, so it has to stand at
    // 1 before the panel opens.
    EntityMgr::instance()->setisFirstLogin(1);
    EveryDayLoginReward* panel = open(4);
    const size_t before = queued();
    pressItem(panel->getCollectItem());
    pressItem(panel->getCollectItem());
    EXPECT_EQ(queued() - before, 1u);
    EXPECT_NE(panel->getChildByTag(SkyOptionLayer::kWaitTag), nullptr);
    // 21 is the success code. The gold is set to the 1950 in userInfo, not raised by it, and the 2
    // of prop14 becomes the number of item 32.
    answer(true,
           R"({"ret":21,"diamond":7,"score":3,"prop13":0,"prop14":2,"userInfo":{"ugold":1950}})");
    step(1);
    EXPECT_EQ(childOf<EveryDayLoginReward>(m_hub), nullptr);
    EXPECT_EQ(save().m_coinsNumber, 1950);
    EXPECT_EQ(m_hub->getCoinsLabel()->getString(), "1950");
    EXPECT_EQ(save().m_itemInfo[32].number, 2);
    // The first-run guide goes on to the endless-run button.
    EXPECT_EQ(EntityMgr::instance()->getisFirstLogin(), 2);
    EXPECT_EQ(countOf<FreshmanGuide>(m_hub), 1);
}

TEST_F(DailyReward, AFailedTransferKeepsThePanelToCollectAgain) {
    save().m_coinsNumber = 300;
    EveryDayLoginReward* panel = open(2);
    const size_t before = queued();
    pressItem(panel->getCollectItem());
    answer(false, "");
    EXPECT_EQ(childOf<EveryDayLoginReward>(m_hub), panel);
    // The pending state must end with the failure, or the second press below would send nothing.
    EXPECT_FALSE(panel->isPending());
    EXPECT_EQ(panel->getChildByTag(SkyOptionLayer::kWaitTag), nullptr);
    EXPECT_EQ(promptKey(panel), "loginRewardRetry");
    confirmPrompt(panel);
    pressItem(panel->getCollectItem());
    // Counted from before the first press: one request for the failed try and one for the repeat.
    EXPECT_EQ(queued() - before, 2u);
    EXPECT_EQ(save().m_coinsNumber, 300);
}

TEST_F(DailyReward, ARefusedCollectClosesThePanelWithTheGoldUnchanged) {
    save().m_coinsNumber = 300;
    EveryDayLoginReward* panel = open(2);
    pressItem(panel->getCollectItem());
    // The refusal carries a gold value on purpose: 300 must stay, which shows that userInfo is not
    // applied with code 22.
    answer(true, R"({"ret":22,"userInfo":{"ugold":9999}})");
    step(1);
    EXPECT_EQ(childOf<EveryDayLoginReward>(m_hub), nullptr);
    EXPECT_EQ(save().m_coinsNumber, 300);
}

TEST_F(DailyReward, AReplyWithNoCollectUnderWayIsNotItsOwn) {
    EveryDayLoginReward* panel = open(2);
    // The same success code closes the panel in the double-tap test; here nothing was pressed, so
    // the panel must stay.
    answer(true, R"({"ret":21,"userInfo":{"ugold":9999}})");
    step(1);
    EXPECT_EQ(childOf<EveryDayLoginReward>(m_hub), panel);
}

}  // namespace
