/*
 * Keeps the rows of the fights table from the start of a run to its settlement. open() inserts a
 * row, the boss functions count draws and payments on it, and settle() closes it with the reply
 * and figures. The reads share one column list and one row reader, which must change together. No
 * function here begins a transaction, so steps that belong together need one from the caller.
 */
#include "Fights.h"

namespace skyserver {

namespace {

// The columns readFight() reads, in its order.
constexpr const char* kSelectFight =
    "SELECT id, uid, kind, state, opponent_uid, opponent_record, started_at, boss_charge,"
    " boss_draws, boss_paid, reply, cur_role, cur_pet, cur_airship, settled_at, gold, record,"
    " distance FROM fights ";

// The statement must stand on a row. Columns go by position, so one inserted in the middle of
// kSelectFight shifts the indexes after it.
Fight readFight(const Statement& st) {
    Fight f;
    f.id = st.integer(0);
    f.uid = st.integer(1);
    f.kind = static_cast<FightKind>(st.integer(2));
    f.state = static_cast<FightState>(st.integer(3));
    f.opponentUid = st.integer(4);
    f.opponentRecord = st.integer(5);
    f.startedAt = st.integer(6);
    f.bossCharge = st.integer(7);
    f.bossDraws = st.integer(8);
    f.bossPaid = st.integer(9);
    f.reply = st.text(10);
    f.role = st.integer(11);
    f.pet = st.integer(12);
    f.airship = st.integer(13);
    f.settledAt = st.integer(14);
    f.gold = st.integer(15);
    f.record = st.integer(16);
    f.distance = st.integer(17);
    return f;
}

/// The first fight the condition (with one bound value) selects.
std::optional<Fight> oneFight(Database& db, const char* condition, int64_t value) {
    // The condition becomes part of the SQL text, so callers pass a literal and leave the variable
    // part to the placeholder.
    auto st = db.prepare(std::string(kSelectFight) + condition);
    st.bind(1, value);
    if (!st.step())
        return std::nullopt;
    return readFight(st);
}

}  // namespace

int64_t Fights::open(Database& db, int64_t uid, FightKind kind, int64_t opponentUid,
                     int64_t opponentRecord, int64_t role, int64_t pet, int64_t airship,
                     int64_t now) {
    {
        // State 2 is FightState::Abandoned. Running this before the insert keeps the new fight out
        // of its reach.
        auto st = db.prepare("UPDATE fights SET state = 2 WHERE uid = ? AND state = 0");
        st.bind(1, uid).run();
    }
    auto st = db.prepare(
        "INSERT INTO fights (uid, kind, opponent_uid, opponent_record, cur_role, cur_pet,"
        " cur_airship, started_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, uid).bind(2, static_cast<int64_t>(kind)).bind(3, opponentUid);
    st.bind(4, opponentRecord).bind(5, role).bind(6, pet).bind(7, airship).bind(8, now).run();
    return db.lastInsertId();
}

std::optional<Fight> Fights::find(Database& db, int64_t id) {
    return oneFight(db, "WHERE id = ?", id);
}

std::optional<Fight> Fights::openOf(Database& db, int64_t uid) {
    // The highest id comes first, so the newest open fight is the one returned.
    return oneFight(db, "WHERE uid = ? AND state = 0 ORDER BY id DESC LIMIT 1", uid);
}

void Fights::settle(Database& db, int64_t id, const std::string& reply, int64_t now, int64_t gold,
                    int64_t record, int64_t distance) {
    // State 1 is FightState::Settled. The update matches on the id alone and does not look at the
    // state, so a caller must check that first.
    auto st = db.prepare(
        "UPDATE fights SET state = 1, reply = ?, settled_at = ?, gold = ?, record = ?,"
        " distance = ? WHERE id = ?");
    st.bind(1, reply).bind(2, now).bind(3, gold).bind(4, record).bind(5, distance);
    st.bind(6, id).run();
}

std::vector<Fight> Fights::recent(Database& db, std::optional<int64_t> uid, int limit, int offset) {
    static const std::string all = std::string(kSelectFight) + "ORDER BY id DESC LIMIT ? OFFSET ?";
    static const std::string one =
        std::string(kSelectFight) + "WHERE uid = ? ORDER BY id DESC LIMIT ? OFFSET ?";
    auto st = db.prepare(uid ? one : all);
    // With a uid, limit and offset sit at placeholders 2 and 3; without one, at 1 and 2.
    int index = 1;
    if (uid)
        st.bind(index++, *uid);
    st.bind(index, limit).bind(index + 1, offset);
    std::vector<Fight> out;
    while (st.step())
        out.push_back(readFight(st));
    return out;
}

void Fights::drawBossCharge(Database& db, int64_t id, int64_t charge) {
    // A new draw replaces a pending one: an unpaid 5 followed by a draw of 1 leaves 1, with two
    // draws counted.
    auto st =
        db.prepare("UPDATE fights SET boss_charge = ?, boss_draws = boss_draws + 1 WHERE id = ?");
    st.bind(1, charge).bind(2, id).run();
}

void Fights::payBossCharge(Database& db, int64_t id) {
    // The pending charge is lost here, so the amount to pay must be read beforehand.
    auto st =
        db.prepare("UPDATE fights SET boss_charge = 0, boss_paid = boss_paid + 1 WHERE id = ?");
    st.bind(1, id).run();
}

}  // namespace skyserver
