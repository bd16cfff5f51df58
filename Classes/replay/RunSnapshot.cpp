/*
 * Reads and rebuilds the game state a replay depends on, and condenses a running game into
 * checksums. captureStart copies the registry, save data and clock into a RunStart, and buildRun
 * writes them back and builds the scene. While a run plays, the note functions add each outside
 * event to a shared sum that checksum() mixes with the run's figures. resetInputs must clear that
 * sum for each new run, or events of the run before would count in the next.
 */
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

// Mirrors buildRun: a value that affects the run has to be read here and written back there, or
// playback starts from a different state. The list of pending requests is not filled here; the
// recorder adds it.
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
    s.arena = reg->LoginHwnd().getG_Ischallenging();
    s.bossCharge = reg->getBossHuaFeidian();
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

// Overwrites the live registry, save data and stored sound settings, and does not put the former
// values back.
kite::Scene* buildRun(const replay::RunStart& s) {
    EntityMgr* reg = EntityMgr::instance();
    CGameParameter& save = reg->m_gameParameter;
    reg->m_fightID = s.fightId;
    // Online as recorded: the run's requests go nowhere (the player scripts the HTTP queue)
    // and the replies it was handed come back from the file.
    reg->setIsOnline(s.online);
    reg->LoginHwnd().setG_Ischallenging(s.arena);
    reg->setBossHuaFeidian(s.bossCharge);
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
    // RunStart does not carry this count, but checksum() hashes it, so a value left over from an
    // earlier run must not stay.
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

// A missing layer leaves its figures at their RunEnd defaults. The step count is not set here; the
// recorder fills it in afterwards.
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
/// The pre-run items (start sprint, relive, death sprint, ...) a run may use up.
constexpr int kFirstRunItem = 30;

// 32-bit FNV-1a, fed byte by byte. An int argument would be ambiguous between the uint32_t and
// float overloads, hence the casts at the calls.
struct Fnv {
    uint32_t h = 2166136261u;
    void add(uint32_t v) {
        // Takes the low byte first whatever the machine's byte order: 0x0201 goes in as 01, 02,
        // 00, 00.
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 16777619u;
        }
    }
    // Hashes the exact bits, so even the smallest drift in a position changes the checksum, and
    // 0.0 differs from -0.0.
    void add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        add(bits);
    }
    void add(const std::string& bytes) {
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 16777619u;
        }
    }
};
/// The sum of the hashes of what reached the run so far: each event counts with its step, in
/// whatever order a step's events came (a recorder sees a host's touches as they come, a
/// player gives them back at the step's start).
uint32_t g_events = 0;

void addEvent(const Fnv& event) {
    // Unsigned addition wraps and ignores order, and two equal events still count twice, where an
    // XOR would cancel them out.
    g_events += event.h;
}
}  // namespace

// Requests sent before this call are not in the sum, though their replies are counted if they
// arrive during the run.
void resetInputs() {
    g_events = 0;
}

void noteInput(const replay::Input& in) {
    Fnv e;
    e.add(in.step);
    e.add(uint32_t(in.kind) | uint32_t(in.id) << 8);
    e.add(in.x);
    e.add(in.y);
    addEvent(e);
}

// Expects a kind from replyKind that is not negative: -1 would set every bit and drown the 0x100
// mark.
void noteRequest(uint32_t step, int kind) {
    Fnv e;
    e.add(step);
    e.add(0x100u | uint32_t(kind));
    addEvent(e);
}

// Counts the reply and returns it ready to store. The count stands even if the caller then drops
// the reply, as the recorder does with one that is too large.
replay::Reply noteReply(uint32_t step, int kind, bool transferred, const std::string& body) {
    replay::Reply reply;
    reply.step = step;
    reply.kind = uint8_t(kind);
    reply.transferred = transferred;
    reply.body = body;
    Fnv e;
    e.add(reply.step);
    // The transferred flag sits at bit 8: kind 5 gives 0x305 when transferred and 0x205 when not.
    e.add(0x200u | uint32_t(reply.kind) | uint32_t(reply.transferred) << 8);
    e.add(reply.body);
    addEvent(e);
    return reply;
}

replay::HandIn noteHandIn(uint32_t step, bool set, int count, bool inPurchase) {
    replay::HandIn in;
    in.step = step;
    in.kind = set ? replay::HandIn::Kind::SetGems : replay::HandIn::Kind::AddGems;
    in.count = count;
    in.inPurchase = inPurchase;
    Fnv e;
    e.add(in.step);
    e.add(0x400u | uint32_t(in.kind) | uint32_t(in.inPurchase) << 8);
    e.add(uint32_t(in.count));
    addEvent(e);
    return in;
}

// Adding, dropping or reordering a value here changes the result, so checksums recorded before
// would no longer match.
uint32_t checksum() {
    const replay::RunEnd e = figures();
    Fnv f;
    f.add(g_events);
    f.add(uint32_t(e.score));
    f.add(uint32_t(e.distance));
    f.add(uint32_t(e.coins));
    f.add(uint32_t(e.kills));
    // Without a craft its three values are left out, not hashed as zeros.
    if (ActorSprite* craft = EntityMgr::instance()->getActorSprite()) {
        f.add(uint32_t(craft->getHp()));
        f.add(craft->getPositionX());
        f.add(craft->getPositionY());
    }
    // Only the number of enemies goes in, not where they are.
    f.add(uint32_t(enemybridge::enemyPositions().size()));
    EntityMgr* reg = EntityMgr::instance();
    const CGameParameter& save = reg->m_gameParameter;
    f.add(uint32_t(save.m_gemNumber));
    f.add(uint32_t(save.m_gemsUsedInRun));
    f.add(uint32_t(reg->getBossHuaFeidian()));
    for (int slot = kFirstRunItem; slot < replay::kItemSlots; ++slot)
        f.add(uint32_t(save.m_itemInfo[slot].number));
    // The position in the random stream reveals an extra or missing draw even before it shows in
    // the figures. Its 64 bits go in as two halves, low one first.
    const uint64_t random = runrandom::position();
    f.add(uint32_t(random));
    f.add(uint32_t(random >> 32));
    return f.h;
}

}  // namespace runsnapshot
