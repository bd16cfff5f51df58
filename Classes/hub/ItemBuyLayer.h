#pragma once
// The panel of the hub's pre-run item-shop mode: its background, title and back button
// around the list of offers. The hub builds it once, hidden, and shows it in that mode.
#include "kite/Layer.h"

namespace kite {
class Menu;
}

class ItemBuyView;

class ItemBuyLayer : public kite::Layer {
public:
    static ItemBuyLayer* create();
    bool init() override;
    /// The back button: the hub leaves item-shop mode (not while a purchase is pending).
    void backPre(kite::Ref* sender);

    ItemBuyView* getView() const { return m_view; }
    kite::Menu* getBackMenu() const { return m_backMenu; }

private:
    ItemBuyView* m_view = nullptr;
    kite::Menu* m_backMenu = nullptr;
};
