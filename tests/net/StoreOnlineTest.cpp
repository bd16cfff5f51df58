// The cards and the upgrade screen online against the reference server: a character bought
// and refused, a stamina package, and the upgrade from level 30 to 31 (gold) and 31 to 32
// (gems) with Back and a second press doing nothing while a request is on its way.
#include "ShopOnlineTest.h"
#include "hub/ActorLevelLayer.h"
#include "hub/BuyLayer.h"
#include "hub/PromptLayer.h"
#include "hub/SkyObject.h"
#include "hub/SkyScrollLayer.h"

namespace {

class StoreOnline : public shoptest::ShopOnlineTest {
protected:
    BuyLayer* openStore(SkyOptionLayer* hub, int kind) {
        if (kind == BuyLayer::kActor)
            hub->toSelectActor(nullptr);
        else
            hub->addPower(nullptr);
        step(1);
        return dynamic_cast<BuyLayer*>(hub->getChildByTag(SkyOptionLayer::kStoreTag));
    }
    static SkyObject* card(BuyLayer* store, int i) {
        auto* row = dynamic_cast<SkyScrollLayer*>(store->getChildByTag(BuyLayer::kRowTag));
        return row->getCards().at(size_t(i));
    }
    static kite::Node* button(SkyObject* c) { return c->getBuyMenu()->getChildren().front(); }
    static PromptLayer* promptOn(kite::Node* parent) {
        PromptLayer* found = nullptr;
        for (kite::Node* child : parent->getChildren())
            if (auto* p = dynamic_cast<PromptLayer*>(child))
                found = p;
        return found;
    }
};

TEST_F(StoreOnline, ACharacterIsBoughtThroughTheServerAndARefusalOffersTheStore) {
    fetchConfig();
    SkyOptionLayer* hub = runHub();
    BuyLayer* store = openStore(hub, BuyLayer::kActor);
    // The game believes in gold the server does not have: refused, nothing owned.
    save().m_coinsNumber = 66666;
    tap(button(card(store, 1)));
    ASSERT_NE(store->getChildByTag(SkyOptionLayer::kWaitTag), nullptr);
    // Back while the purchase is on its way leaves the store open.
    kite::Director::getInstance()->handleBackKey();
    ASSERT_EQ(hub->getChildByTag(SkyOptionLayer::kStoreTag), store);
    ASSERT_TRUE(waitGone(store));
    ASSERT_NE(promptOn(hub), nullptr);
    EXPECT_STREQ(promptOn(hub)->getM_Tips(), "tips0");
    promptOn(hub)->removeFromParentAndCleanup(true);
    EXPECT_FALSE(save().m_itemInfo[1].buy);

    grant({"--gold", "70000"});
    tap(button(card(store, 1)));
    ASSERT_TRUE(waitGone(store));
    EXPECT_TRUE(save().m_itemInfo[1].buy);
    EXPECT_EQ(save().m_coinsNumber, 70000 - 66666);
    EXPECT_EQ(promptOn(store)->getPromptType(), PROMPT_BUY_SUCCESS);
    EXPECT_TRUE(card(store, 1)->getLevelUpTip()->isVisible());
    EXPECT_EQ(serverMoney().first, 70000 - 66666);
    fetchConfig();
    EXPECT_TRUE(save().m_itemInfo[1].buy);
}

TEST_F(StoreOnline, AStaminaPackageIsPaidWithGemsAndTheHubShowsTheNewStamina) {
    grant({"--gems", "22"});
    SkyOptionLayer* hub = runHub();
    BuyLayer* store = openStore(hub, BuyLayer::kPower);
    save().m_gemNumber = 22;
    tap(button(card(store, 0)));
    ASSERT_TRUE(waitGone(hub));
    EXPECT_EQ(save().m_gemNumber, 0);
    EXPECT_EQ(save().m_powerNumber, 5 + 10);  // a new player's five and the package's ten
    ASSERT_NE(promptOn(hub), nullptr);
    EXPECT_STREQ(promptOn(hub)->getM_Tips(), "buySucceed");
    EXPECT_EQ(serverMoney().second, 0);
}

TEST_F(StoreOnline, From30To31CostsGoldAndFrom31To32CostsGemsOnTheServer) {
    grant({"--prop1", "30", "--gold", "2500", "--gems", "20"});
    fetchConfig();
    ASSERT_EQ(save().m_itemInfo[1].level, 30);
    SkyOptionLayer* hub = runHub();
    save().m_coinsNumber = 2500;
    save().m_gemNumber = 20;
    ActorLevelLayer* panel = ActorLevelLayer::createActorLevelLayer(1);
    hub->addChild(panel, LoadingResources::kUpgradeZ, SkyOptionLayer::kUpgradeTag);
    step(1);
    tap(panel->getLevelUpMenu()->getChildren().front());
    ASSERT_TRUE(panel->isWaiting());
    // A second press, the close button and Back while the upgrade is on its way do nothing.
    panel->levelUpButton(nullptr);
    panel->CloseThis(nullptr);
    kite::Director::getInstance()->handleBackKey();
    EXPECT_EQ(panel->getPendingCount(), 1);
    ASSERT_EQ(hub->getChildByTag(SkyOptionLayer::kUpgradeTag), panel);
    ASSERT_TRUE(waitGone(panel, ActorLevelLayer::kWaitTag));
    EXPECT_EQ(save().m_itemInfo[1].level, 31);
    EXPECT_EQ(save().m_coinsNumber, 0);
    EXPECT_EQ(panel->getPriceLabel()->getString(), "20");

    tap(panel->getLevelUpMenu()->getChildren().front());
    ASSERT_TRUE(waitGone(panel, ActorLevelLayer::kWaitTag));
    EXPECT_EQ(save().m_itemInfo[1].level, 32);
    EXPECT_EQ(save().m_gemNumber, 0);
    EXPECT_EQ(serverMoney(), std::make_pair(0L, 0L));
    fetchConfig();
    EXPECT_EQ(save().m_itemInfo[1].level, 32);

    // Refused by the server (no gems there): the level stays and the hub offers the gem store.
    save().m_gemNumber = 20;
    tap(panel->getLevelUpMenu()->getChildren().front());
    ASSERT_TRUE(waitGone(panel, ActorLevelLayer::kWaitTag));
    EXPECT_EQ(save().m_itemInfo[1].level, 32);
    ASSERT_NE(promptOn(hub), nullptr);
    EXPECT_STREQ(promptOn(hub)->getM_Tips(), "tips1");
}

}  // namespace
