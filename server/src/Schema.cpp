#include "Schema.h"

#include <array>
#include <map>
#include <string>
#include <vector>

#include "GameRules.h"
#include "Ledger.h"
#include "NameRules.h"
#include "PlayerStore.h"
#include "SqliteDatabase.h"

namespace skyserver {

namespace {

// The layout is written once, in the SQL both stores share, with a few words that each store
// spells its own way (render() below): {serial} an integer key the store assigns and never
// gives again, {rowid} one it assigns, {blob} bytes, {int} a 64-bit integer, {no_rowid} a table
// kept in its key's order.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE players (
    uid {serial},
    device_id TEXT UNIQUE,
    channel TEXT NOT NULL DEFAULT '',
    token_hash {blob} UNIQUE,
    name TEXT NOT NULL UNIQUE,
    name_count {int} NOT NULL DEFAULT 0,
    gold {int} NOT NULL DEFAULT 0,
    gems {int} NOT NULL DEFAULT 0,
    points {int} NOT NULL DEFAULT 0,
    score {int} NOT NULL DEFAULT 0,
    tili {int} NOT NULL DEFAULT 5,
    tili_anchor {int} NOT NULL DEFAULT 0,
    cur_role {int} NOT NULL DEFAULT 1,
    cur_pet {int} NOT NULL DEFAULT 1,
    cur_airship {int} NOT NULL DEFAULT 1,
    prop0 {int} NOT NULL DEFAULT 1, prop1 {int} NOT NULL DEFAULT 0,
    prop2 {int} NOT NULL DEFAULT 0, prop3 {int} NOT NULL DEFAULT 0,
    prop4 {int} NOT NULL DEFAULT 1, prop5 {int} NOT NULL DEFAULT 0,
    prop6 {int} NOT NULL DEFAULT 0, prop7 {int} NOT NULL DEFAULT 0,
    prop8 {int} NOT NULL DEFAULT 1, prop9 {int} NOT NULL DEFAULT 0,
    prop10 {int} NOT NULL DEFAULT 0, prop11 {int} NOT NULL DEFAULT 0,
    prop12 {int} NOT NULL DEFAULT 0, prop13 {int} NOT NULL DEFAULT 0,
    prop14 {int} NOT NULL DEFAULT 0, prop15 {int} NOT NULL DEFAULT 0,
    prop16 {int} NOT NULL DEFAULT 0,
    normal_max_record {int} NOT NULL DEFAULT 0,
    max_range {int} NOT NULL DEFAULT 0,
    jjc_max_record {int} NOT NULL DEFAULT 0,
    jjc_max_at {int} NOT NULL DEFAULT 0,
    pk_win {int} NOT NULL DEFAULT 0,
    pk_lost {int} NOT NULL DEFAULT 0,
    pk_draw {int} NOT NULL DEFAULT 0,
    jjc_total {int} NOT NULL DEFAULT 0,
    period_index {int} NOT NULL DEFAULT 0,
    period_score {int} NOT NULL DEFAULT 0,
    unclaimed_score {int} NOT NULL DEFAULT 0,
    streak {int} NOT NULL DEFAULT 0,
    last_login_day {int} NOT NULL DEFAULT -1,
    reward_day {int} NOT NULL DEFAULT -1,
    task_id {int} NOT NULL DEFAULT 1,
    task_gold {int} NOT NULL DEFAULT 0,
    task_jjc {int} NOT NULL DEFAULT 0,
    task_record {int} NOT NULL DEFAULT 0,
    task_games {int} NOT NULL DEFAULT 0,
    is_bot {int} NOT NULL DEFAULT 0,
    created_at {int} NOT NULL DEFAULT 0
);
CREATE INDEX players_ranking ON players (jjc_max_record DESC, jjc_max_at, uid)
    WHERE jjc_total > 0 OR is_bot = 1;

CREATE TABLE fights (
    id {rowid},
    uid {int} NOT NULL REFERENCES players(uid),
    kind {int} NOT NULL,
    state {int} NOT NULL DEFAULT 0,
    opponent_uid {int} NOT NULL DEFAULT 0,
    opponent_record {int} NOT NULL DEFAULT 0,
    cur_role {int} NOT NULL, cur_pet {int} NOT NULL, cur_airship {int} NOT NULL,
    started_at {int} NOT NULL,
    boss_charge {int} NOT NULL DEFAULT 0,
    reply TEXT
);
CREATE INDEX fights_open ON fights (uid) WHERE state = 0;

CREATE TABLE mails (
    id {serial},
    uid {int} REFERENCES players(uid),
    title TEXT NOT NULL,
    content TEXT NOT NULL,
    ugold {int} NOT NULL DEFAULT 0, ucharge {int} NOT NULL DEFAULT 0,
    diamond {int} NOT NULL DEFAULT 0, score {int} NOT NULL DEFAULT 0,
    prop12 {int} NOT NULL DEFAULT 0, prop13 {int} NOT NULL DEFAULT 0,
    prop14 {int} NOT NULL DEFAULT 0, prop16 {int} NOT NULL DEFAULT 0,
    created_at {int} NOT NULL
);
CREATE TABLE mail_claims (
    mail_id {int} NOT NULL REFERENCES mails(id),
    uid {int} NOT NULL REFERENCES players(uid),
    claimed_at {int} NOT NULL,
    PRIMARY KEY (mail_id, uid)
);

CREATE TABLE notices (
    id {serial},
    title TEXT NOT NULL,
    content TEXT NOT NULL,
    date_text TEXT NOT NULL,
    starts_at {int} NOT NULL,
    ends_at {int} NOT NULL
);

CREATE TABLE payments (
    id {serial},
    uid {int} NOT NULL REFERENCES players(uid),
    tier {int} NOT NULL,
    gems {int} NOT NULL,
    credited_at {int} NOT NULL,
    reported {int} NOT NULL DEFAULT 0
);

CREATE TABLE phone_orders (
    id {serial},
    uid {int} NOT NULL REFERENCES players(uid),
    phone TEXT NOT NULL,
    points {int} NOT NULL,
    created_at {int} NOT NULL,
    status TEXT NOT NULL DEFAULT 'pending'
);
)sql";

// A run's boss draws are counted against the bodies it can have met, and each draw is paid once.
constexpr const char* kVersion2 = R"sql(
ALTER TABLE fights ADD COLUMN boss_draws {int} NOT NULL DEFAULT 0;
ALTER TABLE fights ADD COLUMN boss_paid {int} NOT NULL DEFAULT 0;
)sql";

// Names that look the same after compatibility folding are one name: each row keeps its key.
constexpr const char* kVersion3 = R"sql(
ALTER TABLE players ADD COLUMN name_key TEXT;
CREATE INDEX players_by_name_key ON players (name_key);
)sql";

// New accounts per peer and hour, for the rate limit (kept here so that every server process
// sharing the database counts the same).
constexpr const char* kVersion4 = R"sql(
CREATE TABLE account_creations (
    peer TEXT NOT NULL,
    hour {int} NOT NULL,
    count {int} NOT NULL,
    PRIMARY KEY (peer, hour)
) {no_rowid};
)sql";

// The wallet ledger: why every balance and item count changed (Ledger.h). Only appended to;
// its rows outlive their player row, as a record should.
constexpr const char* kVersion5 = R"sql(
CREATE TABLE ledger (
    id {serial},
    uid {int} NOT NULL,
    at {int} NOT NULL,
    what TEXT NOT NULL,
    delta {int} NOT NULL,
    balance {int} NOT NULL,
    reason TEXT NOT NULL
);
CREATE INDEX ledger_uid ON ledger (uid, id);
)sql";

// What operators do besides grants: bans (a banned player's token no longer opens the account)
// and the record of bans and renames; mail and notices they can withdraw; and a settled fight's
// figures, for the console's list of recent fights.
constexpr const char* kVersion6 = R"sql(
CREATE TABLE bans (
    uid {int} PRIMARY KEY,
    reason TEXT NOT NULL,
    at {int} NOT NULL
);
CREATE TABLE operator_log (
    id {serial},
    uid {int} NOT NULL,
    at {int} NOT NULL,
    action TEXT NOT NULL,
    detail TEXT NOT NULL
);
CREATE INDEX operator_log_uid ON operator_log (uid, id);
ALTER TABLE mails ADD COLUMN withdrawn_at {int} NOT NULL DEFAULT 0;
ALTER TABLE notices ADD COLUMN withdrawn_at {int} NOT NULL DEFAULT 0;
ALTER TABLE fights ADD COLUMN settled_at {int} NOT NULL DEFAULT 0;
ALTER TABLE fights ADD COLUMN gold {int} NOT NULL DEFAULT 0;
ALTER TABLE fights ADD COLUMN record {int} NOT NULL DEFAULT 0;
ALTER TABLE fights ADD COLUMN distance {int} NOT NULL DEFAULT 0;
CREATE INDEX fights_by_uid ON fights (uid, id);
)sql";

// The offset the admin path and the tests add to the system clock: in a row, so that every
// server process on the store reads the same time.
constexpr const char* kVersion7 = R"sql(
CREATE TABLE server_clock (offset_seconds {int} NOT NULL);
INSERT INTO server_clock (offset_seconds) VALUES (0);
)sql";

// Results checked by replaying them (Replays.h): the replays clients send, each fight's verdict
// on the figures its settlement claimed, and the players whose results failed the check.
constexpr const char* kVersion8 = R"sql(
CREATE TABLE replays (
    fight_id {int} PRIMARY KEY,
    uid {int} NOT NULL,
    body {blob} NOT NULL,
    received_at {int} NOT NULL,
    outcome TEXT,
    sim_fight {int} NOT NULL DEFAULT 0,
    sim_score {int} NOT NULL DEFAULT 0,
    sim_gold {int} NOT NULL DEFAULT 0,
    sim_distance {int} NOT NULL DEFAULT 0,
    sim_kills {int} NOT NULL DEFAULT 0,
    sim_steps {int} NOT NULL DEFAULT 0,
    detail TEXT NOT NULL DEFAULT ''
);
ALTER TABLE fights ADD COLUMN verdict TEXT;
ALTER TABLE fights ADD COLUMN verdict_detail TEXT NOT NULL DEFAULT '';
ALTER TABLE players ADD COLUMN flagged {int} NOT NULL DEFAULT 0;
)sql";

constexpr std::array<const char*, 8> kMigrations{kVersion1, kVersion2, kVersion3, kVersion4,
                                                 kVersion5, kVersion6, kVersion7, kVersion8};

/// What the players hold when the ledger starts: their first rows.
void openLedger(Database& db, int64_t now) {
    std::vector<int64_t> uids;
    {
        auto st = db.prepare("SELECT uid FROM players ORDER BY uid");
        while (st.step())
            uids.push_back(st.integer(0));
    }
    PlayerStore players(db);
    for (const int64_t uid : uids)
        Ledger::opening(db, *players.load(uid), now, "opening balance");
}

void seedBots(Database& db, int64_t now) {
    for (const auto& bot : rules::kBots) {
        const int levelProp = rules::propOfRole(bot.role);
        auto st = db.prepare(
            "INSERT INTO players (name, is_bot, cur_role, cur_pet, cur_airship, jjc_max_record,"
            " jjc_max_at, pk_win, pk_lost, jjc_total, created_at, prop1, prop2, prop3, prop5,"
            " prop6, prop7, prop9, prop10)"
            " VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        st.bind(1, std::string_view(bot.name)).bind(2, bot.role).bind(3, bot.pet);
        st.bind(4, bot.airship).bind(5, bot.record).bind(6, now);
        st.bind(7, bot.wins).bind(8, bot.losses).bind(9, bot.wins + bot.losses).bind(10, now);
        // Owned: the chosen character at its level, the chosen pet and the chosen airship.
        for (int p = 1; p <= 3; ++p)
            st.bind(10 + p, int64_t{p == levelProp ? bot.roleLevel : 0});
        for (int p = 5; p <= 7; ++p)
            st.bind(9 + p, int64_t{p == rules::propOfPet(bot.pet)});
        for (int p = 9; p <= 10; ++p)
            st.bind(8 + p, int64_t{p == rules::propOfAirship(bot.airship)});
        st.run();
        if (levelProp == 0) {
            auto lv = db.prepare("UPDATE players SET prop0 = ? WHERE uid = ?");
            lv.bind(1, bot.roleLevel).bind(2, db.lastInsertId()).run();
        }
    }
}

void fillNameKeys(Database& db) {
    std::vector<std::pair<int64_t, std::string>> names;
    {
        auto st = db.prepare("SELECT uid, name FROM players");
        while (st.step())
            names.emplace_back(st.integer(0), st.text(1));
    }
    for (const auto& [uid, name] : names) {
        auto st = db.prepare("UPDATE players SET name_key = ? WHERE uid = ?");
        st.bind(1, NameRules::lookAlikeKey(name)).bind(2, uid).run();
    }
}

/// The schema text in the store's own words.
std::string render(std::string_view sql, Dialect dialect) {
    const bool pg = dialect == Dialect::Postgres;
    static constexpr std::array<std::array<const char*, 3>, 5> kWords{{
        {"{serial}", "INTEGER PRIMARY KEY AUTOINCREMENT",
         "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"},
        {"{rowid}", "INTEGER PRIMARY KEY", "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"},
        {"{blob}", "BLOB", "BYTEA"},
        {"{int}", "INTEGER", "BIGINT"},
        {"{no_rowid}", "WITHOUT ROWID", ""},
    }};
    std::string out;
    out.reserve(sql.size() + sql.size() / 4);
    size_t at = 0;
    while (at < sql.size()) {
        const size_t open = sql.find('{', at);
        out.append(sql.substr(at, open == std::string_view::npos ? open : open - at));
        if (open == std::string_view::npos)
            break;
        const size_t close = sql.find('}', open);
        const std::string_view word = sql.substr(open, close + 1 - open);
        bool known = false;
        for (const auto& w : kWords) {
            if (word == w[0]) {
                out += w[pg ? 2 : 1];
                known = true;
            }
        }
        if (!known)
            throw DbError("schema: unknown word " + std::string(word));
        at = close + 1;
    }
    return out;
}

constexpr const char* kVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version (version {int} NOT NULL)";

/// Runs the migrations from `version` on, in one transaction.
void migrateFrom(Database& db, int64_t version, int64_t now) {
    Transaction tx(db);
    for (int64_t v = version; v < static_cast<int64_t>(kMigrations.size()); ++v) {
        db.exec(render(kMigrations[static_cast<size_t>(v)], db.dialect()).c_str());
        if (v == 0)
            seedBots(db, now);
        if (v == 2)
            fillNameKeys(db);
        if (v == 4)
            openLedger(db, now);
    }
    db.exec("DELETE FROM schema_version");
    auto st = db.prepare("INSERT INTO schema_version (version) VALUES (?)");
    st.bind(1, static_cast<int64_t>(kMigrations.size())).run();
    tx.commit();
}

}  // namespace

void Schema::createTables(Database& db) {
    db.exec(render(kVersionTable, db.dialect()).c_str());
    for (const char* step : kMigrations)
        db.exec(render(step, db.dialect()).c_str());
}

int Schema::currentVersion() {
    return static_cast<int>(kMigrations.size());
}

void Schema::migrate(Database& db, int64_t now) {
    // Server processes sharing one PostgreSQL database start together: one migrates, the
    // others wait and find the work done.
    struct SharedLock {
        Database& db;
        explicit SharedLock(Database& d) : db(d) {
            if (db.dialect() == Dialect::Postgres)
                db.exec("SELECT pg_advisory_lock(2207)");
        }
        ~SharedLock() {
            try {
                if (db.dialect() == Dialect::Postgres)
                    db.exec("SELECT pg_advisory_unlock(2207)");
            } catch (const DbError&) {
                // The lock goes with the connection anyway.
            }
        }
    } lock(db);
    int64_t version = 0;
    {
        const auto tables = db.layout();
        if (!tables.empty() && tables.count("schema_version") == 0)
            throw DbError("the database holds tables of another program");
    }
    db.exec(render(kVersionTable, db.dialect()).c_str());
    {
        auto st = db.prepare("SELECT version FROM schema_version");
        if (st.step())
            version = st.integer(0);
    }
    if (version > currentVersion()) {
        throw DbError("database was written by a newer server (schema version " +
                      std::to_string(version) + ")");
    }
    if (version < currentVersion())
        migrateFrom(db, version, now);
    // The tables must be the ones this version makes, column for column.
    // The reference is the same description made in a private SQLite database: the columns,
    // which is what is compared, are the same in either store.
    auto reference = SqliteDatabase::openInMemory();
    reference->exec(render(kVersionTable, Dialect::Sqlite).c_str());
    migrateFrom(*reference, 0, now);
    const auto expected = reference->layout();
    const auto found = db.layout();
    for (const auto& [table, columns] : expected) {
        const auto it = found.find(table);
        if (it == found.end() || it->second != columns) {
            throw DbError("the database's table " + table + " is not the one schema version " +
                          std::to_string(currentVersion()) + " has");
        }
    }
}

}  // namespace skyserver
