#pragma once
// What every boss of a run shares: the phone-credit points, the level label, its own entry and
// fall sounds (which hold the other effects back), the heart of coins and the end of the boss
// state.
#include "kite/Types.h"

namespace kite {
class Node;
}

namespace bossframe {

/// Asks the server how many phone-credit points this boss carries.
void requestPoints();
/// The fall's phone-credit step: when the boss carries points, report them and show the token.
void creditPoints(const kite::Vec2& at);
/// The "Lv%d" label, 2 x (tier + 5), at the point of the boss.
void addLevelLabel(kite::Node* boss, const kite::Vec2& at);
/// A boss's own sound, holding the other effects back for the seconds given.
void playBossSound(const char* file, float holdSeconds);
/// The heart of coins from the tile map's "heart" group, jumping out of the point (none in
/// crazy mode).
void heartOfCoins(const kite::Vec2& from);
/// The distance runs again and further warnings are allowed.
void endBossState();

}  // namespace bossframe
