// The ranking's cost: every reply carries the player's rank and every match start looks for
// opponents near the player's record. Neither may read all arena players, so the work they do
// (counted in SQLite's virtual machine steps) must not grow with their number.

#include <gtest/gtest.h>

#include "GameServer.h"
#include "PlayerStore.h"
#include "ServerHarness.h"

namespace skyserver::test {
namespace {

/// A database with `count` arena players: half of them tied at a record of 0, the others
/// spread over 0-99999.
std::unique_ptr<SqliteDatabase> arenaOf(const TempDir& dir, int64_t count) {
    const std::string path = (dir.path() / ("arena-" + std::to_string(count) + ".db")).string();
    std::string error;
    if (!GameServer::open(path, {}, &error))
        throw std::runtime_error(error);
    auto db = SqliteDatabase::open(path, &error);
    Transaction tx(*db);
    auto st = db->prepare(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
        " INSERT INTO players (name, name_key, jjc_total, jjc_max_record, jjc_max_at, created_at)"
        " SELECT 'a' || i, 'a' || i, 1, CASE WHEN i % 2 THEN 0 ELSE i * 7919 % 100000 END,"
        " i % 1000, 0 FROM n");
    st.bind(1, count).run();
    tx.commit();
    return db;
}

/// SQLite virtual machine steps `work` takes on `db`.
template <class Work>
int64_t stepsOf(SqliteDatabase& db, Work work) {
    int64_t steps = 0;
    sqlite3_progress_handler(
        db.handle(), 1,
        [](void* counter) {
            ++*static_cast<int64_t*>(counter);
            return 0;
        },
        &steps);
    work();
    sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
    return steps;
}

struct Costs {
    int64_t rankTied, rankSpread, rankLast, opponents, ranking;
};

Costs costsAt(const TempDir& dir, int64_t players) {
    auto db = arenaOf(dir, players);
    PlayerStore store(*db);
    const auto playerAt = [&](int64_t record, int64_t at) {
        Player p;
        p.uid = 1'000'000'000;
        p.jjcTotal = 1;
        p.jjcMaxRecord = record;
        p.jjcMaxAt = at;
        return p;
    };
    Costs c{};
    c.rankTied = stepsOf(*db, [&] { store.rankOf(playerAt(0, 999)); });
    c.rankSpread = stepsOf(*db, [&] { store.rankOf(playerAt(50000, 500)); });
    c.rankLast = stepsOf(*db, [&] { store.rankOf(playerAt(-1, 0)); });
    c.opponents = stepsOf(*db, [&] {
        store.nearestOpponents(1, 0, 5);
        store.nearestOpponents(1, 50000, 5);
    });
    c.ranking = stepsOf(*db, [&] { store.ranking(50); });
    return c;
}

TEST(RankingCost, RankAndOpponentsDoNotReadEveryArenaPlayer) {
    TempDir dir;
    const Costs small = costsAt(dir, 5'000);
    const Costs large = costsAt(dir, 40'000);
    // Eight times the players: the same bounded work (a little slack for a deeper index).
    for (const auto& [what, s, l] : {std::tuple{"rank among ties", small.rankTied, large.rankTied},
                                     std::tuple{"rank", small.rankSpread, large.rankSpread},
                                     std::tuple{"rank of the last", small.rankLast, large.rankLast},
                                     std::tuple{"opponents", small.opponents, large.opponents},
                                     std::tuple{"ranking", small.ranking, large.ranking}}) {
        EXPECT_LT(l, 2 * s + 200) << what << ": " << s << " steps, then " << l;
    }
    // And the rank is still right: 50 and more ahead means unranked.
    auto db = arenaOf(dir, 100);
    PlayerStore store(*db);
    Player top;
    top.uid = 1'000'000'000;
    top.jjcTotal = 1;
    top.jjcMaxRecord = 1'000'000;
    EXPECT_EQ(store.rankOf(top), 1);
    top.jjcMaxRecord = 0;
    EXPECT_EQ(store.rankOf(top), 0);
}

}  // namespace
}  // namespace skyserver::test
