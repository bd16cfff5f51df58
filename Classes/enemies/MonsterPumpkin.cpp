/*
 * Sets up a ramming enemy whose whole flight is left to rushIn; when that calls enemyMoveFinished,
 * the enemy strikes and dies.
 */
#include "enemies/MonsterPumpkin.h"

#include "core/AnimationKey.h"

MonsterPumpkin* MonsterPumpkin::create() {
    return kite::createWithInit<MonsterPumpkin>();
}

MonsterPumpkin::MonsterPumpkin() {
    m_enemyKind = 0;
    m_score = 1.0f;
    m_Scale = 0.7f;
    applyStrength(enemytables::kPumpkin);
}

bool MonsterPumpkin::init() {
    if (!EnemyModel::init())
        return false;
    loopAnimation(makePicture("pig0.png"), ANIM_PIG);
    rushIn(enemytables::kPumpkinFlightTime, kite::sel(&MonsterPumpkin::enemyMoveFinished));
    placeHpBar(kite::Vec2(0, halfPicture().height));
    return true;
}

void MonsterPumpkin::enemyMoveFinished(kite::Node*) {
    strikeAndDie();
}

void MonsterPumpkin::die() {
    // Leaving the parent may drop the last reference, so this one holds the object until the
    // method returns.
    kite::RefPtr<MonsterPumpkin> keep(this);
    EnemyModel::die();
    removeFromParent();
}
