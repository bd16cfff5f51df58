#pragma once
// Every number the server's game rules use, in one place. The client shows or applies many of
// these itself, so a change here must match what the game displays.

#include <array>
#include <cstdint>

namespace skyserver::rules {

// Balances stay far below INT32_MAX so the client's own additions on top cannot overflow.
inline constexpr int64_t kBalanceCap = 1'000'000'000;

// ---- Stamina ---------------------------------------------------------------------------------
inline constexpr int64_t kStaminaMax = 5;       // regeneration stops here
inline constexpr int64_t kStaminaPeriod = 600;  // seconds per regenerated point
inline constexpr int64_t kStaminaNewAccount = 5;

// ---- New account -----------------------------------------------------------------------------
inline constexpr int64_t kNewGold = 0;
inline constexpr int64_t kNewGems = 0;

// ---- Props: levels prop0..prop11 (0 = not owned), counts prop12..prop16 ----------------------
inline constexpr int kPropCount = 17;
inline constexpr int kFirstCountProp = 12;

/// Prop index of a save slot (0-3 actors, 10-13 pets, 20-23 airships, 30-34 items), -1 if none.
constexpr int propOfSlot(int slot) {
    if (slot >= 0 && slot <= 3)
        return slot;
    if (slot >= 10 && slot <= 13)
        return slot - 6;
    if (slot >= 20 && slot <= 23)
        return slot - 12;
    if (slot >= 30 && slot <= 34)
        return slot - 18;
    return -1;
}
constexpr int propOfRole(int role) {
    return role - 1;
}  // role 1-4
constexpr int propOfPet(int pet) {
    return pet + 3;
}  // pet 1-4
constexpr int propOfAirship(int airship) {
    return airship + 7;
}  // airship 1-3
inline constexpr int kRoleMax = 4;
inline constexpr int kPetMax = 4;
inline constexpr int kAirshipMax = 3;

// ---- Shop (buy_items) ------------------------------------------------------------------------
enum class Currency { Gold, Gems, Points, Score };
enum class Effect { Own, AddCount, None, AddStamina, AddGold };

struct ShopEntry {
    int code;
    Currency currency;
    int64_t price;
    Effect effect;
    int prop;        // Own / AddCount
    int64_t amount;  // AddStamina / AddGold
};

inline constexpr std::array<ShopEntry, 17> kShop{{
    {1, Currency::Gold, 66666, Effect::Own, 1, 0},
    {2, Currency::Gems, 320, Effect::Own, 2, 0},
    {3, Currency::Gems, 680, Effect::Own, 3, 0},
    {4, Currency::Gold, 80000, Effect::Own, 5, 0},
    {5, Currency::Gems, 320, Effect::Own, 6, 0},
    {6, Currency::Gems, 460, Effect::Own, 7, 0},
    {7, Currency::Gold, 80000, Effect::Own, 9, 0},
    {8, Currency::Gems, 680, Effect::Own, 10, 0},
    {10, Currency::Gold, 400, Effect::AddCount, 12, 0},
    {12, Currency::Gold, 500, Effect::AddCount, 14, 0},
    {15, Currency::Gold, 300, Effect::None, -1, 0},
    {16, Currency::Gems, 22, Effect::AddStamina, -1, 10},
    {17, Currency::Gems, 42, Effect::AddStamina, -1, 20},
    {18, Currency::Gems, 88, Effect::AddStamina, -1, 50},
    {19, Currency::Gems, 28, Effect::AddGold, -1, 2500},
    {20, Currency::Gems, 98, Effect::AddGold, -1, 10000},
    {21, Currency::Gems, 488, Effect::AddGold, -1, 50000},
}};

// ---- Character upgrades (role_upgrade) -------------------------------------------------------
inline constexpr std::array<int, 4> kRoleMaxLevel{30, 45, 60, 70};
inline constexpr std::array<int64_t, 10> kUpgradeGoldFirstTen{100, 300, 488,  588,  688,
                                                              800, 900, 1000, 1500, 2000};
inline constexpr int64_t kUpgradeGoldLater = 2500;  // levels 11-30
inline constexpr int kUpgradeGoldLastLevel = 30;
inline constexpr int64_t kUpgradeGems = 20;  // above level 30

// ---- In-run costs settled by game_over / jjc_pk_end (gems) -----------------------------------
inline constexpr int64_t kGemsPerWeaponBoost = 5;
inline constexpr int64_t kGemsPerHeal = 20;
inline constexpr int64_t kGemsPerRelive = 20;

// ---- What one run can produce, per second of the server's clock ------------------------------
// Upper bounds for the best possible honest run, worked out from the game's own tables (the
// server's README shows the working). Results beyond them are refused.
// Distance: 2 per 0.02 s step, five times that while sprinting (500/s), plus the 10 a boss skips.
inline constexpr int64_t kMaxDistancePerSecond = 600;
// Score: 100 per kill and 100 per silver coin (at most one coin per kill); sprint waves bring
// at most 20 monsters per 400 of distance, so 25 kills/s; the best pet adds 50 %, the best lucky
// coin 20 %: 25 x 200 x 1.5 x 1.2.
inline constexpr int64_t kMaxScorePerSecond = 9000;
// Gold: one coin per kill (25/s) and a boss's heart of 32 coins at most every 5 s, with the best
// pet's 50 % and the lucky coin that doubles coins: (25 + 32 / 5) x 1.5 x 2, rounded up.
inline constexpr int64_t kMaxGoldPerSecond = 100;
// The clock counts whole seconds, so a run may be up to one second longer than it reads.
inline constexpr int64_t kRunClockSlack = 1;
// A boss every 3000 of distance; the first-run guide brings one more at 1700. Each boss may
// have two bodies (the machine boss's split half asks for its own draw).
inline constexpr int64_t kBossSpacing = 3000;
inline constexpr int64_t kGuideBossDistance = 1700;
inline constexpr int64_t kBodiesPerBoss = 2;

struct RunBudget {
    int64_t distance;
    int64_t score;
    int64_t gold;
    int64_t bossDraws;
};
/// The most a run open for `seconds` of the server's clock can have produced.
constexpr RunBudget runBudget(int64_t seconds) {
    const int64_t t = (seconds < 0 ? 0 : seconds) + kRunClockSlack;
    const int64_t distance = kMaxDistancePerSecond * t;
    const int64_t bosses = distance / kBossSpacing + (distance >= kGuideBossDistance ? 1 : 0);
    return {distance, kMaxScorePerSecond * t, kMaxGoldPerSecond * t, kBodiesPerBoss * bosses};
}

// ---- Boss phone-credit draw: weight per charge -----------------------------------------------
struct BossCharge {
    int64_t charge;
    int weight;
};
inline constexpr std::array<BossCharge, 4> kBossCharges{{{0, 70}, {1, 20}, {2, 8}, {5, 2}}};

// ---- Recharge tiers (price in yuan, bonus gems); a payment credits rmb * 10 + bonus ----------
struct RechargeTier {
    int rmb;
    int giveDiamond;
};
inline constexpr std::array<RechargeTier, 6> kRechargeTiers{
    {{2, 0}, {10, 10}, {30, 40}, {50, 80}, {100, 200}, {200, 500}}};
inline constexpr int64_t kGemsPerYuan = 10;

// ---- Seven-day login reward ------------------------------------------------------------------
struct DayReward {
    int64_t gold;
    int64_t gems;
    int64_t score;
    int64_t deathSprint;  // prop14
};
inline constexpr std::array<DayReward, 7> kLoginCalendar{{
    {500, 0, 0, 0},
    {1000, 0, 0, 0},
    {0, 0, 0, 1},
    {1450, 0, 0, 0},
    {2000, 0, 0, 0},
    {0, 40, 0, 0},
    {0, 0, 100, 0},
}};
inline constexpr int64_t kDaySeconds = 86400;

// ---- Tasks: cycle 1 -> 2 -> 3 -> 4 -> 1 --------------------------------------------------------
struct TaskRule {
    int id;
    int64_t target;  // 1: gold collected, 2: arena matches, 3: best run score, 4: normal runs
};
inline constexpr std::array<TaskRule, 4> kTasks{{{1, 1000}, {2, 15}, {3, 4000}, {4, 10}}};
inline constexpr int64_t kTaskPrizeGold = 500;

// ---- Arena -----------------------------------------------------------------------------------
struct ArenaEntry {
    int kind;
    Currency costCurrency;
    int64_t cost;
    Currency rewardCurrency;
    int64_t reward;
    int64_t rewardScore;
};
inline constexpr std::array<ArenaEntry, 6> kArenaEntries{{
    {1, Currency::Gold, 500, Currency::Gold, 1500, 5},
    {2, Currency::Gold, 2000, Currency::Gold, 6000, 30},
    {3, Currency::Points, 10, Currency::Points, 10, 20},
    {4, Currency::Points, 40, Currency::Points, 40, 30},
    {5, Currency::Gems, 20, Currency::Gems, 20, 100},
    {6, Currency::Gems, 200, Currency::Gems, 200, 888},
}};
inline constexpr int kRankingSize = 50;
inline constexpr int kMatchCandidates = 5;  // the nearest few, one drawn at random

// ---- Three-day reward: periods aligned to the epoch; reward by the period's arena score --------
inline constexpr int64_t kPeriodSeconds = 259200;
struct PeriodReward {
    int64_t minScore;
    int64_t score;
    int64_t points;
    int64_t gems;
};
inline constexpr std::array<PeriodReward, 4> kPeriodRewards{{
    {2000, 300, 60, 100},
    {500, 100, 30, 50},
    {100, 30, 10, 20},
    {1, 10, 5, 10},
}};

// ---- Score lottery ---------------------------------------------------------------------------
inline constexpr int64_t kLotteryCost = 688;
enum class PrizeKind { Actor, Pet, Item, Gold, Points };
struct LotteryPrize {
    int id;
    PrizeKind kind;
    int prop;
    int64_t amount;
    int weight;
};
// Prize 11 is never drawn: the client credits it as prize 10.
inline constexpr std::array<LotteryPrize, 12> kLotteryPrizes{{
    {1, PrizeKind::Actor, 1, 0, 2},
    {2, PrizeKind::Actor, 2, 0, 1},
    {3, PrizeKind::Actor, 3, 0, 1},
    {4, PrizeKind::Pet, 5, 0, 2},
    {5, PrizeKind::Pet, 6, 0, 1},
    {6, PrizeKind::Pet, 7, 0, 1},
    {7, PrizeKind::Item, 12, 1, 12},
    {8, PrizeKind::Item, 13, 1, 12},
    {9, PrizeKind::Item, 14, 1, 12},
    {10, PrizeKind::Item, 15, 1, 12},
    {12, PrizeKind::Gold, -1, 2000, 24},
    {13, PrizeKind::Points, -1, 10, 20},
}};

// ---- Weekly score exchange -------------------------------------------------------------------
struct ExchangeOffer {
    int position;
    int prop;
    int64_t price;
    bool owned;  // actor/pet/airship (level) rather than an item count
};
inline constexpr std::array<ExchangeOffer, 10> kExchange{{
    {1, 1, 10000, true},
    {2, 2, 29999, true},
    {3, 3, 29999, true},
    {4, 9, 10000, true},
    {5, 10, 29999, true},
    {6, 5, 7000, true},
    {7, 6, 10000, true},
    {8, 7, 29000, true},
    {9, 13, 50, false},
    {10, 15, 30, false},
}};
// Airships (4, 5) are never offered: the client can neither show nor credit them.
inline constexpr std::array<int, 8> kOfferablePositions{1, 2, 3, 6, 7, 8, 9, 10};
inline constexpr int kOffersPerWeek = 3;
inline constexpr int64_t kWeekSeconds = 7 * kDaySeconds;
inline constexpr int64_t kWeekStartShift = 3 * kDaySeconds;  // weeks begin on Monday, UTC

// ---- Phone credit ----------------------------------------------------------------------------
inline constexpr int64_t kPhoneCreditCost = 100;
inline constexpr int kPhoneDigits = 11;

// ---- Lists -----------------------------------------------------------------------------------
inline constexpr int kMailListMax = 50;
inline constexpr int kNoticeListMax = 10;

// ---- Limits of texts the client stores in fixed buffers (bytes) ------------------------------
inline constexpr int kNameMaxBytes = 12;
inline constexpr int kNoticeTitleMax = 59;
inline constexpr int kNoticeContentMax = 499;
inline constexpr int kNoticeDateMax = 31;
inline constexpr int kMailTitleMax = 31;
inline constexpr int kMailContentMax = 249;

// ---- Bot opponents seeded into a new database ------------------------------------------------
// Their records spread over the scores a run really makes, from an early death to a long
// flight, so a new player meets beatable opponents and a good one still finds someone ahead.
struct Bot {
    const char* name;
    int role;
    int pet;
    int airship;
    int roleLevel;
    int64_t record;
    int64_t wins;
    int64_t losses;
};
inline constexpr std::array<Bot, 20> kBots{{
    {"Pebble", 1, 1, 1, 1, 300, 1, 6},      {"Drizzle", 2, 2, 1, 2, 600, 2, 6},
    {"Falcon", 1, 1, 1, 3, 1000, 3, 5},     {"Nimbus", 2, 1, 2, 6, 1500, 4, 5},
    {"Gale", 1, 2, 1, 9, 2200, 5, 5},       {"Cirrus", 3, 2, 2, 12, 3000, 6, 5},
    {"Zephyr", 2, 3, 1, 15, 3900, 7, 5},    {"Sparrow", 4, 1, 3, 18, 4800, 8, 4},
    {"Tempest", 3, 4, 2, 22, 6000, 9, 4},   {"Aurora", 4, 3, 3, 26, 7500, 11, 4},
    {"Kestrel", 1, 4, 2, 30, 9000, 12, 4},  {"Stratus", 2, 2, 3, 35, 11000, 14, 3},
    {"Comet", 3, 1, 1, 40, 14000, 16, 3},   {"Monsoon", 4, 4, 3, 45, 18000, 18, 3},
    {"Cyclone", 1, 3, 2, 30, 23000, 21, 2}, {"Typhoon", 2, 4, 3, 45, 29000, 24, 2},
    {"Meteor", 3, 3, 1, 50, 36000, 27, 2},  {"Solstice", 4, 2, 2, 58, 45000, 31, 1},
    {"Zenith", 3, 4, 3, 60, 56000, 35, 1},  {"Horizon", 4, 1, 3, 70, 70000, 40, 1},
}};

}  // namespace skyserver::rules
