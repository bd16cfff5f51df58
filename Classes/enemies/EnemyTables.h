#pragma once
// Every number the enemies and pickups of a run are tuned by, in one place: the schedule, the
// strength formula, the wave sizes, the monster rows, the bubble draws, the entry lanes and
// the death sounds.
#include <array>
#include <cstddef>

#include "kite/Types.h"

namespace enemytables {

// --- schedule ---
inline constexpr int kWaveSpacing = 400;
inline constexpr int kWavesPerLevel = 3;
inline constexpr int kWavesPerTier = 4;
inline constexpr int kBossSpacing = 3000;
inline constexpr int kGuideBossSpacing = 1700;
inline constexpr int kBubbleSpacing = 2000;
inline constexpr int kLateBubbleSpacing = 1000;
inline constexpr int kLateBubbleDistance = 60000;
inline constexpr int kLateBubbleLevel = 4;  // draw B only above this wave level
inline constexpr int kBossDistanceSkip = 10;
/// The first-run guide step in which a guide boss comes every 1700.
inline constexpr int kGuideBossStep = 6;
/// The wave's 4 s of release, scaled down ten times in crazy mode.
inline constexpr float kWaveSpread = 400.0f / 100.0f;
inline constexpr float kCrazyWaveSpread = 400.0f / 1000.0f;

// --- tuning read by every enemy when it is built ---
inline constexpr float kFlySpeed = 500.0f;
inline constexpr float kEnergyOrbExtraSpeed = 70.0f;
inline constexpr float kBaseAttack = 960.0f;
inline constexpr float kAttackStep = 50.0f;
inline constexpr float kBaseHealth = 96.0f;
inline constexpr float kHealthStep = 2.0f;
inline constexpr float kPumpkinFlightTime = 5.0f;
inline constexpr float kBirdFlightTime = 5.0f;
inline constexpr float kBatPathTime = 3.0f;
inline constexpr float kStrengthCloseFlightTime = 10.0f;
inline constexpr float kSuperRemotePathTime = 4.0f;

/// One enemy row: its health factor and attack divisor.
struct Strength {
    float healthFactor;
    float attackDivisor;
};
inline constexpr Strength kBird{1.4f, 15.0f};
inline constexpr Strength kPumpkin{1.8f, 12.0f};
inline constexpr Strength kBat{1.8f, 7.0f};
inline constexpr Strength kStrengthClose{18.0f, 3.8f};
inline constexpr Strength kSuperRemote{12.0f, 7.8f};
inline constexpr Strength kSuperClose{30.0f, 4.3f};
inline constexpr Strength kBoss{130.0f, 2.8f};
inline constexpr Strength kMissile{1.8f, 7.0f};
inline constexpr Strength kBossBrother{12.0f, 7.8f};
inline constexpr Strength kMachineBomb{1.8f, 7.8f};
inline constexpr Strength kMachineMissile{1.8f, 7.0f};
inline constexpr Strength kSharkBomb{1.8f, 4.3f};
inline constexpr Strength kSharkBossGear{1.8f, 7.0f};

/// Full health at a tier: (96 + 2 (tier + 1)) x factor.
constexpr float healthAt(int tier, const Strength& s) {
    return (kBaseHealth + kHealthStep * float(tier + 1)) * s.healthFactor;
}
/// Damage of one attack at a tier: the integer part of (960 + 50 (tier + 1)) / divisor.
constexpr int attackAt(int tier, const Strength& s) {
    return int((kBaseAttack + kAttackStep * float(tier + 1)) / s.attackDivisor);
}

/// One row of the wave sizes: from which level and distance, fewest and most monsters.
struct WaveSize {
    int fromLevel;
    int fromDistance;
    int fewest;
    int most;
};
inline constexpr std::array<WaveSize, 5> kWaveSizes{{
    {1, 0, 4, 6},
    {2, 0, 7, 9},
    {3, 6000, 8, 12},
    {4, 18000, 12, 16},
    {5, 60000, 16, 20},
}};

/// The row a wave uses: the highest whose level and distance are both reached.
constexpr const WaveSize& waveSizeFor(int level, int distance) {
    for (std::size_t i = kWaveSizes.size(); i-- > 1;) {
        if (level >= kWaveSizes[i].fromLevel && distance >= kWaveSizes[i].fromDistance)
            return kWaveSizes[i];
    }
    return kWaveSizes[0];
}

// --- monster choice ---
enum class MonsterKind { None, Bird, Pumpkin, Bat, StrengthClose, Super };
inline constexpr int kBirdsFrom = 500;
inline constexpr int kBatsFrom = 3000;
inline constexpr int kStrengthCloseFrom = 4500;
inline constexpr int kWeightedFrom = 10000;
/// Weights of the draw after 10000, laid end to end in this order.
struct MonsterWeight {
    MonsterKind kind;
    int weight;
};
inline constexpr std::array<MonsterWeight, 4> kMonsterWeights{{
    {MonsterKind::Bird, 20},
    {MonsterKind::Pumpkin, 20},
    {MonsterKind::Bat, 20},
    {MonsterKind::StrengthClose, 20},
}};
inline constexpr int kSuperWeight = 20;
/// Before the weighted draw the kinds come in this order, the first `count` of them.
inline constexpr std::array<MonsterKind, 4> kEarlyKinds{
    {MonsterKind::Bird, MonsterKind::Pumpkin, MonsterKind::Bat, MonsterKind::StrengthClose}};

/// The monster of a draw `r` (1 to 100) after distance 10000.
constexpr MonsterKind weightedKind(int r) {
    int upTo = 0;
    for (const MonsterWeight& w : kMonsterWeights) {
        upTo += w.weight;
        if (r <= upTo)
            return w.kind;
    }
    return r > 100 - kSuperWeight ? MonsterKind::Super : MonsterKind::None;
}

// --- power-up bubbles (the kinds are RecoverHPProp's) ---
struct BubbleDraw {
    int upTo;  // r modulo 100 up to and including this value
    int kindA;
    int kindB;
};
inline constexpr std::array<BubbleDraw, 6> kBubbleDraws{{
    {24, 0, 0},
    {34, 2, 0},
    {59, 2, 2},
    {84, 2, 3},
    {94, 4, 4},
    {99, 5, 5},
}};
constexpr int bubbleKind(int r, bool drawB) {
    for (const BubbleDraw& d : kBubbleDraws) {
        if (r <= d.upTo)
            return drawB ? d.kindB : d.kindA;
    }
    return 0;
}
inline constexpr float kBubbleEntryX = 870.0f;

// --- entry lanes ---
inline constexpr std::array<int, 5> kLaneHeights{{48, 144, 240, 336, 378}};
inline constexpr int kFirstOfPoolBonus = 24;
inline constexpr int kLaneMinGap = 50;

// --- death sounds by enemy kind ---
inline constexpr std::array<const char*, 7> kDeathSounds{{
    "music/e1.mp3",
    "music/e2.mp3",
    "music/e3.mp3",
    "music/e5.mp3",
    "music/e4.mp3",
    "explodeEffect.mp3",
    "explodeEffect.mp3",
}};
constexpr const char* deathSound(int kind) {
    return kind >= 0 && kind < int(kDeathSounds.size()) ? kDeathSounds[std::size_t(kind)] : nullptr;
}

// --- rewards ---
inline constexpr int kKillScore = 100;
inline constexpr int kSilverDropUpTo = 24;  // r modulo 100 up to this drops a Silver
inline constexpr int kEnergyOrbUpTo = 24;
inline constexpr int kCrazySweepDamage = 90000;
inline constexpr float kCrazySweepStep = 15.0f;
inline constexpr int kGoldBurstCap = 3;  // a burst shows while the count before is at most this

// --- bosses ---
enum BossDraw {
    kDrawBoss = 0,
    kDrawShark = 1,
    kDrawMachine = 2,
    kDrawCrocodile = 3,
    kDrawMonkey = 4
};
inline constexpr int kBossDraws = 5;
inline constexpr int kBossTag = 222;
inline constexpr int kWarningTag = 135;
inline constexpr float kWarningSeconds = 4.0f;

/// The shark boss's weak point: its three places, where it is drawn and the box that can be
/// hit there, relative to the boss.
struct WeakPlace {
    kite::Vec2 drawAt;
    kite::Vec2 boxOrigin;
    kite::Size boxSize;
};
inline constexpr std::array<WeakPlace, 3> kWeakPlaces{{
    {{-10, 40}, {0, 20}, {40, 80}},
    {{-125, 25}, {-95, 0}, {40, 60}},
    {{-100, -55}, {-70, -70}, {40, 60}},
}};

}  // namespace enemytables
