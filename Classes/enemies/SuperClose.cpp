#include "enemies/SuperClose.h"

#include "core/AnimationKey.h"
#include "enemies/EnemyManager.h"
#include "kite/Actions.h"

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
    EnemyManager* mgr = manager();
    const float y = mgr ? float(mgr->getEnemyShowPositionY()) : m_winSize.height / 2;
    setPosition(m_winSize.width + halfPicture().width, y);
    runAction(kite::Sequence::create(
        kite::MoveTo::create(enemytables::kStrengthCloseFlightTime,
                             kite::Vec2(m_winSize.width / 10, y)),
        kite::CallFuncN::create(this, kite::sel(&SuperClose::enemyMoveFinished))));
    placeHpBar(kite::Vec2(0, halfPicture().height));
    return true;
}

void SuperClose::enemyMoveFinished(kite::Node*) {
    strikeAndDie();
}

void SuperClose::die() {
    kite::RefPtr<SuperClose> keep(this);
    EnemyModel::die();
    removeFromParent();
}
