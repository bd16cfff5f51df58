/*
 * Gives the flying machine two ways to go down, chosen in die() by whether the manager's
 * machineBossCount is above zero. While it is, the machine is parked off screen with full health,
 * and a delayed comeBack() sends it through run() again. Otherwise die() marks it dead, takes it
 * out of the enemy array and removes it from the scene.
 */
#include "enemies/FlyLittleMachine.h"

#include "core/AnimationKey.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemySound.h"
#include "kite/Actions.h"

namespace {
constexpr int kReturnTag = 7102;
constexpr int kRunTag = 7101;
}  // namespace

FlyLittleMachine* FlyLittleMachine::create() {
    return kite::createWithInit<FlyLittleMachine>();
}

bool FlyLittleMachine::init() {
    if (!EnemyModel::init())
        return false;
    loopAnimation(makePicture("FlyMachine0.png"), ANIM_FLYMACHINE);
    enterStage(20);
    return true;
}

void FlyLittleMachine::die() {
    if (m_isDead)
        return;
    kite::RefPtr<FlyLittleMachine> keep(this);
    enemysound::play("explodeEffect.mp3");
    EnemyManager* mgr = manager();
    if (mgr && mgr->machineBossCount > 0) {
        unschedule(kite::sel(&BossBrother::addNewBullet));
        m_isFire = false;
        stopActionByTag(kRunTag);
        m_showY = mgr->getEnemyShowPositionY();
        const float w = EnemySprite ? EnemySprite->getContentSize().width : 0;
        // Two picture widths past the right edge: a window 800 wide and a picture 100 wide give x
        // = 1000.
        setPosition(m_winSize.width + 2 * w, float(m_showY));
        m_overplusHP = m_HP;
        if (m_hpBar) {
            m_hpBar->stopAllActions();
            m_hpBar->setPercentage(100);
        }
        // Dropping a pending return first leaves one comeBack() queued if die() runs again during
        // the wait.
        stopActionByTag(kReturnTag);
        kite::Action* back = kite::Sequence::create(
            kite::DelayTime::create(9.0f),
            kite::CallFuncN::create(this, kite::sel(&FlyLittleMachine::comeBack)));
        back->setTag(kReturnTag);
        runAction(back);
        return;
    }
    m_isDead = true;
    dropBullets();
    if (m_isFire)
        unschedule(kite::sel(&BossBrother::addNewBullet));
    if (mgr && mgr->getEnemyArray())
        mgr->getEnemyArray()->removeObject(this);
    removeFromParent();
}

void FlyLittleMachine::comeBack(kite::Node*) {
    run();
}
