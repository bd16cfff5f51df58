// The store and selection layer with its cards, offline: the drag rule, paging at both ends,
// choosing, buying with each currency (exactly enough and one short), the store packages and
// the gem tiers, and Back closing only the top screen.
#include "core/Notifications.h"
#include "hub/ActorLevelLayer.h"
#include "hub/BuyLayer.h"
#include "hub/HubFixture.h"
#include "hub/SkyObject.h"
#include "hub/SkyScrollLayer.h"
#include "run/RunEndFixture.h"

namespace {

using kite::Vec2;

// Fixture for the store tests. A test calls open() to run a hub and show one kind of store on it;
// the helpers then look the store, its row and its cards up by tag at each call. They therefore
// follow a store that was replaced or closed, where a BuyLayer pointer kept from before would be
// stale. Tests act through real menu items and touches, then read the saved data through save().
class Store : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        storeReturningPlayer(0, 3);
        HostBridge::install(&m_host);
    }
    void TearDown() override {
        // m_host is a member of this fixture, so the bridge must let go of the pointer before the
        // fixture is destroyed.
        HostBridge::install(nullptr);
        HubTest::TearDown();
    }
    CGameParameter& save() { return EntityMgr::instance()->m_gameParameter; }

    /// The hub with the store or selection of the kind open (through its own button).
    BuyLayer* open(int kind) {
        // This replaces m_hub, so pointers taken from an earlier hub must not be used after it. A
        // test that needs a second store on the same hub calls reopen() instead.
        m_hub = runHub();
        return reopen(kind);
    }
    /// The store or selection of the kind opened again on the same hub.
    BuyLayer* reopen(int kind) {
        switch (kind) {
            case BuyLayer::kAirship:
                m_hub->toSelectAirship(nullptr);
                break;
            case BuyLayer::kPet:
                m_hub->toSelectPet(nullptr);
                break;
            case BuyLayer::kActor:
                m_hub->toSelectActor(nullptr);
                break;
            case BuyLayer::kPower:
                m_hub->addPower(nullptr);
                break;
            case BuyLayer::kCoins:
                m_hub->addCoins(nullptr);
                break;
            default:
                // The gem store has no case of its own and comes up through this one.
                m_hub->toStore(nullptr);
        }
        step(1);
        return store();
    }
    BuyLayer* store() const {
        // The cast gives null both when no child has the tag and when the child is of another
        // type, so null serves the tests as "the store is closed".
        return dynamic_cast<BuyLayer*>(m_hub->getChildByTag(SkyOptionLayer::kStoreTag));
    }
    SkyScrollLayer* row() const {
        return store() ? dynamic_cast<SkyScrollLayer*>(store()->getChildByTag(BuyLayer::kRowTag))
                       : nullptr;
    }
    // A missing row gives null, but an index past the last card makes at() throw.
    SkyObject* card(int i) const { return row() ? row()->getCards().at(size_t(i)) : nullptr; }
    static kite::Node* buyButton(SkyObject* c) { return c->getBuyMenu()->getChildren().front(); }
    static kite::Node* picture(SkyObject* c) { return c->getPictureMenu()->getChildren().front(); }
    ActorLevelLayer* upgrade() const {
        return dynamic_cast<ActorLevelLayer*>(m_hub->getChildByTag(SkyOptionLayer::kUpgradeTag));
    }
    // The parent matters: the purchase-success prompt hangs on the store, while the question after
    // a price that can't be paid for a card hangs on the hub.
    static PromptLayer* promptOn(kite::Node* parent) { return childOf<PromptLayer>(parent); }
    // Moves one finger sideways in four equal parts and lifts it at the full distance: for dx = 16
    // the moves land at +4, +8, +12 and +16. No time passes in here, so a caller that expects the
    // row to slide back has to wait with seconds().
    static void drag(const Vec2& from, float dx) {
        kite::Director* d = kite::Director::getInstance();
        d->injectTouch(int(kite::TouchPhase::Began), 0, from);
        for (int i = 1; i <= 4; ++i)
            d->injectTouch(int(kite::TouchPhase::Moved), 0, from + Vec2(dx * float(i) / 4, 0));
        d->injectTouch(int(kite::TouchPhase::Ended), 0, from + Vec2(dx, 0));
    }

    runendtest::RecordingHost m_host;
    SkyOptionLayer* m_hub = nullptr;
};

TEST_F(Store, ADragOfMoreThan15PointsEndingOnABuyButtonBuysNothingAndTheNextTapBuys) {
    struct Case {
        float travel;
        bool buys;
        int card, item;  // a pet of its own each: a purchase is stored at once
    };
    // The two cases sit on either side of the limit: 16 points count as a drag and buy nothing, 15
    // still count as a tap.
    for (Case c : {Case{16, false, 1, 11}, Case{15, true, 2, 12}}) {
        SCOPED_TRACE(c.travel);
        open(BuyLayer::kPet);
        // Both wallets hold exactly one pet's price: 80000 coins for item 11 and 320 gems for item
        // 12.
        save().m_coinsNumber = 80000;
        save().m_gemNumber = 320;
        SkyObject* pet = card(c.card);
        // The row follows the finger, so the button stays under it.
        drag(centreOf(buyButton(pet)), c.travel);
        EXPECT_EQ(save().m_itemInfo[c.item].buy, c.buys);
        seconds(0.5);  // the snap back to the first page
        EXPECT_EQ(row()->getPositionX(), 0);
        if (!c.buys) {
            pressItem(buyButton(pet));
            EXPECT_TRUE(save().m_itemInfo[c.item].buy);
        }
        // By now both cases have bought their pet, and the sum tells which wallet paid. Item 11
        // takes the 80000 coins and leaves 320; item 12 takes the 320 gems and leaves 80000.
        EXPECT_EQ(save().m_coinsNumber + save().m_gemNumber, c.buys ? 80000 : 320);
        EXPECT_NE(promptOn(store()), nullptr);  // the purchase-success prompt
        // The next case runs a hub of its own, so this one is torn down first.
        kite::Director::reset();
    }
}

TEST_F(Store, RowsSnapBackAtBothEndsAndStayWhereLeftBetween) {
    open(BuyLayer::kActor);
    SkyScrollLayer* cards = row();
    ASSERT_EQ(cards->getCards().size(), 5u);
    // The count is how many card widths the row can travel, not how many screens it fills: five
    // cards give 2, and the three airships below give 0.
    ASSERT_EQ(cards->getPageCount(), 2);
    const float cw = cards->getCardSize().width;
    const Vec2 middle(427, 150);  // below the cards' buttons
    // Pulls the row to the right of its start, from where it has to return to 0.
    drag(middle, 60);
    seconds(0.4);
    EXPECT_EQ(cards->getPositionX(), 0);
    drag(middle, -0.5f * cw);
    seconds(0.4);
    // Between the ends the row isn't aligned to a card: half a card width stays half a card width.
    EXPECT_FLOAT_EQ(cards->getPositionX(), -0.5f * cw);
    // From -0.5 this would leave the row at -3.5 card widths, so it has to come back to -2, its
    // last page.
    drag(middle, -3 * cw);
    seconds(0.4);
    EXPECT_FLOAT_EQ(cards->getPositionX(), -2 * cw);

    // A row of three never leaves its first page.
    store()->backPre(nullptr);
    reopen(BuyLayer::kAirship);
    ASSERT_EQ(row()->getPageCount(), 0);
    drag(middle, -80);
    seconds(0.4);
    EXPECT_EQ(row()->getPositionX(), 0);
}

TEST_F(Store, TouchingAnOwnedPetChoosesItAndTheHubShowsItOnClosing) {
    BuyLayer* layer = open(BuyLayer::kPet);
    // Card 0 is item 10, the current pet; in the pet row the item is 10 plus the card's index.
    EXPECT_TRUE(card(0)->getSelectMark()->isVisible());
    // The hub's own menu is off while the layer is open, and closing has to turn it on again.
    EXPECT_FALSE(m_hub->getSelectMenu()->isEnabled());
    pressItem(picture(card(2)));  // not owned
    EXPECT_EQ(save().m_currentPet, 10);
    // Ownership is set behind the open store's back. The press below succeeds all the same, so the
    // card goes by the saved data at the time of the touch and not by what it showed when built.
    save().m_itemInfo[12].buy = true;
    pressItem(picture(card(2)));
    EXPECT_EQ(save().m_currentPet, 12);
    EXPECT_FALSE(card(0)->getSelectMark()->isVisible());
    EXPECT_TRUE(card(2)->getSelectMark()->isVisible());
    // Has to exist before the close button is pressed, because the notice is sent during closing.
    apptest::Counter over(notify::kSelectOver);
    pressItem(layer->getCloseMenu()->getChildren().front());
    EXPECT_EQ(over.count, 1);
    EXPECT_EQ(store(), nullptr);
    EXPECT_TRUE(m_hub->getSelectMenu()->isEnabled());
    EXPECT_EQ(stackSize(), 1);
}

// One purchase: card is the position in the row, item the index into m_itemInfo. The field charged
// is what leaves the wallet, which can differ from the price on the label; gems picks the wallet,
// and lackKey is the text expected when it is one short.
struct Purchase {
    int kind, card, item, charged;
    bool gems;
    const char* lackKey;
};

class StoreBuys : public Store, public ::testing::WithParamInterface<Purchase> {};

TEST_P(StoreBuys, ExactlyEnoughBuysAndOneShortAsksForMore) {
    const Purchase p = GetParam();
    open(p.kind);
    int& wallet = p.gems ? save().m_gemNumber : save().m_coinsNumber;
    // One short of the price, for example 66665 coins for actor 1; the press must leave both the
    // wallet and the ownership as they were.
    wallet = p.charged - 1;
    pressItem(buyButton(card(p.card)));
    EXPECT_FALSE(save().m_itemInfo[p.item].buy);
    EXPECT_EQ(wallet, p.charged - 1);
    PromptLayer* question = promptOn(m_hub);
    ASSERT_NE(question, nullptr);
    EXPECT_STREQ(question->getM_Tips(), p.lackKey);
    pressItem(question->getMenu()->getChildren().back());  // OK
    // OK leads to different places: a lack of gems leaves the store open under a notice, a lack of
    // coins swaps it for the gold store.
    if (p.gems) {
        // Offline, gems are the server's: OK only offers to go online.
        ASSERT_NE(promptOn(m_hub), nullptr);
        EXPECT_STREQ(promptOn(m_hub)->getM_Tips(), "netConnectOnly");
        // The notice is taken away by hand so that the second purchase starts from the bare store.
        promptOn(m_hub)->removeFromParentAndCleanup(true);
        EXPECT_EQ(store()->getKind(), p.kind);
    } else {
        ASSERT_NE(store(), nullptr);
        EXPECT_EQ(store()->getKind(), BuyLayer::kCoins);  // the gold store replaced it
        m_hub->removeChildByTag(SkyOptionLayer::kStoreTag);
        // The gold store took the place of the first one, so the store under test has to be built
        // again before its card can be pressed.
        reopen(p.kind);
    }
    int& again = p.gems ? save().m_gemNumber : save().m_coinsNumber;
    again = p.charged;
    // Fetched only now, because the coins branch has built new cards since the first press.
    SkyObject* bought = card(p.card);
    pressItem(buyButton(bought));
    EXPECT_TRUE(save().m_itemInfo[p.item].buy);
    EXPECT_EQ(again, 0);
    EXPECT_FALSE(bought->getPriceLabel()->isVisible());
    // A bought actor keeps its button, which from then on leads to the upgrade screen. Pets and
    // airships have nothing more to sell, so theirs disappears.
    if (p.kind == BuyLayer::kActor)
        EXPECT_TRUE(bought->getLevelUpTip()->isVisible());
    else
        EXPECT_FALSE(bought->getBuyMenu()->isVisible());
    ASSERT_NE(promptOn(store()), nullptr);
    EXPECT_EQ(promptOn(store())->getPromptType(), PROMPT_BUY_SUCCESS);
    // A second object filled from storage shows that the purchase was written at once and not just
    // changed in memory.
    CGameParameter stored;
    stored.GetGameData();
    EXPECT_TRUE(stored.m_itemInfo[p.item].buy);
}

// Pet 1 shows 78888 and charges 80000, as the server does.
INSTANTIATE_TEST_SUITE_P(EachCurrency, StoreBuys,
                         ::testing::Values(Purchase{BuyLayer::kActor, 1, 1, 66666, false, "tips0"},
                                           Purchase{BuyLayer::kActor, 2, 2, 320, true, "tips1"},
                                           Purchase{BuyLayer::kPet, 1, 11, 80000, false, "tips0"},
                                           Purchase{BuyLayer::kAirship, 2, 22, 680, true,
                                                    "tips1"}));

TEST_F(Store, PricesShownAndTheCardsWithoutAThingToBuy) {
    open(BuyLayer::kPet);
    EXPECT_EQ(card(1)->getPriceLabel()->getString(), "78888");
    EXPECT_FALSE(card(0)->getBuyMenu()->isVisible());  // owned
    EXPECT_FALSE(card(4)->getBuyMenu()->isVisible());  // not yet available
    store()->backPre(nullptr);
    reopen(BuyLayer::kActor);
    // Label and charge are separate numbers here too: the card shows 350, and StoreBuys pays 320
    // for it.
    EXPECT_EQ(card(2)->getPriceLabel()->getString(), "350");
    EXPECT_TRUE(card(0)->getLevelUpTip()->isVisible());
    EXPECT_FALSE(card(4)->getBuyMenu()->isVisible());
}

TEST_F(Store, PackagesCostGemsAndTheTabsMoveTheMark) {
    BuyLayer* layer = open(BuyLayer::kCoins);
    ASSERT_EQ(row()->getCards().size(), 3u);
    EXPECT_EQ(card(2)->getPriceLabel()->getString(), "488");
    const float goldX = layer->getTabMark()->getPositionX();
    // One gem short of the first package, which costs 28. Unlike the question for a card, this
    // prompt appears on the store itself.
    save().m_gemNumber = 27;
    pressItem(buyButton(card(0)));
    ASSERT_NE(promptOn(layer), nullptr);
    EXPECT_EQ(promptOn(layer)->getPromptType(), PROMPT_LACK_GEMS);
    promptOn(layer)->removeFromParentAndCleanup(true);
    save().m_gemNumber = 28;
    pressItem(buyButton(card(0)));
    // The server answers the hub, whose wait overlay is up meanwhile; a second press waits.
    EXPECT_NE(m_hub->getChildByTag(SkyOptionLayer::kWaitTag), nullptr);
    // No server answers in this test, so the overlay is removed by hand before the tabs are used.
    m_hub->removeChildByTag(SkyOptionLayer::kWaitTag);

    // The tab changes the kind and the cards inside the same layer, so layer stays valid while
    // earlier card pointers may not.
    layer->toBuyPower(nullptr);
    EXPECT_EQ(layer->getKind(), BuyLayer::kPower);
    EXPECT_EQ(card(1)->getPriceLabel()->getString(), "42");
    seconds(0.25);
    // The mark slides, hence the wait above; the power tab lies 238 points to the left of the gold
    // one.
    EXPECT_FLOAT_EQ(layer->getTabMark()->getPositionX(), goldX - 238);
    layer->toBuyGem(nullptr);  // offline: nothing
    EXPECT_EQ(layer->getKind(), BuyLayer::kPower);
}

TEST_F(Store, GemCardsSellTheTiersDearestFirstThroughTheHost) {
    EntityMgr* reg = EntityMgr::instance();
    reg->setIsOnline(true);
    // Price and bonus of a tier share an index: tier 4 costs 100 and gives 200 extra.
    const int rmb[6] = {2, 10, 30, 50, 100, 200}, bonus[6] = {0, 10, 40, 80, 200, 500};
    for (int t = 0; t < 6; ++t) {
        reg->m_rechargeRmb[t] = rmb[t];
        reg->m_rechargeGiveDiamond[t] = bonus[t];
    }
    UserInfo user;
    user.m_uid = 77;
    reg->setUserInfo(user);
    open(BuyLayer::kGem);
    // Six tiers are set up but five cards appear, and the first of them sells tier 4.
    ASSERT_EQ(row()->getCards().size(), 5u);
    EXPECT_EQ(card(0)->getPriceLabel()->getString(), "100");
    pressItem(buyButton(card(0)));
    ASSERT_EQ(m_host.purchases.size(), 1u);
    EXPECT_EQ(m_host.purchases[0].uid, 77);
    EXPECT_EQ(m_host.purchases[0].price, 100);
    EXPECT_EQ(m_host.purchases[0].bonusGems, 200);

    store()->backPre(nullptr);
    // Set before reopening, since the cards are made when the store opens. This kind leaves three
    // tiers, 30, 10 and 2, again with the dearest first.
    reg->setSimCardKind(2);
    reopen(BuyLayer::kGem);
    ASSERT_EQ(row()->getCards().size(), 3u);
    EXPECT_EQ(card(0)->getPriceLabel()->getString(), "30");
    EXPECT_EQ(card(1)->getPriceLabel()->getString(), "10");
    EXPECT_EQ(card(2)->getPriceLabel()->getString(), "2");
}

TEST_F(Store, BackClosesOnlyTheTopScreenAndTheStackReturnsToTheHubs) {
    open(BuyLayer::kActor);
    kite::Director* d = kite::Director::getInstance();
    EXPECT_EQ(stackTop(), STAGE_STORE);
    // On an owned actor the buy button opens the upgrade screen over the store and charges
    // nothing.
    pressItem(buyButton(card(0)));  // owned: its upgrade screen
    ASSERT_NE(upgrade(), nullptr);
    EXPECT_EQ(upgrade()->getZOrder(), LoadingResources::kUpgradeZ);
    step(1);
    // The panel takes the touches meant for it, over the store.
    pressItem(upgrade()->getCloseMenu()->getChildren().front());
    EXPECT_EQ(upgrade(), nullptr);
    pressItem(buyButton(card(0)));
    ASSERT_NE(upgrade(), nullptr);
    step(1);
    // The upgrade screen lies on top, so Back takes it alone and STAGE_STORE is again the top of
    // the stack.
    d->handleBackKey();
    EXPECT_EQ(upgrade(), nullptr);
    ASSERT_NE(store(), nullptr);
    EXPECT_EQ(stackTop(), STAGE_STORE);
    // A purchase on its way: Back and close leave the store open.
    store()->addChild(kite::Layer::create(), 999, SkyOptionLayer::kWaitTag);
    d->handleBackKey();
    store()->backPre(nullptr);
    ASSERT_NE(store(), nullptr);
    // Once the overlay is gone the same Back key closes the store, which shows that the overlay
    // alone was holding it.
    store()->removeChildByTag(SkyOptionLayer::kWaitTag);
    d->handleBackKey();
    EXPECT_EQ(store(), nullptr);
    EXPECT_EQ(stackSize(), 1);
    EXPECT_TRUE(m_hub->getBottomMenu()->isEnabled());
    // With nothing left above the hub, Back asks whether to leave the game.
    d->handleBackKey();
    EXPECT_NE(m_hub->getChildByTag(SkyOptionLayer::kExitQuestionTag), nullptr);
}

}  // namespace
