// The flight run's cost per frame: a busy frame's update and its drawing, and a whole
// autoplayed run against real time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "BenchWorld.h"
#include "Counting.h"
#include "SdlCapture.h"
#include "core/EntityMgr.h"
#include "enemies/EnemyManager.h"
#include "enemies/Gold.h"
#include "enemies/MonsterPumpkin.h"
#include "host/autoplay/Autoplay.h"
#include "kite/Renderer.h"
#include "kite/kite.h"
#include "render/backend/SdlRenderer.h"
#include "run/ActorSprite.h"
#include "run/SKYLayer.h"

namespace {

constexpr int kMonsters = 30;
constexpr int kCoins = 100;
constexpr int kParticles = 6;
constexpr int kBullets = 29;
// Bullets live about 24 frames: the scene is rebuilt before the batch thins out.
constexpr int kFramesPerScene = 20;

/// A run in full swing: a boss warning, 30 monsters, a full bullet batch, 100 coins in
/// flight and 6 particle systems; with `k` above 1, k times the monsters, coins and bullets
/// (the particles stay 6). The first 100 coins stand where they always did; each further
/// hundred is shifted a little so the coins do not pile up on one another.
void buildBusyRun(int k) {
    kite::Director* d = kite::Director::getInstance();
    benchworld::startRun();
    EnemyManager* m = EntityMgr::instance()->getEnemyManager();
    m->addBossDelay(nullptr);
    for (int i = 0; i < kMonsters * k; ++i) {
        MonsterPumpkin* e = MonsterPumpkin::create();
        e->setM_HP(1e6f);
        e->setM_overplusHP(1e6f);
        m->addEnemyChild(e);
    }
    for (int i = 0; i < kCoins * k; ++i) {
        Gold* coin = Gold::createBare();
        coin->beginMove(nullptr);
        const int j = i % kCoins, layer = i / kCoins;
        if (coin->getM_sprite())
            coin->getM_sprite()->setPosition(860.0f + float(j % 10) * 30 + float(layer % 4) * 7,
                                             60.0f + float(j / 10) * 36 + float(layer / 4) * 9);
        m->addChild(coin);
    }
    SKYLayer* run = EntityMgr::instance()->getSKYLayer();
    const char* effects[kParticles] = {
        "ParticleSystem/fireupbuff.plist", "ParticleSystem/nltxs.plist",
        "ParticleSystem/jnkyzt.plist",     "ParticleSystem/fireupbuff.plist",
        "ParticleSystem/nltxs.plist",      "ParticleSystem/jnkyzt.plist"};
    for (int i = 0; i < kParticles; ++i) {
        if (kite::ParticleSystem* p = kite::ParticleSystem::create(effects[i])) {
            p->setPosition(120.0f + float(i) * 110, 240);
            run->addChild(p, 150);
        }
    }
    // Let the volleys start, then fill the batch to its 29 (times k).
    for (int i = 0; i < 30; ++i)
        d->mainLoop(false);
    ActorSprite* craft = EntityMgr::instance()->getActorSprite();
    while (craft->getM_pBulletArray()->count() < unsigned(kBullets * k))
        craft->addBullet();
}

/// Steps the busy frame; the scene is built again every kFramesPerScene frames outside the
/// timing and outside the counts of allocations and file-system calls.
void busyFrames(benchmark::State& state, int k) {
    kite::Director* d = kite::Director::getInstance();
    buildBusyRun(k);
    int frames = 0;
    benchcount::Span counts;
    for (auto _ : state) {
        if (++frames > kFramesPerScene) {
            state.PauseTiming();
            counts.pause();
            buildBusyRun(k);
            frames = 0;
            counts.resume();
            state.ResumeTiming();
        }
        d->mainLoop(false);
    }
    const double n = state.iterations() ? double(state.iterations()) : 1;
    state.counters["allocs_per_frame"] = double(counts.allocs()) / n;
    state.counters["fs_calls_per_frame"] = double(counts.calls()) / n;
    ActorSprite* craft = EntityMgr::instance()->getActorSprite();
    state.counters["bullets"] = craft ? double(craft->getM_pBulletArray()->count()) : 0;
    state.counters["monsters"] =
        double(EntityMgr::instance()->getEnemyManager()->getEnemyArray()->count());
}

void BM_RunFrameUpdate(benchmark::State& state) {
    std::unique_ptr<kite::Renderer> null = kite::createNullRenderer();
    benchworld::World world(null.get(), "run");
    busyFrames(state, 1);
}
BENCHMARK(BM_RunFrameUpdate)->Unit(benchmark::kMillisecond);

/// The busy frame's update with k times the monsters, coins and bullets: a pair test that
/// costs what the pairs that can touch cost grows about as k.
void BM_RunFrameUpdateScaled(benchmark::State& state) {
    std::unique_ptr<kite::Renderer> null = kite::createNullRenderer();
    benchworld::World world(null.get(), "run");
    busyFrames(state, int(state.range(0)));
}
BENCHMARK(BM_RunFrameUpdateScaled)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond);

/// The off-screen renderer of the driver the benchmark's argument names (1 opengl, 0
/// software), or null with the benchmark skipped when this machine has no such driver.
std::unique_ptr<kite::Renderer> offscreenFor(benchmark::State& state) {
    const bool gl = state.range(0) == 1;
    const char* wanted = gl ? "opengl" : "software";
    // The engine's off-screen surface takes opengl when offered; the variable asks for software.
    if (gl)
        unsetenv("SDL_RENDER_DRIVER");
    else
        setenv("SDL_RENDER_DRIVER", "software", 1);
    std::unique_ptr<kite::Renderer> renderer = kite::createOffscreenRenderer(854, 480);
    unsetenv("SDL_RENDER_DRIVER");
    if (!renderer || renderer->getDriverName() != wanted) {
        const std::string got = renderer ? renderer->getDriverName() : "none";
        state.SkipWithError(
            (std::string("no ") + wanted + " renderer here (got " + got + ")").c_str());
        return nullptr;
    }
    state.SetLabel(renderer->getDriverName());
    return renderer;
}

/// Waits until the frame is drawn: reading a pixel back needs every queued draw done.
void readBack(kite::Renderer& renderer) {
    SDL_Renderer* sdl = static_cast<kite::SdlRenderer&>(renderer).getSdlRenderer();
    uint32_t pixel;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

/// The busy frame drawn by the engine: the node walk, the vertices, the batching and SDL's
/// drawing, up to one pixel read back.
void BM_RunFrameDraw(benchmark::State& state) {
    std::unique_ptr<kite::Renderer> renderer = offscreenFor(state);
    if (!renderer)
        return;
    benchworld::World world(renderer.get(), "run");
    kite::Director* d = kite::Director::getInstance();
    buildBusyRun(1);
    int frames = 0;
    for (auto _ : state) {
        if (++frames > kFramesPerScene) {
            state.PauseTiming();
            buildBusyRun(1);
            frames = 0;
            state.ResumeTiming();
        }
        d->drawScene();
        readBack(*renderer);
    }
    state.counters["batches"] = double(renderer->getLastFrameBatches());
}
BENCHMARK(BM_RunFrameDraw)->Arg(1)->Arg(0)->ArgName("opengl")->Unit(benchmark::kMillisecond);

/// The same frame sent by a plain SDL loop: the SDL calls of one engine frame are captured
/// (textures, blend modes, the vertices of every batch), then drawn again and again with SDL
/// alone, up to the same read-back. What the engine adds over this is its own cost.
void BM_RunFrameDrawRawSDL(benchmark::State& state) {
    std::unique_ptr<kite::Renderer> renderer = offscreenFor(state);
    if (!renderer)
        return;
    benchworld::World world(renderer.get(), "run");
    buildBusyRun(1);
    kite::Director::getInstance()->drawScene();  // textures uploaded before the capture
    sdlcapture::Frame frame;
    sdlcapture::begin(frame);
    kite::Director::getInstance()->drawScene();
    sdlcapture::end();
    if (!frame.renderer || frame.calls.empty()) {
        state.SkipWithError("the engine's frame made no SDL draw");
        return;
    }
    for (auto _ : state)
        sdlcapture::replay(frame);
    state.counters["batches"] = double(frame.calls.size());
}
BENCHMARK(BM_RunFrameDrawRawSDL)->Arg(1)->Arg(0)->ArgName("opengl")->Unit(benchmark::kMillisecond);

void BM_SimulatedRun(benchmark::State& state) {
    std::unique_ptr<kite::Renderer> null = kite::createNullRenderer();
    double sim = 0, wall = 0;
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        benchworld::World world(null.get(), "run");
        const autoplay::Summary s = autoplay::run(600, {});
        sim += s.simSeconds;
        wall += s.wallSeconds;
        benchmark::DoNotOptimize(s.distance);
    }
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    state.counters["sim_seconds"] = sim;
    // Simulated seconds per second of wall time, and per second of this process's CPU time
    // (the fair figure on a shared machine).
    state.counters["x_real_time"] = wall > 0 ? sim / wall : 0;
    state.counters["x_cpu_time"] = cpu > 0 ? sim / cpu : 0;
}
BENCHMARK(BM_SimulatedRun)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
