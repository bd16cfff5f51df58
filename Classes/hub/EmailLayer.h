#pragma once
// The mail box over the hub: its frame, the back button and the mail list. While a reward
// claim is under way neither the back button nor Back closes it.
#include "hub/ModalPanel.h"

namespace kite {
class Menu;
class MenuItem;
}  // namespace kite
class EmailScorllLayer;

class EmailLayer : public ModalPanel {
public:
    static constexpr int kTouchPriority = -940;
    static constexpr int kMenuPriority = -940;

    static EmailLayer* create();
    EmailLayer();
    ~EmailLayer() override;
    bool init() override;
    void onExit() override;

    /// The back button and Back: the hub's counter follows, and the box closes.
    void back(kite::Ref* sender);

    EmailScorllLayer* getList() const { return m_list; }
    kite::MenuItem* getBackItem() const { return m_backItem; }

private:
    void onBack() override { back(nullptr); }

    kite::Size m_winSize;
    kite::Menu* m_closeMenu = nullptr;
    kite::MenuItem* m_backItem = nullptr;
    EmailScorllLayer* m_list = nullptr;
};
