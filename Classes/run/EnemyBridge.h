#pragma once
// The run side's calls into the enemy manager and its enemies, gathered here so that the
// rest of the run code reaches the other half through one small file. Every call is skipped
// when the registry holds no manager.
#include <vector>

#include "kite/Types.h"

namespace kite {
class Node;
}

namespace enemybridge {

/// The manager made for a new run (added by the run layer at z-order 4), or null.
kite::Node* createEnemyManager();
/// Hands the new distance to the manager's schedule.
void addEnemy(int distance);
/// Tests one bullet box against the live enemies (first to last); at the first overlap the
/// enemy takes the damage at the point and true is returned.
bool hitFirstEnemy(const kite::Rect& box, int damage, const kite::Vec2& at);

/// One pass of bullet boxes against the live enemies as they stand: their collision boxes go
/// into a grid at the first test, so each further box costs only the enemies near it. Same
/// answers as hitFirstEnemy box by box, as long as no enemy moves, dies or leaves between the
/// tests; a hit changes the enemies, so the pass ends with its first hit.
class HitPass {
public:
    /// As hitFirstEnemy; returns false without testing after the pass's first hit.
    bool hitFirst(const kite::Rect& box, int damage, const kite::Vec2& at);

private:
    bool m_built = false;
    bool m_hit = false;
};
/// Every live enemy, last to first, takes the damage at (0, 0).
void hurtAllEnemies(int damage);
void pauseEnemies();
void resumeEnemies();
void beginCrazy();
void endCrazy();
void enterSpecialSpace();
void exitSpecialSpace();
/// Window positions of the live enemies (what a player sees on the screen).
std::vector<kite::Vec2> enemyPositions();
/// Monsters killed by the player in this run.
int killCount();
/// True while a boss warning or a boss is on stage.
bool bossOnStage();

}  // namespace enemybridge
