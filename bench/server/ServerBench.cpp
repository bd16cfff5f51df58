// Cost of one request inside the server (no network): the work done under the database lock
// bounds the throughput of the whole server.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GameServer.h"
#include "Session.h"

namespace {

using skyserver::GameServer;

struct Fixture {
    Fixture() {
        dir = std::filesystem::temp_directory_path() /
              ("skyserver-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::string error;
        game = GameServer::open((dir / "bench.db").string(), {}, &error);
        token = login();
    }
    ~Fixture() {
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

void BM_Login(benchmark::State& state) {
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.get("/v1/user/login?channelID=0&mac=bench-device"));
}
BENCHMARK(BM_Login);

void BM_ConfigInfo(benchmark::State& state) {
    Fixture f;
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
        f.game->clock().advance(600 * 5);
        state.ResumeTiming();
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

void BM_RefusedToken(benchmark::State& state) {
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            f.get("/v1/user/config_info?utoken=0123456789abcdef0123456789abcdef"));
}
BENCHMARK(BM_RefusedToken);

}  // namespace

BENCHMARK_MAIN();
