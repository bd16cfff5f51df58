#pragma once
// Every number table of the flight run's own side: the actors' stats, the bullet patterns by
// level ratio, the lucky-coin sprints, the pets' and lucky coins' end-of-run bonuses, the
// backdrop sets and the skills. Kept in one place so that tuning touches one file.
#include <array>

namespace runtables {

/// One actor: its top upgrade level, base health, base attack and seconds between volleys.
struct ActorStats {
    int topLevel;
    int baseHp;
    int baseAtk;
    float shootSpeed;
};
inline constexpr std::array<ActorStats, 4> kActors{{
    {30, 1000, 120, 0.08f},
    {45, 1100, 120, 0.08f},
    {60, 1250, 140, 0.08f},
    {70, 1400, 150, 0.08f},
}};

/// Health gained per upgrade level (counted from level + 1) and attack likewise.
inline constexpr int kHpPerLevel = 20;
inline constexpr int kAtkPerLevel = 2;
inline constexpr float kAtkScale = 0.5f;

/// Bullet pattern: from this level ratio up, the picture numbers of streams 1 to 3 (-1 = none).
struct BulletPattern {
    float fromRatio;
    std::array<int, 3> picture;
};
inline constexpr std::array<BulletPattern, 8> kBulletPatterns{{
    {0.9f, {6, 5, 3}},
    {0.8f, {6, 5, 1}},
    {0.6f, {5, 4, 3}},
    {0.4f, {4, 3, 2}},
    {0.2f, {3, 2, 1}},
    {0.04f, {2, 1, 1}},
    {0.01f, {1, -1, -1}},
    {-1.0f, {0, -1, -1}},
}};
/// Levels added to the ratio while the weapon power-up runs.
inline constexpr int kPowerUpLevelBonus = 15;
/// At or below this ratio (without the power-up) bullets deal three times the attack.
inline constexpr float kTripleDamageRatio = 0.04f;
inline constexpr int kTripleDamageFactor = 3;
inline constexpr float kBulletSpeed = 2000.0f;
inline constexpr float kStreamOffset = 100.0f;

/// The pattern row for a level ratio.
constexpr const BulletPattern& patternFor(float ratio) {
    for (const BulletPattern& p : kBulletPatterns)
        if (ratio >= p.fromRatio)
            return p;
    return kBulletPatterns.back();
}

/// Lucky kinds that start the run with a sprint, and its seconds.
struct LuckySprint {
    int kind;
    float seconds;
};
inline constexpr std::array<LuckySprint, 6> kLuckySprints{{
    {0, 2.0f},
    {1, 3.0f},
    {2, 5.0f},
    {3, 6.7f},
    {4, 10.0f},
    {14, 5.0f},
}};
inline constexpr int kLuckyMoreHp = 12;
inline constexpr int kLuckyDoubleCoins = 10;
inline constexpr int kLuckyDeathSprint = 11;
inline constexpr int kLuckyFreeRelive = 13;
/// The lucky kind meaning "no lucky coin".
inline constexpr int kLuckyNone = 601;

/// End-of-run bonus in percent: by pet on coins and score, by lucky kind on score.
struct PercentBonus {
    int key;
    int percent;
};
inline constexpr std::array<PercentBonus, 3> kPetCoinBonus{{{10, 10}, {12, 30}, {13, 50}}};
inline constexpr std::array<PercentBonus, 3> kPetScoreBonus{{{11, 10}, {12, 30}, {13, 50}}};
inline constexpr std::array<PercentBonus, 5> kLuckyScoreBonus{
    {{5, 5}, {6, 8}, {7, 10}, {8, 15}, {9, 20}}};

/// A backdrop set: far, near and third pictures, and the front decoration's frames.
struct BackdropSet {
    const char* far;
    const char* nearer;
    const char* third;
    std::array<const char*, 4> clouds;  // null-terminated when fewer
    const char* strip;                  // scenery strip frame, or null for clouds
};
inline constexpr std::array<BackdropSet, 4> kBackdrops{{
    {"background/ltyj.jpg",
     "background/ltzj.png",
     "background/qjy4.png",
     {"qdy1.png", "qdy2.png", "qdy3.png", "qjy4.png"},
     nullptr},
    {"background/bwcjyj.jpg",
     "background/bwcjzj.png",
     "background/qjy4.png",
     {"bwcjqjst1.png", "bwcjqjst2.png", "bwcjqjst3.png", nullptr},
     nullptr},
    {"background/slcjyj.jpg",
     "background/slcjzj.png",
     "background/qjy4.png",
     {nullptr, nullptr, nullptr, nullptr},
     "slcjjj.png"},
    {"background/smcjyj.jpg",
     "background/smcjzj.png",
     "background/qjy4.png",
     {nullptr, nullptr, nullptr, nullptr},
     "smcjjj.png"},
}};
inline constexpr const char* kSpecialFar = "background/mhcjyj.jpg";
inline constexpr const char* kSpecialFront = "background/mhcjjj.png";

/// Scroll speeds (points per 0.02 s step): normal and special space.
struct Speeds {
    int far, nearer, mark;
};
inline constexpr Speeds kNormalSpeeds{1, 10, 20};
inline constexpr Speeds kSpecialSpeeds{2, 20, 40};
inline constexpr int kSprintSpeedScale = 5;
inline constexpr int kDistancePerStep = 2;
inline constexpr int kBossSpacing = 3000;

/// Skill button image by actor.
inline constexpr std::array<const char*, 4> kSkillImages{
    {"skill_endwapen.png", "skill_recover.png", "skill_wapenup.png", "skill_light.png"}};
inline constexpr float kSkillCooldown = 60.0f;
inline constexpr int kSkillDamage = 2000;

/// Energy that fills the bar, and the special space's length in seconds.
inline constexpr int kEnergyFull = 100;
inline constexpr float kSpecialSpaceSeconds = 20.0f;

/// Hit-counter milestones that show their own picture.
inline constexpr std::array<int, 3> kCombMilestones{{50, 100, 500}};
inline constexpr int kCombResetMillis = 121;
inline constexpr int kTouchRepeatMillis = 120;

/// Paid boosts: gem prices.
inline constexpr int kWapenUpPrice = 5;
inline constexpr int kAddHpPrice = 20;
inline constexpr int kGemRelivePrice = 20;

}  // namespace runtables
