/*
 * Runs an enemy that enters from the right, halts at mid-screen and shoots at the left side. init
 * starts the flight and a separate timer; the timer leads to beginFire, which schedules
 * addNewBullet until die takes the bird off the stage.
 */
#include "enemies/MonsterBird.h"

#include <cstdlib>

#include "core/AnimationKey.h"
#include "core/RunRandom.h"
#include "enemies/EnemyManager.h"
#include "kite/Actions.h"

MonsterBird* MonsterBird::create() {
    return kite::createWithInit<MonsterBird>();
}

MonsterBird::MonsterBird() {
    m_enemyKind = 1;
    m_score = 1.0f;
    m_Scale = 0.7f;
    applyStrength(enemytables::kBird);
    armWithBullets();
}

bool MonsterBird::init() {
    if (!EnemyModel::init())
        return false;
    loopAnimation(makePicture("chicken0.png"), ANIM_CHICKEN);
    EnemyManager* mgr = manager();
    const float y = mgr ? float(mgr->getEnemyShowPositionY()) : m_winSize.height / 2;
    setPosition(m_winSize.width + halfPicture().width, y);
    runAction(
        kite::MoveTo::create(enemytables::kBirdFlightTime, kite::Vec2(m_winSize.width / 2, y)));
    // Runs beside the flight, not after it, so beginFire comes 2 s after init whether or not the
    // bird has arrived.
    runAction(
        kite::Sequence::create(kite::DelayTime::create(2.0f),
                               kite::CallFuncN::create(this, kite::sel(&MonsterBird::beginFire))));
    placeHpBar(kite::Vec2(0, halfPicture().height));
    return true;
}

void MonsterBird::beginFire(kite::Node*) {
    if (m_isDead)
        return;
    m_isFire = true;
    schedule(kite::sel(&MonsterBird::addNewBullet), 2.0f);
}

void MonsterBird::addNewBullet(float) {
    const float h = m_winSize.height;
    // Shots end in the middle half of the height: at 640, a draw of 0 to 319 plus 160 gives 160 to
    // 479.
    const kite::Vec2 target(m_winSize.width / 10,
                            float(int(float(runrandom::next() % long(int(h / 2))) + h * 0.25f)));
    shootBullet(target);
}

void MonsterBird::die() {
    kite::RefPtr<MonsterBird> keep(this);
    dropBullets();
    m_isDead = true;
    EnemyModel::die();
    removeFromParent();
}
