// The upgrade screen offline: prices and values by level, the last gold level, the maximum,
// gems online only, a character number the table lacks, and the way in from the result
// screen's "get stronger" through the loading screen.
#include "core/Notifications.h"
#include "hub/ActorLevelLayer.h"
#include "hub/BuyLayer.h"
#include "hub/HubFixture.h"
#include "hub/SkyObject.h"
#include "hub/SkyScrollLayer.h"
#include "kite/ProgressTimer.h"

namespace {

// Presses the upgrade screen's buttons, then reads the save data, the labels and the dialogs to
// see what a press did. open() writes the character's state into the live save before it creates
// the screen, and the tests set the gold afterwards, just before the press. A question raised by a
// press hangs on the hub, so it outlives the screen that caused it. The last two tests skip open()
// and reach the screen through the character cards and through the loading screen.
class Upgrade : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        storeReturningPlayer(0, 3);
    }
    CGameParameter& save() { return EntityMgr::instance()->m_gameParameter; }

    /// The hub with the upgrade screen of a character at a level, as a card's button adds it.
    ActorLevelLayer* open(int actor, int level) {
        m_hub = runHub();
        save().m_itemInfo[actor].buy = true;
        save().m_itemInfo[actor].level = level;
        ActorLevelLayer* panel = ActorLevelLayer::createActorLevelLayer(actor);
        // The tag is how the tests tell whether the screen is still on the hub, so it has to be
        // the one the hub itself uses.
        m_hub->addChild(panel, LoadingResources::kUpgradeZ, SkyOptionLayer::kUpgradeTag);
        step(1);
        return panel;
    }
    static void levelUp(ActorLevelLayer* panel) {
        pressItem(panel->getLevelUpMenu()->getChildren().front());
    }
    // Searches the hub's children, not the panel's; null means that the last press asked nothing.
    PromptLayer* question() const { return childOf<PromptLayer>(m_hub); }

    SkyOptionLayer* m_hub = nullptr;
};

TEST_F(Upgrade, PricesRiseByLevelToTheLastGoldLevelThenCostGems) {
    // The level is the current one, so the entry for 30 is what going from 30 to 31 costs. The
    // samples rise from 100 at level 1 to 2000 at level 10, then stand at 2500 at both 11 and 30.
    const std::pair<int, int> gold[] = {{1, 100}, {2, 300}, {10, 2000}, {11, 2500}, {30, 2500}};
    for (auto [level, price] : gold) {
        // Starts at the opposite of the expected value, so the check below fails if priceOf leaves
        // the flag unwritten.
        bool gems = true;
        EXPECT_EQ(ActorLevelLayer::priceOf(level, gems), price) << level;
        EXPECT_FALSE(gems);
    }
    bool gems = false;
    EXPECT_EQ(ActorLevelLayer::priceOf(31, gems), 20);
    EXPECT_TRUE(gems);
    // Level 0 lies below the first priced level and gets the top gold price, 2500, not 100.
    EXPECT_EQ(ActorLevelLayer::getLevelUpPrice(0), 2500);
    // Index 4 has no character and gives null, so callers must test the result before they read
    // maxLevel.
    EXPECT_EQ(ActorLevelLayer::actorOf(4), nullptr);
    EXPECT_EQ(ActorLevelLayer::actorOf(3)->maxLevel, 70);
}

TEST_F(Upgrade, OneGoldShortChangesNothingAndExactlyEnoughLevelsUp) {
    ActorLevelLayer* panel = open(0, 1);
    EXPECT_EQ(panel->getHpLabel()->getString(), ":1040");
    EXPECT_EQ(panel->getNextHpLabel()->getString(), "1060");
    // The bar fits (2000 * level + 5) / 605 at both levels checked here: 2005 / 605 at level 1 and
    // 4005 / 605 at level 2.
    EXPECT_FLOAT_EQ(panel->getHpBar()->getPercentage(), 2005.0f / 605.0f);
    // Level 1 costs 100, so 99 is the largest amount that must still be refused.
    save().m_coinsNumber = 99;
    levelUp(panel);
    EXPECT_EQ(save().m_itemInfo[0].level, 1);
    ASSERT_NE(question(), nullptr);
    EXPECT_STREQ(question()->getM_Tips(), "tips0");
    // OK closes the upgrade screen and opens the gold store.
    pressItem(question()->getMenu()->getChildren().back());
    EXPECT_EQ(m_hub->getChildByTag(SkyOptionLayer::kUpgradeTag), nullptr);
    auto* store = dynamic_cast<BuyLayer*>(m_hub->getChildByTag(SkyOptionLayer::kStoreTag));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getKind(), BuyLayer::kCoins);
    // Closes the store so that a new upgrade screen can go on the hub. The old panel left the hub
    // with OK, so its pointer must not be used again before the next line replaces it.
    store->backPre(nullptr);

    panel = ActorLevelLayer::createActorLevelLayer(0);
    m_hub->addChild(panel, LoadingResources::kUpgradeZ, SkyOptionLayer::kUpgradeTag);
    step(1);
    // Exactly the price: the level-up must go through and leave 0, which catches a comparison that
    // demands more than the price.
    save().m_coinsNumber = 100;
    levelUp(panel);
    EXPECT_EQ(save().m_itemInfo[0].level, 2);
    EXPECT_EQ(save().m_coinsNumber, 0);
    EXPECT_EQ(m_hub->getCoinsLabel()->getString(), "0");
    EXPECT_EQ(panel->getLevelLabel()->getString(), "Lv2");
    EXPECT_EQ(panel->getPriceLabel()->getString(), "300");
    seconds(0.3);  // the bars grow to the new level
    EXPECT_FLOAT_EQ(panel->getHpBar()->getPercentage(), 4005.0f / 605.0f);
    // A second object loads the save from storage, so level 2 here proves that the level-up was
    // written and not just held in memory.
    CGameParameter stored;
    stored.GetGameData();
    EXPECT_EQ(stored.m_itemInfo[0].level, 2);
}

TEST_F(Upgrade, Character0ReachesItsMaximum30AndTheButtonGoes) {
    // Level 30 still has a gold price in the table, so it is character 0's own maximum that takes
    // the button away, not the end of the prices.
    ActorLevelLayer* panel = open(0, 29);
    save().m_coinsNumber = 2500;
    levelUp(panel);
    EXPECT_EQ(save().m_itemInfo[0].level, 30);
    EXPECT_FALSE(panel->getLevelUpMenu()->isVisible());
    EXPECT_FALSE(panel->getPriceLabel()->isVisible());
    ASSERT_NE(panel->getMaxTip(), nullptr);
    EXPECT_TRUE(panel->getMaxTip()->isVisible());
    // The hidden button takes no touch any more.
    save().m_coinsNumber = 2500;
    // With 2500 in hand the press could be paid for, so an unchanged level and no question show
    // that the button itself is dead.
    levelUp(panel);
    EXPECT_EQ(save().m_itemInfo[0].level, 30);
    EXPECT_EQ(question(), nullptr);
}

TEST_F(Upgrade, From30To31IsTheLastGoldLevelAndAboveOfflineTheGemQuestionGoesOnline) {
    ActorLevelLayer* panel = open(1, 30);
    save().m_coinsNumber = 2500;
    levelUp(panel);
    EXPECT_EQ(save().m_itemInfo[1].level, 31);
    EXPECT_EQ(save().m_coinsNumber, 0);
    // At level 31 the price changes from gold to gems, and the label shows the 20 that priceOf
    // gives.
    EXPECT_EQ(panel->getPriceLabel()->getString(), "20");
    // Offline the hub keeps no gems: the lack question, whose OK offers to go online.
    levelUp(panel);
    EXPECT_EQ(save().m_itemInfo[1].level, 31);
    ASSERT_NE(question(), nullptr);
    EXPECT_STREQ(question()->getM_Tips(), "tips1");
    pressItem(question()->getMenu()->getChildren().back());
    // The lack question must be gone by now: the lookup finds the first dialog, and would return
    // the old one if both were on the hub.
    ASSERT_NE(question(), nullptr);
    EXPECT_STREQ(question()->getM_Tips(), "netConnectOnly");
}

TEST_F(Upgrade, ACharacterTheTableLacksShowsTheFallbackAndLevelsNothing) {
    // The lookup already gives null at index 4, so 7 has no entry either. The screen must still
    // open and keep the index it was given.
    ActorLevelLayer* panel = open(7, 1);
    // Far more than the 100 a known character pays at level 1, so a lack of gold cannot be why
    // nothing happens.
    save().m_coinsNumber = 5000;
    levelUp(panel);
    EXPECT_EQ(save().m_coinsNumber, 5000);
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(panel->getActorIndex(), 7);
}

TEST_F(Upgrade, ClosingRefreshesTheCardsLevelLine) {
    m_hub = runHub();
    m_hub->toSelectActor(nullptr);
    step(1);
    auto* store = dynamic_cast<BuyLayer*>(m_hub->getChildByTag(SkyOptionLayer::kStoreTag));
    auto* row = dynamic_cast<SkyScrollLayer*>(store->getChildByTag(BuyLayer::kRowTag));
    SkyObject* first = row->getCards().front();
    // The first card's character is already owned, so its button opens the upgrade screen.
    pressItem(first->getBuyMenu()->getChildren().front());
    auto* panel = dynamic_cast<ActorLevelLayer*>(m_hub->getChildByTag(SkyOptionLayer::kUpgradeTag));
    ASSERT_NE(panel, nullptr);
    step(1);
    save().m_coinsNumber = 100;
    levelUp(panel);
    // Counting starts after the level-up, so the single notification counted comes from closing
    // the screen.
    apptest::Counter refresh(notify::kActorLevelRefresh);
    pressItem(panel->getCloseMenu()->getChildren().front());
    EXPECT_EQ(refresh.count, 1);
    // A rfind from position 0 that returns 0 is a prefix test: the line must begin with "Lv.2",
    // whatever follows it.
    EXPECT_EQ(first->getNameLabel()->getString().rfind("Lv.2", 0), 0u);
}

TEST_F(Upgrade, GetStrongerLandsOnTheCharacterSelectionWithTheUpgradeScreenOnTop) {
    kite::Scene* scene =
        LoadingResources::scene(LoadingResources::kToHub, LoadingResources::kToUpgrade);
    kite::Director::getInstance()->runWithScene(scene);
    step(7 + 2 + 1);
    SkyOptionLayer* hub = onScreen<SkyOptionLayer>();
    ASSERT_NE(hub, nullptr);
    auto* store = dynamic_cast<BuyLayer*>(hub->getChildByTag(SkyOptionLayer::kStoreTag));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getKind(), BuyLayer::kActor);
    auto* panel = dynamic_cast<ActorLevelLayer*>(hub->getChildByTag(SkyOptionLayer::kUpgradeTag));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getZOrder(), LoadingResources::kUpgradeZ);
    EXPECT_EQ(panel->getActorIndex(), 0);
    step(1);
    // Back works from the top down: the first press closes the upgrade screen and leaves the
    // store, the second closes the store and leaves the hub alone on the stack.
    kite::Director::getInstance()->handleBackKey();
    EXPECT_EQ(hub->getChildByTag(SkyOptionLayer::kUpgradeTag), nullptr);
    EXPECT_NE(hub->getChildByTag(SkyOptionLayer::kStoreTag), nullptr);
    kite::Director::getInstance()->handleBackKey();
    EXPECT_EQ(hub->getChildByTag(SkyOptionLayer::kStoreTag), nullptr);
    EXPECT_EQ(stackSize(), 1);
    EXPECT_EQ(stackTop(), STAGE_HUB);
}

}  // namespace
