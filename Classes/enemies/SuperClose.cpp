/*
 * Plays the same part as StrengthClose with another picture, strength and scale, and shares its
 * flight time kStrengthCloseFlightTime, so a change to that constant alters both rushers.
 */
#include "enemies/SuperClose.h"

#include "core/AnimationKey.h"

SuperClose* SuperClose::create() {
    return kite::createWithInit<SuperClose>();
}

SuperClose::SuperClose() {
    m_enemyKind = 3;
    m_score = 5.0f;
    m_Scale = 1.0f;
    applyStrength(enemytables::kSuperClose);
}

bool SuperClose::init() {
    if (!EnemyModel::init())
        return false;
    loopAnimation(makePicture("xiaochou0.png"), ANIM_XIAOCHOU);
    rushIn(enemytables::kStrengthCloseFlightTime, kite::sel(&SuperClose::enemyMoveFinished));
    placeHpBar(kite::Vec2(0, halfPicture().height));
    return true;
}

void SuperClose::enemyMoveFinished(kite::Node*) {
    strikeAndDie();
}

void SuperClose::die() {
    // Holds one more reference for as long as die() runs.
    kite::RefPtr<SuperClose> keep(this);
    EnemyModel::die();
    removeFromParent();
}
