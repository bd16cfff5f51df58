/*
 * Sells one item per shop row and keeps the row's texts in line with the save data. A row index is
 * mapped to an item, and price, icon, description, save slot and server code all derive from that
 * item. A press first checks the gold; offline it then charges and saves at once, while online it
 * sends a request and waits for the matching reply. Both paths end in bought, which announces the
 * new balance.
 */
#include "hub/ItemBuyCell.h"

#include <array>
#include <cstdio>

#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "hub/HubShop.h"
#include "kite/Label.h"
#include "kite/Menu.h"
#include "kite/NotificationCenter.h"

using namespace kite;

namespace {

// Indexed by item, not by row: the three rows sell items 0, 1 and 3 for 300, 400 and 500.
constexpr std::array<int, 5> kItemPrices{300, 400, 1200, 500, 150};
/// Item n is counted in save-data slot 29 + n.
constexpr int kFirstItemSlot = 29;
constexpr int kItemCodeOffset = 9;
const Color3B kTextColour(43, 40, 83);

}  // namespace

ItemBuyCell* ItemBuyCell::ItemBuyCellWith(int row) {
    auto* cell = new ItemBuyCell();
    if (!cell->initItemBuyCellWith(row)) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

ItemBuyCell::ItemBuyCell() : m_pending(this, kite::sel(&ItemBuyCell::onBuyResult)) {}

int ItemBuyCell::getPriceWith(int item) {
    return item >= 0 && item < int(kItemPrices.size()) ? kItemPrices[size_t(item)] : 0;
}

int ItemBuyCell::itemOfRow(int row) {
    return row == 2 ? 3 : row;
}

// Items 1 to 4 give codes 10 to 13, so none meets the lucky coin's 15. Replies are matched by this
// code, so two items must not share one.
int ItemBuyCell::serverCodeOf(int item) {
    return item == kLuckyCoin ? kLuckyCoinCode : item + kItemCodeOffset;
}

bool ItemBuyCell::initItemBuyCellWith(int row) {
    // The background comes first because its content size places everything else in the row.
    if (!framesprite::initOrFallback(*this, "buycell_back.png"))
        return false;
    const Size c = getContentSize();
    m_icon = framesprite::spriteOrFallback("buycell_itemicon0.png");
    addChild(m_icon);

    MenuItemSprite* buy =
        framesprite::dimmedButton("buy_buytips.png", this, sel(&ItemBuyCell::buyItem));
    buy->setPosition(c.width - 0.7f * buy->getContentSize().width, 0.5f * c.height);
    m_buyMenu = Menu::create(buy);
    m_buyMenu->setPosition(0, 0);
    addChild(m_buyMenu);

    Sprite* coin = framesprite::spriteOrFallback("ui_coinsicon.png");
    coin->setScale(0.7f);
    coin->setPosition(0.4f * c.width, 0.7f * c.height);
    addChild(coin);
    m_priceLabel = LabelTTF::create("0", LabelTTF::defaultFontName(), 25);
    m_priceLabel->setAnchorPoint(Vec2(0, 0.5f));
    m_priceLabel->setPosition(0.5f * c.width, 0.68f * c.height);
    addChild(m_priceLabel);

    m_nameLabel = LabelTTF::create("", LabelTTF::defaultFontName(), 14);
    m_nameLabel->setColor(kTextColour);
    m_nameLabel->setPosition(0.53f * c.width, 0.32f * c.height);
    addChild(m_nameLabel);

    m_countBack = framesprite::spriteOrFallback("item_numberback.png");
    m_countBack->setPosition(0.6f * m_countBack->getContentSize().width, 60);
    addChild(m_countBack);
    m_countLabel = LabelTTF::create("0", "Helvetica", 20);
    m_countLabel->setPosition(m_countBack->getPosition());
    addChild(m_countLabel);

    // Last, because it writes into the icon and labels made above.
    fill(row);
    return true;
}

void ItemBuyCell::setCellIdx(int row) {
    fill(row);
}

// Sets all that depends on the item, so a reused row keeps nothing of its former one. Row 2
// becomes item 3, with "buycell_itemicon3.png", the price 500 and the text key "itembuycell3".
void ItemBuyCell::fill(int row) {
    m_item = itemOfRow(row);
    char name[40];
    std::snprintf(name, sizeof name, "buycell_itemicon%d.png", m_item);
    m_icon->setDisplayFrame(framesprite::frameOrFallback(name));
    const Size c = getContentSize();
    // Placed anew on each fill, since the offset is half the icon's width and the new frame may
    // differ in size.
    m_icon->setPosition(0.5f * m_icon->getContentSize().width, 0.5f * c.height);
    m_priceLabel->setString(std::to_string(getPriceWith(m_item)));
    std::snprintf(name, sizeof name, "itembuycell%d", m_item);
    m_nameLabel->setString(ConfigMgr::instance()->text(name));
    showCount();
}

// The lucky coin has no owned count here, so its badge is hidden; it must be shown again when the
// row is reused for a counted item. Item 3 reads slot 32.
void ItemBuyCell::showCount() {
    const bool counted = m_item != kLuckyCoin;
    m_countBack->setVisible(counted);
    m_countLabel->setVisible(counted);
    if (counted)
        m_countLabel->setString(
            std::to_string(hubshop::save().m_itemInfo[kFirstItemSlot + m_item].number));
}

void ItemBuyCell::buyItem(Ref*) {
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->postNotification(notify::kClickButton);
    // Both conditions are needed: once the overlay has gone, a new purchase is allowed even though
    // an older one is unanswered, so the count can pass 1.
    Node* hub = hubshop::hub();
    // A second press while the hub waits for this row's reply would buy twice.
    if (m_pending.count() > 0 && hubshop::waiting(hub))
        return;
    CGameParameter& save = hubshop::save();
    const int price = getPriceWith(m_item);
    const int code = serverCodeOf(m_item);
    // Checked before both paths, so a purchase that the local balance cannot pay is never sent.
    // Gold equal to the price is enough.
    if (save.m_coinsNumber < price) {
        hubshop::postLack(hubshop::kLackGold, code);
        return;
    }
    if (hubshop::online()) {
        // Counted before sending, because the first pending purchase is what makes this row
        // observe the replies.
        m_pending.sent();
        EntityMgr::instance()->LoginHwnd().sendBuyItemRequest(hubshop::token(), code);
        hubshop::showWait(hub);
        return;
    }
    save.m_coinsNumber -= price;
    if (m_item != kLuckyCoin)
        ++save.m_itemInfo[kFirstItemSlot + m_item].number;
    // Gold and count are both changed before the save, so the written data never holds a charge
    // without its item.
    hubshop::keepOffline();
    bought();
}

// Call it only after the save data has changed, as the announcement and the count shown rely on
// the new values.
void ItemBuyCell::bought() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->postNotification(notify::kRefreshMoney);
    if (m_item == kLuckyCoin)
        nc->postNotification(notify::kBuyLuckyCoins);
    else
        showCount();
}

void ItemBuyCell::onBuyResult(Ref* object) {
    auto* result = dynamic_cast<BuyItemData*>(object);
    // Every row and card hears every purchase: only the reply to this row's item is ours.
    if (!result || result->m_itemId != serverCodeOf(m_item) || !m_pending.answered())
        return;
    // Stay alive through the rest: the posts below may close the screen holding this row.
    RefPtr<ItemBuyCell> self(this);
    // Taken away before the result is looked at, so that a refused purchase does not leave the hub
    // covered.
    hubshop::hideWait(hubshop::hub());
    if (result->m_ret != hubshop::kBuyOk) {
        NotificationCenter::getInstance()->postNotification(notify::kBuyItemFail, result);
        return;
    }
    CGameParameter& save = hubshop::save();
    // Gold and gems are replaced by the server's balances, whereas the item count is raised by one
    // here.
    save.m_coinsNumber = result->m_ugold;
    save.m_gemNumber = result->m_diamond;
    if (m_item != kLuckyCoin)
        ++save.m_itemInfo[kFirstItemSlot + m_item].number;
    bought();
}
