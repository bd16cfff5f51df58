/*
 * Runs a boss that slides in from the right, bobs in place and attacks on timers. init builds the
 * ship from layered child sprites and calls run; the end of the entry move calls beginFire, which
 * starts the gear, fish, gun and weak point timers. The gun turns first and then fires a bomb at
 * the angle it has reached. The hit box follows the weak point, which moves at random among three
 * places.
 */
#include "enemies/SharkBoss.h"

#include <cmath>
#include <cstdlib>

#include "core/AnimationManager.h"
#include "core/FrameSprite.h"
#include "core/RunRandom.h"
#include "enemies/BossFrame.h"
#include "enemies/EnemyManager.h"
#include "enemies/MachineFish.h"
#include "enemies/SharkBomb.h"
#include "enemies/SharkBossGear.h"
#include "kite/Actions.h"

namespace {
// Turns degrees into radians, as std::cos and std::sin expect: 90 becomes about 1.5708.
constexpr float kDegrees = 0.017453292f;
}  // namespace

SharkBoss* SharkBoss::create() {
    return kite::createWithInit<SharkBoss>();
}

SharkBoss::SharkBoss() {
    becomeBoss();
}

bool SharkBoss::init() {
    bossframe::requestPoints();
    if (!EnemyModel::init())
        return false;
    bossframe::playBossSound("music/BOSS2.1.mp3", 3);
    m_gunBack = framesprite::spriteOrFallback("gunBack.png");
    m_gunBack->setPosition(-120, 14);
    addChild(m_gunBack, 0);
    m_gunSprite = framesprite::spriteOrFallback("gun.png");
    m_gunSprite->setAnchorPoint(kite::Vec2(0.68f, 0.5f));
    m_gunSprite->setPosition(-100, 14);
    addChild(m_gunSprite, 1);
    EnemySprite = framesprite::spriteOrFallback(BossKind == 1 ? "shark.png" : "crocodileShip.png");
    EnemySprite->setPosition(-13, -10);
    addChild(EnemySprite, 4);
    // Starts just beyond the right edge, level with the middle of the screen, so that run can
    // slide the ship in.
    setPosition(m_winSize.width + halfPicture().width, m_winSize.height / 2);

    m_smokeSprite = framesprite::spriteOrFallback("smoke0.png");
    m_smokeSprite->setPosition(78, -15);
    loopAnimation(m_smokeSprite, ANIM_SMOKE);
    // The smoke belongs to the shark ship; for other kinds the sprite exists but stays hidden.
    m_smokeSprite->setVisible(BossKind == 1);
    addChild(m_smokeSprite, 5);
    const float top = halfPicture().height;
    placeHpBar(kite::Vec2(-9, top + 24));
    m_gunFire = framesprite::spriteOrFallback("gunFire4.png");
    addChild(m_gunFire, 7);
    bossframe::addLevelLabel(this, kite::Vec2(-9, top + 19 + 24));
    m_hitRect = kite::Rect(getPositionX(), getPositionY() + 20, 1, 80);
    run();
    return true;
}

void SharkBoss::run() {
    const float bodyWidth = halfPicture().width * 2;
    // On a screen 960 wide, a ship 300 wide stops with its position at 900, so part of it stays
    // beyond the right edge.
    runAction(kite::Sequence::create(
        kite::MoveTo::create(1.0f,
                             kite::Vec2(m_winSize.width - bodyWidth / 5, m_winSize.height / 2)),
        kite::CallFuncN::create(this, kite::sel(&SharkBoss::beginFire))));
    // The bobbing runs alongside the entry move. Its four steps add up to zero, so repeating them
    // does not make the ship wander.
    runAction(kite::RepeatForever::create(kite::Sequence::create(
        kite::MoveBy::create(1, kite::Vec2(0, 9)), kite::MoveBy::create(1, kite::Vec2(-2, -9)),
        kite::MoveBy::create(1, kite::Vec2(0, 9)), kite::MoveBy::create(1, kite::Vec2(2, -9)))));
}

void SharkBoss::beginFire(kite::Node*) {
    schedule(kite::sel(&SharkBoss::addGear), 4.0f);
    schedule(kite::sel(&SharkBoss::addFish), 4.0f);
    schedule(kite::sel(&SharkBoss::moveGun), 4.0f);
    schedule(kite::sel(&SharkBoss::updateAttackPosition), 8.0f);
    // The weak point is made once, so another call would reuse the sprite and not stack a second
    // one.
    if (!m_weakPoint) {
        m_weakPoint = framesprite::spriteOrFallback("weakPoint5.png");
        loopAnimation(m_weakPoint, ANIM_WEAKPOINT);
        addChild(m_weakPoint, 9);
    }
    // Called directly so that the weak point has a place at once, without waiting for its 8 s
    // timer.
    updateAttackPosition(0);
}

void SharkBoss::updateAttackPosition(float) {
    // Draws an index from 0 to 2, which may repeat the current place. The same index picks the hit
    // box in collisionRect, so picture and box stay together.
    m_attackPosition = int(runrandom::next() % 3);
    if (m_weakPoint)
        m_weakPoint->setPosition(enemytables::kWeakPlaces[size_t(m_attackPosition)].drawAt);
}

kite::Rect SharkBoss::collisionRect() {
    const enemytables::WeakPlace& place = enemytables::kWeakPlaces[size_t(m_attackPosition)];
    // The box is rebuilt from the current position at each call, because the ship keeps bobbing;
    // it covers the weak place and not the whole ship.
    m_hitRect = kite::Rect(getPositionX() + place.boxOrigin.x, getPositionY() + place.boxOrigin.y,
                           place.boxSize.width, place.boxSize.height);
    return m_hitRect;
}

void SharkBoss::moveGun(float) {
    // Gives an angle from 20 to 49 degrees.
    const int a = int(runrandom::next() % 30) + 20;
    if (!m_gunSprite)
        return;
    // The bomb is fired by the end of the turn, so its angle matches the one the gun shows.
    m_gunSprite->runAction(kite::Sequence::create(
        kite::RotateTo::create(1.0f, float(a)), kite::CallFunc::create([this, a] { addBomb(a); })));
}

void SharkBoss::addBomb(int angle) {
    EnemyManager* mgr = manager();
    if (!mgr || m_isDead)
        return;
    // The muzzle lies 100 from the gun's position, 15 degrees above the given angle. For an angle
    // of 20, theta is 35 degrees, so with the gun at (-100, 14) the bomb starts about 182 left of
    // the boss and 71 above it.
    const float theta = float(angle + 15) * kDegrees;
    const kite::Vec2 gun = m_gunSprite ? m_gunSprite->getPosition() : kite::Vec2();
    const kite::Vec2 start(getPositionX() - std::cos(theta) * 100 + gun.x,
                           getPositionY() + std::sin(theta) * 100 + gun.y);
    if (SharkBomb* bomb = SharkBomb::createWith(start, angle))
        mgr->addEnemyChild(bomb, 4);
    if (m_gunFire) {
        // The flash is a child of the boss, so the boss's position is taken off the bomb's start
        // point again.
        m_gunFire->setPosition(start.x - getPositionX(), start.y - getPositionY());
        m_gunFire->setRotation(float(angle));
        if (kite::Animation* flash = AnimationManager::instance()->getAnimation(ANIM_GUNFIRE))
            m_gunFire->runAction(kite::Animate::create(flash));
    }
}

void SharkBoss::addGear(float) {
    if (EnemyManager* mgr = manager()) {
        if (SharkBossGear* gear = SharkBossGear::create())
            mgr->addChild(gear);
    }
}

void SharkBoss::addFish(float) {
    if (EnemyManager* mgr = manager())
        mgr->addEnemyChild(MachineFish::create(), 4);
}

void SharkBoss::die() {
    // A repeated call must stop here, or the points, the sound and the coins would be given again.
    if (m_isDead)
        return;
    // The boss must stay alive to the end of the method, as the calls below may release it.
    kite::RefPtr<SharkBoss> keep(this);
    bossframe::creditPoints(getPosition());
    bossframe::playBossSound("music/BOSS2.2.mp3", 4);
    bossframe::heartOfCoins(getPosition());
    EnemyModel::die();
    bossframe::endBossState();
    removeFromParent();
}

void SharkBoss::pauseEnemy() {
    EnemyModel::pauseEnemy();
    // The turn and the bomb that follows it run on the gun sprite, so the sprite needs its own
    // pause, or a bomb could still be fired.
    if (m_gunSprite)
        m_gunSprite->pauseSchedulerAndActions();
}

void SharkBoss::resumePause() {
    EnemyModel::resumePause();
    if (m_gunSprite)
        m_gunSprite->resumeSchedulerAndActions();
}
