// The cost of a boss-heavy frame of a run: the machine boss split in two, its bombs and
// missiles in flight, its flying machine and a wave of monsters.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchWorld.h"
#include "core/EntityMgr.h"
#include "enemies/BossFactory.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyTables.h"
#include "enemies/MachineBoss.h"
#include "enemies/MonsterBird.h"
#include "enemies/MonsterPumpkin.h"
#include "kite/kite.h"
#include "run/ActorSprite.h"

namespace {

constexpr int kWave = 16;
constexpr int kBombsPerBody = 3;
constexpr int kMissilesPerBody = 2;
// Missiles fly for 1 s: the scene is rebuilt long before they land.
constexpr int kFramesPerScene = 30;

void toughen(EnemyModel* e) {
    e->setM_HP(1e7f);
    e->setM_overplusHP(1e7f);
}

/// A run with the machine boss split in two, both halves firing, and a wave on screen.
void buildBossRun() {
    benchworld::startRun();
    EnemyManager* m = EntityMgr::instance()->getEnemyManager();
    // The craft holds its fire while the boss splits, so that both halves stand.
    ActorSprite* craft = EntityMgr::instance()->getActorSprite();
    craft->pauseActor();
    bossfactory::build(m, enemytables::kDrawMachine);
    benchworld::frames(70);  // the entry
    MachineBoss* first = m->getEnemyArray()->at<MachineBoss>(0);
    first->hurt(int(first->getM_HP() * 0.55f), kite::Vec2(0, 0));
    benchworld::frames(70);  // the split
    for (unsigned i = 0; i < m->getEnemyArray()->count(); ++i) {
        auto* body = dynamic_cast<MachineBoss*>(m->getEnemyArray()->objectAtIndex(i));
        if (!body)
            continue;
        toughen(body);
        for (int b = 0; b < kBombsPerBody; ++b)
            body->addBomb(b * 8);
        for (int k = 0; k < kMissilesPerBody; ++k)
            body->addMissile(nullptr);
    }
    for (int i = 0; i < kWave; ++i) {
        EnemyModel* e = (i % 2) ? static_cast<EnemyModel*>(MonsterBird::create())
                                : static_cast<EnemyModel*>(MonsterPumpkin::create());
        toughen(e);
        m->addEnemyChild(e);
    }
    craft->resumeActor();
    craft->setIsTouchEnable(true);
    benchworld::frames(5);
}

void BM_RunFrameUpdateBoss(benchmark::State& state) {
    std::unique_ptr<kite::Renderer> null = kite::createNullRenderer();
    benchworld::World world(null.get(), "boss");
    buildBossRun();
    int n = 0;
    for (auto _ : state) {
        if (++n > kFramesPerScene) {
            state.PauseTiming();
            buildBossRun();
            n = 0;
            state.ResumeTiming();
        }
        kite::Director::getInstance()->mainLoop(false);
    }
    EnemyManager* m = EntityMgr::instance()->getEnemyManager();
    state.counters["enemies"] = m ? double(m->getEnemyArray()->count()) : 0;
    state.counters["machine_bodies"] = m ? double(m->machineBossCount) : 0;
}
BENCHMARK(BM_RunFrameUpdateBoss)->Unit(benchmark::kMillisecond);

}  // namespace
