/*
 * Moves players between `Player` objects and the `players` table, and answers the lookups around
 * them: tokens, devices, names, bans, ranking and opponents. One column list drives the SELECT
 * text, the reading of rows and the UPDATE, so the three agree on order. A request typically loads
 * a row, changes the object and hands it to `save`, which enters the difference in the ledger and
 * then writes the changed columns. Token hashes are written separately, since `Player` does not
 * carry them.
 */
#include "PlayerStore.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "Ledger.h"
#include "NameRules.h"

namespace skyserver {

namespace {

// Pairs a column with the member that holds it, so loops can read, compare and bind fields without
// naming them.
struct IntColumn {
    const char* name;
    int64_t Player::*field;
};

// The integer columns in a fixed order; SELECT and UPDATE are built from this one list.
constexpr std::array<IntColumn, 32> kIntColumns{{
    {"name_count", &Player::nameCount},
    {"gold", &Player::gold},
    {"gems", &Player::gems},
    {"points", &Player::points},
    {"score", &Player::score},
    {"tili", &Player::tili},
    {"tili_anchor", &Player::tiliAnchor},
    {"cur_role", &Player::curRole},
    {"cur_pet", &Player::curPet},
    {"cur_airship", &Player::curAirship},
    {"normal_max_record", &Player::normalMaxRecord},
    {"max_range", &Player::maxRange},
    {"jjc_max_record", &Player::jjcMaxRecord},
    {"jjc_max_at", &Player::jjcMaxAt},
    {"pk_win", &Player::pkWin},
    {"pk_lost", &Player::pkLost},
    {"pk_draw", &Player::pkDraw},
    {"jjc_total", &Player::jjcTotal},
    {"period_index", &Player::periodIndex},
    {"period_score", &Player::periodScore},
    {"unclaimed_score", &Player::unclaimedScore},
    {"streak", &Player::streak},
    {"last_login_day", &Player::lastLoginDay},
    {"reward_day", &Player::rewardDay},
    {"task_id", &Player::taskId},
    {"task_gold", &Player::taskGold},
    {"task_jjc", &Player::taskJjc},
    {"task_record", &Player::taskRecord},
    {"task_games", &Player::taskGames},
    {"is_bot", &Player::isBot},
    {"created_at", &Player::createdAt},
    {"uid", &Player::uid},
}};

// The order here is a contract with `readRow`, which reads by position: name is 0, channel 1, the
// 32 integer columns 2 to 33, and prop0 starts at 34. A column added in one place only would shift
// every value after it.
std::string columnList() {
    std::string s = "name, channel";
    for (const auto& c : kIntColumns) {
        s += std::string(", ") + c.name;
    }
    for (int i = 0; i < rules::kPropCount; ++i)
        s += ", prop" + std::to_string(i);
    return s;
}

// Chooses by the first letter alone: u, r or a, and anything else gives the "below" query. The
// texts are built once and live as long as the program, so the returned reference stays valid.
const std::string& selectSql(const char* where) {
    static const std::string byUid = "SELECT " + columnList() + " FROM players WHERE uid = ?";
    static const std::string ranking =
        "SELECT " + columnList() +
        " FROM players WHERE jjc_total > 0 OR is_bot = 1"
        " ORDER BY jjc_max_record DESC, jjc_max_at, uid LIMIT ? OFFSET ?";
    // The nearest at or above a record and the nearest below it: each a range of the ranking
    // index read in its order, so neither touches more rows than it returns.
    static const std::string above = "SELECT " + columnList() +
                                     " FROM players WHERE (jjc_total > 0 OR is_bot = 1)"
                                     " AND jjc_max_record >= ?2 AND uid <> ?1"
                                     " ORDER BY jjc_max_record, jjc_max_at DESC, uid DESC LIMIT ?3";
    // Takes the same three parameters as the query above, so one set of binds serves both. Equal
    // records belong to the other side (`>=` there, `<` here), so no player comes back from both.
    static const std::string below = "SELECT " + columnList() +
                                     " FROM players WHERE (jjc_total > 0 OR is_bot = 1)"
                                     " AND jjc_max_record < ?2 AND uid <> ?1"
                                     " ORDER BY jjc_max_record DESC, jjc_max_at, uid LIMIT ?3";
    if (where[0] == 'u')
        return byUid;
    if (where[0] == 'r')
        return ranking;
    return where[0] == 'a' ? above : below;
}

// Needs a statement whose last `step` returned true and whose columns come from `columnList`.
Player readRow(const Statement& st) {
    Player p;
    p.name = st.text(0);
    p.channel = st.text(1);
    int col = 2;
    for (const auto& c : kIntColumns) {
        p.*(c.field) = st.integer(col++);
    }
    for (int i = 0; i < rules::kPropCount; ++i)
        p.prop(i) = st.integer(col++);
    return p;
}

std::vector<Player> readAll(Statement& st) {
    std::vector<Player> out;
    while (st.step())
        out.push_back(readRow(st));
    return out;
}

}  // namespace

std::optional<Player> PlayerStore::load(int64_t uid) {
    // On the shared store the row stays locked until the request commits, so two processes
    // serving one player take turns instead of each writing over what the other read.
    static const std::string forUpdate = selectSql("uid") + " FOR UPDATE";
    // SQLite has no FOR UPDATE clause, so only PostgreSQL gets that text. The lock is taken by
    // every caller of `load`, including `create` and a `save` without `before`.
    auto st = m_db.prepare(m_db.dialect() == Dialect::Postgres ? forUpdate : selectSql("uid"));
    st.bind(1, uid);
    if (!st.step())
        return std::nullopt;
    return readRow(st);
}

std::optional<int64_t> PlayerStore::uidByTokenHash(const std::string& hash, int64_t* clockOffset) {
    // A banned player's token opens nothing, so their requests fare as an unknown token's.
    // One row always, its uid NULL for a token that opens nothing.
    auto st = m_db.prepare(
        "SELECT (SELECT uid FROM players WHERE token_hash = ? AND uid NOT IN (SELECT uid FROM"
        " bans)), (SELECT offset_seconds FROM server_clock)");
    st.bindBlob(1, hash);
    if (!st.step())
        return std::nullopt;
    // Filled in before the uid is checked, so the caller learns the offset even when the token
    // opens nothing. An empty `server_clock` table yields NULL here and counts as 0.
    if (clockOffset)
        *clockOffset = st.isNull(1) ? 0 : st.integer(1);
    if (st.isNull(0))
        return std::nullopt;
    return st.integer(0);
}

bool PlayerStore::isBanned(int64_t uid) {
    auto st = m_db.prepare("SELECT 1 FROM bans WHERE uid = ?");
    st.bind(1, uid);
    return st.step();
}

std::optional<int64_t> PlayerStore::uidByDevice(const std::string& deviceId) {
    auto st = m_db.prepare("SELECT uid FROM players WHERE device_id = ?");
    st.bind(1, deviceId);
    if (!st.step())
        return std::nullopt;
    return st.integer(0);
}

// Inserts the row under a provisional name, learns the uid the database assigned, then renames the
// player after it: uid 42 becomes "pilot42". An empty result means that the insert met an existing
// row, not that the database failed.
std::optional<int64_t> PlayerStore::create(const std::string& deviceId, const std::string& channel,
                                           int64_t now) {
    {
        // A name nobody can pick ('\x01' is refused by the name rules) until the uid is known.
        // A login of the same new device through another process may insert first: then
        // this insert waits for it and does nothing, and the caller reads that account.
        static const std::string insert =
            "INSERT INTO players (device_id, channel, name, tili, gold, gems, created_at)"
            " VALUES (?, ?, ? || ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING";
        auto st = m_db.prepare(insert);
        st.bind(1, deviceId)
            .bind(2, channel)
            .bind(3, std::string_view("\x01", 1))
            .bind(4, deviceId);
        st.bind(5, rules::kStaminaNewAccount).bind(6, rules::kNewGold).bind(7, rules::kNewGems);
        st.bind(8, now).run();
        // Must be asked before another statement runs, because the count belongs to the latest
        // write. Without this exit, the uid read below would not be that of a new row.
        if (m_db.changes() == 0)
            return std::nullopt;
    }
    const int64_t uid = m_db.lastInsertId();
    const std::string name = "pilot" + std::to_string(uid);
    auto st = m_db.prepare("UPDATE players SET name = ?, name_key = ? WHERE uid = ?");
    st.bind(1, name).bind(2, NameRules::lookAlikeKey(name)).bind(3, uid).run();
    // Reads the row back so that the ledger opens with what was stored, including columns the
    // insert left to their defaults.
    Ledger::opening(m_db, *load(uid), now, "new account");
    return uid;
}

// With `before`, writes only the columns that differ from it, so it must be the row as loaded; a
// difference between it and the database would go unnoticed. Without it, every column is written
// and the stored row is fetched for the ledger. That has to happen before the UPDATE, which
// overwrites the old values.
void PlayerStore::save(const Player& p, const Player* before) {
    if (before) {
        Ledger::record(m_db, *before, p, m_now, m_reason);
    } else if (const auto stored = load(p.uid)) {
        Ledger::record(m_db, *stored, p, m_now, m_reason);
    }
    // Writing only what changed keeps untouched indexes (name, ranking) out of the commit.
    std::string sql = "UPDATE players SET ";
    bool any = false;
    // Appends one assignment and tells whether it did; the answers are kept so that the binding
    // below can repeat the same choices. When `before` is null the `changed` argument is false but
    // ignored, and the column is always added.
    auto column = [&](const char* name, bool changed) {
        if (!changed && before)
            return false;
        sql += any ? std::string(", ") + name + " = ?" : std::string(name) + " = ?";
        any = true;
        return true;
    };
    const bool nameChanged = column("name", before && p.name != before->name);
    if (nameChanged)
        sql += ", name_key = ?";
    const bool channelChanged = column("channel", before && p.channel != before->channel);
    std::array<bool, kIntColumns.size()> intChanged{};
    for (size_t i = 0; i < kIntColumns.size(); ++i) {
        const auto field = kIntColumns[i].field;
        // The uid is the key in the WHERE clause and is never assigned. Its flag stays false, so
        // the binding loop skips it as well.
        if (field != &Player::uid)
            intChanged[i] = column(kIntColumns[i].name, before && p.*field != before->*field);
    }
    static const auto propNames = [] {
        std::array<std::string, rules::kPropCount> names;
        for (int i = 0; i < rules::kPropCount; ++i)
            names[static_cast<size_t>(i)] = "prop" + std::to_string(i);
        return names;
    }();
    std::array<bool, rules::kPropCount> propChanged{};
    for (int i = 0; i < rules::kPropCount; ++i) {
        propChanged[static_cast<size_t>(i)] = column(propNames[static_cast<size_t>(i)].c_str(),
                                                     before && p.prop(i) != before->prop(i));
    }
    if (!any)
        return;
    sql += " WHERE uid = ?";
    auto st = m_db.prepare(sql);
    // Values must be bound in the order the assignments were appended: name and its key, channel,
    // integers, props, then the uid. If only gold and prop2 changed, the text is "gold = ?, prop2
    // = ?" and the binds are 1 for gold, 2 for prop2 and 3 for the uid.
    int index = 1;
    if (nameChanged) {
        st.bind(index++, p.name);
        st.bind(index++, NameRules::lookAlikeKey(p.name));
    }
    if (channelChanged)
        st.bind(index++, p.channel);
    for (size_t i = 0; i < kIntColumns.size(); ++i) {
        if (intChanged[i])
            st.bind(index++, p.*(kIntColumns[i].field));
    }
    for (int i = 0; i < rules::kPropCount; ++i) {
        if (propChanged[static_cast<size_t>(i)])
            st.bind(index++, p.prop(i));
    }
    st.bind(index, p.uid).run();
}

// Replaces the single stored hash, so a token issued earlier no longer finds the player. The hash
// is bound as a blob here and in `uidByTokenHash`, so both sides compare as the same type.
void PlayerStore::setTokenHash(int64_t uid, const std::string& hash) {
    auto st = m_db.prepare("UPDATE players SET token_hash = ? WHERE uid = ?");
    st.bindBlob(1, hash).bind(2, uid).run();
}

// Leaves any loaded `Player` untouched: a later `save` without `before` would write that object's
// old channel back.
void PlayerStore::setChannel(int64_t uid, const std::string& channel) {
    auto st = m_db.prepare("UPDATE players SET channel = ? WHERE uid = ?");
    st.bind(1, channel).bind(2, uid).run();
}

// Compares look-alike keys and not spellings, so two names with the same key collide. This relies
// on `create` and `save` storing `name_key` along with each name. `exceptUid` lets a player change
// to another spelling of their own name.
bool PlayerStore::nameTaken(const std::string& name, int64_t exceptUid) {
    auto st = m_db.prepare("SELECT 1 FROM players WHERE name_key = ? AND uid <> ?");
    st.bind(1, NameRules::lookAlikeKey(name)).bind(2, exceptUid);
    return st.step();
}

// The order of best record, then earliest time, then lowest uid is the one `rankOf` counts by, so
// the row at offset 0 has rank 1.
std::vector<Player> PlayerStore::ranking(int limit, int offset) {
    auto st = m_db.prepare(selectSql("ranking"));
    st.bind(1, limit).bind(2, offset);
    return readAll(st);
}

// Returns 1 to `kRankingSize`, or 0 for a player who is not ranked or stands too low. With 12
// better records and 3 equal ones reached earlier, 15 are ahead and the rank is 16.
int64_t PlayerStore::rankOf(const Player& p) {
    if (p.jjcTotal == 0 && !p.isBot)
        return 0;
    // Ranks are shown up to 50 only, so counting stops there: those with a better record, then
    // those with the same record reached earlier, each a range of the ranking index.
    auto better = m_db.prepare(
        "SELECT count(*) FROM (SELECT 1 FROM players WHERE (jjc_total > 0 OR is_bot = 1)"
        " AND jjc_max_record > ?1 AND uid <> ?2 LIMIT ?3) AS ahead");
    better.bind(1, p.jjcMaxRecord).bind(2, p.uid).bind(3, rules::kRankingSize);
    better.step();
    int64_t ahead = better.integer(0);
    if (ahead < rules::kRankingSize) {
        auto earlier = m_db.prepare(
            "SELECT count(*) FROM (SELECT 1 FROM players WHERE (jjc_total > 0 OR is_bot = 1)"
            " AND jjc_max_record = ?1 AND (jjc_max_at, uid) < (?2, ?3) LIMIT ?4) AS earlier");
        earlier.bind(1, p.jjcMaxRecord).bind(2, p.jjcMaxAt).bind(3, p.uid);
        // Only the places still open are counted: after 45 better records, at most 5 more rows are
        // read, and finding all 5 makes the total 50 and the rank 0.
        earlier.bind(4, rules::kRankingSize - ahead).step();
        ahead += earlier.integer(0);
    }
    return ahead < rules::kRankingSize ? ahead + 1 : 0;
}

// Asks each side for the full `limit`, because the other may have nobody, then keeps the closest
// of both. For record 1000 and limit 2, candidates 1010, 1100, 990 and 700 lie 10, 100, 10 and 300
// away, so 1010 and 990 remain.
std::vector<Player> PlayerStore::nearestOpponents(int64_t uid, int64_t record, int limit) {
    std::vector<Player> near;
    for (const char* side : {"above", "below"}) {
        auto st = m_db.prepare(selectSql(side));
        st.bind(1, uid).bind(2, record).bind(3, limit);
        for (Player& p : readAll(st))
            near.push_back(std::move(p));
    }
    std::sort(near.begin(), near.end(), [record](const Player& a, const Player& b) {
        const int64_t da = std::abs(a.jjcMaxRecord - record),
                      db = std::abs(b.jjcMaxRecord - record);
        // The uid settles equal distances, so the same rows always give the same order.
        return da != db ? da < db : a.uid < b.uid;
    });
    if (near.size() > static_cast<size_t>(limit))
        near.resize(static_cast<size_t>(limit));
    return near;
}

// Checks and counts in one call: a true answer has already used up one of the peer's creations for
// this clock hour, while a refusal adds nothing. With `perHour` 3, the first three calls pass and
// the fourth is refused until the next multiple of 3600 seconds.
bool PlayerStore::mayCreateAccount(const std::string& peer, int64_t perHour, int64_t now) {
    const int64_t hour = now / 3600;
    {
        auto old = m_db.prepare("DELETE FROM account_creations WHERE peer = ? AND hour < ?");
        old.bind(1, peer).bind(2, hour).run();
    }
    auto st = m_db.prepare("SELECT count FROM account_creations WHERE peer = ? AND hour = ?");
    st.bind(1, peer).bind(2, hour);
    if (st.step() && st.integer(0) >= perHour)
        return false;
    // The database does the adding, so simultaneous calls do not overwrite each other's count. The
    // column is qualified because PostgreSQL finds a bare `count` ambiguous in this clause.
    auto add = m_db.prepare(
        "INSERT INTO account_creations (peer, hour, count) VALUES (?, ?, 1)"
        " ON CONFLICT (peer, hour) DO UPDATE SET count = account_creations.count + 1");
    add.bind(1, peer).bind(2, hour).run();
    return true;
}

std::vector<PlayerStore::Summary> PlayerStore::list() {
    std::vector<Summary> out;
    auto st = m_db.prepare(
        "SELECT uid, name, is_bot, gold, gems, points, score, jjc_max_record FROM players"
        " ORDER BY uid");
    while (st.step()) {
        // Filled by position, so the SELECT's columns must stay in the order of the members of
        // `Summary`.
        out.push_back({st.integer(0), st.text(1), st.integer(2) != 0, st.integer(3), st.integer(4),
                       st.integer(5), st.integer(6), st.integer(7)});
    }
    return out;
}

}  // namespace skyserver
