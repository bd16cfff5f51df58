/*
 * Builds the run's top bar and keeps the numbers behind it. Energy points enter through
 * setEnergyRotate; when the bar is full, runSceneChange fades the flash in, callGroundChange swaps
 * the background behind it, and backGroundChange clears the flash and starts the drain. The end of
 * the drain calls backToNormalScene, which sends the same chain back the other way. m_isEnergyFull
 * tells the two passes apart and blocks gains in between. init has to succeed first, because the
 * bars and labels it creates are mostly used without a check.
 */
#include "run/SkyStatus.h"

#include <string>

#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "kite/kite.h"
#include "run/ActorSprite.h"
#include "run/BackgroundLayer.h"
#include "run/RunTables.h"
#include "run/SkySceneChange.h"

using namespace kite;

namespace {
// init adds the particles under this tag and the two scene-change steps look them up by it; both
// accept a missing node, since the particle file may fail to load.
constexpr int kTagEnergyParticles = 99;
constexpr int kTagEnergyDrain = 7001;

Sprite* placed(const char* frame, float x, float y) {
    Sprite* s = framesprite::spriteOrFallback(frame);
    s->setPosition(x, y);
    return s;
}
}  // namespace

SkyStatus* SkyStatus::create() {
    return createWithInit<SkyStatus>();
}

SkyStatus::SkyStatus() {
    EntityMgr::instance()->setSkyStatus(this);
}

SkyStatus::~SkyStatus() {
    // Clears the registration only while it still names this bar, so that a newer bar registered
    // before this one is destroyed stays reachable.
    if (EntityMgr::instance()->getSkyStatus() == this)
        EntityMgr::instance()->setSkyStatus(nullptr);
}

LabelAtlas* SkyStatus::blueNumber(float x, float y) {
    int d = 0;
    if (BackgroundLayer* bg = EntityMgr::instance()->getBackgroundLayer())
        d = bg->getDistance();
    LabelAtlas* label = LabelAtlas::create(std::to_string(d), "bluenumber.png", 11, 16, '0');
    if (!label)
        label = LabelAtlas::create("0", "", 11, 16, '0');
    // Anchored at the right middle, so a longer number grows to the left and keeps its distance
    // from the unit picture beside it.
    label->setAnchorPoint(Vec2(1, 0.5f));
    label->setPosition(x, y);
    addChild(label, 0);
    return label;
}

bool SkyStatus::init() {
    if (!Layer::init())
        return false;
    m_winSize = Director::getInstance()->getWinSize();
    const float w = m_winSize.width, h = m_winSize.height;

    Sprite* hpBack = framesprite::spriteOrFallback("gamescene_hpback.png");
    hpBack->setPosition(hpBack->getContentSize().width / 2, 0.95f * h);
    addChild(hpBack, 0);
    const float row = hpBack->getPositionY();

    m_hpBar = ProgressTimer::create(framesprite::spriteOrFallback("gamescene_hpbar.png"));
    m_hpBar->setType(ProgressTimer::Type::Bar);
    // Midpoint x 0 together with change rate (1, 0) lets the bar grow in width from its left edge
    // while its height stays whole.
    m_hpBar->setMidpoint(Vec2(0, 0));
    m_hpBar->setBarChangeRate(Vec2(1, 0));
    m_hpBar->setPosition(0.132f * w, 0.953f * h);
    addChild(m_hpBar, 0);
    m_hpBar->runAction(ProgressTo::create(0.2f, 100));

    Sprite* energyBack = framesprite::spriteOrFallback("gamescene_energyback.png");
    const float energyBackH = energyBack->getContentSize().height;
    energyBack->setPosition(0.65f * w, energyBackH / 2);
    addChild(energyBack, 0);
    if (ParticleSystem* p = ParticleSystem::create("ParticleSystem/nltxs.plist")) {
        p->setAnchorPoint(Vec2(0.5f, 0.5f));
        p->setPosition(0.15f * w + 320, 30);
        // Stays hidden until backGroundChange shows it for the special space.
        p->setVisible(false);
        addChild(p, 30, kTagEnergyParticles);
    }
    m_energyBar = ProgressTimer::create(framesprite::spriteOrFallback("gamescene_energybar.png"));
    m_energyBar->setType(ProgressTimer::Type::Bar);
    m_energyBar->setMidpoint(Vec2(0, 0));
    m_energyBar->setBarChangeRate(Vec2(1, 0));
    m_energyBar->setPosition(0.53f * w + 0.15f * w, energyBackH / 2);
    m_energyBar->setPercentage(0);
    addChild(m_energyBar, 0);

    addChild(placed("gamescene_numberback.png", 0.6f * w, 0.95f * h), 0);
    addChild(placed("gamescene_scorelabel.png", 0.53f * w, 0.95f * h), 0);
    m_scoreLabel = LabelAtlas::create("0", "bluenumber.png", 11, 16, '0');
    m_scoreLabel->setAnchorPoint(Vec2(1, 0.5f));
    m_scoreLabel->setPosition(0.69f * w, row);
    addChild(m_scoreLabel, 0);
    addChild(placed("gamescene_numberback.png", 0.82f * w, 0.95f * h), 0);
    addChild(placed("gamescene_distancelabel.png", 0.75f * w, 0.95f * h), 0);
    // All three numbers start as the plain distance; setDistance later turns the second and third
    // into the remaining distances.
    m_distanceLabel = blueNumber(0.91f * w, row);
    m_nextBossLabel = blueNumber(0.91f * w, row - 30);
    m_maxDistanceLabel = blueNumber(0.91f * w, row - 60);
    addChild(placed("julinextBoss.png", 0.91f * w - 150 + 34, row - 30), 0);
    addChild(placed("mi2.png", 0.91f * w + 20, row - 30), 0);
    m_maxDistanceIcon = placed("julimaxDistance.png", 0.91f * w - 150 + 34, row - 60);
    addChild(m_maxDistanceIcon, 0);
    m_maxDistanceUnit = placed("mi1.png", 0.91f * w + 20, row - 60);
    addChild(m_maxDistanceUnit, 0);
    return true;
}

// Replaces the total without the alive check and the floating number of addGameScore. The label
// check makes it usable before init.
void SkyStatus::setGameScore(int v) {
    m_gameScore = v;
    if (m_scoreLabel)
        m_scoreLabel->setString(std::to_string(v));
}

// Starts from the percentage the bar shows now, so a second hit within 0.2 s continues from there
// instead of jumping. Health 30 of 120 leads to 25 percent; a maximum of 0 or less gives 0 instead
// of dividing.
void SkyStatus::setActorHp(int hp, int maxHp) {
    const float from = m_hpBar->getPercentage();
    m_actorHp = hp;
    const float to = maxHp > 0 ? float(hp) / float(maxHp) * 100.0f : 0.0f;
    // Also ends the opening fill from init if it still runs; otherwise two actions would set the
    // percentage against each other.
    m_hpBar->stopAllActions();
    m_hpBar->runAction(ProgressFromTo::create(0.2f, from, to));
}

// Also false when no craft is registered, so points and coins are dropped then as they are after
// its death.
bool SkyStatus::craftAlive() const {
    ActorSprite* craft = EntityMgr::instance()->getActorSprite();
    return craft && !craft->getIsDead();
}

// The leading colon follows '9' in ASCII, so in an atlas that starts at '0' it picks the eleventh
// cell; an amount of 25 becomes ":25".
void SkyStatus::floatNumber(int amount) {
    // Each coin and score floats its number: a label that has risen and left is used again,
    // with its rise (kept as its user object; it calls nothing but the label, which may
    // outlive this run).
    const std::string text = ":" + std::to_string(amount);
    RunPools& pools = EntityMgr::instance()->getRunPools();
    LabelAtlas* gain = pools.floatingNumbers.take();
    if (gain) {
        gain->setString(text);
        gain->setVisible(true);
    } else {
        gain = LabelAtlas::create(text, "showNumber.png", 22, 28, '0');
        if (!gain)
            return;
        gain->setAnchorPoint(Vec2(0.5f, 0.5f));
        gain->setUserObject(
            Sequence::create(MoveBy::create(0.3f, Vec2(0, 10)), CallFuncN::create([](Node* node) {
                                 node->setVisible(false);
                                 node->removeFromParent();
                             })));
        // The pool receives the label after its rise is attached, because the cast further down
        // relies on the user object being there.
        pools.floatingNumbers.keep(gain);
    }
    // Set on every use, since the previous rise left a reused label 10 higher.
    gain->setPosition(0.07f * m_winSize.width, 0.65f * m_winSize.height);
    gain->runAction(static_cast<Action*>(gain->getUserObject()));
    addChild(gain, 1);
}

void SkyStatus::addGameScore(int points) {
    if (!craftAlive())
        return;
    m_gameScore += points;
    floatNumber(points);
    m_scoreLabel->setString(std::to_string(m_gameScore));
}

// The total has no label on the bar; the player sees just the floating number.
void SkyStatus::addCoins(int count) {
    if (!craftAlive())
        return;
    m_timeCoins += count;
    floatNumber(count);
}

// The argument is unused: both distances come from the background layer, and are 0 without one.
void SkyStatus::setDistance(int) {
    int d = 0, best = 0;
    if (BackgroundLayer* bg = EntityMgr::instance()->getBackgroundLayer()) {
        d = bg->getDistance();
        best = bg->getBestDistance();  // the marker's best: one value for both
    }
    m_distanceLabel->setString(std::to_string(d));
    // Counts down to the next multiple of the spacing. If the spacing were 1000, distance 2300
    // would show 700 and distance 3000 would show 1000, not 0.
    m_nextBossLabel->setString(
        std::to_string(runtables::kBossSpacing - d % runtables::kBossSpacing));
    if (d < best) {
        m_maxDistanceLabel->setString(std::to_string(best - d));
    } else {
        // From here on the row stays hidden, because the branch above changes its text but not its
        // visibility.
        m_maxDistanceLabel->setVisible(false);
        m_maxDistanceIcon->setVisible(false);
        m_maxDistanceUnit->setVisible(false);
    }
}

// Ignored while the bar is full or draining and once health is below 1. The sum is not capped, so
// points beyond kEnergyFull stay in m_energy until backToNormalScene resets it.
void SkyStatus::setEnergyRotate(int points) {
    if (m_isEnergyFull || m_actorHp < 1)
        return;
    const float from = float(m_energy);
    m_energy += points;
    m_energyBar->stopAllActions();
    m_energyBar->runAction(ProgressFromTo::create(0.2f, from, float(m_energy)));
    if (m_energy >= runtables::kEnergyFull) {
        // Must be set before the scene change: without a flash layer backGroundChange runs at once
        // and would return early on a clear flag.
        m_isEnergyFull = true;
        runSceneChange();
    }
}

void SkyStatus::runSceneChange() {
    SkySceneChange* flash = EntityMgr::instance()->getSkySceneChange();
    if (!flash) {
        // Without the flash layer the switch still happens, only unhidden.
        callGroundChange();
        backGroundChange();
        return;
    }
    flash->stopAllActions();
    // The swap comes after 0.3 s, when the flash is opaque, and the flash goes 0.2 s later.
    flash->runAction(Sequence::create(
        FadeIn::create(0.3f), CallFunc::create(this, sel(&SkyStatus::callGroundChange)),
        DelayTime::create(0.2f), CallFunc::create(this, sel(&SkyStatus::backGroundChange))));
}

// Chooses the direction by the background's own state, so one method serves both entering and
// leaving.
void SkyStatus::callGroundChange() {
    BackgroundLayer* bg = EntityMgr::instance()->getBackgroundLayer();
    if (!bg)
        return;
    if (bg->getIsSpecial()) {
        bg->quitSpecialBackground();
        bg->setSpeed(runtables::kNormalSpeeds.far, runtables::kNormalSpeeds.nearer,
                     runtables::kNormalSpeeds.mark);
    } else {
        bg->enterSpecialBackground();
        bg->setSpeed(runtables::kSpecialSpeeds.far, runtables::kSpecialSpeeds.nearer,
                     runtables::kSpecialSpeeds.mark);
    }
}

void SkyStatus::backGroundChange() {
    if (SkySceneChange* flash = EntityMgr::instance()->getSkySceneChange())
        flash->setOpacity(0);
    // On the way back backToNormalScene has already cleared the flag, so the flash goes and no
    // second drain starts.
    if (!m_isEnergyFull)
        return;
    if (Node* p = getChildByTag(kTagEnergyParticles))
        p->setVisible(true);
    // The drain is also the timer of the special space: its last step, not a separate schedule,
    // brings the normal sky back.
    Action* drain = Sequence::create(
        ProgressFromTo::create(runtables::kSpecialSpaceSeconds, float(m_energy), 0),
        CallFunc::create(this, sel(&SkyStatus::backToNormalScene)));
    drain->setTag(kTagEnergyDrain);
    m_energyBar->stopAllActions();
    m_energyBar->runAction(drain);
}

// Flag and energy are reset before runSceneChange, since backGroundChange reads the flag and would
// otherwise start another drain.
void SkyStatus::backToNormalScene() {
    m_isEnergyFull = false;
    m_energy = 0;
    if (Node* p = getChildByTag(kTagEnergyParticles))
        p->setVisible(false);
    runSceneChange();
}

// The energy bar is a node with actions of its own, so pausing the layer alone would let the
// special space run out during a pause.
void SkyStatus::statusPause() {
    m_energyBar->pauseSchedulerAndActions();
    pauseSchedulerAndActions();
}

void SkyStatus::statusResume() {
    m_energyBar->resumeSchedulerAndActions();
    resumeSchedulerAndActions();
}
