#pragma once
// The prize notice: it credits a prize to the save data and announces it over the screen
// until OK. A prize comes from the score exchange (an item slot), the score lottery (the
// server's prize number 1 to 13) or a task finished in a run (500 gold).
#include <string>

#include "kite/Layer.h"

namespace kite {
class Menu;
}

class GetItemCongratulations : public kite::Layer {
public:
    /// Where the prize comes from.
    static constexpr int kFromExchange = 1;
    static constexpr int kFromLottery = 2;
    static constexpr int kFromTask = 3;
    static constexpr int kGoldPrize = 12;
    static constexpr int kHuafeiPrize = 13;
    static constexpr int kPictureTag = 2;
    static constexpr int kTextTag = 3;
    static constexpr int kTouchPriority = -990;
    static constexpr int kMenuPriority = -999;

    static GetItemCongratulations* createWith(int prize, int amount, int source);
    /// Builds the notice and credits the prize; always succeeds.
    bool getItemRemind(int prize, int amount, int source);
    /// OK: the notice leaves its parent.
    void sureCallBack(kite::Ref* sender);

    void onEnter() override;
    bool touchBegan(kite::Touch* touch) override;

    kite::Menu* getMenu() const { return m_menu; }
    /// The announcement as shown (for the screens that look at it).
    const std::string& getText() const { return m_text; }
    const std::string& getPictureFrame() const { return m_pictureFrame; }

private:
    /// Credits the item of the slot and chooses its picture and name; a slot outside the
    /// item table, or of no known kind, credits nothing and shows the fallback picture.
    void creditItem(int slot);

    kite::Menu* m_menu = nullptr;
    float m_pictureScale = 1;
    std::string m_text;
    std::string m_pictureFrame;
};
