// get_tili_info, game_start, use_items, boss_over_charge_generate, boss_over, game_over,
// task_running.

#include <algorithm>

#include "Endpoints.h"
#include "Fights.h"
#include "Log.h"
#include "PlayerRules.h"
#include "Verification.h"

namespace skyserver::api {

namespace {

// These codes go to replyWith as the result of a call. A refusal is an ordinary reply with its own
// code, unlike a BadRequest, which ends the call with an exception.
constexpr int kTiliOk = 32;
constexpr int kStartOk = 30;
constexpr int kNoStamina = 31;
constexpr int kBadChoice = 33;
constexpr int kUseOk = 77;
constexpr int kUseRefused = 78;
constexpr int kChargeDrawn = 83;
constexpr int kBossPaid = 84;
constexpr int kBossNothing = 85;
constexpr int kOverOk = 26;
constexpr int kOverRefused = 27;
constexpr int kTaskOk = 69;

// A run offers gem relives at most twice; a weapon boost cools down for 10 s.
constexpr int64_t kMaxGemRelives = 2;
constexpr int64_t kWeaponBoostCooldown = 10;

// Client-reported run values: never negative, at most what an int32 holds.
constexpr int64_t kRunValueMax = INT32_MAX;

// Weighted draw: a number below the sum of the weights is walked down the table. With weights 5
// and 3, a pick of 6 fails 6 < 5, becomes 1, and 1 < 3 selects the second entry. With positive
// weights the loop always returns; the 0 at the end is left for a total of 0.
int64_t drawBossCharge(Random& random) {
    int total = 0;
    for (const auto& c : rules::kBossCharges)
        total += c.weight;
    auto pick = static_cast<int>(random.below(static_cast<uint64_t>(total)));
    for (const auto& c : rules::kBossCharges) {
        if (pick < c.weight)
            return c.charge;
        pick -= c.weight;
    }
    return 0;
}

}  // namespace

Json::Value getTiliInfo(Session& s, const QueryString&) {
    return replyWith(s, kTiliOk);
}

Json::Value gameStart(Session& s, const QueryString& q) {
    Player& p = s.player;
    // Stamina regained since the last change has to be added before the check below, or a player
    // who has recovered enough would be turned away.
    PlayerRules::regenStamina(p, s.now);
    int ret = kStartOk;
    int64_t fightId = 0;
    // The choice is checked before stamina is touched, so a bad one costs nothing and opens no
    // fight.
    if (!applyChoice(p, q)) {
        ret = kBadChoice;
    } else if (p.tili < 1) {
        ret = kNoStamina;
    } else {
        PlayerRules::spendStamina(p, s.now);
        fightId = Fights::open(s.db, p.uid, FightKind::Normal, 0, 0, p.curRole, p.curPet,
                               p.curAirship, s.now);
    }
    Json::Value r = replyWith(s, ret);
    // Stays 0 when no fight was opened. game_over has to send this id back to settle the run.
    r["userInfo"]["fightID"] = jsonInt(fightId);
    r["tili"] = r["userInfo"]["tili"];
    r["remain"] = r["userInfo"]["remain"];
    return r;
}

Json::Value useItems(Session& s, const QueryString& q) {
    // A number outside the int32 range throws BadRequest; one inside it that is not 10 to 12 gets
    // the ordinary refusal.
    const int64_t id = q.integer("item_id", INT32_MIN, INT32_MAX);
    int ret = kUseRefused;
    if (id >= 10 && id <= 12 && Fights::openOf(s.db, s.player.uid)) {
        // A reference into the player, so the decrement below changes s.player itself. A count of
        // 0 is refused and never goes negative.
        int64_t& count = s.player.prop(static_cast<int>(id) + 2);  // 10 -> prop12 ... 12 -> prop14
        if (count >= 1) {
            count -= 1;
            ret = kUseOk;
        }
    }
    Json::Value r = replyWith(s, ret);
    r["useItemsID"] = jsonInt(id);
    r["userInfo"]["useItemsID"] = jsonInt(id);
    return r;
}

Json::Value bossChargeGenerate(Session& s, const QueryString&) {
    // Remains 0 when no fight is open or its draws are used up; the reply carries the same code
    // either way, so get_charge alone tells the client.
    int64_t charge = 0;
    auto fight = Fights::openOf(s.db, s.player.uid);
    // Only for a boss body the run can have met by now: one per boss, two for the machine
    // boss (its split half asks again). A later body's draw replaces the earlier one.
    if (fight && fight->bossDraws < rules::runBudget(s.now - fight->startedAt).bossDraws) {
        charge = drawBossCharge(s.random);
        // The charge is kept with the fight because boss_over pays from there and takes no amount
        // from the request.
        Fights::drawBossCharge(s.db, fight->id, charge);
    }
    Json::Value r = replyWith(s, kChargeDrawn);
    r["get_charge"] = jsonInt(charge);
    return r;
}

Json::Value bossOver(Session& s, const QueryString&) {
    auto fight = Fights::openOf(s.db, s.player.uid);
    // Without an open fight holding a positive charge there is nothing to pay, and neither the
    // player nor the fight is changed.
    if (!fight || fight->bossCharge <= 0)
        return replyWith(s, kBossNothing);
    credit(s.player.points, fight->bossCharge);
    Fights::payBossCharge(s.db, fight->id);
    return replyWith(s, kBossPaid);
}

// Holds the reported figures against the most a run of this length can reach, with the limits
// themselves still allowed. One figure above its limit refuses the whole report, which is counted
// under the endpoint's name and logged with all three limits.
bool plausibleRun(Session& s, const Fight& fight, const RunReport& run, std::string_view endpoint) {
    const int64_t seconds = s.now - fight.startedAt;
    const rules::RunBudget most = rules::runBudget(seconds);
    if (run.distance <= most.distance && run.record <= most.score && run.gold <= most.gold)
        return true;
    if (s.metrics)
        s.metrics->settlementRefused(endpoint);
    Log::info(std::string(endpoint) + ": refused results of uid " + std::to_string(s.player.uid) +
              " after " + std::to_string(seconds) + " s: distance " + std::to_string(run.distance) +
              ", score " + std::to_string(run.record) + ", gold " + std::to_string(run.gold) +
              " (at most " + std::to_string(most.distance) + ", " + std::to_string(most.score) +
              ", " + std::to_string(most.gold) + ")");
    return false;
}

Json::Value gameOver(Session& s, const QueryString& q) {
    // All values are read before anything changes, so a missing or malformed one throws BadRequest
    // with the player and the fight untouched.
    const int64_t fightId = q.integer("fightID", INT32_MIN, INT32_MAX);
    const int64_t gold = q.integer("gold", 0, kRunValueMax);
    const int64_t weaponBoosts = q.integer("item0_count", 0, kRunValueMax);
    const int64_t heals = q.integer("item1_count", 0, kRunValueMax);
    const int64_t relives = q.integer("item2_count", 0, kRunValueMax);
    const int64_t distance = q.integer("maxRange", 0, kRunValueMax);
    const int64_t record = q.integer("record", 0, kRunValueMax);

    auto fight = Fights::find(s.db, fightId);
    const auto refused = [&] {
        Json::Value r = replyWith(s, kOverRefused);
        r["taskFinishID"] = 0;
        return r;
    };
    // An unknown fight, another player's and one of a different kind get the same refusal, so the
    // reply does not tell them apart.
    if (!fight || fight->uid != s.player.uid || fight->kind != FightKind::Normal ||
        fight->state == FightState::Abandoned) {
        return refused();
    }
    // A resend after a lost reply: the run was credited once, answer as the first time.
    if (fight->state == FightState::Settled)
        return readJson(fight->reply);
    if (!plausibleRun(s, *fight, {gold, record, distance}, "game_over"))
        return refused();
    const Claim claim{record, gold, distance};
    const auto verdict = verification::gate(s, *fight, claim);
    // No verdict lets the settlement go on; a verdict that is present must have passed. This comes
    // before the credits below, so a refused result earns nothing.
    if (verdict && !verdict->passed())
        return verification::refusal(s);

    // Item counts only cost the player gems; counts the run cannot have used are noted.
    const int64_t seconds = std::max<int64_t>(0, s.now - fight->startedAt);
    // Integer division plus one for the boost available at the start: 45 s allow 45 / 10 + 1 = 5
    // boosts, and a sixth is logged. The run is settled all the same.
    if (relives > kMaxGemRelives || weaponBoosts > seconds / kWeaponBoostCooldown + 1) {
        Log::info("game_over: implausible item counts from uid " + std::to_string(s.player.uid));
    }
    Player& p = s.player;
    credit(p.gold, gold);
    // The cost of the items goes in as a negative credit, the price of each kind times its count.
    credit(p.gems, -(rules::kGemsPerWeaponBoost * weaponBoosts + rules::kGemsPerHeal * heals +
                     rules::kGemsPerRelive * relives));
    // Both bests only ever rise, and independently: a run can set a new distance without a new
    // record.
    p.normalMaxRecord = std::max(p.normalMaxRecord, record);
    p.maxRange = std::max(p.maxRange, distance);
    const int64_t task = PlayerRules::advanceTask(p, {gold, record, false});

    Json::Value r = replyWith(s, kOverOk);
    r["taskFinishID"] = jsonInt(task);
    // Stores the finished reply, task id included, as the text a resend is answered with, so
    // fields added to r after this point would be missing there. The claimed figures are stored
    // with it.
    Fights::settle(s.db, fight->id, writeJson(r), s.now, gold, record, distance);
    verification::settled(s, *fight, verdict);
    return r;
}

Json::Value taskRunning(Session& s, const QueryString&) {
    Json::Value r = replyWith(s, kTaskOk);
    Json::Value& u = r["userInfo"];
    // Reports the player's task counters as they stand and advances nothing; the progress itself
    // is made when a run is settled.
    u["running_task_id"] = jsonInt(s.player.taskId);
    u["gold_count"] = jsonInt(s.player.taskGold);
    u["jjc_pk_count"] = jsonInt(s.player.taskJjc);
    u["record_count"] = jsonInt(s.player.taskRecord);
    u["game_count"] = jsonInt(s.player.taskGames);
    return r;
}

}  // namespace skyserver::api
