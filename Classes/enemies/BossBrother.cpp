/*
 * Flies a gun into a lane from the right, lets it hover and fires bullets on a timer until it is
 * shot down. init() builds the pictures and hands over to enterStage(), which picks the lane
 * before run() flies there; the end of that flight calls beginFire(), which schedules
 * addNewBullet(). die() asks the Boss under the same parent for the next gun, so the guns follow
 * one another while that boss lives.
 */
#include "enemies/BossBrother.h"

#include "core/AnimationKey.h"
#include "core/FrameSprite.h"
#include "enemies/Boss.h"
#include "enemies/EnemyManager.h"
#include "kite/Actions.h"

namespace {
constexpr int kRunTag = 7101;
}

BossBrother* BossBrother::create() {
    return kite::createWithInit<BossBrother>();
}

BossBrother* BossBrother::createWith(int variant) {
    auto* gun = new BossBrother(variant);
    if (!gun->init()) {
        delete gun;
        return nullptr;
    }
    gun->autorelease();
    return gun;
}

BossBrother::BossBrother() {
    m_enemyKind = 6;
    m_score = 1.0f;
    applyStrength(enemytables::kBossBrother);
    armWithBullets();
}

// The argument is dropped; any variant other than 1 makes init() take the second picture.
BossBrother::BossBrother(int) : BossBrother() {
    m_variant = 6;
}

bool BossBrother::init() {
    if (!EnemyModel::init())
        return false;
    makePicture(m_variant == 1 ? "flyGun.png" : "machineMonkeyflygun.png");
    m_shaftSprite = framesprite::spriteOrFallback("shaft0.png");
    m_shaftSprite->setPosition(19, 40);
    loopAnimation(m_shaftSprite, ANIM_SHAFT);
    addChild(m_shaftSprite);
    enterStage(20);
    return true;
}

void BossBrother::enterStage(float barLift) {
    EnemyManager* mgr = manager();
    // run() reads m_showY, so the lane is chosen first. Without a manager the gun takes
    // mid-height.
    m_showY = mgr ? mgr->getEnemyShowPositionY() : int(m_winSize.height / 2);
    setPosition(m_winSize.width + halfPicture().width, float(m_showY));
    run();
    placeHpBar(kite::Vec2(12, halfPicture().height + barLift));
    hover();
}

void BossBrother::hover() {
    runAction(kite::RepeatForever::create(kite::Sequence::create(
        kite::MoveBy::create(1, kite::Vec2(0, 9)), kite::MoveBy::create(1, kite::Vec2(-2, -9)),
        kite::MoveBy::create(1, kite::Vec2(0, 9)), kite::MoveBy::create(1, kite::Vec2(2, -9)))));
}

void BossBrother::run() {
    // A repeated run() replaces the flight in by its tag and leaves the hover going.
    stopActionByTag(kRunTag);
    kite::Action* in = kite::Sequence::create(
        kite::MoveTo::create(1.0f, kite::Vec2(m_winSize.width / 10 * 6.5f, float(m_showY))),
        kite::CallFuncN::create(this, kite::sel(&BossBrother::beginFire)));
    in->setTag(kRunTag);
    runAction(in);
}

void BossBrother::beginFire(kite::Node*) {
    if (m_isDead)
        return;
    m_isFire = true;
    EnemyManager* mgr = manager();
    // At a count of 5 the gun still fires every 2 s, from 6 on every 1 s.
    schedule(kite::sel(&BossBrother::addNewBullet), mgr && mgr->m_bossCount > 5 ? 1.0f : 2.0f);
}

void BossBrother::addNewBullet(float) {
    // The aim is a fixed point, a tenth of the width in at mid-height, whatever the lane.
    const kite::Vec2 target(m_winSize.width / 10, m_winSize.height / 2);
    shootBullet(target);
}

void BossBrother::hurt(int damage, kite::Vec2 point) {
    kite::RefPtr<BossBrother> keep(this);
    if (m_shaftSprite)
        m_shaftSprite->runAction(kite::Sequence::create(kite::ScaleTo::create(0.05f, 1.17f),
                                                        kite::ScaleTo::create(0.05f, 1.0f)));
    EnemyModel::hurt(damage, point);
}

void BossBrother::die() {
    if (m_isDead)
        return;
    kite::RefPtr<BossBrother> keep(this);
    m_isDead = true;
    dropBullets();
    if (EnemySprite)
        EnemySprite->removeFromParent();
    if (m_shaftSprite)
        m_shaftSprite->removeFromParent();
    EnemySprite = nullptr;
    m_shaftSprite = nullptr;
    // Has to come before removeFromParent(), after which there is no parent to search. The search
    // goes by kBossTag, which the boss factory sets, and addFlyGun() refuses once the boss is
    // dead.
    if (kite::Node* parent = getParent()) {
        if (auto* boss = dynamic_cast<Boss*>(parent->getChildByTag(enemytables::kBossTag)))
            boss->addFlyGun(5);
    }
    removeFromParent();
    EnemyModel::die();
    if (EnemyManager* mgr = manager(); mgr && mgr->getEnemyArray())
        mgr->getEnemyArray()->removeObject(this);
}

void BossBrother::pauseEnemy() {
    EnemyModel::pauseEnemy();
    if (m_shaftSprite)
        m_shaftSprite->pauseSchedulerAndActions();
}

void BossBrother::resumePause() {
    EnemyModel::resumePause();
    if (m_shaftSprite)
        m_shaftSprite->resumeSchedulerAndActions();
}
