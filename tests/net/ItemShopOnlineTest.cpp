// The pre-run item shop online against the reference server: the three rows bought, a refusal
// turned into the hub's offer, a second press while pending sending nothing, and two rows
// pending at once each taking only the reply to its own item.
#include "ShopOnlineTest.h"
#include "hub/CusTomTableViewCell.h"
#include "hub/ItemBuyCell.h"
#include "hub/ItemBuyLayer.h"
#include "hub/ItemBuyView.h"
#include "hub/PromptLayer.h"

namespace {

class ItemShopOnline : public shoptest::ShopOnlineTest {
protected:
    SkyOptionLayer* openShop() {
        SkyOptionLayer* hub = runHub();
        hub->wujingCallBack(nullptr);
        return hub;
    }
    static ItemBuyCell* row(SkyOptionLayer* hub, unsigned r) {
        kite::TableView* table = hub->getItemShop()->getView()->getTableView();
        auto* cell = dynamic_cast<CusTomTableViewCell*>(table->cellAtIndex(r));
        return cell ? cell->getContentAs<ItemBuyCell>() : nullptr;
    }
    static kite::Node* buyButton(ItemBuyCell* cell) {
        return cell ? cell->getBuyMenu()->getChildren().front() : nullptr;
    }
};

TEST_F(ItemShopOnline, TheThreeRowsAreBoughtThroughTheServerAndBothSidesAgree) {
    grant({"--gold", "1200"});
    SkyOptionLayer* hub = openShop();
    save().m_coinsNumber = 1200;
    nettest::Catcher<nettest::NoRecord> lucky(notify::kBuyLuckyCoins);
    for (unsigned r = 0; r < 3; ++r) {
        tap(buyButton(row(hub, r)));
        ASSERT_NE(hub->getChildByTag(SkyOptionLayer::kWaitTag), nullptr) << r;
        // Pressed again while the reply is on its way: nothing more is sent.
        row(hub, r)->buyItem(nullptr);
        ASSERT_TRUE(waitGone(hub)) << r;
    }
    EXPECT_EQ(lucky.records.size(), 1u);
    EXPECT_NE(hub->getChildByTag(SkyOptionLayer::kLuckyCoinTag), nullptr);
    EXPECT_EQ(save().m_coinsNumber, 0);
    EXPECT_EQ(hub->getCoinsLabel()->getString(), "0");
    EXPECT_EQ(row(hub, 1)->getCountLabel()->getString(), "1");
    EXPECT_EQ(row(hub, 2)->getCountLabel()->getString(), "1");
    EXPECT_EQ(serverMoney().first, 0);
    fetchConfig();
    EXPECT_EQ(save().m_itemInfo[30].number, 1);
    EXPECT_EQ(save().m_itemInfo[32].number, 1);
}

TEST_F(ItemShopOnline, ARefusalLeavesTheCountsAndOffersTheGoldStore) {
    SkyOptionLayer* hub = openShop();
    // The game believes in gold the server does not have.
    save().m_coinsNumber = 1000;
    tap(buyButton(row(hub, 1)));
    ASSERT_TRUE(waitGone(hub));
    PromptLayer* offer = nullptr;
    for (kite::Node* child : hub->getChildren())
        if (auto* p = dynamic_cast<PromptLayer*>(child))
            offer = p;
    ASSERT_NE(offer, nullptr);
    EXPECT_STREQ(offer->getM_Tips(), "tips0");
    EXPECT_EQ(save().m_itemInfo[30].number, 0);
    EXPECT_EQ(row(hub, 1)->getCountLabel()->getString(), "0");
    EXPECT_EQ(row(hub, 1)->getPendingCount(), 0);
}

TEST_F(ItemShopOnline, TwoRowsPendingAtOnceEachTakeOnlyTheirOwnReply) {
    grant({"--gold", "700"});
    SkyOptionLayer* hub = openShop();
    save().m_coinsNumber = 700;
    nettest::Catcher<nettest::NoRecord> lucky(notify::kBuyLuckyCoins);
    tap(buyButton(row(hub, 0)));
    // The first wait overlay gave up (its time-out OK); the second row is bought meanwhile.
    hub->removeChildByTag(SkyOptionLayer::kWaitTag);
    tap(buyButton(row(hub, 1)));
    EXPECT_EQ(row(hub, 0)->getPendingCount(), 1);
    EXPECT_EQ(row(hub, 1)->getPendingCount(), 1);
    ASSERT_TRUE(nettest::pumpUntil(
        [&] { return row(hub, 0)->getPendingCount() + row(hub, 1)->getPendingCount() == 0; }, 5));
    EXPECT_EQ(lucky.records.size(), 1u);
    EXPECT_EQ(save().m_itemInfo[30].number, 1);
    EXPECT_EQ(save().m_coinsNumber, 0);
    EXPECT_EQ(serverMoney().first, 0);
}

}  // namespace
