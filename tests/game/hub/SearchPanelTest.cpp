// The opponent search over the hub: Back does nothing while it searches, a refusal removes
// it and a second start builds it again, a found opponent is shown with the entry's reward
// and the run starts 1.4 s later, with or without a stamina row, while the panel takes every
// touch.
#include "arena/ArenaFixture.h"
#include "arena/ArenaTables.h"
#include "hub/SearchPanel.h"

namespace {

/// A button of its own under the panel, counting its presses.
class Presses : public kite::Ref {
public:
    void pressed(kite::Ref*) { ++count; }
    int count = 0;
};

class Search : public arenatest::ArenaTest {
protected:
    /// The arena's item shop of entry kind `kind`, its stamina row drawn when `stamina`.
    SkyOptionLayer* arenaShop(int kind, bool stamina = true) {
        SkyOptionLayer* hub = runOnlineHub();
        if (stamina)
            hub->receiveGetTiliMsg(true, 32, 5, 0);
        press(hub->getArenaMenu());
        login().setEntryTypeID(kind);
        login().setG_Ischallenging(true);
        hub->toItem(nullptr);
        deliverRanking(rankingReply({{5, "rival", 900}}, 100, 10));
        return hub;
    }
    static void found(const char* name = "rival", int role = 3) {
        Json::Value r;
        r["ret"] = 109;
        r["pickUpUserInfo"]["uid"] = 5;
        r["pickUpUserInfo"]["id"] = name;
        r["pickUpUserInfo"]["jjc_max_record"] = 900;
        r["pickUpUserInfo"]["cur_role"] = role;
        r["pickUpUserInfo"]["cur_role_level"] = 12;
        r["pickUpUserInfo"]["cur_pet"] = 2;
        r["userInfo"]["fightID"] = 41;
        login().onRequestbeginjjc(true, r, nullptr);
    }
    static void refused(bool ok, int ret) {
        Json::Value r;
        r["ret"] = ret;
        login().onRequestbeginjjc(ok, r, nullptr);
    }
    static bool onLoadingScreen() { return childOf<LoadingResources>(running()) != nullptr; }
};

TEST_F(Search, BackWhileSearchingDoesNothing) {
    SkyOptionLayer* hub = arenaShop(1);
    press(hub->getStartMenu());
    ASSERT_NE(hub->getSearchView(), nullptr);
    EXPECT_EQ(hub->getChildByTag(SearchPanel::kTag), hub->getSearchView());
    EXPECT_EQ(stackTop(), STAGE_ARENA_SEARCH);
    kite::Director::getInstance()->handleBackKey();
    step(2);
    EXPECT_EQ(stackTop(), STAGE_ARENA_SEARCH);
    EXPECT_NE(hub->getSearchView(), nullptr);
    EXPECT_TRUE(login().getG_Ischallenging());
    EXPECT_EQ(countOf<PromptLayer>(hub), 0);
}

TEST_F(Search, ARefusalRemovesThePanelAndASecondStartBuildsItAgain) {
    SkyOptionLayer* hub = arenaShop(2);
    for (const auto& [ok, ret] : {std::pair{true, 110}, std::pair{false, 0}}) {
        press(hub->getStartMenu());
        ASSERT_NE(hub->getSearchView(), nullptr);
        EXPECT_EQ(stackSize(), 4);  // hub, arena, item shop, search
        refused(ok, ret);
        EXPECT_EQ(hub->getSearchView(), nullptr);
        EXPECT_EQ(hub->getChildByTag(SearchPanel::kTag), nullptr);
        EXPECT_EQ(hub->getChildByTag(SkyOptionLayer::kWaitTag), nullptr);
        PromptLayer* message = childOf<PromptLayer>(hub);
        ASSERT_NE(message, nullptr);
        EXPECT_STREQ(message->getM_Tips(), "startGameFail");
        message->removeFromParent();
        EXPECT_EQ(stackTop(), STAGE_ITEM_SHOP);
        EXPECT_EQ(stackSize(), 3);
    }
    press(hub->getStartMenu());
    SearchPanel* again = hub->getSearchView();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->getChildByTag(SearchPanel::kFirstSearchingTag)->isVisible());
    EXPECT_EQ(again->cardName(SearchPanel::kOwnCardTag), "me");
    EXPECT_EQ(again->cardName(SearchPanel::kRivalCardTag), "");
}

TEST_F(Search, AFoundOpponentIsShownWithTheRewardAndTheRunStartsLater) {
    SkyOptionLayer* hub = arenaShop(6);
    press(hub->getStartMenu());
    auto* presses = new Presses();
    presses->autorelease();
    const kite::RefPtr<Presses> keep(presses);
    kite::MenuItemSprite* item = kite::MenuItemSprite::create(
        kite::Sprite::create(), kite::Sprite::create(), presses, kite::sel(&Presses::pressed));
    item->setContentSize(kite::Size(100, 100));
    kite::Menu* under = kite::Menu::create(item);
    under->setPosition(100, 100);
    hub->addChild(under, 1);
    step();
    found();
    SearchPanel* panel = hub->getSearchView();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->cardName(SearchPanel::kRivalCardTag), "rival");
    EXPECT_STREQ(login().m_playerName, "me");
    EXPECT_EQ(EntityMgr::instance()->m_fightID, 41);
    auto* reward = dynamic_cast<kite::LabelTTF*>(panel->getChildByTag(SearchPanel::kRewardTextTag));
    ASSERT_NE(reward, nullptr);
    ConfigMgr* texts = ConfigMgr::instance();
    EXPECT_EQ(reward->getString(),
              std::string("200") + texts->text("zs") + "  888" + texts->text("getscoreSucc"));
    EXPECT_FALSE(reward->isVisible());
    EXPECT_FALSE(panel->getChildByTag(SearchPanel::kFirstSearchingTag)->isVisible());

    seconds(1.0);
    EXPECT_TRUE(reward->isVisible());
    tap(centreOf(item));  // the panel is up: the button below gets nothing
    EXPECT_EQ(presses->count, 0);
    seconds(0.3);
    EXPECT_FALSE(onLoadingScreen());
    seconds(0.2);
    EXPECT_TRUE(onLoadingScreen());
    // The hub took its own stage with it; the item shop's, arena's and search's went first.
    EXPECT_EQ(stackSize(), 0);
    EXPECT_TRUE(login().getG_Ischallenging());
}

TEST_F(Search, WithoutAStaminaRowTheMatchStartsAllTheSame) {
    SkyOptionLayer* hub = arenaShop(1, false);
    ASSERT_EQ(hub->getLastPower(), nullptr);
    press(hub->getStartMenu());
    found();
    seconds(1.5);
    EXPECT_TRUE(onLoadingScreen());
}

TEST_F(Search, AReplyWithNoSearchUnderWayIsNotTheHubs) {
    SkyOptionLayer* hub = arenaShop(1);
    refused(true, 110);
    found();
    EXPECT_EQ(countOf<PromptLayer>(hub), 0);
    seconds(2);
    EXPECT_FALSE(onLoadingScreen());
    EXPECT_EQ(stackTop(), STAGE_ITEM_SHOP);
}

}  // namespace
