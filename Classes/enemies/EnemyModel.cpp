/*
 * Carries an enemy from its entry to its removal from the manager's array. A hit goes through hurt
 * to hitReaction, which lowers the health and moves the bar, and die follows once the health is
 * zero. A ram or strike reaches die through strikeAndDie, possibly with health left, and die uses
 * the remaining health to decide on rewards. Tier, entry height and batches come from the
 * EnemyManager, looked up at each use and checked for null. The picture must exist before rushIn,
 * and armWithBullets must come before shootBullet.
 */
#include "enemies/EnemyModel.h"

#include <cmath>
#include <cstdlib>

#include "core/AnimationManager.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/RunRandom.h"
#include "enemies/EnemyFx.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemySound.h"
#include "enemies/Gold.h"
#include "enemies/RunBridge.h"
#include "enemies/Silver.h"
#include "kite/Actions.h"
#include "kite/Director.h"

namespace {
// Actions replaced rather than stacked when a new hit comes before the last one ended.
constexpr int kPulseTag = 7001;
constexpr int kBarTag = 7002;
constexpr float kBarSeconds = 0.2f;
}  // namespace

EnemyModel::EnemyModel() {
    setAnchorPoint(kite::Vec2(0.5f, 0.5f));
    m_winSize = kite::Director::getInstance()->getWinSize();
}

EnemyModel::~EnemyModel() = default;

bool EnemyModel::init() {
    if (!kite::Node::init())
        return false;
    m_hpBarBack = framesprite::spriteOrFallback("monsterhpenempty.png");
    // The bars are children of the node, not of the picture, so the hit pulse does not scale them.
    addChild(m_hpBarBack, 10);
    m_hpBar = kite::ProgressTimer::create(framesprite::spriteOrFallback("monsterhpfull.png"));
    m_hpBar->setType(kite::ProgressTimer::Type::Bar);
    // A midpoint at the left edge with a change rate in x only makes the bar drain from right to
    // left at full height.
    m_hpBar->setMidpoint(kite::Vec2(0, 0.5f));
    m_hpBar->setBarChangeRate(kite::Vec2(1, 0));
    m_hpBar->setPercentage(100);
    addChild(m_hpBar, 11);
    return true;
}

EnemyManager* EnemyModel::manager() {
    return EntityMgr::instance()->getEnemyManager();
}

void EnemyModel::rushIn(float seconds, kite::SEL_CallFuncN arrived) {
    EnemyManager* mgr = manager();
    const float y = mgr ? float(mgr->getEnemyShowPositionY()) : m_winSize.height / 2;
    // Needs the picture first, as halfPicture is zero without it and the enemy would start half in
    // view. With a window 800 wide and a picture 100 wide the flight runs from x 850 to x 80.
    setPosition(m_winSize.width + halfPicture().width, y);
    runAction(
        kite::Sequence::create(kite::MoveTo::create(seconds, kite::Vec2(m_winSize.width / 10, y)),
                               kite::CallFuncN::create(this, arrived)));
}

// The tier is read once, so an enemy keeps its strength when the manager's tier rises later. For
// kBoss at tier 0, health is (96 + 2) x 130 = 12740 and attack is 1010 / 2.8, cut to 360.
void EnemyModel::applyStrength(const enemytables::Strength& s) {
    EnemyManager* mgr = manager();
    const int tier = mgr ? mgr->m_waveTier : 0;
    m_HP = enemytables::healthAt(tier, s);
    m_overplusHP = m_HP;
    m_attack = enemytables::attackAt(tier, s);
}

void EnemyModel::becomeBoss() {
    // Kind 7 lies one past the end of the death sound table, so deathSound gives null and die
    // plays nothing for it.
    m_enemyKind = 7;
    m_hurtTime = 0.02f;
    m_hurtScale = 0.06f;
    m_score = 1.0f;
    applyStrength(enemytables::kBoss);
    if (EnemyManager* mgr = manager())
        ++mgr->m_bossCount;
}

kite::Sprite* EnemyModel::makePicture(const char* frame) {
    kite::Sprite* picture = framesprite::spriteOrFallback(frame);
    // m_Scale has to be set before this call. hitReaction later scales to absolute values around
    // m_Scale, so the pulse returns to it.
    picture->setScale(m_Scale);
    addChild(picture);
    EnemySprite = picture;
    return picture;
}

void EnemyModel::loopAnimation(kite::Node* sprite, int key) {
    if (!sprite)
        return;
    if (kite::Animation* anim = AnimationManager::instance()->getAnimation(AnimationKey(key)))
        sprite->runAction(kite::RepeatForever::create(kite::Animate::create(anim)));
}

kite::Size EnemyModel::halfPicture() const {
    if (!EnemySprite)
        return kite::Size();
    const kite::Size s = EnemySprite->getContentSize();
    return kite::Size(s.width / 2, s.height / 2);
}

void EnemyModel::placeHpBar(const kite::Vec2& at) {
    if (m_hpBar)
        m_hpBar->setPosition(at);
    if (m_hpBarBack)
        m_hpBarBack->setPosition(at);
}

void EnemyModel::hideHpBar() {
    if (m_hpBar)
        m_hpBar->setVisible(false);
    if (m_hpBarBack)
        m_hpBarBack->setVisible(false);
}

void EnemyModel::setEnemyHP(int remaining, int full) {
    if (!m_hpBar)
        return;
    // A full value of zero empties the bar instead of dividing by zero; 49 of 98 gives 50 percent.
    const float to = full > 0 ? float(remaining) / float(full) * 100.0f : 0.0f;
    m_hpBar->stopActionByTag(kBarTag);
    // Starts from the percentage shown now, so a hit during an earlier slide continues from there
    // without a jump.
    kite::Action* move = kite::ProgressFromTo::create(kBarSeconds, m_hpBar->getPercentage(), to);
    move->setTag(kBarTag);
    m_hpBar->runAction(move);
}

void EnemyModel::showSpark(const kite::Vec2& point) {
    EnemyManager* mgr = manager();
    if (!mgr)
        return;
    const kite::Vec2 at = point.x == 0 ? getPosition() : point;
    enemyfx::burst(mgr->getm_HitParticleBatchNode(), "ParticleSystem/hurt.plist", at);
}

void EnemyModel::showBurst(const kite::Vec2& point) {
    if (EnemyManager* mgr = manager())
        enemyfx::burst(mgr->getm_DieParticleBatchNode(), "ParticleSystem/enemyDie.plist", point);
}

void EnemyModel::hitReaction(int damage, const kite::Vec2& point) {
    if (EnemySprite) {
        EnemySprite->setColor(kite::Color3B(255, 0, 0));
        // Stopping the running pulse also cancels its hurtFinished, so the red tint lasts until
        // the new pulse ends.
        EnemySprite->stopActionByTag(kPulseTag);
        kite::Action* pulse = kite::Sequence::create(
            kite::ScaleTo::create(m_hurtTime, m_Scale + m_hurtScale),
            kite::ScaleTo::create(m_hurtTime, m_Scale),
            kite::CallFuncN::create(this, kite::sel(&EnemyModel::hurtFinished)));
        pulse->setTag(kPulseTag);
        EnemySprite->runAction(pulse);
    }
    showSpark(point);
    m_overplusHP -= float(damage);
    // The clamp makes the exact comparison with zero in hurt work: 137.2 health less 150 damage
    // becomes 0, not -12.8.
    if (m_overplusHP < 0)
        m_overplusHP = 0;
    setEnemyHP(int(m_overplusHP), int(m_HP));
}

void EnemyModel::hurt(int damage, kite::Vec2 point) {
    kite::RefPtr<EnemyModel> keep(this);  // die() may drop the last other reference
    hitReaction(damage, point);
    if (m_overplusHP == 0)
        die();
}

void EnemyModel::hurtFinished(kite::Node*) {
    if (EnemySprite)
        EnemySprite->setColor(kite::Color3B(255, 255, 255));
}

kite::Rect EnemyModel::collisionRect() {
    const kite::Size s = EnemySprite ? EnemySprite->getContentSize() : kite::Size();
    return kite::Rect(getPositionX(), getPositionY(), s.width, 0.3f * s.height);
}

void EnemyModel::die() {
    // Leaving the enemy array below may release the last reference, so the object holds itself
    // until the method returns.
    kite::RefPtr<EnemyModel> keep(this);
    enemysound::play(enemytables::deathSound(m_enemyKind));
    m_isDead = true;
    showBurst(getPosition());

    EnemyManager* mgr = manager();
    // A quiet kill scores but drops nothing. It also covers a missing manager, which is why the
    // coin branch can use mgr unchecked.
    const bool quietKill =
        !runbridge::hasActor() || !mgr || mgr->m_bossOnStage || runbridge::actorSprinting();
    if (quietKill) {
        runbridge::addGameScore(enemytables::kKillScore);
    } else if (m_overplusHP <= 0) {
        runbridge::addGameScore(enemytables::kKillScore);
        // Remainders 0 to 24 pass, which is 25 of 100: those give a Silver, the others a Gold. The
        // orb below has its own draw with the same limit.
        PropModel* coin = (runrandom::next() % 100 <= enemytables::kSilverDropUpTo)
                              ? static_cast<PropModel*>(Silver::createBare())
                              : static_cast<PropModel*>(Gold::createBare());
        if (coin->getM_sprite())
            coin->getM_sprite()->setPosition(getPosition());
        coin->moveToHero(nullptr);
        mgr->addChild(coin);
        if (!mgr->m_isCrazy && runrandom::next() % 100 <= enemytables::kEnergyOrbUpTo)
            addEnergy();
    }
    // Only the array entry goes here; this method neither detaches the node from its parent nor
    // calls dropBullets.
    if (mgr && mgr->getEnemyArray())
        mgr->getEnemyArray()->removeObject(this);
}

void EnemyModel::addEnergy() {
    kite::Node* layer = runbridge::skyLayerNode();
    EnemyManager* mgr = manager();
    if (!layer || !mgr)
        return;
    kite::Sprite* orb = framesprite::spriteOrFallback("energy.png");
    orb->setPosition(getPosition());
    layer->addChild(orb, 9999998);
    const float t = mgr->computingTime(getPosition(), kite::Vec2(m_winSize.width * 0.5f - 120, 30),
                                       enemytables::kFlySpeed + enemytables::kEnergyOrbExtraSpeed);
    // The orb outlives the enemy, so its end must not call back into this object.
    const int energy = m_energy;
    orb->runAction(kite::Sequence::create(
        kite::EaseSineIn::create(kite::MoveTo::create(t, kite::Vec2(445, 30))),
        kite::CallFuncN::create([energy](kite::Node* node) {
            node->removeFromParent();
            // Looked up on landing, not captured at the kill, so a boss that came on stage during
            // the flight stops the energy from being credited.
            EnemyManager* m = EntityMgr::instance()->getEnemyManager();
            if (!m || !m->m_bossOnStage)
                runbridge::setEnergyRotate(energy);
        })));
}

void EnemyModel::pauseNodes() {
    // The animation and the hit pulse run on the picture, so it is paused separately from the
    // node, which runs the movement.
    if (EnemySprite)
        EnemySprite->pauseSchedulerAndActions();
    pauseSchedulerAndActions();
}

void EnemyModel::resumeNodes() {
    if (EnemySprite)
        EnemySprite->resumeSchedulerAndActions();
    resumeSchedulerAndActions();
}

void EnemyModel::pauseEnemy() {
    pauseNodes();
    pauseBullets(true);
}

void EnemyModel::resumePause() {
    resumeNodes();
    pauseBullets(false);
}

// Returns null without a manager, a bullet batch or a bullet array, so callers must check. The
// flight time is distance over speed: 600 points at 800 a second take 0.75 s.
kite::Sprite* EnemyModel::shootBullet(const kite::Vec2& target) {
    EnemyManager* mgr = manager();
    if (!mgr || !mgr->getM_birdsBulletBatchNode() || !m_bulletArray)
        return nullptr;
    kite::Sprite* bullet = kite::Sprite::create("enemyBullet.png");
    if (!bullet)
        return nullptr;
    const kite::Vec2 from = getPosition();
    const float seconds = std::hypot(target.x - from.x, target.y - from.y) / m_bulletSpeed;
    bullet->setPosition(from);
    mgr->getM_birdsBulletBatchNode()->addChild(bullet);
    m_bulletArray->addObject(bullet);
    // The bullet is the shooter's: its death removes it, which stops this call-back too.
    bullet->runAction(kite::Sequence::create(
        kite::MoveTo::create(seconds, target),
        kite::CallFuncN::create(this, kite::sel(&EnemyModel::bulletRunFinish))));
    return bullet;
}

void EnemyModel::bulletRunFinish(kite::Node* bullet) {
    kite::RefPtr<EnemyModel> keep(this);
    if (bullet) {
        // Detaching the bullet may drop a reference to it, and the pointer is still needed for the
        // array removal after that.
        kite::RefPtr<kite::Node> hold(bullet);
        bullet->removeFromParent();
        if (m_bulletArray)
            m_bulletArray->removeObject(bullet);
    }
    // Landing counts as a hit wherever the player is by then; no position is compared.
    if (runbridge::hasActor())
        runbridge::hitActor(m_attack);
}

void EnemyModel::dropBullets() {
    if (!m_bulletArray)
        return;
    // The array keeps its references until the loop is over, so each bullet stays valid while it
    // is being detached.
    for (unsigned i = m_bulletArray->count(); i-- > 0;)
        m_bulletArray->at<kite::Node>(i)->removeFromParent();
    m_bulletArray->removeAllObjects();
}

void EnemyModel::pauseBullets(bool pause) {
    if (!m_bulletArray)
        return;
    for (unsigned i = m_bulletArray->count(); i-- > 0;) {
        auto* bullet = m_bulletArray->at<kite::Node>(i);
        if (pause)
            bullet->pauseSchedulerAndActions();
        else
            bullet->resumeSchedulerAndActions();
    }
}

// The player is hit before die runs. Since die still scores a quiet kill, a ram with a boss on
// stage earns the kill score.
void EnemyModel::strikeAndDie() {
    kite::RefPtr<EnemyModel> keep(this);
    if (runbridge::hasActor())
        runbridge::hitActor(m_attack);
    die();
}
