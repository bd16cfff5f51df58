/*
 * Moves a pickup from its appearance to its collection. It either drifts left until a shot catches
 * it, or jumps to a point and then flies to the player; both ways end in effecting, which removes
 * it. The drift is scheduled on the pickup itself while jumps and flights run on the picture, a
 * separate node, so pausing and removal have to deal with both.
 */
#include "enemies/PropModel.h"

#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "enemies/EnemyFx.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyTables.h"
#include "enemies/RunBridge.h"
#include "kite/Actions.h"
#include "kite/Director.h"

PropModel::PropModel() {
    joinWelfare();
}

PropModel::PropModel(const char* frame) {
    setM_sprite(framesprite::spriteOrFallback(frame));
    // Without a manager or its coin batch the picture is still held by m_sprite but has no parent
    // to draw it.
    if (EnemyManager* mgr = EntityMgr::instance()->getEnemyManager()) {
        if (mgr->m_goldBatchNode)
            mgr->m_goldBatchNode->addChild(m_sprite);
    }
    m_moveSpeed = 5;
    joinWelfare();
}

PropModel::~PropModel() {
    // Its flights call back into this pickup; none may outlive it.
    if (m_sprite)
        m_sprite->stopAllActions();
}

void PropModel::joinWelfare() {
    EnemyManager* mgr = EntityMgr::instance()->getEnemyManager();
    if (mgr && mgr->getWelfareArray())
        mgr->getWelfareArray()->addObject(this);
}

void PropModel::removeEverywhere() {
    // Leaving the array or the parent may release the pickup, yet members are used after each
    // step.
    kite::RefPtr<PropModel> keep(this);
    EnemyManager* mgr = EntityMgr::instance()->getEnemyManager();
    if (mgr && mgr->getWelfareArray())
        mgr->getWelfareArray()->removeObject(this);
    if (m_sprite)
        m_sprite->removeFromParent();
    removeFromParent();
}

void PropModel::beginMove(kite::Node*) {
    schedule(kite::sel(&PropModel::move), 0.02f);
}

void PropModel::move(float) {
    if (!m_sprite)
        return;
    m_sprite->setPositionX(m_sprite->getPositionX() - float(m_moveSpeed));
    const kite::Size size = m_sprite->getContentSize();
    // The picture has left the screen once its centre is half a width past the left edge: a
    // picture 60 wide goes when x drops below -30. Nothing is collected then.
    if (m_sprite->getPositionX() < -size.width / 2) {
        unschedule(kite::sel(&PropModel::move));
        removeEverywhere();
        return;
    }
    kite::Rect box = m_sprite->getBoundingBox();
    // The catch box is a tenth of the picture's size smaller on each side, so an unscaled 100 by
    // 50 picture is caught within its inner 80 by 40.
    const kite::Rect catchBox(box.origin.x + 0.1f * size.width, box.origin.y + 0.1f * size.height,
                              box.size.width - 0.2f * size.width,
                              box.size.height - 0.2f * size.height);
    // The last bullet in the array that touches the catch box is the one caught.
    const kite::RefPtr<kite::Node> bullet = runbridge::takeActorBulletTouching(catchBox);
    if (!bullet)
        return;
    // The bullet has already been taken out of the craft's array, so it must be stopped and taken
    // off the screen here.
    bullet->pauseSchedulerAndActions();
    bullet->setVisible(false);
    bullet->removeFromParent();
    kite::RefPtr<PropModel> keep(this);
    // The drift ends before effecting, because an override may keep the picture flying for a while
    // and the drift would push against that flight.
    unschedule(kite::sel(&PropModel::move));
    effecting();
}

void PropModel::moveToHero(kite::Node*) {
    EnemyManager* mgr = EntityMgr::instance()->getEnemyManager();
    if (!m_sprite)
        return;
    const kite::Size win = kite::Director::getInstance()->getWinSize();
    // The duration comes from the distance and kFlySpeed; with no manager to compute it, the
    // flight takes 1 s.
    const float t =
        mgr ? mgr->computingTime(m_sprite->getPosition(), kite::Vec2(win.width / 5, win.height / 2),
                                 enemytables::kFlySpeed)
            : 1.0f;
    // The flight runs on the picture, which this pickup retains, so the call-back target lives.
    m_sprite->runAction(kite::Sequence::create(
        kite::EaseSineIn::create(
            kite::MoveTo::create(t, kite::Vec2(win.width / 10, win.height / 2))),
        kite::CallFuncN::create(this, kite::sel(&PropModel::moveToHeroFinish))));
}

void PropModel::moveToHeroFinish(kite::Node*) {
    effecting();
}

void PropModel::jumpTo(kite::Vec2 point) {
    if (!m_sprite)
        return;
    m_sprite->runAction(
        kite::Sequence::create(kite::JumpTo::create(0.9f, point, 200, 1),
                               kite::CallFuncN::create(this, kite::sel(&PropModel::moveToHero))));
}

void PropModel::effecting() {
    kite::RefPtr<PropModel> keep(this);
    EnemyManager* mgr = EntityMgr::instance()->getEnemyManager();
    if (mgr && m_sprite) {
        // The count taken is the one before this pickup, so a cap of 10 lets counts 0 to 10 burst.
        // Later pickups still raise the count and are collected without the effect.
        const int before = mgr->m_goldHitCount++;
        if (before <= enemytables::kGoldBurstCap)
            enemyfx::burst(mgr->getGoldHitParticleBatchNode(), "ParticleSystem/hitGold.plist",
                           m_sprite->getPosition());
    }
    removeEverywhere();
}

void PropModel::pauseProp() {
    // This stops the drift, while the picture needs its own pause to stop a jump or flight.
    pauseSchedulerAndActions();
    if (m_sprite)
        m_sprite->pauseSchedulerAndActions();
}

void PropModel::resumePause() {
    resumeSchedulerAndActions();
    if (m_sprite)
        m_sprite->resumeSchedulerAndActions();
}
