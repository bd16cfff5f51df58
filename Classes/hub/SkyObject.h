#pragma once
// One card of a selection or a store row. A selection card shows a character, pet or airship,
// ticks the one in use, chooses an owned one when its picture is touched, and buys it with its
// buy button (an owned character's button opens the upgrade screen). A store card buys a
// stamina or gold package for gems, or gems with money through the host.
#include "hub/BuyLayer.h"
#include "hub/HubShop.h"
#include "kite/Sprite.h"
#include "kite/TouchDelegate.h"

namespace kite {
class LabelAtlas;
class LabelTTF;
class Menu;
}  // namespace kite

class SkyObject : public kite::Sprite, public kite::TouchDelegate {
public:
    // Kinds and touch order: the store layer's.
    static constexpr int kAirship = BuyLayer::kAirship;
    static constexpr int kPet = BuyLayer::kPet;
    static constexpr int kActor = BuyLayer::kActor;
    static constexpr int kPower = BuyLayer::kPower;
    static constexpr int kCoins = BuyLayer::kCoins;
    static constexpr int kGem = BuyLayer::kGem;
    static constexpr int kTouchPriority = BuyLayer::kTouchPriority;
    static constexpr int kMenuPriority = BuyLayer::kMenuPriority;
    static constexpr int kNameTag = 135;

    /// What a character, pet or airship costs: shown, charged, in gems or gold, server code.
    struct Price {
        int shown = 0;
        int charged = 0;
        bool gems = true;
        int code = 0;  ///< 0: not for sale
    };
    /// A store package: amount, price in gems, server code.
    struct Package {
        int amount;
        int gems;
        int code;
    };

    static SkyObject* SkyObjectWith(int kind, int index);
    SkyObject();
    ~SkyObject() override;
    bool initSkyObjectWith(int kind, int index);
    void setType(int kind, int index);

    void clickButton(kite::Ref* sender);
    void priceButton(kite::Ref* sender);
    void onBuyResult(kite::Ref* object);
    void refrshStatue(kite::Ref* object);
    void refashLv(kite::Ref* object);

    void onEnter() override;
    void onExit() override;
    bool touchBegan(kite::Touch* touch) override;

    /// The save-data item a selection card of the kind shows (-1 for a store card).
    static int itemOf(int kind, int index);
    static Price priceOf(int item);
    /// The package of a stamina or gold card (amount 0 for any other).
    static Package packageOf(int kind, int index);
    /// The recharge tier a gem card sells.
    static int rechargeTierOf(int index);

    int getKind() const { return m_kind; }
    int getIndex() const { return m_index; }
    int getItem() const { return itemOf(m_type, m_typeIndex); }
    kite::Sprite* getSelectMark() const { return m_selectMark; }
    kite::Menu* getPictureMenu() const { return m_pictureMenu; }
    kite::Menu* getBuyMenu() const { return m_buyMenu; }
    kite::Sprite* getLevelUpTip() const { return m_levelUpTip; }
    kite::LabelAtlas* getPriceLabel() const { return m_priceLabel; }
    kite::Sprite* getPriceIcon() const { return m_priceIcon; }
    kite::LabelTTF* getNameLabel() const { return m_nameLabel; }
    int getChargePrice() const { return m_chargePrice; }
    /// Online purchases of this card sent and not yet answered.
    int getPendingCount() const { return m_pending.count(); }

private:
    bool isSelection() const { return m_kind >= kAirship && m_kind <= kActor; }
    bool owned() const;
    bool inUse() const;
    void buildSelection();
    void buildStore();
    kite::Menu* pictureButton(const char* frame, float scale, const kite::Vec2& at);
    void addLabel(const char* key, const kite::Vec2& at, int z = 0);
    void showOwned();
    void purchased();
    void setLevelLine();
    /// The store layer holding the row of this card (its grandparent), or null.
    kite::Node* storeLayer() const;

    int m_kind = 0;
    int m_index = 0;
    int m_type = 0;
    int m_typeIndex = 0;
    kite::Sprite* m_selectMark = nullptr;
    kite::Menu* m_pictureMenu = nullptr;
    kite::Sprite* m_levelUpTip = nullptr;
    kite::LabelAtlas* m_priceLabel = nullptr;
    kite::Sprite* m_priceIcon = nullptr;
    kite::Menu* m_buyMenu = nullptr;
    kite::LabelTTF* m_nameLabel = nullptr;
    int m_rechargePrice[6] = {};
    int m_chargePrice = 0;
    hubshop::PendingPurchases m_pending;
};
