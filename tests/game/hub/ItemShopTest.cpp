// The pre-run item shop offline: each row bought with exactly enough gold and refused one
// short, the lucky coin's draw, reused rows, and the ways out of the shop.
#include "core/Notifications.h"
#include "hub/CusTomTableViewCell.h"
#include "hub/HubFixture.h"
#include "hub/ItemBuyCell.h"
#include "hub/ItemBuyLayer.h"
#include "hub/ItemBuyView.h"

namespace {

class ItemShop : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        storeReturningPlayer(0, 3);
    }
    CGameParameter& save() { return EntityMgr::instance()->m_gameParameter; }

    /// An offline hub switched into item-shop mode.
    SkyOptionLayer* openShop() {
        SkyOptionLayer* hub = runHub();
        press(hub->getWujingMenu());
        EXPECT_EQ(stackTop(), STAGE_ITEM_SHOP);
        return hub;
    }
    static ItemBuyCell* row(SkyOptionLayer* hub, unsigned r) {
        kite::TableView* table = hub->getItemShop()->getView()->getTableView();
        auto* cell = dynamic_cast<CusTomTableViewCell*>(table->cellAtIndex(r));
        return cell ? cell->getContentAs<ItemBuyCell>() : nullptr;
    }
    static void buy(ItemBuyCell* cell) {
        ASSERT_NE(cell, nullptr);
        pressItem(cell->getBuyMenu()->getChildren().front());
    }
};

TEST_F(ItemShop, EachRowSellsItsItemAtItsPriceAndRow2SellsItem3) {
    SkyOptionLayer* hub = openShop();
    EXPECT_TRUE(hub->getItemShop()->isVisible());
    const int items[] = {0, 1, 3};
    const char* prices[] = {"300", "400", "500"};
    for (unsigned r = 0; r < 3; ++r) {
        ItemBuyCell* cell = row(hub, r);
        ASSERT_NE(cell, nullptr) << r;
        EXPECT_EQ(cell->getItem(), items[r]);
        EXPECT_EQ(cell->getPriceLabel()->getString(), prices[r]);
        // The lucky coin is drawn at once, not counted.
        EXPECT_EQ(cell->getCountBack()->isVisible(), r != 0);
    }
    // A reused row shows the item of its new index.
    ItemBuyCell* reused = row(hub, 0);
    reused->setCellIdx(2);
    EXPECT_EQ(reused->getItem(), 3);
    EXPECT_EQ(reused->getPriceLabel()->getString(), "500");
    EXPECT_TRUE(reused->getCountLabel()->isVisible());
    EXPECT_EQ(ItemBuyCell::getPriceWith(2), 1200);
    EXPECT_EQ(ItemBuyCell::getPriceWith(5), 0);
    EXPECT_EQ(ItemBuyCell::getPriceWith(-1), 0);
}

TEST_F(ItemShop, ExactlyEnoughGoldBuysAndOneShortAsksToOpenTheGoldStore) {
    struct Case {
        unsigned row;
        int price;
        int slot;  // -1: the lucky coin
    };
    const Case cases[] = {{0, 300, -1}, {1, 400, 30}, {2, 500, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        SkyOptionLayer* hub = openShop();  // offline the hub reloads the save data
        save().m_coinsNumber = c.price - 1;
        apptest::Counter fail(notify::kBuyItemFail);
        buy(row(hub, c.row));
        EXPECT_EQ(fail.count, 1);
        PromptLayer* offer = childOf<PromptLayer>(hub);
        ASSERT_NE(offer, nullptr);
        EXPECT_STREQ(offer->getM_Tips(), "tips0");
        EXPECT_EQ(save().m_coinsNumber, c.price - 1);
        offer->removeFromParentAndCleanup(true);

        save().m_coinsNumber = c.price;
        const int before = c.slot < 0 ? 0 : save().m_itemInfo[c.slot].number;
        buy(row(hub, c.row));
        EXPECT_EQ(save().m_coinsNumber, 0);
        EXPECT_EQ(hub->getCoinsLabel()->getString(), "0");
        if (c.slot < 0) {
            EXPECT_NE(hub->getChildByTag(SkyOptionLayer::kLuckyCoinTag), nullptr);
            EXPECT_NE(hub->getM_luckyType(), SkyOptionLayer::kLuckyNone);
        } else {
            EXPECT_EQ(save().m_itemInfo[c.slot].number, before + 1);
            EXPECT_EQ(row(hub, c.row)->getCountLabel()->getString(), std::to_string(before + 1));
            EXPECT_EQ(hub->getChildByTag(SkyOptionLayer::kLuckyCoinTag), nullptr);
        }
        // Kept at once: the stored save data has it too.
        CGameParameter stored;
        stored.GetGameData();
        EXPECT_EQ(stored.m_coinsNumber, 0);
        kite::Director::reset();
    }
}

TEST_F(ItemShop, TheBackButtonAndTheBackKeyLeaveTheShopButNotWhileARequestWaits) {
    SkyOptionLayer* hub = openShop();
    ItemBuyLayer* shop = hub->getItemShop();
    pressItem(shop->getBackMenu()->getChildren().front());
    EXPECT_FALSE(shop->isVisible());
    EXPECT_EQ(stackTop(), STAGE_HUB);
    EXPECT_EQ(stackSize(), 1);

    press(hub->getWujingMenu());
    ASSERT_TRUE(shop->isVisible());
    // A purchase on its way: neither way out drops its reply.
    hub->addChild(kite::Layer::create(), 999, SkyOptionLayer::kWaitTag);
    shop->backPre(nullptr);
    kite::Director::getInstance()->handleBackKey();
    EXPECT_TRUE(shop->isVisible());
    EXPECT_EQ(stackTop(), STAGE_ITEM_SHOP);
    hub->removeChildByTag(SkyOptionLayer::kWaitTag);
    kite::Director::getInstance()->handleBackKey();
    EXPECT_FALSE(shop->isVisible());
    EXPECT_EQ(stackTop(), STAGE_HUB);
    EXPECT_EQ(stackSize(), 1);
}

}  // namespace
