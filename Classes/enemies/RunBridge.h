#pragma once
// The enemies' calls into the run half (the craft, the status bar, the background and the run
// layer), gathered in one small file. Every call is skipped when the registry holds null for
// the object it needs.
#include "kite/Ref.h"
#include "kite/Types.h"

namespace kite {
class Node;
class RefArray;
}  // namespace kite

namespace runbridge {

// --- the player craft ---
bool hasActor();
/// One attack of an enemy on the craft.
void hitActor(int damage);
/// True while the craft runs its super-gem sprint.
bool actorSprinting();
/// The craft's bullets in flight, or null.
kite::RefArray* actorBullets();
/// Takes the last of actorBullets() whose box meets `box` out of the array and returns it
/// (still on the screen), or null.
kite::RefPtr<kite::Node> takeActorBulletTouching(const kite::Rect& box);
/// The power of a collected bubble (the kinds of RecoverHPProp).
void applyBubble(int kind);

// --- the status bar ---
void addGameScore(int score);
void addCoins(int coins);
void setEnergyRotate(int energy);

// --- the background ---
bool hasBackground();
/// The run's distance, 0 without a background.
float distance();
void setDistance(float distance);
/// Freezes (true) or releases (false) the distance for a boss.
void setIsBoos(bool on);

// --- the run layer ---
/// The run layer as a node to add children to, or null.
kite::Node* skyLayerNode();
void guidUserToUseDaBaoDelay(float seconds);
/// Holds the other sound effects back for the seconds of a boss's own sound.
void setisBossPlayMusicFalseDelay(float seconds);

}  // namespace runbridge
