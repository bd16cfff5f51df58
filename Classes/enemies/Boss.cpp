/*
 * Runs one boss fight from entry to fall. init() builds the sprites and starts the flight in and
 * the hover; the end of the flight calls beginFire(), which schedules addNewBullet(), and each
 * shot draws an angle, turns the gun and then fires through addMissile(). Damage comes in by
 * hurt(), which calls in the first flying gun, while die() tears the boss down and clears the
 * shared boss state. beginFire(), fireMissile() and addFlyGun() do nothing once m_isDead is set.
 */
#include "enemies/Boss.h"

#include <cstdlib>

#include "core/AnimationKey.h"
#include "core/FrameSprite.h"
#include "core/RunRandom.h"
#include "enemies/BossBrother.h"
#include "enemies/BossFrame.h"
#include "enemies/EnemyManager.h"
#include "enemies/Missile.h"
#include "kite/Actions.h"

Boss* Boss::create() {
    return kite::createWithInit<Boss>();
}

Boss::Boss() {
    becomeBoss();
}

void Boss::buildPictures() {
    m_bodySprite = framesprite::spriteOrFallback("body.png");
    m_bodySprite->setPosition(8, 35);
    addChild(m_bodySprite);
    m_eyeSprite = framesprite::spriteOrFallback("eye0.png");
    m_eyeSprite->setPosition(-2.5f, 96);
    loopAnimation(m_eyeSprite, ANIM_EYE);
    addChild(m_eyeSprite);
    m_hearSprite = framesprite::spriteOrFallback("hear0.png");
    m_hearSprite->setPosition(-15, 124.8f);
    loopAnimation(m_hearSprite, ANIM_HEAR);
    addChild(m_hearSprite);
    makePicture("ship.png")->setPosition(0, -80);
    m_gunSprite = framesprite::spriteOrFallback("bossGun.png");
    m_gunSprite->setAnchorPoint(kite::Vec2(0.75f, 0.5f));
    m_gunSprite->setPosition(12, -100);
    addChild(m_gunSprite);
}

bool Boss::init() {
    bossframe::requestPoints();
    if (!EnemyModel::init())
        return false;
    buildPictures();
    setPosition(m_winSize.width + halfPicture().width, m_winSize.height / 2);
    run();
    const float top = halfPicture().height;
    placeHpBar(kite::Vec2(-9, top + 24));
    bossframe::addLevelLabel(this, kite::Vec2(-9, top + 19 + 24));
    bossframe::playBossSound("music/BOSS1.1.mp3", 3);
    return true;
}

void Boss::hoverForever(kite::Node* node) {
    // The four steps add up to (0, 0), so the hover is back where it began every 4 s and does not
    // drift.
    node->runAction(kite::RepeatForever::create(kite::Sequence::create(
        kite::MoveBy::create(1, kite::Vec2(0, 9)), kite::MoveBy::create(1, kite::Vec2(-2, -9)),
        kite::MoveBy::create(1, kite::Vec2(0, 9)), kite::MoveBy::create(1, kite::Vec2(2, -9)))));
}

void Boss::run() {
    // Stops 66 to the right of the spot where the ship would just fit: with a width of 800 and a
    // half width of 100, x is 766.
    const float x = float(int(m_winSize.width - halfPicture().width) + 66);
    runAction(
        kite::Sequence::create(kite::MoveTo::create(1.0f, kite::Vec2(x, m_winSize.height / 2)),
                               kite::CallFuncN::create(this, kite::sel(&Boss::beginFire))));
    hoverForever(this);
}

void Boss::beginFire(kite::Node*) {
    if (m_isDead)
        return;
    m_isFire = true;
    schedule(kite::sel(&Boss::addNewBullet), manager() ? 1.5f : 2.0f);
}

void Boss::addNewBullet(float) {
    // Gives -50 to 49 degrees. The turn takes 1 s and the next draw comes 1.5 s or 2 s later, so
    // addMissile() still finds the angle the gun was turned to.
    m_gunAngle = int(runrandom::next() % 100) - 50;
    if (!m_gunSprite)
        return;
    m_gunSprite->runAction(
        kite::Sequence::create(kite::RotateTo::create(1.0f, float(m_gunAngle)),
                               kite::CallFuncN::create(this, kite::sel(&Boss::addMissile))));
}

kite::Vec2 Boss::missileStart() const {
    return kite::Vec2(getPositionX() + 12, getPositionY() - 100);
}

kite::Vec2 Boss::missileTarget() const {
    // Positive angles aim relative to the boss, negative ones relative to the screen: with the
    // boss at y 240, angle 10 gives 60 + 240 - 100 = 200 and angle 0 gives 140, while -20 gives
    // 120 at whatever height the boss flies.
    float y;
    if (m_gunAngle >= 1)
        y = 6.0f * float(m_gunAngle) + getPositionY() - 100;
    else if (m_gunAngle == 0)
        y = getPositionY() - 100;
    else
        y = 3.0f * float(m_gunAngle) + 180;
    return kite::Vec2(m_winSize.width * 2 / 3, y);
}

void Boss::addMissile(kite::Node*) {
    fireMissile(new Missile());
}

void Boss::fireMissile(Missile* missile) {
    // Autoreleased first, so the early return below does not leak the shell. Angle, target and
    // start are set before init() runs.
    missile->autorelease();
    EnemyManager* mgr = manager();
    if (!mgr || m_isDead)
        return;
    missile->setAngle(m_gunAngle);
    missile->setTargetPoint(missileTarget());
    missile->setPosition(missileStart());
    if (missile->init())
        mgr->addEnemyChild(missile, 3);
}

void Boss::pulseRed(kite::Sprite* part, float scale) {
    if (!part)
        return;
    part->setColor(kite::Color3B(255, 0, 0));
    part->runAction(kite::Sequence::create(kite::ScaleTo::create(0.05f, scale),
                                           kite::ScaleTo::create(0.05f, 1.0f)));
}

void Boss::hurt(int damage, kite::Vec2 point) {
    // Holds the boss to the end of the call, should the damage lead to die(), which takes it out
    // of its parent and the enemy array.
    kite::RefPtr<Boss> keep(this);
    EnemyModel::hurt(damage, point);
    pulseRed(m_hearSprite, 1.06f);
    pulseRed(m_eyeSprite, 1.06f);
    pulseRed(m_bodySprite, 1.06f);
    pulseRed(m_gunSprite, 1.06f);
    // With m_HP at 1000 this is met below 800, not at 800 itself. m_flyGunCalled keeps it to one
    // call; the later guns are asked for by BossBrother::die().
    if (m_overplusHP < m_HP * 8 / 10 && !m_flyGunCalled) {
        addFlyGun(0);
        m_flyGunCalled = true;
    }
}

void Boss::hurtFinished(kite::Node*) {
    const kite::Color3B white(255, 255, 255);
    for (kite::Sprite* part : {EnemySprite, m_hearSprite, m_eyeSprite, m_bodySprite, m_gunSprite})
        if (part)
            part->setColor(white);
}

void Boss::addFlyGun(float delay) {
    if (!EnemySprite || m_isDead)
        return;
    EnemySprite->runAction(kite::Sequence::create(
        kite::DelayTime::create(delay),
        kite::CallFuncN::create(this, kite::sel(&Boss::addFlyGunAfterDelay))));
}

void Boss::addFlyGunAfterDelay(kite::Node*) {
    if (EnemyManager* mgr = manager())
        mgr->addEnemyChild(BossBrother::create());
}

kite::Rect Boss::collisionRect() {
    return kite::Rect(getPositionX() - 20, getPositionY() - 150, 70, 290);
}

void Boss::die() {
    if (m_isDead)
        return;
    kite::RefPtr<Boss> keep(this);
    bossframe::creditPoints(getPosition());
    // With HP left the boss stays, so a blanket die() such as that of enterSpecialSpace() does not
    // remove it.
    if (m_overplusHP > 0)
        return;
    bossframe::playBossSound("music/BOSS1.2.mp3", 3);
    m_isDead = true;
    if (m_isFire)
        unschedule(kite::sel(&Boss::addNewBullet));
    if (m_hpBar)
        m_hpBar->removeFromParent();
    if (m_hpBarBack)
        m_hpBarBack->removeFromParent();
    m_hpBar = nullptr;
    m_hpBarBack = nullptr;
    burstFinished(nullptr);
    bossframe::heartOfCoins(getPosition());
    bossframe::endBossState();
    removeFromParent();
    if (EnemyManager* mgr = manager(); mgr && mgr->getEnemyArray())
        mgr->getEnemyArray()->removeObject(this);
}

void Boss::burstFinished(kite::Node*) {
    showBurst(getPosition());
    if (EnemySprite) {
        EnemySprite->removeFromParent();
        EnemySprite = nullptr;
    }
}

void Boss::pauseEnemy() {
    // The parts run their own animations, so each is paused along with the boss.
    for (kite::Sprite* part : {m_hearSprite, m_eyeSprite, m_bodySprite, m_gunSprite})
        if (part)
            part->pauseSchedulerAndActions();
    EnemyModel::pauseEnemy();
}

void Boss::resumePause() {
    for (kite::Sprite* part : {m_hearSprite, m_eyeSprite, m_bodySprite, m_gunSprite})
        if (part)
            part->resumeSchedulerAndActions();
    EnemyModel::resumePause();
}
