#include "enemies/MonsterPumpkin.h"

#include "core/AnimationKey.h"
#include "enemies/EnemyManager.h"
#include "kite/Actions.h"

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
    EnemyManager* mgr = manager();
    const float y = mgr ? float(mgr->getEnemyShowPositionY()) : m_winSize.height / 2;
    setPosition(m_winSize.width + halfPicture().width, y);
    runAction(kite::Sequence::create(
        kite::MoveTo::create(enemytables::kPumpkinFlightTime, kite::Vec2(m_winSize.width / 10, y)),
        kite::CallFuncN::create(this, kite::sel(&MonsterPumpkin::enemyMoveFinished))));
    placeHpBar(kite::Vec2(0, halfPicture().height));
    return true;
}

void MonsterPumpkin::enemyMoveFinished(kite::Node*) {
    strikeAndDie();
}

void MonsterPumpkin::die() {
    kite::RefPtr<MonsterPumpkin> keep(this);
    EnemyModel::die();
    removeFromParent();
}
