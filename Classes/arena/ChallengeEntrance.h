#pragma once
// The arena's entry choice: six cards, each with a cost in gold, phone-credit points or gems
// and the reward of a won match. An affordable card records the entry kind, sets the arena
// flag and opens the hub's pre-run item shop, from which the match starts.
#include "kite/Layer.h"

namespace kite {
class LabelTTF;
class Menu;
class Sprite;
}  // namespace kite

class ChallengeEntrance : public kite::Layer {
public:
    static constexpr int kLobbyTag = 100;
    /// The entrance covers the hub: it takes every touch its own buttons do not.
    static constexpr int kTouchPriority = -130;
    static constexpr int kMenuPriority = -131;

    static ChallengeEntrance* create();
    ChallengeEntrance();
    ~ChallengeEntrance() override;
    bool init() override;
    void onEnter() override;
    bool touchBegan(kite::Touch* touch) override;
    void keyBackClicked() override;

    void entranceCallBack1(kite::Ref* sender);
    void entranceCallBack2(kite::Ref* sender);
    void entranceCallBack3(kite::Ref* sender);
    void entranceCallBack4(kite::Ref* sender);
    void entranceCallBack5(kite::Ref* sender);
    void entranceCallBack6(kite::Ref* sender);
    /// Records the kind and, when its cost is met, goes on to the item shop.
    void commonEntrance(int kind);
    void backBtnCallback(kite::Ref* sender);
    void scoreLuckyBtnCallback(kite::Ref* sender);
    /// Builds the card of the kind at its point.
    void addItemsEntrance(const kite::Vec2& point, int kind);
    kite::Sprite* addSpriteWith(const char* frame, const kite::Vec2& point, int z);
    void changeTips(kite::Node* sender);

    /// The score lottery opened from a layer of the arena (the lobby or the entrance).
    static void openScoreLottery(kite::Layer* from);

    kite::Menu* getMenu() const { return m_menu; }
    kite::Menu* getCardMenu() const { return m_cardMenu; }
    kite::LabelTTF* getScoreLabel() const { return m_scoreLabel; }

private:
    /// Takes the entrance's stage off the stack, once.
    void popStage();

    kite::Menu* m_menu = nullptr;
    kite::Menu* m_cardMenu = nullptr;
    kite::LabelTTF* m_scoreLabel = nullptr;
    bool m_leaving = false;
    bool m_stagePushed = false;
};
