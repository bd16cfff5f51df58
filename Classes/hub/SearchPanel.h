#pragma once
// The arena's opponent search: a radar sweeping beside the player's own card while the server
// picks an opponent, then the opponent's card and the reward of the chosen entry. It covers
// the hub and takes every touch while it is shown.
#include <string>

#include "kite/Sprite.h"
#include "kite/TouchDelegate.h"

namespace kite {
class LabelTTF;
}

class UserAthleticsInfo;

class SearchPanel : public kite::Sprite, public kite::TouchDelegate {
public:
    static constexpr int kTag = 998;
    static constexpr int kZ = 998;
    /// Ahead of the hub's "+" menus (-931) and the wait overlay (-999).
    static constexpr int kTouchPriority = -1000;
    static constexpr int kOwnCardTag = 1;
    static constexpr int kRivalCardTag = 2;
    static constexpr int kFirstSearchingTag = 3;
    static constexpr int kLastSearchingTag = 15;
    static constexpr int kRewardMarkTag = 30;
    static constexpr int kRewardTextTag = 31;
    static constexpr int kNameTag = 40;

    /// The panel with the radar running and the player's own card filled.
    static SearchPanel* create();
    void onEnter() override;
    void onExit() override;
    bool touchBegan(kite::Touch* touch) override;

    /// The found opponent: its card, the cards sliding up and the reward line appearing.
    void showOpponent(const UserAthleticsInfo& rival, const std::string& reward);
    /// The name on a card of the panel ("" when the card has none yet).
    std::string cardName(int cardTag) const;

private:
    bool build();
    /// Puts the head, level, pet, airship and name on a card.
    static void fillCard(kite::Node* card, int head, int level, int pet, const char* name);
};
