// BM_ActionsUpdate: one frame of the action manager with 10,000 nodes, each running a
// sequence of move, scale and fade (repeated so it never runs out). Target: under 1 ms.
#include <benchmark/benchmark.h>

#include "kite/kite.h"

namespace {

void BM_ActionsUpdate(benchmark::State& state) {
    using namespace kite;
    Director::reset();
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    const int nodes = static_cast<int>(state.range(0));
    for (int i = 0; i < nodes; ++i) {
        Node* n = Node::create();
        n->setPosition(float(i % 854), float(i % 480));
        scene->addChild(n);
        // Different phases so that the sequence's children switch on different frames.
        const float d = 0.5f + float(i % 7) * 0.1f;
        n->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(d, Vec2(30, 10)), ScaleTo::create(d, 1.5f), FadeTo::create(d, 80),
            MoveBy::create(d, Vec2(-30, -10)), ScaleTo::create(d, 1.0f), FadeTo::create(d, 255))));
    }
    AutoreleasePool::current().drain();
    ActionManager* actions = director->getActionManager();
    const float dt = 1.0f / 60;
    for (auto _ : state) {
        actions->update(dt);
    }
    state.SetItemsProcessed(state.iterations() * nodes);
    state.counters["nodes"] = nodes;
    Director::reset();
}

}  // namespace

BENCHMARK(BM_ActionsUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
