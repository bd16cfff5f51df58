/*
 * Sends in a rusher whose whole flight is started by rushIn() in init(), with run() left empty;
 * enemyMoveFinished() then strikes and dies.
 */
#include "enemies/StrengthClose.h"

#include "core/AnimationKey.h"

StrengthClose* StrengthClose::create() {
    return kite::createWithInit<StrengthClose>();
}

StrengthClose::StrengthClose() {
    m_enemyKind = 3;
    m_score = 5.0f;
    m_Scale = 0.9f;
    applyStrength(enemytables::kStrengthClose);
}

bool StrengthClose::init() {
    if (!EnemyModel::init())
        return false;
    loopAnimation(makePicture("lion0.png"), ANIM_LION);
    rushIn(enemytables::kStrengthCloseFlightTime, kite::sel(&StrengthClose::enemyMoveFinished));
    placeHpBar(kite::Vec2(0, halfPicture().height));
    return true;
}

void StrengthClose::enemyMoveFinished(kite::Node*) {
    strikeAndDie();
}

void StrengthClose::die() {
    // Removal may drop the last other reference while this method is still running.
    kite::RefPtr<StrengthClose> keep(this);
    EnemyModel::die();
    removeFromParent();
}
