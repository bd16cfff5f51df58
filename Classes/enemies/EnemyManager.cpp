/*
 * Fills the run with monsters, bubbles and bosses and sweeps them away again. addEnemy() is given
 * the distance and decides from its multiples what is due; waves then come one monster at a time
 * through addNormalEnemy(), bosses through a warning and addBoss(). Crazy mode and the special
 * space each have a call to enter and one to leave, and work over the same EnemyArray and
 * WelfareArray. m_isCrazy and m_bossOnStage hold bosses back. Choices draw from the simulation
 * stream, so an added, dropped or reordered draw changes what a replay draws after it.
 */
#include "enemies/EnemyManager.h"

#include <cmath>
#include <cstdlib>

#include "core/AnimationManager.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/RunRandom.h"
#include "enemies/BossFactory.h"
#include "enemies/EnemyModel.h"
#include "enemies/EnemyTables.h"
#include "enemies/Gold.h"
#include "enemies/MonsterBird.h"
#include "enemies/MonsterFish.h"
#include "enemies/MonsterPumpkin.h"
#include "enemies/RecoverHPProp.h"
#include "enemies/RunBridge.h"
#include "enemies/Silver.h"
#include "enemies/StrengthClose.h"
#include "enemies/SuperClose.h"
#include "enemies/SuperRemote.h"
#include "kite/Actions.h"
#include "kite/Director.h"

using namespace enemytables;

EnemyManager* EnemyManager::create() {
    return kite::createWithInit<EnemyManager>();
}

EnemyManager::EnemyManager() {
    refillLanes(m_showLanes);
    EntityMgr::instance()->setEnemyManager(this);
}

EnemyManager::~EnemyManager() {
    removeAllChildrenWithCleanup(true);
    // A newer manager may have registered meanwhile, so the entry is cleared only if it still
    // points here.
    if (EntityMgr* reg = EntityMgr::instanceIfAny(); reg && reg->getEnemyManager() == this)
        reg->setEnemyManager(nullptr);
}

bool EnemyManager::init() {
    if (!kite::Layer::init())
        return false;
    setupViews();
    schedule(kite::sel(&EnemyManager::checkGoldHit), 0.9f);
    m_goldBatchNode = kite::SpriteBatchNode::create("gold.png", 29);
    if (m_goldBatchNode)
        addChild(m_goldBatchNode, 0);
    if (s_forcedBoss >= 0)
        scheduleOnce(kite::sel(&EnemyManager::startForcedBoss), 1.0f);
    return true;
}

void EnemyManager::setupViews() {
    m_winSize = kite::Director::getInstance()->getWinSize();
    m_HitParticleBatchNode = kite::ParticleBatchNode::create("ParticleSystem/tu1.png", 500);
    m_DieParticleBatchNode = kite::ParticleBatchNode::create("ParticleSystem/tu4.png", 500);
    GoldHitParticleBatchNode = kite::ParticleBatchNode::create("ParticleSystem/tu11.png", 500);
    M_birdsBulletBatchNode = kite::SpriteBatchNode::create("enemyBullet.png", 29);
    if (m_HitParticleBatchNode)
        addChild(m_HitParticleBatchNode, 9);
    if (m_DieParticleBatchNode)
        addChild(m_DieParticleBatchNode, 11);
    if (GoldHitParticleBatchNode)
        addChild(GoldHitParticleBatchNode, 0);
    if (M_birdsBulletBatchNode)
        addChild(M_birdsBulletBatchNode, 0);
}

void EnemyManager::refillLanes(std::vector<int>& lanes) {
    lanes.clear();
    for (int k = 0; k < int(kLaneHeights.size()); ++k)
        lanes.push_back(k);
}

void EnemyManager::addEnemyChild(kite::Node* enemy, int zOrder) {
    if (!enemy)
        return;
    // The sweeps read entries back as EnemyModel, so a node passed in has to be one. A null from a
    // failed create() was dropped above.
    EnemyArray->addObject(enemy);
    addChild(enemy, zOrder);
}

// ---------------------------------------------------------------- schedule by distance

void EnemyManager::addEnemy(float distance) {
    const int d = int(distance);
    // A boss due in crazy mode or while another is on stage is not lost: addBossAfterCrazy() polls
    // every 0.04 s until both are over.
    if (d % kBossSpacing == 0 && d != 0) {
        if (m_isCrazy || m_bossOnStage)
            schedule(kite::sel(&EnemyManager::addBossAfterCrazy), 0.04f);
        else
            addBossDelay(nullptr);
        if (runbridge::hasBackground())
            runbridge::setDistance(float(d + kBossDistanceSkip));
    }
    if (EntityMgr::instance()->getisFirstLogin() == kGuideBossStep && d % kGuideBossSpacing == 0)
        addBossDelay(nullptr);

    if (d % kBubbleSpacing == 0 && !m_isCrazy) {
        spawnBubble(bubbleKind(int(runrandom::next() % 100), false));
    } else if (d % kLateBubbleSpacing == 0 && m_waveLevel > kLateBubbleLevel &&
               d >= kLateBubbleDistance && !m_isCrazy) {
        spawnBubble(bubbleKind(int(runrandom::next() % 100), true));
    }

    // Of two calls in a row on the same multiple only one starts a wave; the other finds the flag
    // set, clears it and returns.
    if (d % kWaveSpacing != 0 || m_waveStarted) {
        m_waveStarted = false;
        return;
    }
    m_waveStarted = true;
    const WaveSize& row = waveSizeFor(m_waveLevel, d);
    // With fewest 2 and most 4 the remainder is 0 to 2 and the count 2 to 4. most must not be
    // below fewest, and the count must be at least 1, since it divides the interval and count - 1
    // is passed as unsigned.
    const int count = row.fewest + int(runrandom::next() % (row.most - row.fewest + 1));
    const float interval = (m_isCrazy ? kCrazyWaveSpread : kWaveSpread) / float(count);
    schedule(kite::sel(&EnemyManager::addNormalEnemy), interval, unsigned(count - 1), 0);
    m_monstersDrawn += count;
    ++m_waveCount;
    // Raised after this wave has been sized, so a new level sizes the next wave.
    if (m_waveCount % kWavesPerLevel == 0)
        ++m_waveLevel;
    if (m_waveCount % kWavesPerTier == 0)
        ++m_waveTier;
}

void EnemyManager::spawnBubble(int kind) {
    auto* bubble = new RecoverHPProp(Propkind(kind));
    bubble->autorelease();
    bubble->init();
    bubble->beginMove(nullptr);
    if (bubble->getM_sprite())
        bubble->getM_sprite()->setPosition(kBubbleEntryX, float(getEnemyShowPositionY()));
    addChild(bubble);
}

void EnemyManager::addNormalEnemy(float) {
    ++m_monstersReleased;
    const int d = int(runbridge::distance());
    // Below kBirdsFrom pumpkins come without a draw for the kind. Each early threshold lets one
    // more entry of kEarlyKinds in, first 2, then 3, then 4; from kWeightedFrom a roll of 1 to 100
    // decides.
    MonsterKind kind = MonsterKind::Pumpkin;
    if (d >= kWeightedFrom) {
        kind = weightedKind(int(runrandom::next() % 100) + 1);
    } else if (d >= kStrengthCloseFrom) {
        kind = kEarlyKinds[size_t(runrandom::next() % 4)];
    } else if (d >= kBatsFrom) {
        kind = kEarlyKinds[size_t(runrandom::next() % 3)];
    } else if (d >= kBirdsFrom) {
        kind = kEarlyKinds[size_t(runrandom::next() % 2)];
    }
    kite::Node* monster = nullptr;
    switch (kind) {
        case MonsterKind::Bird:
            monster = MonsterBird::create();
            break;
        case MonsterKind::Pumpkin:
            monster = MonsterPumpkin::create();
            break;
        case MonsterKind::Bat:
            monster = MonsterFish::create();
            break;
        case MonsterKind::StrengthClose:
            monster = StrengthClose::create();
            break;
        case MonsterKind::Super:
            if (runrandom::next() % 3 == 1)
                monster = SuperClose::create();
            else
                monster = SuperRemote::create();
            break;
        case MonsterKind::None:
            break;
    }
    addEnemyChild(monster, 0);
}

// Draws lanes without putting them back, so every lane comes up before the pool is refilled. With
// lanes {0, 1, 2} left, a draw of 7 gives index 1 and leaves {0, 2}; a draw of 6 gives index 0 and
// adds the bonus. A lane too close to the last height is used up as well and the loop draws again,
// so it ends only if some lane lies kLaneMinGap or more from that height.
int EnemyManager::getEnemyShowPositionY() {
    for (;;) {
        const int i = int(runrandom::next() % long(m_showLanes.size()));
        const int lane = m_showLanes[size_t(i)];
        int y = kLaneHeights[size_t(lane)];
        if (i == 0)
            y += kFirstOfPoolBonus;
        m_showLanes.erase(m_showLanes.begin() + i);
        if (m_showLanes.empty())
            refillLanes(m_showLanes);
        if (std::abs(m_lastShowY - y) < kLaneMinGap)
            continue;
        m_lastShowY = y;
        return y;
    }
}

// ---------------------------------------------------------------- bosses

void EnemyManager::startForcedBoss(float) {
    addBossDelay(nullptr);
}

void EnemyManager::addBossDelay(kite::Node*) {
    if (m_isCrazy || m_bossOnStage)
        return;
    // Set at the warning rather than at the arrival, so a second trigger during the delay is
    // refused.
    m_bossOnStage = true;
    if (runbridge::hasBackground())
        runbridge::setIsBoos(true);
    kite::Sprite* warning = framesprite::spriteOrFallback("warning0.png");
    warning->setPosition(m_winSize.width / 2, m_winSize.height / 2);
    if (kite::Animation* anim = AnimationManager::instance()->getAnimation(ANIM_WARNING))
        warning->runAction(kite::RepeatForever::create(kite::Animate::create(anim)));
    addChild(warning, 0, kWarningTag);
    runAction(
        kite::Sequence::create(kite::DelayTime::create(kWarningSeconds),
                               kite::CallFuncN::create(this, kite::sel(&EnemyManager::addBoss))));
}

void EnemyManager::addBoss(kite::Node*) {
    // While m_bossCount is 0 the boss is kDrawBoss without a random draw. A forced number of
    // kBossDraws or more is ignored here.
    int draw = kDrawBoss;
    if (s_forcedBoss >= 0 && s_forcedBoss < kBossDraws)
        draw = s_forcedBoss;
    else if (m_bossCount != 0)
        draw = int(runrandom::next() % kBossDraws);
    if (!bossfactory::build(this, draw)) {
        // Nothing came on stage: the run goes on as if the boss had fallen.
        m_bossOnStage = false;
        if (runbridge::hasBackground())
            runbridge::setIsBoos(false);
    }
    if (m_bossCount == 1)
        runbridge::guidUserToUseDaBaoDelay(2.0f);
    removeChildByTag(kWarningTag);
}

void EnemyManager::addBossAfterCrazy(float) {
    if (m_isCrazy || m_bossOnStage)
        return;
    // The poll ends itself before calling the boss, otherwise it would call another as soon as
    // this one has fallen.
    unschedule(kite::sel(&EnemyManager::addBossAfterCrazy));
    addBossDelay(nullptr);
}

// ---------------------------------------------------------------- crazy mode

void EnemyManager::beginCreazyModel() {
    m_isCrazy = true;
    schedule(kite::sel(&EnemyManager::scheduleXspeed), 0.015f);
}

void EnemyManager::scheduleXspeed(float) {
    kite::RefPtr<EnemyManager> keep(this);
    const float edge = m_winSize.width / 5;
    // Walks from the end because hurt() can take entries out. If a hurt at index 4 of 5 leaves 2
    // entries, indexes 3 and 2 are skipped and the walk goes on at 1. The RefPtr holds the enemy
    // through its own removal.
    for (unsigned i = EnemyArray->count(); i-- > 0;) {
        if (i >= EnemyArray->count())
            continue;
        kite::RefPtr<EnemyModel> enemy(EnemyArray->at<EnemyModel>(i));
        enemy->setPositionX(enemy->getPositionX() - kCrazySweepStep);
        if (enemy->getPositionX() < edge)
            enemy->hurt(kCrazySweepDamage, kite::Vec2(0, 0));
    }
    for (unsigned i = WelfareArray->count(); i-- > 0;) {
        if (i >= WelfareArray->count())
            continue;
        kite::RefPtr<PropModel> prop(WelfareArray->at<PropModel>(i));
        kite::Sprite* sprite = prop->getM_sprite();
        if (!sprite)
            continue;
        sprite->setPositionX(sprite->getPositionX() - kCrazySweepStep);
        if (sprite->getPositionX() < edge)
            prop->effecting();
    }
}

void EnemyManager::endCreazyModel() {
    kite::RefPtr<EnemyManager> keep(this);
    // Cleared before the last damage, since heartOfCoins() gives nothing in crazy mode and a boss
    // falling here would go without its coins.
    m_isCrazy = false;
    unschedule(kite::sel(&EnemyManager::scheduleXspeed));
    for (unsigned i = EnemyArray->count(); i-- > 0;) {
        if (i >= EnemyArray->count())
            continue;
        kite::RefPtr<EnemyModel> enemy(EnemyArray->at<EnemyModel>(i));
        enemy->hurt(kCrazySweepDamage, kite::Vec2(0, 0));
    }
}

// ---------------------------------------------------------------- special space

void EnemyManager::enterSpecialSpace() {
    kite::RefPtr<EnemyManager> keep(this);
    if (!m_specialMap) {
        m_specialMap = kite::TMXTiledMap::create("special.tmx");
        if (m_specialMap) {
            m_specialMap->setPositionX(630);
            addChild(m_specialMap, 0);
            m_goldSpots.clear();
            if (kite::TMXObjectGroup* gold = m_specialMap->objectGroupNamed("gold"))
                for (kite::ValueMap& object : gold->getObjects())
                    m_goldSpots.emplace_back(object["x"].asFloat(), object["y"].asFloat());
        }
    }
    schedule(kite::sel(&EnemyManager::addWelfare), 0.02f);
    unschedule(kite::sel(&EnemyManager::addNormalEnemy));
    for (unsigned i = EnemyArray->count(); i-- > 0;) {
        if (i >= EnemyArray->count())
            continue;
        kite::RefPtr<EnemyModel> enemy(EnemyArray->at<EnemyModel>(i));
        enemy->die();
    }
}

void EnemyManager::addWelfare(float) {
    if (!m_specialMap)
        return;
    const float mapX = m_specialMap->getPositionX();
    for (size_t i = m_goldSpots.size(); i-- > 0;) {
        // A copy, as the entry is erased before the position is used.
        const kite::Vec2 spot = m_goldSpots[i];
        // Coins appear once their spot has come to x 904 or less. The map starts at 630 and moves
        // 5 a call: a spot at 400 is due after 26 moves, with the map at 500 and the coin at 900.
        if (mapX + spot.x > 904)
            continue;
        PropModel* coin = (runrandom::next() % 2 == 1)
                              ? static_cast<PropModel*>(Silver::createBare())
                              : static_cast<PropModel*>(Gold::createBare());
        coin->beginMove(nullptr);
        m_goldSpots.erase(m_goldSpots.begin() + long(i));
        if (coin->getM_sprite())
            coin->getM_sprite()->setPosition(mapX + spot.x, spot.y);
        addChild(coin);
    }
    m_specialMap->setPositionX(mapX - 5);
}

void EnemyManager::exitSpecialSpace() {
    kite::RefPtr<EnemyManager> keep(this);
    for (unsigned i = WelfareArray->count(); i-- > 0;) {
        if (i >= WelfareArray->count())
            continue;
        kite::RefPtr<PropModel> prop(WelfareArray->at<PropModel>(i));
        prop->effecting();
    }
    WelfareArray->removeAllObjects();
    unschedule(kite::sel(&EnemyManager::addWelfare));
    if (m_specialMap)
        removeChild(m_specialMap);
    // Null makes the next entry load the map again with a full list of spots.
    m_specialMap = nullptr;
    m_goldSpots.clear();
}

// ---------------------------------------------------------------- pause and helpers

void EnemyManager::pauseEnemy() {
    for (unsigned i = EnemyArray->count(); i-- > 0;)
        EnemyArray->at<EnemyModel>(i)->pauseEnemy();
    for (unsigned i = WelfareArray->count(); i-- > 0;)
        WelfareArray->at<PropModel>(i)->pauseProp();
    // Waves, sweeps and the delay of the boss warning run on the manager itself, so it has to stop
    // too.
    pauseSchedulerAndActions();
}

void EnemyManager::resumePause() {
    for (unsigned i = EnemyArray->count(); i-- > 0;)
        EnemyArray->at<EnemyModel>(i)->resumePause();
    for (unsigned i = WelfareArray->count(); i-- > 0;)
        WelfareArray->at<PropModel>(i)->resumePause();
    resumeSchedulerAndActions();
}

float EnemyManager::computingTime(const kite::Vec2& from, const kite::Vec2& to, float speed) const {
    // From (0, 0) to (300, 400) at speed 250 this gives 500 / 250 = 2. A speed of 0 or less gives
    // 0 instead of a division.
    const float dx = to.x - from.x, dy = to.y - from.y;
    return speed > 0 ? std::sqrt(dx * dx + dy * dy) / speed : 0.0f;
}

void EnemyManager::checkGoldHit(float) {
    // Scheduled by init() every 0.9 s, so the count starts again from 0 with each such span.
    m_goldHitCount = 0;
}
