#pragma once
// The full-screen frame the hub opens for the character, pet and airship selections and for
// the stamina, gold and gem stores: the row of cards, the store tabs and the close button.
// All buying happens in the cards; this layer only frames them and, when it goes, tells the
// server which character, pet and airship are now chosen.
#include "kite/Layer.h"

namespace kite {
class Menu;
class Sprite;
}  // namespace kite

class BuyLayer : public kite::Layer {
public:
    // Kinds: the selections and the stores.
    static constexpr int kAirship = 1;
    static constexpr int kPet = 2;
    static constexpr int kActor = 3;
    static constexpr int kPower = 4;
    static constexpr int kCoins = 5;
    static constexpr int kGem = 6;
    static constexpr int kRowTag = 99;
    static constexpr int kHintTag = 101;
    static constexpr int kTouchPriority = -131;
    static constexpr int kMenuPriority = -132;

    static BuyLayer* BuyLayerWith(int kind);
    BuyLayer();
    ~BuyLayer() override;
    bool initBuyLayerWith(int kind);
    /// (Re)builds the row of cards for the current kind.
    void showScrollLayer();
    void toBuyPower(kite::Ref* sender);
    void toBuyCoins(kite::Ref* sender);
    void toBuyGem(kite::Ref* sender);
    /// The close button and the Back key: the hub enables its menus again.
    void backPre(kite::Ref* sender);

    void onEnter() override;
    void onExit() override;
    bool touchBegan(kite::Touch* touch) override;
    void keyBackClicked() override;

    int getKind() const { return m_kind; }
    kite::Menu* getCloseMenu() const { return m_closeMenu; }
    kite::Menu* getTabMenu() const { return m_tabMenu; }
    kite::Sprite* getTabMark() const { return m_tabMark; }
    /// Whether a purchase of this layer's cards or of the hub is on its way.
    bool isWaiting() const;

private:
    bool isStore() const { return m_kind >= kPower; }
    float tabX(int kind) const;
    void switchTo(int kind);

    int m_kind = 0;
    kite::Size m_winSize;
    kite::Menu* m_closeMenu = nullptr;
    kite::Menu* m_tabMenu = nullptr;
    kite::Sprite* m_tabMark = nullptr;
};
