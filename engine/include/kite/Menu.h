#pragma once
// A menu: a layer of items that takes touches at priority kMenuHandlerPriority (-128),
// swallowing. It claims a touch only if it and all its ancestors are visible, it is
// enabled, and an enabled visible item contains the point (full transform). The selected
// item follows the finger; the item under the finger at the end is activated.
#include <vector>

#include "kite/Layer.h"
#include "kite/MenuItem.h"

namespace kite {

inline constexpr int kMenuHandlerPriority = -128;

class Menu : public Layer {
public:
    /// An empty menu at (0, 0) covering the window.
    static Menu* create();
    /// A menu of items (placed in the menu's space, i.e. window points at (0, 0)).
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    /// A menu of one item.
    static Menu* createWithItem(MenuItem* item);
    template <class... I>
    static Menu* create(I*... items) {
        return createWithArray({static_cast<MenuItem*>(items)...});
    }
    bool initWithArray(const std::vector<MenuItem*>& items);
    void registerWithTouchDispatcher() override;
    /// Re-registers at another priority (remembered for later onEnter calls).
    void setHandlerPriority(int priority);
    void setHandlerPriority(int priority, bool swallows);
    /// A disabled menu claims no touch.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    /// Stacks the items top to bottom about the origin, 5 points apart.
    void alignItemsVertically();
    /// Stacks the items top to bottom about the origin.
    void alignItemsVerticallyWithPadding(float padding);
    /// Lines the items up left to right about the origin, 5 points apart.
    void alignItemsHorizontally();
    /// Lines the items up left to right about the origin.
    void alignItemsHorizontallyWithPadding(float padding);
    // Public so a screen may forward touches by hand.
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

protected:
    MenuItem* itemForTouch(Touch* touch) const;
    bool m_enabled = true;
    MenuItem* m_selectedItem = nullptr;
    bool m_tracking = false;
};

}  // namespace kite
