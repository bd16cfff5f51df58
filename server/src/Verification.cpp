/*
 * Decides whether a fight's claimed result stands, by comparing it with a simulation of its
 * replay. Before settlement, gate may refuse the claim. Afterwards, settled stores the gate's
 * verdict or, without one, marks a fight with a replay as pending and names it in the session for
 * a check after the commit. conclude makes that later check, and either takes a failed settlement
 * back or lets a verified arena result into the record. The steps share their state through the
 * stored verdict, which also keeps a finished fight from being judged again.
 */
#include "Verification.h"

#include <algorithm>
#include <string>

#include "Log.h"
#include "PlayerStore.h"

namespace skyserver::verification {

namespace {

/// The player's value a ledger row names, or null.
int64_t* valueOf(Player& p, const std::string& what) {
    if (what == "gold")
        return &p.gold;
    if (what == "gems")
        return &p.gems;
    if (what == "points")
        return &p.points;
    if (what == "score")
        return &p.score;
    if (what == "stamina")
        return &p.tili;
    // Names must match whole: "prop3" is found, "prop03" is not. A null result makes reverse skip
    // that ledger row.
    for (int i = 0; i < rules::kPropCount; ++i)
        if (what == "prop" + std::to_string(i))
            return &p.prop(i);
    return nullptr;
}

/// The best claim among the player's other settled fights of this kind that still count.
struct Best {
    int64_t record = 0;
    int64_t distance = 0;
    int64_t at = 0;
};
// The record and its time come from one fight, while the distance is the maximum over all that
// count and may come from another. With no other fight, all three stay 0.
Best bestOther(Database& db, const Fight& fight, bool verifiedOnly) {
    auto st = db.prepare(
        "SELECT record, distance, settled_at, verdict FROM fights"
        " WHERE uid = ? AND kind = ? AND state = 1 AND id <> ?");
    st.bind(1, fight.uid).bind(2, static_cast<int64_t>(fight.kind)).bind(3, fight.id);
    Best b;
    while (st.step()) {
        const std::string verdict = st.isNull(3) ? "" : st.text(3);
        // The strict mode accepts only "verified". The other one excludes just the two failures,
        // so pending, unverified and missing verdicts still count.
        const bool counts =
            verifiedOnly ? verdict == "verified" : verdict != "mismatch" && verdict != "desync";
        if (!counts)
            continue;
        // On equal records the earlier settlement wins: 500 at time 20 and 500 at time 10 leave
        // 10.
        if (st.integer(0) > b.record || (st.integer(0) == b.record && st.integer(2) < b.at)) {
            b.record = st.integer(0);
            b.at = st.integer(2);
        }
        b.distance = std::max(b.distance, st.integer(1));
    }
    return b;
}

// The player may have spent the credit already, so taking 50 from 30 leaves 0 and not a debt.
void takeBack(int64_t& value, int64_t amount) {
    value = std::max<int64_t>(0, value - amount);
}

/// Undoes what the settlement of a fight did for the player.
void reverse(Database& db, const Fight& fight, const Claim& claim, int64_t now,
             const VerifyOptions& options) {
    PlayerStore players(db);
    auto loaded = players.load(fight.uid);
    if (!loaded)
        return;
    Player p = *loaded;
    const Player before = p;
    // What the settlement credited, as its own ledger rows say; what it cost stays paid.
    const std::string id = std::to_string(fight.id);
    {
        auto st = db.prepare(
            "SELECT what, delta FROM ledger WHERE uid = ? AND delta > 0 AND (reason = ? OR"
            " reason LIKE ?)");
        st.bind(1, fight.uid).bind(2, "game_over fightID=" + id);
        // The space before the wildcard keeps fight 12 from also matching the rows of fight 120.
        st.bind(3, "jjc_pk_end fightID=" + id + " %");
        while (st.step())
            if (int64_t* v = valueOf(p, st.text(0)))
                takeBack(*v, st.integer(1));
    }
    const Best best = bestOther(db, fight, options.rankVerifiedOnly);
    if (fight.kind == FightKind::Normal) {
        // A record is lowered only if this claim set or equalled it, and min keeps it from rising.
        // With a claim of 900 and a next best of 700 it drops to 700; if another fight also
        // reached 900 it stays.
        if (p.normalMaxRecord == claim.record)
            p.normalMaxRecord = std::min(p.normalMaxRecord, best.record);
        if (p.maxRange == claim.distance)
            p.maxRange = std::min(p.maxRange, best.distance);
    } else {
        // The outcome is worked out again from the two records, so exactly one of the three
        // counters goes down, together with the total.
        if (claim.record > fight.opponentRecord)
            takeBack(p.pkWin, 1);
        else if (claim.record == fight.opponentRecord)
            takeBack(p.pkDraw, 1);
        else
            takeBack(p.pkLost, 1);
        takeBack(p.jjcTotal, 1);
        // Record and time change together. If another fight has the same record, both are left
        // alone.
        if (p.jjcMaxRecord == claim.record && best.record < claim.record) {
            p.jjcMaxRecord = best.record;
            p.jjcMaxAt = best.at;
        }
    }
    players.setReason(now, "verify: reversed fightID=" + id);
    players.save(p, &before);
    Replays::flagPlayer(db, fight.uid);
}

/// With verified-only rankings: the verified arena result reaches the record now.
void rank(Database& db, const Fight& fight, const Claim& claim, int64_t now) {
    PlayerStore players(db);
    auto loaded = players.load(fight.uid);
    // An equal record changes nothing, so the player keeps the earlier time.
    if (!loaded || claim.record <= loaded->jjcMaxRecord)
        return;
    Player p = *loaded;
    const Player before = p;
    p.jjcMaxRecord = claim.record;
    p.jjcMaxAt = now;
    players.setReason(now, "verify: verified fightID=" + std::to_string(fight.id));
    players.save(p, &before);
}

}  // namespace

// No value means that the gate is off and the check is left for later. A failed verdict is stored
// here with the player flagged; the others are only returned, for settled to store.
std::optional<Verdict> gate(Session& s, const Fight& fight, const Claim& claim) {
    if (!s.verify || !s.verify->verifyRuns)
        return std::nullopt;
    const auto stored = Replays::stored(s.db, fight.id);
    if (!stored || !stored->ran)
        return Verdict{"unverified", "no replay of the run was checked in time"};
    Verdict v = Replays::judge(stored->simulation, claim, fight, s.now);
    if (v.failed()) {
        Replays::setVerdict(s.db, fight.id, {v.what, v.detail + " (refused)"});
        Replays::flagPlayer(s.db, fight.uid);
        Log::info("verify: refused the settlement of fight " + std::to_string(fight.id) +
                  " of uid " + std::to_string(fight.uid) + ": " + v.what + ", " + v.detail);
    }
    return v;
}

Json::Value refusal(Session& s) {
    Json::Value r = replyWith(s, kNotVerified);
    r["taskFinishID"] = 0;
    return r;
}

// With verified-only rankings, a result without a gate verdict does not count yet; conclude can
// still bring an arena record in through rank.
bool countsForRanking(const Session& s, const std::optional<Verdict>& gate) {
    return !(s.verify && s.verify->rankVerifiedOnly) || (gate && gate->passed());
}

void settled(Session& s, const Fight& fight, const std::optional<Verdict>& gate) {
    if (gate) {
        Replays::setVerdict(s.db, fight.id, *gate);
        return;
    }
    const auto stored = Replays::stored(s.db, fight.id);
    if (!stored) {
        Replays::setVerdict(s.db, fight.id, {"unverified", "no replay yet"});
    } else if (!s.verify || !s.verify->checking) {
        Replays::setVerdict(s.db, fight.id, {"unverified", "the server checks no results"});
    } else {
        Replays::setVerdict(s.db, fight.id, {"pending", ""});
        // Set only for a pending fight, so nothing is checked after the commit when the replay is
        // absent or checking is off.
        s.verifyFight = fight.id;
    }
}

std::optional<Verdict> conclude(Database& db, int64_t fightId, int64_t now,
                                const VerifyOptions& options) {
    const auto fight = Fights::find(db, fightId);
    const auto current = Replays::verdictOf(db, fightId);
    const auto stored = Replays::stored(db, fightId);
    if (!fight || fight->state != FightState::Settled || !current || !stored || !stored->ran)
        return std::nullopt;
    // A fight whose verdict is already final stops here; otherwise a second call could take the
    // same credits back twice.
    if (current->what != "pending" && current->what != "unverified")
        return std::nullopt;
    const Claim claim{fight->record, fight->gold, fight->distance};
    // The claim is rebuilt from the fight's row and judged at its settlement time, so a late check
    // does not count the delay against the player.
    Verdict v = Replays::judge(stored->simulation, claim, *fight, fight->settledAt);
    if (v.failed()) {
        reverse(db, *fight, claim, now, options);
        v.detail += " (reversed)";
        Log::info("verify: reversed the settlement of fight " + std::to_string(fightId) +
                  " of uid " + std::to_string(fight->uid) + ": " + v.what + ", " + v.detail);
    } else if (v.passed() && fight->kind == FightKind::Arena && options.rankVerifiedOnly) {
        rank(db, *fight, claim, now);
    }
    // Written after the reversal or ranking; bestOther leaves this fight out by its id, so the old
    // verdict does not affect either.
    Replays::setVerdict(db, fightId, v);
    return v;
}

}  // namespace skyserver::verification
