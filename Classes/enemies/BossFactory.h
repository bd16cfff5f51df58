#pragma once
// Builds the boss of a draw of EnemyManager::addBoss and places it on stage.
class EnemyManager;

namespace bossfactory {

/// Builds the boss of the draw (0 Boss, 1 SharkBoss, 2 MachineBoss, 3 SharkBoss of kind 2,
/// 4 MonkeyBoss) into the manager; false when nothing could be built.
bool build(EnemyManager* mgr, int draw);

}  // namespace bossfactory
