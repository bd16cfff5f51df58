// Cost of one request inside the server (no network): the work done under the database lock
// bounds the throughput of the whole server.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GameServer.h"
#include "PlayerStore.h"
#include "Session.h"
#include "SqliteDatabase.h"

namespace {

using skyserver::GameServer;

// Gives a benchmark its own server on a new database, with one player logged in. The library may
// call a benchmark function several times while it settles on an iteration count, and each call
// builds and removes a Fixture outside the timed loop.
struct Fixture {
    Fixture() {
        dir = std::filesystem::temp_directory_path() /
              ("skyserver-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::string error;
        game = GameServer::open((dir / "bench.db").string(), {}, &error);
        // Needs `game` to be open already, since login() sends its request through it.
        token = login();
    }
    ~Fixture() {
        // Closes the server before its directory is deleted. Left to the member destructors, it
        // would close only after remove_all had run.
        game.reset();
        std::filesystem::remove_all(dir);
    }
    skyserver::HttpReply get(const std::string& target) {
        return game->handle({"GET", target, "127.0.0.1", {}});
    }
    std::string login() {
        const auto r = get("/v1/user/login?channelID=0&mac=bench-device");
        return skyserver::readJson(r.body)["userInfo"]["utoken"].asString();
    }
    std::filesystem::path dir;
    std::unique_ptr<GameServer> game;
    std::string token;
};

// The Fixture has already logged in with this same mac, so the loop times repeated logins, not the
// first one.
void BM_Login(benchmark::State& state) {
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.get("/v1/user/login?channelID=0&mac=bench-device"));
}
BENCHMARK(BM_Login);

void BM_ConfigInfo(benchmark::State& state) {
    Fixture f;
    // Built once before the loop, so joining the strings is not timed.
    const std::string target = "/v1/user/config_info?utoken=" + f.token;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.get(target));
}
BENCHMARK(BM_ConfigInfo);

void BM_RunStartAndSettle(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        // Keep stamina topped up outside the measured work.
        state.PauseTiming();
        f.game->advanceClock(600 * 5);
        state.ResumeTiming();
        // The settle request needs the fightID from this reply, so the measured time also covers
        // parsing the JSON and building both targets.
        const auto start =
            f.get("/v1/user/game_start?cur_airship=1&cur_pet=1&cur_role=1&utoken=" + f.token);
        const int fight = skyserver::readJson(start.body)["userInfo"]["fightID"].asInt();
        benchmark::DoNotOptimize(f.get("/v1/user/game_over?fightID=" + std::to_string(fight) +
                                       "&gold=60&item0_count=0&item1_count=0&item2_count=0"
                                       "&maxRange=500&record=1560&utoken=" +
                                       f.token));
    }
}
BENCHMARK(BM_RunStartAndSettle);

// The same request as BM_ConfigInfo with a fixed token in place of f.token, so the two times can
// be compared.
void BM_RefusedToken(benchmark::State& state) {
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            f.get("/v1/user/config_info?utoken=0123456789abcdef0123456789abcdef"));
}
BENCHMARK(BM_RefusedToken);

// ---- The arena at a million players ----------------------------------------------------------

constexpr int64_t kArenaPlayers = 1'000'000;

/// A database with a million arena players (half tied at 0, the rest over 0-99999), made once.
const std::string& millionPlayers() {
    // The lambda runs on the first call only. Later callers share the file, including any rows an
    // earlier benchmark changed in it.
    static const std::string path = [] {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("skyserver-bench-arena-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        const std::string db = (dir / "arena.db").string();
        std::string error;
        // The returned server is dropped at once. Opening it comes first because the INSERT below
        // needs a players table, and nothing else here creates one.
        GameServer::open(db, {}, &error);
        auto conn = skyserver::SqliteDatabase::open(db, &error);
        skyserver::Transaction tx(*conn);
        // Odd i get 0 and even i get i * 7919 % 100000: i = 2 gives 15838, i = 14 gives 110866 %
        // 100000 = 10866. Even i yield only even records, each value ten times over the million
        // rows, so 0 gains ten more holders (i = 100000, 200000 and so on) and is held by 500,010
        // players.
        auto st = conn->prepare(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
            " INSERT INTO players (name, name_key, jjc_total, jjc_max_record, jjc_max_at,"
            " created_at) SELECT 'a' || i, 'a' || i, 1,"
            " CASE WHEN i % 2 THEN 0 ELSE i * 7919 % 100000 END, i % 86400, 0 FROM n");
        st.bind(1, kArenaPlayers).run();
        tx.commit();
        std::atexit([] {
            std::filesystem::remove_all(std::filesystem::path(millionPlayers()).parent_path());
        });
        return db;
    }();
    return path;
}

// Builds the player in memory only; no row is written. 43200 is half of 86400, the middle of the
// spread of jjc_max_at.
skyserver::Player ranked(int64_t record) {
    skyserver::Player p;
    p.uid = 2'000'000'000;
    p.jjcTotal = 1;
    p.jjcMaxRecord = record;
    p.jjcMaxAt = 43200;
    return p;
}

// The rank every reply of an arena player carries: a player in the middle of the field, and
// one among the half a million tied at 0.
void BM_RankOfAMillion(benchmark::State& state) {
    std::string error;
    auto db = skyserver::SqliteDatabase::open(millionPlayers(), &error);
    skyserver::PlayerStore store(*db);
    const skyserver::Player p = ranked(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.rankOf(p));
}
// Ten inserted players hold record 50000 and 249,990 stand above it.
BENCHMARK(BM_RankOfAMillion)->Arg(50000)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_OpponentsOfAMillion(benchmark::State& state) {
    std::string error;
    auto db = skyserver::SqliteDatabase::open(millionPlayers(), &error);
    skyserver::PlayerStore store(*db);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.nearestOpponents(1, state.range(0), 5));
}
BENCHMARK(BM_OpponentsOfAMillion)->Arg(50000)->Arg(0)->Unit(benchmark::kMicrosecond);

// A whole match start (rank, opponents, stamina, the fight row) by a ranked player.
void BM_MatchStartAmongAMillion(benchmark::State& state) {
    std::string error;
    auto game = GameServer::open(millionPlayers(), {}, &error);
    const auto login =
        game->handle({"GET", "/v1/user/login?channelID=0&mac=bench-ranked", "127.0.0.1", {}});
    const auto user = skyserver::readJson(login.body)["userInfo"];
    {
        // A second connection edits the player just logged in, and the block closes it before
        // timing starts. Setting tili once to a billion takes the place of the clock advance that
        // BM_RunStartAndSettle makes on every pass.
        auto db = skyserver::SqliteDatabase::open(millionPlayers(), &error, true);
        auto st = db->prepare(
            "UPDATE players SET jjc_total = 1, jjc_max_record = 50000, tili = 1000000000"
            " WHERE uid = ?");
        st.bind(1, user["uid"].asInt64()).run();
    }
    const std::string target = "/v1/user/jjc_pk_begin?cur_airship=1&cur_pet=1&cur_role=1&utoken=" +
                               user["utoken"].asString();
    for (auto _ : state)
        benchmark::DoNotOptimize(game->handle({"GET", target, "127.0.0.1", {}}));
}
BENCHMARK(BM_MatchStartAmongAMillion)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
