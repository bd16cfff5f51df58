#include "replay/RunSnapshot.h"

#include <cstring>

#include "core/CGameParameter.h"
#include "core/EntityMgr.h"
#include "core/RunRandom.h"
#include "core/StoredKeys.h"
#include "enemies/EnemyManager.h"
#include "kite/Clock.h"
#include "kite/UserDefault.h"
#include "run/ActorSprite.h"
#include "run/BackgroundLayer.h"
#include "run/EnemyBridge.h"
#include "run/RunSetup.h"
#include "run/SkyStatus.h"

namespace runsnapshot {

replay::RunStart captureStart() {
    EntityMgr* reg = EntityMgr::instance();
    const CGameParameter& save = reg->m_gameParameter;
    kite::UserDefault* store = kite::UserDefault::getInstance();
    replay::RunStart s;
    s.clockEpoch = kite::Clock::epoch();
    s.clockElapsed = kite::Clock::elapsed();
    s.fightId = reg->m_fightID;
    s.online = reg->getIsOnline();
    s.soundState = reg->getSoundState();
    s.effectState = reg->getEffectState();
    s.playMusic = store->getBoolForKey(storedkeys::kIsPlayMusic, true);
    s.playEffects = store->getBoolForKey(storedkeys::kIsPlayEffects, true);
    s.lucky = reg->getLuckyType();
    s.guideStep = reg->getisFirstLogin();
    s.forcedBoss = EnemyManager::getForcedBoss();
    s.coins = save.m_coinsNumber;
    s.gems = save.m_gemNumber;
    s.stamina = save.m_powerNumber;
    s.points = save.m_huaFeiDian;
    s.maxDistance = save.m_maxDistance;
    s.maxScore = save.m_maxScore;
    s.gameTime = save.m_gameTime;
    s.actor = save.m_currentActor;
    s.pet = save.m_currentPet;
    s.airship = save.m_currentAirship;
    s.saveSound = save.m_soundState;
    for (int i = 0; i < replay::kItemSlots; ++i) {
        const ItemInfo& item = save.m_itemInfo[i];
        s.items[i] = {item.type, item.buy, item.level, item.number};
    }
    return s;
}

kite::Scene* buildRun(const replay::RunStart& s) {
    EntityMgr* reg = EntityMgr::instance();
    CGameParameter& save = reg->m_gameParameter;
    reg->m_fightID = s.fightId;
    // A replay never talks to a server: a run recorded online plays its offline paths.
    // TODO: record and give back the server replies an online run applies (items, boss, relive).
    reg->setIsOnline(false);
    reg->setSoundState(s.soundState);
    reg->setEffectState(s.effectState);
    kite::UserDefault* store = kite::UserDefault::getInstance();
    store->setBoolForKey(storedkeys::kIsPlayMusic, s.playMusic);
    store->setBoolForKey(storedkeys::kIsPlayEffects, s.playEffects);
    reg->setLuckyType(s.lucky);
    reg->setisFirstLogin(s.guideStep);
    EnemyManager::setForcedBoss(s.forcedBoss);
    save.m_coinsNumber = s.coins;
    save.m_gemNumber = s.gems;
    save.m_gemsUsedInRun = 0;
    save.m_powerNumber = s.stamina;
    save.m_huaFeiDian = s.points;
    save.m_maxDistance = s.maxDistance;
    save.m_maxScore = s.maxScore;
    save.m_gameTime = s.gameTime;
    save.m_currentActor = s.actor;
    save.m_currentPet = s.pet;
    save.m_currentAirship = s.airship;
    save.m_soundState = s.saveSound;
    for (int i = 0; i < replay::kItemSlots; ++i) {
        const replay::Item& item = s.items[i];
        save.m_itemInfo[i] = ItemInfo{item.type, item.buy, item.level, item.number};
    }
    runsetup::loadRunResources();
    // Last, so that the run is built at the very time it was.
    kite::Clock::restore(s.clockEpoch, s.clockElapsed);
    return runsetup::buildRunScene();
}

bool runAlive() {
    return EntityMgr::instance()->getSKYLayer() != nullptr;
}

replay::RunEnd figures() {
    EntityMgr* reg = EntityMgr::instance();
    replay::RunEnd e;
    if (BackgroundLayer* bg = reg->getBackgroundLayer())
        e.distance = bg->getDistance();
    if (SkyStatus* status = reg->getSkyStatus()) {
        e.score = status->getGameScore();
        e.coins = status->getTimeCoins();
    }
    e.kills = enemybridge::killCount();
    return e;
}

namespace {
struct Fnv {
    uint32_t h = 2166136261u;
    void add(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 16777619u;
        }
    }
    void add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        add(bits);
    }
};
Fnv g_inputs;
}  // namespace

void resetInputs() {
    g_inputs = Fnv{};
}

void noteInput(const replay::Input& in) {
    g_inputs.add(in.step);
    g_inputs.add(uint32_t(in.kind) | uint32_t(in.id) << 8);
    g_inputs.add(in.x);
    g_inputs.add(in.y);
}

uint32_t checksum() {
    const replay::RunEnd e = figures();
    Fnv f;
    f.add(g_inputs.h);
    f.add(uint32_t(e.score));
    f.add(uint32_t(e.distance));
    f.add(uint32_t(e.coins));
    f.add(uint32_t(e.kills));
    if (ActorSprite* craft = EntityMgr::instance()->getActorSprite()) {
        f.add(uint32_t(craft->getHp()));
        f.add(craft->getPositionX());
        f.add(craft->getPositionY());
    }
    f.add(uint32_t(enemybridge::enemyPositions().size()));
    const uint64_t random = runrandom::position();
    f.add(uint32_t(random));
    f.add(uint32_t(random >> 32));
    return f.h;
}

}  // namespace runsnapshot
