#include "enemies/StrengthClose.h"

#include "core/AnimationKey.h"
#include "enemies/EnemyManager.h"
#include "kite/Actions.h"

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
    EnemyManager* mgr = manager();
    const float y = mgr ? float(mgr->getEnemyShowPositionY()) : m_winSize.height / 2;
    setPosition(m_winSize.width + halfPicture().width, y);
    runAction(kite::Sequence::create(
        kite::MoveTo::create(enemytables::kStrengthCloseFlightTime,
                             kite::Vec2(m_winSize.width / 10, y)),
        kite::CallFuncN::create(this, kite::sel(&StrengthClose::enemyMoveFinished))));
    placeHpBar(kite::Vec2(0, halfPicture().height));
    return true;
}

void StrengthClose::enemyMoveFinished(kite::Node*) {
    strikeAndDie();
}

void StrengthClose::die() {
    kite::RefPtr<StrengthClose> keep(this);
    EnemyModel::die();
    removeFromParent();
}
