// jjc, jjc_pk_begin, jjc_pk_end, jjc_get3DayReward, score_lottery, score_exchange_items.

#include <algorithm>
#include <vector>

#include "Endpoints.h"
#include "Fights.h"
#include "PlayerRules.h"
#include "Verification.h"

namespace skyserver::api {

namespace {

constexpr int kRankingOk = 100;
constexpr int kMatchOk = 109;
constexpr int kNoOpponent = 110;
constexpr int kMatchNoStamina = 111;
constexpr int kMatchBadChoice = 112;
constexpr int kSettled = 17;
constexpr int kSettleRefused = 18;
constexpr int kPeriodClaimed = 20;
constexpr int kPeriodNothing = 19;
constexpr int kLotteryOk = 35;
constexpr int kLotteryShort = 36;
constexpr int kExchangeOk = 40;
constexpr int kExchangeShort = 39;
constexpr int kExchangeOwned = 43;
constexpr int kExchangeRefused = 41;

// Upper end of the range asked for each run value in jjcEnd; they are held as int64_t, so adding
// two of them cannot overflow.
constexpr int64_t kRunValueMax = INT32_MAX;

// The part of a player that others get to see, shared by the ranking and the match reply; jjc adds
// the rank to it itself.
Json::Value rivalView(const Player& p) {
    Json::Value v(Json::objectValue);
    v["uid"] = jsonInt(p.uid);
    v["id"] = p.name;
    v["jjc_max_record"] = jsonInt(p.jjcMaxRecord);
    v["cur_role"] = jsonInt(p.curRole);
    v["cur_role_level"] = jsonInt(p.roleLevel());
    v["cur_pet"] = jsonInt(p.curPet);
    v["cur_airship"] = jsonInt(p.curAirship);
    return v;
}

// jjcEnd returns this only before its first credit, so a refused settlement costs the player
// nothing and leaves the fight unsettled.
Json::Value refusedSettlement(Session& s) {
    Json::Value r = replyWith(s, kSettleRefused);
    r["taskFinishID"] = 0;
    return r;
}

}  // namespace

Json::Value jjc(Session& s, const QueryString&) {
    Json::Value r = replyWith(s, kRankingOk);
    r["userInfo"]["utoken"] = s.token;
    Json::Value list(Json::arrayValue);
    int rank = 1;
    for (const Player& p : s.players.ranking(rules::kRankingSize)) {
        // The caller's own entry shows this request's values, not the row read before them.
        Json::Value e = rivalView(p.uid == s.player.uid ? s.player : p);
        // Ranks are list positions counted from 1, so players with equal records still get
        // different ranks.
        e["rank"] = rank++;
        list.append(e);
    }
    r["worldRankMap"] = list;
    return r;
}

// Opens a fight in steps that can each refuse: the choice, the stamina, then the search for an
// opponent. Stamina is spent only once an opponent is found, so kNoOpponent costs none.
Json::Value jjcBegin(Session& s, const QueryString& q) {
    Player& p = s.player;
    // Stamina due by now has to be added before the test below, or a player whose stamina has
    // since refilled would be turned away.
    PlayerRules::regenStamina(p, s.now);
    if (!applyChoice(p, q))
        return replyWith(s, kMatchBadChoice);
    if (p.tili < 1)
        return replyWith(s, kMatchNoStamina);
    const auto candidates =
        s.players.nearestOpponents(p.uid, p.jjcMaxRecord, rules::kMatchCandidates);
    if (candidates.empty())
        return replyWith(s, kNoOpponent);
    const Player& rival = candidates[s.random.below(candidates.size())];
    PlayerRules::spendStamina(p, s.now);
    // The rival's record is stored with the fight, so jjcEnd compares against the value at match
    // time even if the rival improves during the run.
    const int64_t fightId =
        Fights::open(s.db, p.uid, FightKind::Arena, rival.uid, rival.jjcMaxRecord, p.curRole,
                     p.curPet, p.curAirship, s.now);
    Json::Value r = replyWith(s, kMatchOk);
    r["userInfo"]["fightID"] = jsonInt(fightId);
    r["pickUpUserInfo"] = rivalView(rival);
    return r;
}

// Settles a fight opened by jjcBegin: it matches the request to the stored fight, checks the stake
// and the run, then moves currencies, counters and record, and stores the reply. Every refusal
// comes before the first change to the player.
Json::Value jjcEnd(Session& s, const QueryString& q) {
    const int64_t kind = q.integer("entryTypeID", INT32_MIN, INT32_MAX);
    const int64_t fightId = q.integer("fightID", INT32_MIN, INT32_MAX);
    const int64_t runGold = q.integer("gold", 0, kRunValueMax);
    const int64_t weaponBoosts = q.integer("item0_count", 0, kRunValueMax);
    const int64_t heals = q.integer("item1_count", 0, kRunValueMax);
    const int64_t relives = q.integer("item2_count", 0, kRunValueMax);
    const int64_t distance = q.integer("maxRange", 0, kRunValueMax);
    const int64_t rivalUid = q.integer("pk_player_uid", INT32_MIN, INT32_MAX);
    const int64_t record = q.integer("record", 0, kRunValueMax);

    auto fight = Fights::find(s.db, fightId);
    // The null test must come first, as the others read the fight. The entry kind counts from 1
    // and is used below as index kind - 1, so 0 and anything above the table's size are refused
    // here.
    if (!fight || fight->uid != s.player.uid || fight->kind != FightKind::Arena ||
        fight->opponentUid != rivalUid || fight->state == FightState::Abandoned || kind < 1 ||
        kind > static_cast<int64_t>(rules::kArenaEntries.size())) {
        return refusedSettlement(s);
    }
    // A repeated request gets the stored reply and changes nothing, so a client that lost the
    // answer can ask again without being paid or charged twice.
    if (fight->state == FightState::Settled)
        return readJson(fight->reply);

    Player& p = s.player;
    const auto& entry = rules::kArenaEntries[static_cast<size_t>(kind - 1)];
    // The entry is paid in full, from the balance the player chose it with (the game's own
    // test: balance >= cost); the run's coins and gem costs come after.
    if (balanceOf(p, entry.costCurrency) < entry.cost)
        return refusedSettlement(s);
    if (!plausibleRun(s, *fight, {runGold, record, distance}, "jjc_pk_end"))
        return refusedSettlement(s);
    const Claim claim{record, runGold, distance};
    // The verdict may be empty, meaning the run is not judged yet; only a verdict that is present
    // and failed refuses the settlement.
    const auto verdict = verification::gate(s, *fight, claim);
    if (verdict && !verdict->passed())
        return verification::refusal(s);
    creditCurrency(s, entry.costCurrency, -entry.cost);
    // The stake is already gone here. With a cost of 100 and a reward of 180 in one currency, a
    // win nets 80, a draw returns the 100 and a loss keeps it. Only a strictly higher record wins.
    if (record > fight->opponentRecord) {
        creditCurrency(s, entry.rewardCurrency, entry.reward);
        PlayerRules::addArenaScore(p, entry.rewardScore, s.now);
        credit(p.pkWin, 1);
    } else if (record == fight->opponentRecord) {
        creditCurrency(s, entry.costCurrency, entry.cost);
        credit(p.pkDraw, 1);
    } else {
        credit(p.pkLost, 1);
    }
    credit(p.gems, -(rules::kGemsPerWeaponBoost * weaponBoosts + rules::kGemsPerHeal * heals +
                     rules::kGemsPerRelive * relives));
    // With verified-only rankings an unchecked record waits for its verdict.
    if (verification::countsForRanking(s, verdict) &&
        (record > p.jjcMaxRecord || p.jjcTotal == 0)) {
        // A first run gets in through jjcTotal == 0 even with record 0, so that jjcMaxAt is set;
        // max keeps a stored record from dropping. This must stay ahead of the jjcTotal increment
        // below.
        p.jjcMaxRecord = std::max(p.jjcMaxRecord, record);
        p.jjcMaxAt = s.now;
    }
    credit(p.jjcTotal, 1);
    // The client sets its gold to this balance and then adds the run's coins and any task
    // prize itself, so the reply shows the balance from before those two.
    const int64_t goldBeforeRun = p.gold;
    // For example, 1000 gold with a stake of 100, a reward of 180 and 50 run coins: the reply says
    // 1080, while the stored balance becomes 1130 before any task prize.
    credit(p.gold, runGold);
    const int64_t task = PlayerRules::advanceTask(p, {runGold, record, true});

    Json::Value r = replyWith(s, kSettled);
    r["userInfo"]["ugold"] = jsonInt(goldBeforeRun);
    r["taskFinishID"] = jsonInt(task);
    // The reply must be complete by now, since this stored text is what a repeated request
    // receives.
    Fights::settle(s.db, fight->id, writeJson(r), s.now, runGold, record, distance);
    verification::settled(s, *fight, verdict);
    return r;
}

Json::Value jjcThreeDayReward(Session& s, const QueryString&) {
    Player& p = s.player;
    PlayerRules::rollPeriod(p, s.now);
    if (p.unclaimedScore <= 0)
        return replyWith(s, kPeriodNothing);
    // The first tier reached wins, so the table has to list higher minScore values first: with
    // tiers at 100 and 50, a score of 120 must meet the 100 one first.
    const auto it =
        std::find_if(rules::kPeriodRewards.begin(), rules::kPeriodRewards.end(),
                     [&](const rules::PeriodReward& r) { return p.unclaimedScore >= r.minScore; });
    if (it != rules::kPeriodRewards.end()) {
        credit(p.score, it->score);
        credit(p.points, it->points);
        credit(p.gems, it->gems);
    }
    // Clearing the score makes a second claim answer kPeriodNothing.
    p.unclaimedScore = 0;
    return replyWith(s, kPeriodClaimed);
}

// Draws one prize by weight. Leaving out owned prizes shrinks the total, which raises the odds of
// the rest. The table needs at least one prize that is neither actor nor pet, or the pool could
// end up empty.
Json::Value scoreLottery(Session& s, const QueryString&) {
    Player& p = s.player;
    if (p.score < rules::kLotteryCost) {
        Json::Value r = replyWith(s, kLotteryShort);
        r["item_id"] = 0;
        r["gold"] = 0;
        r["charge"] = 0;
        return r;
    }
    // Actors and pets the player already owns are left out of the draw.
    std::vector<const rules::LotteryPrize*> pool;
    int total = 0;
    for (const auto& prize : rules::kLotteryPrizes) {
        const bool owned =
            (prize.kind == rules::PrizeKind::Actor || prize.kind == rules::PrizeKind::Pet) &&
            p.prop(prize.prop) > 0;
        if (owned)
            continue;
        pool.push_back(&prize);
        total += prize.weight;
    }
    auto pick = static_cast<int>(s.random.below(static_cast<uint64_t>(total)));
    const rules::LotteryPrize* won = pool.back();
    // Each prize covers a stretch as long as its weight. With weights 50, 30 and 20, a pick of 60
    // passes the first, becomes 10, and falls within the second's 30.
    for (const auto* prize : pool) {
        if (pick < prize->weight) {
            won = prize;
            break;
        }
        pick -= prize->weight;
    }
    credit(p.score, -rules::kLotteryCost);
    switch (won->kind) {
        case rules::PrizeKind::Actor:
        case rules::PrizeKind::Pet:
            p.prop(won->prop) = std::max<int64_t>(1, p.prop(won->prop));
            break;
        case rules::PrizeKind::Item:
            credit(p.prop(won->prop), won->amount);
            break;
        case rules::PrizeKind::Gold:
            credit(p.gold, won->amount);
            break;
        case rules::PrizeKind::Points:
            credit(p.points, won->amount);
            break;
    }
    Json::Value r = replyWith(s, kLotteryOk);
    r["item_id"] = won->id;
    r["gold"] = jsonInt(won->kind == rules::PrizeKind::Gold ? won->amount : 0);
    r["charge"] = jsonInt(won->kind == rules::PrizeKind::Points ? won->amount : 0);
    return r;
}

// Positions count from 1 in kExchange, and only those in this week's offers are accepted; that
// test also guards the index taken below.
Json::Value scoreExchange(Session& s, const QueryString& q) {
    const int64_t position = q.integer("item_id", INT32_MIN, INT32_MAX);
    Player& p = s.player;
    const auto offers = PlayerRules::weeklyOffers(s.now);
    if (std::find(offers.begin(), offers.end(), position) == offers.end()) {
        return replyWith(s, kExchangeRefused);
    }
    const auto& offer = rules::kExchange[static_cast<size_t>(position - 1)];
    // Ownership is tested before the price, so an owned item answers kExchangeOwned even when the
    // score is too low.
    if (offer.owned && p.prop(offer.prop) > 0)
        return replyWith(s, kExchangeOwned);
    if (p.score < offer.price)
        return replyWith(s, kExchangeShort);
    credit(p.score, -offer.price);
    if (offer.owned) {
        p.prop(offer.prop) = 1;
    } else {
        credit(p.prop(offer.prop), 1);
    }
    return replyWith(s, kExchangeOk);
}

}  // namespace skyserver::api
