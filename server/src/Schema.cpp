#include "Schema.h"

#include <array>
#include <map>
#include <string>
#include <vector>

#include "GameRules.h"
#include "NameRules.h"

namespace skyserver {

namespace {

constexpr const char* kVersion1 = R"sql(
CREATE TABLE players (
    uid INTEGER PRIMARY KEY AUTOINCREMENT,
    device_id TEXT UNIQUE,
    channel TEXT NOT NULL DEFAULT '',
    token_hash BLOB UNIQUE,
    name TEXT NOT NULL UNIQUE,
    name_count INTEGER NOT NULL DEFAULT 0,
    gold INTEGER NOT NULL DEFAULT 0,
    gems INTEGER NOT NULL DEFAULT 0,
    points INTEGER NOT NULL DEFAULT 0,
    score INTEGER NOT NULL DEFAULT 0,
    tili INTEGER NOT NULL DEFAULT 5,
    tili_anchor INTEGER NOT NULL DEFAULT 0,
    cur_role INTEGER NOT NULL DEFAULT 1,
    cur_pet INTEGER NOT NULL DEFAULT 1,
    cur_airship INTEGER NOT NULL DEFAULT 1,
    prop0 INTEGER NOT NULL DEFAULT 1, prop1 INTEGER NOT NULL DEFAULT 0,
    prop2 INTEGER NOT NULL DEFAULT 0, prop3 INTEGER NOT NULL DEFAULT 0,
    prop4 INTEGER NOT NULL DEFAULT 1, prop5 INTEGER NOT NULL DEFAULT 0,
    prop6 INTEGER NOT NULL DEFAULT 0, prop7 INTEGER NOT NULL DEFAULT 0,
    prop8 INTEGER NOT NULL DEFAULT 1, prop9 INTEGER NOT NULL DEFAULT 0,
    prop10 INTEGER NOT NULL DEFAULT 0, prop11 INTEGER NOT NULL DEFAULT 0,
    prop12 INTEGER NOT NULL DEFAULT 0, prop13 INTEGER NOT NULL DEFAULT 0,
    prop14 INTEGER NOT NULL DEFAULT 0, prop15 INTEGER NOT NULL DEFAULT 0,
    prop16 INTEGER NOT NULL DEFAULT 0,
    normal_max_record INTEGER NOT NULL DEFAULT 0,
    max_range INTEGER NOT NULL DEFAULT 0,
    jjc_max_record INTEGER NOT NULL DEFAULT 0,
    jjc_max_at INTEGER NOT NULL DEFAULT 0,
    pk_win INTEGER NOT NULL DEFAULT 0,
    pk_lost INTEGER NOT NULL DEFAULT 0,
    pk_draw INTEGER NOT NULL DEFAULT 0,
    jjc_total INTEGER NOT NULL DEFAULT 0,
    period_index INTEGER NOT NULL DEFAULT 0,
    period_score INTEGER NOT NULL DEFAULT 0,
    unclaimed_score INTEGER NOT NULL DEFAULT 0,
    streak INTEGER NOT NULL DEFAULT 0,
    last_login_day INTEGER NOT NULL DEFAULT -1,
    reward_day INTEGER NOT NULL DEFAULT -1,
    task_id INTEGER NOT NULL DEFAULT 1,
    task_gold INTEGER NOT NULL DEFAULT 0,
    task_jjc INTEGER NOT NULL DEFAULT 0,
    task_record INTEGER NOT NULL DEFAULT 0,
    task_games INTEGER NOT NULL DEFAULT 0,
    is_bot INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX players_ranking ON players (jjc_max_record DESC, jjc_max_at, uid)
    WHERE jjc_total > 0 OR is_bot = 1;

CREATE TABLE fights (
    id INTEGER PRIMARY KEY,
    uid INTEGER NOT NULL REFERENCES players(uid),
    kind INTEGER NOT NULL,
    state INTEGER NOT NULL DEFAULT 0,
    opponent_uid INTEGER NOT NULL DEFAULT 0,
    opponent_record INTEGER NOT NULL DEFAULT 0,
    cur_role INTEGER NOT NULL, cur_pet INTEGER NOT NULL, cur_airship INTEGER NOT NULL,
    started_at INTEGER NOT NULL,
    boss_charge INTEGER NOT NULL DEFAULT 0,
    reply TEXT
);
CREATE INDEX fights_open ON fights (uid) WHERE state = 0;

CREATE TABLE mails (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    uid INTEGER REFERENCES players(uid),
    title TEXT NOT NULL,
    content TEXT NOT NULL,
    ugold INTEGER NOT NULL DEFAULT 0, ucharge INTEGER NOT NULL DEFAULT 0,
    diamond INTEGER NOT NULL DEFAULT 0, score INTEGER NOT NULL DEFAULT 0,
    prop12 INTEGER NOT NULL DEFAULT 0, prop13 INTEGER NOT NULL DEFAULT 0,
    prop14 INTEGER NOT NULL DEFAULT 0, prop16 INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);
CREATE TABLE mail_claims (
    mail_id INTEGER NOT NULL REFERENCES mails(id),
    uid INTEGER NOT NULL REFERENCES players(uid),
    claimed_at INTEGER NOT NULL,
    PRIMARY KEY (mail_id, uid)
);

CREATE TABLE notices (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    title TEXT NOT NULL,
    content TEXT NOT NULL,
    date_text TEXT NOT NULL,
    starts_at INTEGER NOT NULL,
    ends_at INTEGER NOT NULL
);

CREATE TABLE payments (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    uid INTEGER NOT NULL REFERENCES players(uid),
    tier INTEGER NOT NULL,
    gems INTEGER NOT NULL,
    credited_at INTEGER NOT NULL,
    reported INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE phone_orders (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    uid INTEGER NOT NULL REFERENCES players(uid),
    phone TEXT NOT NULL,
    points INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    status TEXT NOT NULL DEFAULT 'pending'
);
)sql";

// A run's boss draws are counted against the bodies it can have met, and each draw is paid once.
constexpr const char* kVersion2 = R"sql(
ALTER TABLE fights ADD COLUMN boss_draws INTEGER NOT NULL DEFAULT 0;
ALTER TABLE fights ADD COLUMN boss_paid INTEGER NOT NULL DEFAULT 0;
)sql";

// Names that look the same after compatibility folding are one name: each row keeps its key.
constexpr const char* kVersion3 = R"sql(
ALTER TABLE players ADD COLUMN name_key TEXT;
CREATE INDEX players_name_key ON players (name_key);
)sql";

// New accounts per peer and hour, for the rate limit (kept here so that every server process
// sharing the database counts the same).
constexpr const char* kVersion4 = R"sql(
CREATE TABLE account_creations (
    peer TEXT NOT NULL,
    hour INTEGER NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (peer, hour)
) WITHOUT ROWID;
)sql";

constexpr std::array<const char*, 4> kMigrations{kVersion1, kVersion2, kVersion3, kVersion4};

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

/// Runs the migrations from `version` on, in one transaction.
void migrateFrom(Database& db, int64_t version, int64_t now) {
    Transaction tx(db);
    for (int64_t v = version; v < static_cast<int64_t>(kMigrations.size()); ++v) {
        db.exec(kMigrations[static_cast<size_t>(v)]);
        if (v == 0)
            seedBots(db, now);
        if (v == 2)
            fillNameKeys(db);
    }
    db.exec("DELETE FROM schema_version");
    auto st = db.prepare("INSERT INTO schema_version (version) VALUES (?)");
    st.bind(1, static_cast<int64_t>(kMigrations.size())).run();
    tx.commit();
}

/// Table name -> its columns in order: the layout, read from the catalogue only (the same
/// cost for a file of any size).
std::map<std::string, std::string> layoutOf(Database& db) {
    std::map<std::string, std::string> tables;
    auto st = db.prepare(
        "SELECT m.name, group_concat(c.name, ',') FROM sqlite_schema AS m,"
        " pragma_table_info(m.name) AS c WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%'"
        " GROUP BY m.name");
    while (st.step())
        tables[st.text(0)] = st.text(1);
    return tables;
}

}  // namespace

int Schema::currentVersion() {
    return static_cast<int>(kMigrations.size());
}

void Schema::migrate(Database& db, int64_t now) {
    int64_t version = 0;
    {
        auto st = db.prepare(
            "SELECT count(*), sum(name = 'schema_version') FROM sqlite_schema WHERE type = "
            "'table'");
        st.step();
        if (st.integer(0) > 0 && st.integer(1) == 0)
            throw DbError("the database holds tables of another program");
    }
    db.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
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
    auto reference = Database::openInMemory();
    reference->exec("CREATE TABLE schema_version (version INTEGER NOT NULL)");
    migrateFrom(*reference, 0, now);
    const auto expected = layoutOf(*reference);
    const auto found = layoutOf(db);
    for (const auto& [table, columns] : expected) {
        const auto it = found.find(table);
        if (it == found.end() || it->second != columns) {
            throw DbError("the database's table " + table + " is not the one schema version " +
                          std::to_string(currentVersion()) + " has");
        }
    }
}

}  // namespace skyserver
