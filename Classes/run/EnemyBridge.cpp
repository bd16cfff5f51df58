#include "run/EnemyBridge.h"

#include "core/EntityMgr.h"
#include "kite/Node.h"

namespace enemybridge {

kite::Node* createEnemyManager() {
    // TODO: return EnemyManager::create() once the enemy manager exists.
    return nullptr;
}

void addEnemy(int distance) {
    (void)distance;
    // TODO: EnemyManager::addEnemy(distance) on EntityMgr::getEnemyManager.
}

bool hitFirstEnemy(const kite::Rect& box, int damage, const kite::Vec2& at) {
    (void)box;
    (void)damage;
    (void)at;
    // TODO: walk EnemyManager::getEnemyArray from the first element, comparing with each
    // EnemyModel::collisionRect, and call EnemyModel::hurt(damage, at) at the first overlap.
    return false;
}

void hurtAllEnemies(int damage) {
    (void)damage;
    // TODO: EnemyModel::hurt(damage, (0, 0)) on every enemy of EnemyManager::getEnemyArray,
    // last to first.
}

void pauseEnemies() {
    // TODO: EnemyManager::pauseEnemy.
}

void resumeEnemies() {
    // TODO: EnemyManager::resumePause.
}

void beginCrazy() {
    // TODO: EnemyManager::beginCreazyModel.
}

void endCrazy() {
    // TODO: EnemyManager::endCreazyModel.
}

void enterSpecialSpace() {
    // TODO: EnemyManager::enterSpecialSpace.
}

void exitSpecialSpace() {
    // TODO: EnemyManager::exitSpecialSpace.
}

std::vector<kite::Vec2> enemyPositions() {
    // TODO: the world positions of EnemyManager::getEnemyArray's enemies.
    return {};
}

bool bossOnStage() {
    // TODO: EnemyManager's m_bossOnStage.
    return false;
}

}  // namespace enemybridge
