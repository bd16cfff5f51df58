// From launch to the start-up screen's choice (the seven shared sheets loaded one per frame),
// headless; and what the process holds resident in the hub and in a run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppEntry.h"
#include "core/AnimationManager.h"
#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "hub/LoadingResources.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"
#include "server/LoadingProcedure.h"

namespace {

void dropCaches() {
    kite::AnimationCache::destroyInstance();
    kite::SpriteFrameCache::destroyInstance();
    kite::TextureCache::destroyInstance();
}

/// A headless process: the null renderer, its own stored settings, the generated resources.
class Headless {
public:
    Headless() {
        m_dir = std::filesystem::temp_directory_path() /
                ("sky-bench-launch-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        kite::FileUtils::getInstance()->setResourceRoot(SKY_BENCH_RES_DIR);
        kite::FileUtils::getInstance()->setWritablePath(m_dir.string());
        kite::UserDefault::setFilePath((m_dir / "settings.txt").string());
        kite::AudioEngine::setBackendKind("null");
        m_renderer = kite::createNullRenderer();
        kite::Director::getInstance()->setRenderer(m_renderer.get());
    }
    ~Headless() {
        app::shutdown();
        kite::Director::reset();
        dropCaches();
        kite::UserDefault::destroyInstance();
        kite::Director::getInstance()->setRenderer(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::filesystem::path m_dir;
    std::unique_ptr<kite::Renderer> m_renderer;
};

LoadingProcedure* startScreen() {
    kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
    for (kite::Node* child : scene ? scene->getChildren() : std::vector<kite::Node*>{})
        if (auto* start = dynamic_cast<LoadingProcedure*>(child))
            return start;
    return nullptr;
}

/// Steps until the offline and online buttons show; the frames it took.
int stepToChoice() {
    kite::Director* d = kite::Director::getInstance();
    LoadingProcedure* start = startScreen();
    int frames = 0;
    while (start && !start->getModeMenu()->isVisible() && frames < 1000) {
        d->mainLoop();
        ++frames;
    }
    return frames;
}

double residentMiB() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_LaunchToChoice(benchmark::State& state) {
    Headless process;
    int frames = 0;
    for (auto _ : state) {
        app::surfaceCreated(854, 480);
        frames = stepToChoice();
        state.PauseTiming();
        app::shutdown();
        kite::Director::reset();
        dropCaches();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_LaunchToChoice)->Unit(benchmark::kMillisecond);

/// Resident memory of the process in the hub and then in a run (one pass; the figures are
/// counters, the time is the whole way from launch to five seconds into the run).
void BM_ResidentHubAndRun(benchmark::State& state) {
    Headless process;
    kite::Director* d = kite::Director::getInstance();
    for (auto _ : state) {
        app::surfaceCreated(854, 480);
        stepToChoice();
        if (LoadingProcedure* start = startScreen())
            start->offlineBtnCallback(nullptr);
        for (int i = 0; i < 120; ++i)
            d->mainLoop();
        state.counters["hub_MiB"] = residentMiB();
        d->replaceScene(LoadingResources::scene(LoadingResources::kToRun));
        for (int i = 0; i < 300 + 20; ++i)
            d->mainLoop();
        state.counters["run_MiB"] = residentMiB();
        app::shutdown();
        kite::Director::reset();
        dropCaches();
    }
}
BENCHMARK(BM_ResidentHubAndRun)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
