#pragma once
// The relive offer after an online death with relives left: pay 20 gems to fly on, or give up
// and end the run. Without enough gems the confirm button asks the host for a purchase and the
// offer stays open, so the player can confirm again once the gems have arrived.
#include "kite/Layer.h"

namespace kite {
class Menu;
}

class GemRelive : public kite::Layer {
public:
    static constexpr int kPrice = 20;
    static constexpr int kTouchPriority = -129;
    static constexpr int kMenuPriority = -444;

    static GemRelive* create();
    bool init() override;

    void finPwdBtnCallback(kite::Ref* sender);
    void closeBtnCallback(kite::Ref* sender);

    void onEnter() override;
    bool touchBegan(kite::Touch* touch) override;

    kite::Menu* getButtonMenu() const { return m_buttonMenu; }

private:
    kite::Size m_winSize;
    kite::Menu* m_buttonMenu = nullptr;
};
