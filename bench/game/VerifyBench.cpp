// What a server pays to check one result: a five-minute run recorded by the autoplay bot,
// then re-simulated from its replay file without drawing, as a verifier does.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "host/autoplay/Autoplay.h"
#include "host/autoplay/ReplayDriver.h"
#include "kite/Renderer.h"
#include "replay/ReplayRecorder.h"

namespace {

void BM_VerifyRun(benchmark::State& state) {
    std::unique_ptr<kite::Renderer> null = kite::createNullRenderer();
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("sky-bench-verify-" + std::to_string(::getpid()) + ".bin"))
                                 .string();
    {
        benchworld::World world(null.get(), "record");
        auto recorder = std::make_unique<ReplayRecorder>(file);
        autoplay::run(300, {}, false);
        if (!recorder->finish()) {
            state.SkipWithError(recorder->error().c_str());
            return;
        }
    }
    double steps = 0;
    bool faithful = true;
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        benchworld::World world(null.get(), "verify");
        std::string error;
        std::vector<std::string> divergences;
        const auto s = autoplay::replayFile(file, error, divergences, false);
        if (!s) {
            state.SkipWithError(error.c_str());
            break;
        }
        faithful = faithful && divergences.empty();
        steps += s->frames;
    }
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::filesystem::remove(file);
    state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
    state.counters["faithful"] = faithful ? 1 : 0;
    // Seconds of this process's CPU per verified run: the figure to hold under 0.5.
    state.counters["cpu_seconds"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_VerifyRun)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
