// How long a reply takes from the queue to its callback on an idle queue (the worker's pause
// of one second after each pass puts it anywhere between 0 and 1 s), and how long the
// start-up sequence takes: login, then the notices, the mail and the configuration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include "NetTestUtil.h"
#include "core/EntityMgr.h"
#include "core/Notifications.h"
#include "kite/kite.h"
#include "server/Login.h"

using namespace nettest;

namespace {

void setPercentiles(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double q) { return ms[static_cast<size_t>(q * (ms.size() - 1))]; };
    state.counters["min_ms"] = ms.front();
    state.counters["p50_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
    state.counters["max_ms"] = ms.back();
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_HttpRoundTrip(benchmark::State& state) {
    SkyServer server;
    if (!server.started()) {
        state.SkipWithError("skyserver did not start");
        return;
    }
    startWorld(server.baseUrl());
    EntityMgr::instance()->setQudaoNum("0");
    Login& login = EntityMgr::instance()->LoginHwnd();
    std::mt19937 rng(1);
    std::vector<double> ms;
    for (auto _ : state) {
        // A random moment of the worker's cycle, as a player's tap would be.
        state.PauseTiming();
        const auto wait = std::chrono::milliseconds(rng() % 1000);
        const auto until = Clock::now() + wait;
        while (Clock::now() < until) {
            kite::Director::getInstance()->mainLoop();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Catcher<LoginInfo> done(notify::kLoginDone);
        state.ResumeTiming();
        const auto start = Clock::now();
        login.sendLoginRequest("bench-device");
        pumpUntil([&] { return !done.records.empty(); }, 15);
        ms.push_back(msSince(start));
    }
    setPercentiles(state, ms);
    stopWorld();
}
BENCHMARK(BM_HttpRoundTrip)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartupSequence(benchmark::State& state) {
    SkyServer server;
    if (!server.started()) {
        state.SkipWithError("skyserver did not start");
        return;
    }
    server.admin({"notice", "--title", "Hello"});
    startWorld(server.baseUrl());
    EntityMgr* registry = EntityMgr::instance();
    registry->setQudaoNum("0");
    Login& login = registry->LoginHwnd();
    std::vector<double> ms;
    int device = 0;
    for (auto _ : state) {
        Catcher<LoginInfo> loggedIn(notify::kLoginDone);
        Catcher<ConfigInfo> configured(notify::kGetConfigDone);
        const auto start = Clock::now();
        login.sendLoginRequest("bench-start-" + std::to_string(device++));
        pumpUntil([&] { return !loggedIn.records.empty(); }, 15);
        // As the start-up flow does on a successful login.
        const std::string token = registry->getUserInfo().m_utoken;
        if (registry->getUserInfo().m_isNotice == 1)
            login.sendnoticeRequest(token);
        if (registry->getUserInfo().m_isSystemInfo == 1)
            login.sendMailRequest(token);
        login.sendConfig_infoRequest(token);
        pumpUntil([&] { return !configured.records.empty(); }, 15);
        ms.push_back(msSince(start));
    }
    setPercentiles(state, ms);
    stopWorld();
}
BENCHMARK(BM_StartupSequence)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
