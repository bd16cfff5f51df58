/*
 * Flies one thrown gear from near the right edge towards the left and ends it in a strike unless
 * it is shot first. init() ends with run(), so a created gear is already listed as a target and
 * moving; the last step of its action sequence calls enemyMoveFinished().
 */
#include "enemies/SharkBossGear.h"

#include <cstdlib>

#include "core/AnimationKey.h"
#include "core/RunRandom.h"
#include "enemies/EnemyManager.h"
#include "kite/Actions.h"

SharkBossGear* SharkBossGear::create() {
    return kite::createWithInit<SharkBossGear>();
}

SharkBossGear::SharkBossGear() {
    m_enemyKind = 2;
    m_score = 5.0f;
    applyStrength(enemytables::kSharkBossGear);
}

bool SharkBossGear::init() {
    if (!EnemyModel::init())
        return false;
    hideHpBar();
    loopAnimation(makePicture("gear0.png"), ANIM_GEAR);
    setPosition(m_winSize.width - 120, m_winSize.height / 2);
    run();
    return true;
}

void SharkBossGear::run() {
    // It can be hit from the moment it appears, during the drop and the wait too.
    addToEnemyArray(nullptr);
    // The end height is drawn once, as the sequence is built, so the gear does not follow a moving
    // player.
    runAction(kite::Sequence::create(
        kite::MoveBy::create(1.0f, kite::Vec2(0, -120)), kite::DelayTime::create(1.0f),
        kite::MoveTo::create(2.0f,
                             kite::Vec2(m_winSize.width / 5, float(runrandom::next() % 450) + 10)),
        kite::CallFuncN::create(this, kite::sel(&SharkBossGear::enemyMoveFinished))));
}

void SharkBossGear::addToEnemyArray(kite::Node*) {
    EnemyManager* mgr = manager();
    if (mgr && mgr->getEnemyArray() && !mgr->getEnemyArray()->containsObject(this))
        mgr->getEnemyArray()->addObject(this);
}

void SharkBossGear::enemyMoveFinished(kite::Node*) {
    strikeAndDie();
}

void SharkBossGear::die() {
    kite::RefPtr<SharkBossGear> keep(this);
    EnemyModel::die();
    removeFromParent();
}
