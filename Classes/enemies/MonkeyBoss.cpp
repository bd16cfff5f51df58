/*
 * Dresses the base Boss as the mechanical monkey by supplying the ship and gun pictures, the
 * muzzle point, the target and the shell. Its hit handling adds a red pulse on the gun and a
 * single call for a flying gun once health has dropped far enough.
 */
#include "enemies/MonkeyBoss.h"

#include "core/FrameSprite.h"
#include "enemies/BossBrother.h"
#include "enemies/EnemyManager.h"
#include "enemies/Missile.h"

MonkeyBoss* MonkeyBoss::create() {
    return kite::createWithInit<MonkeyBoss>();
}

bool MonkeyBoss::init() {
    setScale(0.8f);
    return Boss::init();
}

void MonkeyBoss::buildPictures() {
    makePicture("machineMonkeyship.png")->setPosition(0, 0);
    m_gunSprite = framesprite::spriteOrFallback("machineMonkeygun.png");
    m_gunSprite->setAnchorPoint(kite::Vec2(0.75f, 0.5f));
    m_gunSprite->setPosition(12, -60);
    addChild(m_gunSprite);
}

kite::Vec2 MonkeyBoss::missileStart() const {
    return kite::Vec2(getPositionX() + 12, getPositionY() - 50);
}

kite::Vec2 MonkeyBoss::missileTarget() const {
    if (m_gunAngle == 0)
        return kite::Vec2(m_winSize.width * 2 / 3, getPositionY() - 60);
    return Boss::missileTarget();
}

void MonkeyBoss::addMissile(kite::Node*) {
    fireMissile(new Missile(1));
}

void MonkeyBoss::hurt(int damage, kite::Vec2 point) {
    // Members are still read after the hit, so the boss must outlive a hurt that releases it.
    kite::RefPtr<MonkeyBoss> keep(this);
    EnemyModel::hurt(damage, point);
    pulseRed(m_gunSprite, 1.06f);
    // With an m_HP of 1000, the first hit that leaves less than 800 gets through; the flag stops
    // later hits from repeating the call.
    if (m_overplusHP < m_HP * 8 / 10 && !m_flyGunCalled) {
        addFlyGun(0);
        m_flyGunCalled = true;
    }
}

void MonkeyBoss::hurtFinished(kite::Node* node) {
    Boss::hurtFinished(node);
}

void MonkeyBoss::addFlyGunAfterDelay(kite::Node*) {
    if (EnemyManager* mgr = manager())
        mgr->addEnemyChild(BossBrother::createWith(2));
}
