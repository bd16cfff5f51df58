/*
 * Sends an enemy along a level lane from just past the right edge to a tenth of the window's
 * width, then strikes. The constructor sets health and attack from the manager's wave tier, and
 * init() fixes the lane and the start position before run() uses them.
 */
#include "enemies/MachineFish.h"

#include "core/AnimationKey.h"
#include "enemies/EnemyManager.h"
#include "kite/Actions.h"

MachineFish* MachineFish::create() {
    return kite::createWithInit<MachineFish>();
}

MachineFish::MachineFish() {
    m_enemyKind = 2;
    m_score = 5.0f;
    m_Scale = 1.0f;
    // Half the strong rusher's strength.
    EnemyManager* mgr = manager();
    const int tier = mgr ? mgr->m_waveTier : 0;
    // Tier 0, also used without a manager, already adds one step; tier 2 adds three.
    const float base = enemytables::kBaseHealth + enemytables::kHealthStep * float(tier + 1);
    m_HP = base * enemytables::kStrengthClose.healthFactor * 0.5f;
    m_overplusHP = m_HP;
    const float attack = enemytables::kBaseAttack + enemytables::kAttackStep * float(tier + 1);
    // The cast drops the fraction, so 7.5 becomes 7.
    m_attack = int(attack / enemytables::kStrengthClose.attackDivisor * 0.5f);
}

bool MachineFish::init() {
    if (!EnemyModel::init())
        return false;
    loopAnimation(makePicture("machineFish0.png"), ANIM_MACHINEFISH);
    EnemyManager* mgr = manager();
    m_lane = mgr ? float(mgr->getEnemyShowPositionY()) : m_winSize.height / 2;
    setPosition(m_winSize.width + halfPicture().width, m_lane);
    run();
    placeHpBar(kite::Vec2(0, halfPicture().height));
    return true;
}

void MachineFish::run() {
    runAction(kite::Sequence::create(
        kite::MoveTo::create(enemytables::kPumpkinFlightTime,
                             kite::Vec2(m_winSize.width / 10, m_lane)),
        kite::CallFuncN::create(this, kite::sel(&MachineFish::enemyMoveFinished))));
}

void MachineFish::enemyMoveFinished(kite::Node*) {
    strikeAndDie();
}

void MachineFish::die() {
    // Keeps the fish alive until removeFromParent() has returned.
    kite::RefPtr<MachineFish> keep(this);
    EnemyModel::die();
    removeFromParent();
}
