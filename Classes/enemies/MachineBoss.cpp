/*
 * Runs a boss fight that can involve two bodies of the same class, tied together by
 * machineBossCount in the manager and the kLastBodyFell notification. run() or runTwo() brings a
 * body in, and beginFire() starts two timers: one turns the gun before addBomb(), the other plays
 * the face before addMissile(). hurt() drives the changes: it may call in the flying machine,
 * start beginSplit() and so split(), or call die(). A fallen body either waits for revive() or,
 * when no other is counted, ends the fight and takes a waiting body with it through oneHaveDied().
 */
#include "enemies/MachineBoss.h"

#include <cmath>
#include <cstdlib>

#include "core/AnimationManager.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "core/RunRandom.h"
#include "enemies/BossFrame.h"
#include "enemies/EnemyManager.h"
#include "enemies/FlyLittleMachine.h"
#include "enemies/MachineBomb.h"
#include "enemies/MachineMissile.h"
#include "enemies/RunBridge.h"
#include "kite/Actions.h"
#include "kite/NotificationCenter.h"

namespace {
constexpr int kCountBackTag = 11;
constexpr int kCountMarkTag = 22;
constexpr int kCountNumberTag = 33;
constexpr float kCountScale = 2.6f;
constexpr float kDegrees = 0.017453292f;
}  // namespace

MachineBoss* MachineBoss::create() {
    return kite::createWithInit<MachineBoss>();
}

MachineBoss::MachineBoss() {
    m_enemyKind = 7;
    m_hurtTime = 0.02f;
    m_hurtScale = 0.02f;
    m_Scale = 0.8f;
    m_score = 100.0f;
    applyStrength(enemytables::kBoss);
    if (EnemyManager* mgr = manager()) {
        // Counting happens at construction, so a half made in split() is already included when
        // split() restarts the fire timers.
        ++mgr->machineBossCount;
        // The half made by a split is not a new boss of the run.
        if (mgr->machineBossCount != 2)
            ++mgr->m_bossCount;
    }
}

MachineBoss::~MachineBoss() {
    kite::NotificationCenter::getInstance()->removeObserver(this, notify::kLastBodyFell);
}

bool MachineBoss::init() {
    bossframe::requestPoints();
    if (!EnemyModel::init())
        return false;
    kite::NotificationCenter::getInstance()->addObserver(this, kite::sel(&MachineBoss::oneHaveDied),
                                                         notify::kLastBodyFell);
    m_leftFire = framesprite::spriteOrFallback("fire0.png");
    m_leftFire->setFlipX(true);
    m_leftFire->setPosition(-15, -210);
    loopAnimation(m_leftFire, ANIM_FIRE);
    addChild(m_leftFire);
    EnemySprite = framesprite::spriteOrFallback("machineBody.png");
    addChild(EnemySprite);
    m_faceSprite = framesprite::spriteOrFallback("face0.png");
    m_faceSprite->setPosition(-183, 65);
    addChild(m_faceSprite);
    m_gunSprite = framesprite::spriteOrFallback("gun0.png");
    m_gunSprite->setAnchorPoint(kite::Vec2(0.7f, 0.4f));
    m_gunSprite->setPosition(93, 126);
    addChild(m_gunSprite);
    m_rightFire = framesprite::spriteOrFallback("fire0.png");
    m_rightFire->setPosition(136, -216);
    loopAnimation(m_rightFire, ANIM_FIRE);
    addChild(m_rightFire);
    setScale(m_Scale);
    const float top = halfPicture().height;
    placeHpBar(kite::Vec2(-9, top + 24));
    bossframe::addLevelLabel(this, kite::Vec2(-9, top + 19 + 24));
    return true;
}

void MachineBoss::hover() {
    // The four moves add up to zero, so the body does not drift however long the 4 s loop runs.
    runAction(kite::RepeatForever::create(kite::Sequence::create(
        kite::MoveBy::create(1, kite::Vec2(0, 9)), kite::MoveBy::create(1, kite::Vec2(-2, -9)),
        kite::MoveBy::create(1, kite::Vec2(0, 9)), kite::MoveBy::create(1, kite::Vec2(2, -9)))));
}

void MachineBoss::run() {
    setPosition(m_winSize.width + halfPicture().width, m_winSize.height / 2);
    runAction(kite::Sequence::create(
        kite::MoveTo::create(1.0f, kite::Vec2(m_winSize.width - 140, m_winSize.height / 2)),
        kite::CallFuncN::create(this, kite::sel(&MachineBoss::beginFire))));
    hover();
}

void MachineBoss::runTwo() {
    hover();
    runAction(
        kite::Sequence::create(kite::MoveBy::create(1.0f, kite::Vec2(0, 96)),
                               kite::CallFuncN::create(this, kite::sel(&MachineBoss::beginFire))));
}

void MachineBoss::beginFire(kite::Node*) {
    EnemyManager* mgr = manager();
    // With two bodies each waits 6 s instead of 3 s, so together they fire about as often as one.
    const float interval = mgr ? 3.0f * float(mgr->machineBossCount) : 3.0f;
    schedule(kite::sel(&MachineBoss::readyToAddBomb), interval);
    schedule(kite::sel(&MachineBoss::addNewMissile), interval);
}

void MachineBoss::stopFire() {
    unschedule(kite::sel(&MachineBoss::readyToAddBomb));
    unschedule(kite::sel(&MachineBoss::addNewMissile));
}

void MachineBoss::readyToAddBomb(float) {
    // Above the middle the angle is 7 minus the remainder, otherwise the remainder itself: 10
    // gives -3 or 10 degrees. addBomb() follows the 1 s turn, so the bomb leaves at the angle the
    // gun has reached.
    const int angle = getPositionY() > m_winSize.height / 2 ? 7 - int(runrandom::next() % 25)
                                                            : int(runrandom::next() % 25);
    m_gunSprite->runAction(
        kite::Sequence::create(kite::RotateTo::create(1.0f, float(angle)),
                               kite::CallFunc::create([this, angle] { addBomb(angle); })));
}

void MachineBoss::addBomb(int angle) {
    EnemyManager* mgr = manager();
    if (!mgr)
        return;
    const float theta = float(angle) * kDegrees;
    const float x = getPositionX(), y = getPositionY(), s = m_Scale, W = m_winSize.width;
    // Both ends lie on one line through the point (116, 143) times the scale, so the flight has
    // exactly the given angle. At 0 degrees and scale 0.8 the bomb starts at x - 59.2, y + 114.4
    // and keeps that height; a positive angle makes it climb.
    const kite::Vec2 start(x + (116 - std::cos(theta) * 190) * s,
                           y + (std::sin(theta) * 190 + 143) * s);
    const kite::Vec2 end(x - W * 4 / 5 + 116 * s, W * 4 / 5 * std::tan(theta) + y + 143 * s);
    if (MachineBomb* bomb = MachineBomb::createWith(start, end)) {
        bomb->setScale(s);
        mgr->addEnemyChild(bomb);
    }
}

void MachineBoss::addNewMissile(float) {
    AnimationManager* anims = AnimationManager::instance();
    kite::Animation* open = anims->getAnimation(ANIM_FACE);
    kite::Animation* close = anims->getAnimation(ANIM_F);
    // Either animation may be missing and is then left out; the missile call is added regardless,
    // so the shot does not depend on them.
    std::vector<kite::FiniteTimeAction*> steps;
    if (open)
        steps.push_back(kite::Animate::create(open));
    steps.push_back(kite::CallFuncN::create(this, kite::sel(&MachineBoss::addMissile)));
    if (close)
        steps.push_back(kite::Animate::create(close));
    m_faceSprite->runAction(kite::Sequence::createWithVector(steps));
}

void MachineBoss::addMissile(kite::Node*) {
    EnemyManager* mgr = manager();
    if (!mgr)
        return;
    if (MachineMissile* missile = MachineMissile::create()) {
        missile->setPosition(getPositionX() - 231 * m_Scale, getPositionY() + 43 * m_Scale);
        missile->setScale(m_Scale);
        mgr->addEnemyChild(missile);
    }
}

void MachineBoss::pulsePart(kite::Sprite* part) {
    if (!part)
        return;
    // The tint is not undone here: hurtFinished() whitens the parts when the body picture's own
    // pulse ends, after twice m_hurtTime.
    part->setColor(kite::Color3B(255, 0, 0));
    part->runAction(kite::Sequence::create(kite::ScaleTo::create(m_hurtTime, 1.04f),
                                           kite::ScaleTo::create(m_hurtTime, 1.0f)));
}

void MachineBoss::hurt(int damage, kite::Vec2 point) {
    kite::RefPtr<MachineBoss> keep(this);
    for (kite::Sprite* part : {m_faceSprite, m_gunSprite, m_leftFire, m_rightFire})
        pulsePart(part);
    if (EnemySprite) {
        EnemySprite->setColor(kite::Color3B(255, 0, 0));
        EnemySprite->runAction(kite::Sequence::create(
            kite::ScaleTo::create(m_hurtTime, 1 + m_hurtScale),
            kite::ScaleTo::create(m_hurtTime, 1.0f),
            kite::CallFuncN::create(this, kite::sel(&MachineBoss::hurtFinished))));
    }
    showSpark(point);
    m_overplusHP -= float(damage);
    if (m_overplusHP < 0)
        m_overplusHP = 0;
    setEnemyHP(int(m_overplusHP), int(m_HP));
    if (m_overplusHP == 0)
        die();
    // Each threshold acts once per body and is strict: with m_HP at 1000, 790 left calls the
    // machine and 490 starts the split, while exactly 800 or 500 does not yet.
    const float ratio = m_HP > 0 ? m_overplusHP / m_HP : 0;
    if (!m_haveSplit && ratio < 0.5f) {
        bossframe::playBossSound("music/BOSS3.1.mp3", 2);
        m_haveSplit = true;
        beginSplit();
    }
    if (!m_flyMachineCalled && ratio < 0.8f) {
        m_flyMachineCalled = true;
        if (EnemyManager* mgr = manager())
            mgr->addEnemyChild(FlyLittleMachine::create());
    }
}

void MachineBoss::hurtFinished(kite::Node*) {
    const kite::Color3B white(255, 255, 255);
    for (kite::Sprite* part : {EnemySprite, m_faceSprite, m_gunSprite, m_leftFire, m_rightFire})
        if (part)
            part->setColor(white);
}

void MachineBoss::beginSplit() {
    runAction(
        kite::Sequence::create(kite::ScaleTo::create(1.0f, 0.4f),
                               kite::CallFuncN::create(this, kite::sel(&MachineBoss::split))));
}

void MachineBoss::split(kite::Node*) {
    EnemyManager* mgr = manager();
    // A hit from above half straight to zero makes hurt() start the split after die(), so m_fallen
    // is checked to keep a half out of a finished fight.
    if (!mgr || m_fallen)
        return;
    auto* half = new MachineBoss();
    half->autorelease();
    // Scale and split flag go in before init(), which applies the scale. The flag keeps the half
    // from splitting again, as it starts with only half of m_HP.
    half->setm_Scale(0.4f);
    half->setm_haveSplit(true);
    half->setPosition(getPosition());
    if (half->init()) {
        half->runTwo();
        if (half->getHpBar())
            half->getHpBar()->setPercentage(m_HP > 0 ? m_overplusHP / m_HP * 100 : 0);
        half->setM_overplusHP(m_HP / 2);
        mgr->addEnemyChild(half);
    }
    runAction(kite::MoveBy::create(1.0f, kite::Vec2(0, -120)));
    // Gun, face and hit area offsets are multiplied by m_Scale, so it must follow the shrink to
    // 0.4. Fire is then restarted because the interval is fixed when scheduled and has to grow
    // from 3 s to 6 s.
    m_Scale = 0.4f;
    stopFire();
    beginFire(nullptr);
}

void MachineBoss::die() {
    if (m_fallen || m_countingDown)
        return;
    kite::RefPtr<MachineBoss> keep(this);
    bossframe::playBossSound("music/BOSS3.2.mp3", 5);
    showBurst(getPosition());
    EnemyManager* mgr = manager();
    // Holds the count from before the decrement. With two bodies up it is 2 and this one starts
    // the countdown; if the other falls during that wait it is 1 and the fight ends.
    const int taken = mgr ? mgr->machineBossCount-- : 0;
    if (taken <= 1) {
        m_fallen = true;
        m_isDead = true;
        stopFire();
        if (!(mgr && mgr->m_isCrazy) && !HaveBaogold) {
            bossframe::creditPoints(getPosition());
            bossframe::heartOfCoins(getPosition());
        }
        bossframe::endBossState();
        // Leaving the centre before posting keeps this body from answering its own message. A
        // waiting body gets here through oneHaveDied() with HaveBaogold set, so it neither pays
        // out nor posts again.
        kite::NotificationCenter::getInstance()->removeObserver(this, notify::kLastBodyFell);
        if (!HaveBaogold)
            kite::NotificationCenter::getInstance()->postNotification(notify::kLastBodyFell);
        // A waiting body's own die() takes the count from 0 to -1, so it is put back to 0 here.
        if (mgr)
            mgr->machineBossCount = 0;
        if (mgr && mgr->getEnemyArray())
            mgr->getEnemyArray()->removeObject(this);
        removeFromParent();
        return;
    }
    m_countingDown = true;
    kite::Sprite* back = framesprite::spriteOrFallback("warnNumberBg.png");
    back->setScale(kCountScale);
    addChild(back, 20, kCountBackTag);
    kite::Sprite* mark = framesprite::spriteOrFallback("gantan0.png");
    mark->setScale(kCountScale);
    mark->setPosition(0, 2.8f * back->getContentSize().height / 2);
    AnimationManager* anims = AnimationManager::instance();
    mark->runAction(kite::RepeatForever::create(
        kite::Animate::create(anims->createAnimationByNameAndCount("gantan", 3, 0.08f))));
    addChild(mark, 21, kCountMarkTag);
    kite::Sprite* number = framesprite::spriteOrFallback("num0.png");
    number->setScale(kCountScale);
    number->runAction(kite::Sequence::create(
        kite::Animate::create(anims->createAnimationByNameAndCount("num", 5, 1.0f)),
        kite::CallFuncN::create(this, kite::sel(&MachineBoss::revive))));
    addChild(number, 22, kCountNumberTag);
    stopFire();
    if (mgr && mgr->getEnemyArray())
        mgr->getEnemyArray()->removeObject(this);
}

void MachineBoss::revive(kite::Node*) {
    removeChildByTag(kCountBackTag);
    removeChildByTag(kCountMarkTag);
    removeChildByTag(kCountNumberTag);
    m_countingDown = false;
    m_overplusHP = m_HP;
    if (m_hpBar) {
        m_hpBar->stopAllActions();
        m_hpBar->setPercentage(100);
    }
    EnemyManager* mgr = manager();
    // The body returns to the array die() took it from and is counted again before beginFire(), so
    // its interval allows for both bodies.
    if (mgr) {
        mgr->getEnemyArray()->addObject(this);
        ++mgr->machineBossCount;
    }
    beginFire(nullptr);
}

void MachineBoss::oneHaveDied(kite::Ref*) {
    kite::RefPtr<MachineBoss> keep(this);
    HaveBaogold = true;
    // The countdown flag must be cleared first, or die() would return at its guard and leave this
    // body behind.
    m_countingDown = false;
    die();
}

kite::Rect MachineBoss::collisionRect() {
    // The strip is 30 wide at any scale, while its height follows m_Scale: at 0.8 it runs from y -
    // 128 to y + 120, at 0.4 from y - 64 to y + 60.
    return kite::Rect(getPositionX(), getPositionY() - m_Scale * 160, 30, m_Scale * 310);
}

void MachineBoss::pauseEnemy() {
    EnemyModel::pauseEnemy();
    for (kite::Sprite* part : {m_faceSprite, m_gunSprite, m_leftFire, m_rightFire})
        if (part)
            part->pauseSchedulerAndActions();
}

void MachineBoss::resumePause() {
    EnemyModel::resumePause();
    for (kite::Sprite* part : {m_faceSprite, m_gunSprite, m_leftFire, m_rightFire})
        if (part)
            part->resumeSchedulerAndActions();
}
