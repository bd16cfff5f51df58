/*
 * Scrolls the sky pictures and keeps the run's distance. Each scollBackground() step moves the
 * record marker, advances the distance unless something holds it, feeds the enemy manager and
 * status bar, and then steps the far and near pairs. Special space adds a second step with its own
 * tiles while the first goes on running. Sprint, pause and special space are passed on to
 * BackgroundClouds through EntityMgr, and the game over and relive notifications stop and restart
 * the main step.
 */
#include "run/BackgroundLayer.h"
#include "run/NodeUtil.h"

#include <algorithm>
#include <string>

#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "core/StoredKeys.h"
#include "kite/kite.h"
#include "run/ActorSprite.h"
#include "run/BackgroundClouds.h"
#include "run/EnemyBridge.h"
#include "run/RunSound.h"
#include "run/RunTables.h"
#include "run/SkyStatus.h"

using namespace kite;

namespace {
constexpr int kTagFar1 = 11, kTagFar2 = 12, kTagNear1 = 13, kTagNear2 = 14;
constexpr int kTagSpecial1 = 21, kTagSpecial2 = 22;
}  // namespace

// Returns null when the picture cannot be made; callers add a pair only when both tiles exist, and
// the step functions skip a pair that is absent.
Sprite* makeScrollTile(const char* fileOrFrame, bool isFrame) {
    Sprite* s = isFrame ? framesprite::spriteOrFallback(fileOrFrame) : Sprite::create(fileOrFrame);
    if (!s) {
        KITE_WARN("run: picture %s missing", fileOrFrame);
        return nullptr;
    }
    if (s->getTexture())
        s->getTexture()->setAliasTexParameters();
    s->setAnchorPoint(Vec2(0, 0));
    return s;
}

BackgroundLayer* BackgroundLayer::create() {
    return createWithInit<BackgroundLayer>();
}

BackgroundLayer::BackgroundLayer() {
    EntityMgr::instance()->setBackgroundLayer(this);
    // The one best distance of the run, for the marker and the status bar's missing row: the
    // stored record of this device's runs, or the server's record when it is further.
    m_bestDistance =
        std::max(UserDefault::getInstance()->getIntegerForKey(storedkeys::kDistance, 0),
                 EntityMgr::instance()->m_gameParameter.m_maxDistance);
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->addObserver(this, sel(&BackgroundLayer::stopRollBackGround), notify::kGameOver);
    nc->addObserver(this, sel(&BackgroundLayer::resumeRollBackGround), notify::kRelive);
}

BackgroundLayer::~BackgroundLayer() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->removeObserver(this, notify::kGameOver);
    nc->removeObserver(this, notify::kRelive);
    // Clears the registry only if it still names this layer, so a successor that registered first
    // is kept.
    if (EntityMgr::instance()->getBackgroundLayer() == this)
        EntityMgr::instance()->setBackgroundLayer(nullptr);
}

bool BackgroundLayer::init() {
    if (!Layer::init())
        return false;
    m_winSize = Director::getInstance()->getWinSize();
    m_isSpecial = false;
    m_farSpeed = m_nearSpeed = m_markSpeed = 5;
    m_distance = 0;
    m_speedScale = 1;
    schedule(sel(&BackgroundLayer::scollBackground), 0.02f);
    m_specialLayer = Layer::create();
    addChild(m_specialLayer, 2);

    const int actor = EntityMgr::instance()->m_gameParameter.m_currentActor;
    m_recordMark =
        framesprite::spriteOrFallback("actor_actor" + std::to_string(actor) + "_stand0.png");
    // The half width added to the window's width starts the marker just past the right edge. It
    // stays hidden there until the record distance is reached.
    m_recordMark->setPosition(m_winSize.width + m_recordMark->getContentSize().width / 2,
                              m_winSize.height * 2 / 3);
    m_recordMark->setVisible(false);
    addChild(m_recordMark, 2);
    m_recordLine = framesprite::spriteOrFallback("xuxian.png");
    m_recordLine->setPosition(m_winSize.width, m_winSize.height / 2);
    m_recordLine->setVisible(false);
    addChild(m_recordLine, 2);
    // Kept as a template: the marker runs a clone of it once it has flown far enough in.
    m_markTurn = RepeatForever::create(RotateBy::create(1, 360));
    return true;
}

Layer* BackgroundLayer::makePair(const char* file, int firstTag, int secondTag, int z) {
    Layer* layer = Layer::create();
    Sprite* a = makeScrollTile(file, false);
    Sprite* b = makeScrollTile(file, false);
    if (a && b) {
        a->setPosition(0, 0);
        b->setPosition(a->getPositionX() + m_winSize.width, 0);
        layer->addChild(a, z, firstTag);
        layer->addChild(b, z, secondTag);
    }
    return layer;
}

// Can be called again during a run: the old pairs leave the tree before new ones start from x 0.
// It needs the window size that init() stores.
void BackgroundLayer::setBackground(const char* far, const char* nearer, const char*) {
    if (m_farLayer)
        m_farLayer->removeFromParent();
    if (m_nearLayer)
        m_nearLayer->removeFromParent();
    m_farLayer = makePair(far, kTagFar1, kTagFar2, 1);
    m_nearLayer = makePair(nearer, kTagNear1, kTagNear2, 1);
    addChild(m_farLayer, 0);
    addChild(m_nearLayer, 0);
}

// Amounts are per 0.02 s step before the sprint scale: a speed of 5 is about 250 per second.
void BackgroundLayer::setSpeed(int far, int nearer, int mark) {
    m_farSpeed = far;
    m_nearSpeed = nearer;
    m_markSpeed = mark;
}

void BackgroundLayer::stepPair(Layer* layer, int firstTag, int secondTag, int speed) {
    if (!layer)
        return;
    Node* a = layer->getChildByTag(firstTag);
    Node* b = layer->getChildByTag(secondTag);
    if (!a || !b)
        return;
    a->setPositionX(a->getPositionX() - float(m_speedScale * speed));
    b->setPositionX(a->getPositionX() + m_winSize.width);
    // The wrap waits until the second tile has passed 0. With width 800 and a step of 5, it stands
    // exactly at 0 after 160 steps and still fills the window; step 161 puts it at -5 and sends
    // the first tile back to 0.
    if (b->getPositionX() < 0)
        a->setPositionX(0);
}

void BackgroundLayer::scollBackground(float) {
    // A best distance of 0 means there is no record to pass, so no marker flies. The test runs
    // before the distance advances, so the marker shows one step after the record is reached.
    if (m_recordMark && m_distance >= m_bestDistance && m_bestDistance != 0 && m_showRecord) {
        m_recordMark->setVisible(true);
        m_recordLine->setVisible(true);
        const float step = float(m_speedScale * m_markSpeed);
        m_recordMark->setPositionX(m_recordMark->getPositionX() - step);
        m_recordLine->setPositionX(m_recordLine->getPositionX() - step);
        // Once the marker is a full width past the left edge, both sprites go. The null
        // m_recordMark then stands for the pair everywhere, which is why the two must be cleared
        // together.
        if (m_recordMark->getPositionX() < -m_recordMark->getContentSize().width) {
            m_recordMark->removeFromParent();
            m_recordLine->removeFromParent();
            m_recordMark = nullptr;
            m_recordLine = nullptr;
        } else if (!m_isMarkTurning && m_recordMark->getPositionX() <= 250) {
            m_recordMark->runAction(m_markTurn->clone());
            m_isMarkTurning = true;
        }
    }
    // Distance stands still in special space, before the start and while m_isBoos is set, and no
    // enemies are asked for then. The pictures below keep sliding regardless.
    if (!m_isSpecial && m_isStart && !m_isBoos) {
        m_distance += m_speedScale * runtables::kDistancePerStep;
        enemybridge::addEnemy(m_distance);
    }
    if (SkyStatus* status = EntityMgr::instance()->getSkyStatus())
        status->setDistance(m_distance);
    stepPair(m_farLayer, kTagFar1, kTagFar2, m_farSpeed);
    stepPair(m_nearLayer, kTagNear1, kTagNear2, m_nearSpeed);
}

void BackgroundLayer::enterSpecialBackground() {
    // A second entry would add another tile pair under the same tags.
    if (m_isSpecial)
        return;
    KITE_LOG("run: special space at distance %d", m_distance);
    if (BackgroundClouds* clouds = EntityMgr::instance()->getBackgroundClouds())
        clouds->enterSpecialBackground();
    runsound::playMusic("mhmusic.mp3");
    if (m_recordMark) {
        // scollBackground() still runs in special space and would show the marker again, so the
        // flag must block it as well as the sprites being hidden. Their positions stay frozen
        // meanwhile.
        m_showRecord = false;
        m_recordMark->setVisible(false);
        m_recordLine->setVisible(false);
    }
    Sprite* a = makeScrollTile(runtables::kSpecialFar, false);
    Sprite* b = makeScrollTile(runtables::kSpecialFar, false);
    if (a && b) {
        a->setPosition(0, 0);
        b->setPosition(m_winSize.width, 0);
        m_specialLayer->addChild(a, 2, kTagSpecial1);
        m_specialLayer->addChild(b, 2, kTagSpecial2);
    }
    schedule(sel(&BackgroundLayer::scollSpecialBackground), 0.02f);
    m_isSpecial = true;
    enemybridge::enterSpecialSpace();
}

// Moves a fixed 40 per step, without the sprint scale: a window 800 wide passes in 20 steps, about
// 0.4 s.
void BackgroundLayer::scollSpecialBackground(float) {
    Node* a = m_specialLayer->getChildByTag(kTagSpecial1);
    Node* b = m_specialLayer->getChildByTag(kTagSpecial2);
    if (!a || !b)
        return;
    a->setPositionX(a->getPositionX() - 40);
    b->setPositionX(a->getPositionX() + m_winSize.width);
    if (b->getPositionX() <= 0)
        a->setPositionX(0);
}

void BackgroundLayer::quitSpecialBackground() {
    if (!m_isSpecial)
        return;
    if (m_recordMark) {
        // Only the flag is restored here. The sprites stay hidden until the next scollBackground()
        // step finds the record passed and shows them where they stopped.
        m_showRecord = true;
        m_recordMark->setVisible(false);
        m_recordLine->setVisible(false);
    }
    runsound::playMusic("bgMusic.mp3");
    if (BackgroundClouds* clouds = EntityMgr::instance()->getBackgroundClouds())
        clouds->quitSpecialBackground();
    unschedule(sel(&BackgroundLayer::scollSpecialBackground));
    // Each entry makes fresh tiles, so the old pair must go before the tags are used again.
    runnode::removeTagged(m_specialLayer, kTagSpecial1);
    runnode::removeTagged(m_specialLayer, kTagSpecial2);
    enemybridge::exitSpecialSpace();
    m_isSpecial = false;
}

void BackgroundLayer::enterSprint() {
    // Drops to a multiple of ten, so 1237 becomes 1230; the reported distance can therefore step
    // back slightly.
    m_distance -= m_distance % 10;
    m_speedScale = runtables::kSprintSpeedScale;
    if (BackgroundClouds* clouds = EntityMgr::instance()->getBackgroundClouds())
        clouds->enterSprint();
}

void BackgroundLayer::quitSprint() {
    m_speedScale = 1;
    if (BackgroundClouds* clouds = EntityMgr::instance()->getBackgroundClouds())
        clouds->quitSprint();
}

void BackgroundLayer::pause() {
    pauseSchedulerAndActions();
    // The marker's spin runs on its own node, so pausing this layer does not reach it. The line
    // has no action and stops with the layer's step.
    if (m_recordMark)
        m_recordMark->pauseSchedulerAndActions();
    if (BackgroundClouds* clouds = EntityMgr::instance()->getBackgroundClouds())
        clouds->pause();
}

void BackgroundLayer::resume() {
    resumeSchedulerAndActions();
    if (m_recordMark)
        m_recordMark->resumeSchedulerAndActions();
    if (BackgroundClouds* clouds = EntityMgr::instance()->getBackgroundClouds())
        clouds->resume();
}

void BackgroundLayer::stopRollBackGround(Ref*) {
    // The observers of a death hear it in any order: when the run layer has already relived
    // the craft inside this same post, the world goes on.
    if (ActorSprite* craft = EntityMgr::instance()->getActorSprite(); craft && !craft->getIsDead())
        return;
    // This one step drives the distance, the enemy schedule and the status bar, so all three stop
    // with the sky.
    unschedule(sel(&BackgroundLayer::scollBackground));
}

void BackgroundLayer::resumeRollBackGround(Ref*) {
    // When stopRollBackGround() returned early for a craft already alive, the step is still
    // scheduled and is left alone.
    if (!isScheduled(sel(&BackgroundLayer::scollBackground)))
        schedule(sel(&BackgroundLayer::scollBackground), 0.02f);
}
