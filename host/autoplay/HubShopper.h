#pragma once
// The part of the front-door player that spends between runs, through taps only: in the hub
// it levels the chosen character up while it can pay, buys every character, pet and airship
// card it can pay for (dragging a row when a card stands off screen), and in the pre-run item
// shop buys each offer once per visit. It reads the registry's save data and the games's price
// tables to decide, and the hub's node tree to find the buttons and the wait overlays.
#include "kite/Types.h"

namespace kite {
class Node;
}

class SkyOptionLayer;
class BuyLayer;
class ActorLevelLayer;

class HubShopper {
public:
    /// One look at the hub: true when it tapped (or waits for a reply), false when it has
    /// nothing left to buy here and the player may go on to a run.
    bool act(SkyOptionLayer* hub);
    /// A run took the player away: the next hub is a new visit with everything to look at.
    void newVisit();
    int getUpgrades() const { return m_upgrades; }
    int getPurchases() const { return m_purchases; }
    int getTaps() const { return m_taps; }

private:
    bool inUpgrade(ActorLevelLayer* panel);
    bool inStore(BuyLayer* store);
    bool inItemShop(SkyOptionLayer* hub);
    bool canLevelUp() const;
    void count();
    void tap(const kite::Node* node);
    void drag(const kite::Vec2& from, float dx);

    bool m_upgradeTried = false;
    bool m_selectionDone[3] = {};
    bool m_rowTried[3] = {};
    bool m_seen = false;
    int m_levels[4] = {};
    bool m_wasOwned[4] = {};
    int m_owned = 0;
    int m_upgrades = 0;
    int m_purchases = 0;
    int m_taps = 0;
};
