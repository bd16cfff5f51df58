#pragma once
// One row of the pre-run item shop: a lucky coin or a boost item with its icon, price,
// description and owned count, and the buy button. Offline a purchase is taken from the save
// data at once; online the server confirms it and the row takes only the reply to its item.
#include "hub/HubShop.h"
#include "kite/Sprite.h"

namespace kite {
class LabelTTF;
class Menu;
}  // namespace kite

class ItemBuyCell : public kite::Sprite {
public:
    /// The item the lucky-coin row sells.
    static constexpr int kLuckyCoin = 0;
    /// The server code of the lucky coin; an item n is n + 9.
    static constexpr int kLuckyCoinCode = 15;
    static constexpr int kRows = 3;

    static ItemBuyCell* ItemBuyCellWith(int row);
    ItemBuyCell();
    bool initItemBuyCellWith(int row);
    /// Refills a reused row for another index.
    void setCellIdx(int row);
    void buyItem(kite::Ref* sender);
    void onBuyResult(kite::Ref* object);

    /// The gold price of items 0 to 4; 0 for any other.
    static int getPriceWith(int item);
    /// The item a row sells: its index, except that row 2 sells item 3.
    static int itemOfRow(int row);
    /// What `Login::sendBuyItemRequest` carries for an item.
    static int serverCodeOf(int item);

    int getItem() const { return m_item; }
    kite::LabelTTF* getPriceLabel() const { return m_priceLabel; }
    kite::LabelTTF* getNameLabel() const { return m_nameLabel; }
    kite::LabelTTF* getCountLabel() const { return m_countLabel; }
    kite::Sprite* getCountBack() const { return m_countBack; }
    kite::Menu* getBuyMenu() const { return m_buyMenu; }
    /// Online purchases sent and not yet answered.
    int getPendingCount() const { return m_pending.count(); }

private:
    void fill(int row);
    void showCount();
    void bought();

    int m_item = 0;
    kite::Sprite* m_icon = nullptr;
    kite::LabelTTF* m_priceLabel = nullptr;
    kite::LabelTTF* m_nameLabel = nullptr;
    kite::LabelTTF* m_countLabel = nullptr;
    kite::Sprite* m_countBack = nullptr;
    kite::Menu* m_buyMenu = nullptr;
    hubshop::PendingPurchases m_pending;
};
