// The scene stack: run, replace, push, pop, end; what a covered scene does not get.
#include "CoreTestUtil.h"

using namespace kite;
using coretest::CoreTest;
using coretest::LogScene;

namespace {
using DirectorTest = CoreTest;

// Counts the touches and back keys that reach a layer registered through its flags, which shows
// whether the scene it sits in still gets input.
class TapLayer : public Layer {
public:
    static TapLayer* create() {
        auto* l = new TapLayer();
        l->init();
        l->setTouchEnabled(true);
        l->setKeypadEnabled(true);
        l->autorelease();
        return l;
    }
    bool touchBegan(Touch*) override {
        ++touches;
        return true;
    }
    void keyBackClicked() override { ++backs; }
    int touches = 0, backs = 0;
};

// Begins and ends a touch with one id at one point. Injected touches are delivered before the call
// returns, so the counts can be checked without a step.
void tap(const Vec2& p) {
    Director::getInstance()->injectTouch(0, 1, p);
    Director::getInstance()->injectTouch(2, 1, p);
}
}  // namespace

TEST_F(DirectorTest, RunWithSceneEntersAtOnceAndReplaceTakesEffectAtTheNextStep) {
    Director* d = Director::getInstance();
    LogScene* a = LogScene::create(&events, "a");
    d->runWithScene(a);
    EXPECT_EQ(d->getRunningScene(), a);
    EXPECT_EQ(events, (std::vector<std::string>{"a:enter"}));
    step(1);  // the pool lets go of a
    LogScene* b = LogScene::create(&events, "b");
    LogScene* c = LogScene::create(&events, "c");
    d->replaceScene(b);
    d->replaceScene(c);  // last request wins
    // replaceScene only notes the request, so the running scene stays alive and current until the
    // next step begins.
    EXPECT_EQ(d->getRunningScene(), a);
    step(1);
    EXPECT_EQ(d->getRunningScene(), c);
    // a left and was freed before c entered; b never ran and went with the frame's pool.
    EXPECT_EQ(events,
              (std::vector<std::string>{"a:enter", "a:exit", "a:dtor", "c:enter", "b:dtor"}));
}

TEST_F(DirectorTest, ACoveredSceneNeitherTicksNorDrawsNorGetsInputAndKeepsItsPauses) {
    Director* d = Director::getInstance();
    LogScene* run = LogScene::create(&events, "run");
    TapLayer* layer = TapLayer::create();
    run->addChild(layer);
    LayerColor* colour = LayerColor::create(Color4B(9, 0, 0, 255));
    run->addChild(colour);
    Node* guided = Node::create();
    run->addChild(guided);
    // Set on this node alone and not through its scene, so that the end of the test can tell this
    // pause from the one the cover brings.
    guided->pauseSchedulerAndActions();  // paused by a guide overlay
    run->schedule(sel(&LogScene::tick));
    d->runWithScene(run);
    coretest::RecordingRenderer renderer;
    d->setRenderer(&renderer);
    step(3);
    EXPECT_EQ(run->ticks, 3);
    // The renderer clears its list at the start of every frame, so this is the colour layer's
    // single draw in the last frame, not a sum over three.
    EXPECT_EQ(renderer.draws.size(), 1u);

    LogScene* pause = LogScene::create(&events, "pause");
    d->pushScene(pause);
    step(1);
    EXPECT_EQ(d->getRunningScene(), pause);
    // Being covered sends the scene through onExit but does not free it; the stack still holds it.
    EXPECT_EQ(coretest::count(events, "run:exit"), 1);
    step(10);
    EXPECT_EQ(run->ticks, 3);
    EXPECT_TRUE(renderer.draws.empty());
    tap(Vec2(10, 10));
    // The key comes in through the host's entry and still goes to the scene on top only.
    d->handleBackKey();
    EXPECT_EQ(layer->touches, 0);
    EXPECT_EQ(layer->backs, 0);

    d->popScene();
    step(1);
    EXPECT_EQ(d->getRunningScene(), run);
    EXPECT_EQ(coretest::count(events, "pause:dtor"), 1);
    // Once from runWithScene and once from the uncover: a scene's onEnter has to cope with running
    // again on the same object.
    EXPECT_EQ(coretest::count(events, "run:enter"), 2);
    tap(Vec2(10, 10));
    d->handleBackKey();
    EXPECT_EQ(layer->touches, 1);
    EXPECT_EQ(layer->backs, 1);
    // Uncovering resumes what the cover had stopped, yet must leave alone a node that was paused
    // by itself.
    EXPECT_TRUE(guided->isSchedulerAndActionsPaused());
    // The move lasts 0.1 seconds, or six frames, so ten steps would finish it if the node were
    // running.
    guided->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    step(10);
    EXPECT_EQ(guided->getPositionX(), 0);  // still paused after the uncover
    EXPECT_GT(run->ticks, 3);
    // The renderer lives on this function's stack, so the director has to let go of it before the
    // test returns.
    d->setRenderer(nullptr);
}

TEST_F(DirectorTest, PopThenReplaceInOneCallBackFreesTheDroppedSceneAtOnce) {
    Director* d = Director::getInstance();
    d->runWithScene(LogScene::create(&events, "run"));
    d->pushScene(LogScene::create(&events, "pause"));
    step(1);
    // The step before this has also drained the pool, so the stack holds the last reference to
    // "run" and its release shows at once.
    events.clear();
    // The pause menu's restart: pop, then replace, in the same call-back.
    d->popScene();
    d->replaceScene(LogScene::create(&events, "fresh"));
    // The pop made "run" the next scene and the replace pushed it out of that place, so it is
    // freed without entering again. "pause" is still the running scene until the step.
    EXPECT_EQ(events, (std::vector<std::string>{"run:dtor"}));
    step(1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"run:dtor", "pause:exit", "pause:dtor", "fresh:enter"}));
}

TEST_F(DirectorTest, ReplacedSceneIsCleanedUpSoItsTimersNeverFireAgain) {
    Director* d = Director::getInstance();
    LogScene* old = LogScene::create(&events, "old");
    // The extra hold keeps the scene alive after it is replaced. It lets the counter be read
    // later, and it shows that the cleanup stops the timer, not the destructor.
    old->retain();  // someone still holds it
    d->runWithScene(old);
    old->schedule(sel(&LogScene::tick));
    step(2);
    d->replaceScene(LogScene::create(&events, "new"));
    step(5);
    // Two ticks from the two steps before the replace; the five steps after it add none.
    EXPECT_EQ(old->ticks, 2);
    EXPECT_FALSE(old->isScheduled(sel(&LogScene::tick)));
    old->release();
}

TEST_F(DirectorTest, EndReleasesEveryScene) {
    Director* d = Director::getInstance();
    d->runWithScene(LogScene::create(&events, "a"));
    d->pushScene(LogScene::create(&events, "b"));
    step(1);
    // Ending is flagged at once, but the scenes are let go in the step that follows.
    d->end();
    EXPECT_TRUE(d->hasEnded());
    step(1);
    EXPECT_EQ(d->getRunningScene(), nullptr);
    // Both the running scene and the covered one below it are freed, each exactly once.
    EXPECT_EQ(coretest::count(events, "a:dtor"), 1);
    EXPECT_EQ(coretest::count(events, "b:dtor"), 1);
}

TEST_F(DirectorTest, PoppingTheLastSceneEnds) {
    Director* d = Director::getInstance();
    d->runWithScene(Scene::create());
    d->popScene();
    // No step is needed: with nothing left below to return to, the pop itself ends the director.
    EXPECT_TRUE(d->hasEnded());
}

TEST_F(DirectorTest, WindowPixelsStretchExactlyToDesignPoints) {
    Director* d = Director::getInstance();
    d->setFrameSize(1708, 960);
    // The window's top right corner. The scale is 2 on both axes, and y is turned over, since
    // windows count down from the top and the design counts up from the bottom.
    const Vec2 p = d->convertToGL(Vec2(1708, 0));
    EXPECT_EQ(p, Vec2(854, 480));
    d->setFrameSize(427, 480);  // x and y stretch separately
    // x has a scale of 0.5, so 100 becomes 200; y has a scale of 1, and the bottom row 480 becomes
    // 0.
    EXPECT_EQ(d->convertToGL(Vec2(100, 480)), Vec2(200, 0));
    // The design size does not follow the window.
    EXPECT_EQ(d->getWinSize(), Size(854, 480));
}

TEST_F(DirectorTest, FramesAreCountedAndTheClockAdvancesAFixedStep) {
    Director* d = Director::getInstance();
    d->runWithScene(Scene::create());
    const double before = Clock::elapsed();
    step(6);
    EXPECT_EQ(d->getTotalFrames(), 6u);
    // Six steps of a sixtieth of a second make 0.1; the tolerance takes up the rounding of the
    // sum.
    EXPECT_NEAR(Clock::elapsed() - before, 0.1, 1e-9);
}

TEST_F(DirectorTest, PushThenReplaceInOneFrameCoversTheRunningSceneWithoutCleaningItUp) {
    Director* d = Director::getInstance();
    LogScene* run = LogScene::create(&events, "run");
    d->runWithScene(run);
    run->schedule(sel(&LogScene::tick));
    step(1);
    d->pushScene(LogScene::create(&events, "first"));
    // Replaces the scene that was only just pushed and has not entered yet. "run" must stay below
    // it on the stack instead of being taken for the one to replace.
    d->replaceScene(LogScene::create(&events, "second"));
    step(1);
    EXPECT_EQ(d->getRunningScene()->getChildrenCount(), 0u);
    d->popScene();
    // The pop takes effect at the start of the first of these steps, so "run" already ticks in it
    // and gets all three.
    step(3);
    EXPECT_EQ(d->getRunningScene(), run);
    EXPECT_TRUE(run->isScheduled(sel(&LogScene::tick)));  // covered, never cleaned up
    EXPECT_EQ(run->ticks, 4);  // one before the cover, three after, none while covered
}

namespace {
// Registers itself by hand in onEnter, as some screens do, instead of through the flag.
class HandRegistered : public Layer {
public:
    void onEnter() override {
        Layer::onEnter();
        // Registers on every enter, and this class never takes it back itself, so a cover has to
        // end the registration without its help.
        Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -5, true);
    }
    bool touchBegan(Touch*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};
}  // namespace

TEST_F(DirectorTest, ALayerRegisteredByHandStopsTakingTouchesWhenCovered) {
    Director* d = Director::getInstance();
    Scene* run = Scene::create();
    auto* layer = new HandRegistered();
    layer->init();
    run->addChild(layer);
    // The scene holds the layer from here on, so the pointer stays good for as long as the scene
    // is on the stack.
    layer->release();
    d->runWithScene(run);
    tap(Vec2(5, 5));
    // Shows that the registration by hand works at all; without this, the unchanged count after
    // the cover would prove nothing.
    EXPECT_EQ(layer->touches, 1);
    d->pushScene(Scene::create());
    step(1);
    tap(Vec2(5, 5));
    EXPECT_EQ(layer->touches, 1);
}
