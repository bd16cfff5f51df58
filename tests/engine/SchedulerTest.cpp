// Timers: frame-rate independent intervals, repeats, delays, once-timers, pause per node.
#include "CoreTestUtil.h"

using namespace kite;
using coretest::CoreTest;

namespace {
class Counter : public Node {
public:
    static Counter* create() {
        auto* c = new Counter();
        c->autorelease();
        return c;
    }
    void tick(float) { ++ticks; }
    void other(float) { ++others; }
    void selfStop(float) {
        ++ticks;
        unschedule(sel(&Counter::selfStop));
    }
    void removeMe(float) {
        ++ticks;
        removeFromParent();
        aliveAfterRemoval = getReferenceCount() > 0;  // still alive for this call
    }
    ~Counter() override {
        if (deaths)
            ++*deaths;
    }
    int ticks = 0, others = 0;
    bool aliveAfterRemoval = false;
    int* deaths = nullptr;
};

class SchedulerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    Scene* scene = nullptr;
};

// Drives the scheduler directly with a list of frame times.
int firesOver(float interval, const std::vector<float>& frames) {
    Scheduler s;
    Counter* c = Counter::create();
    c->retain();
    s.schedule(sel(&Counter::tick), c, interval, false);
    for (float dt : frames)
        s.update(dt);
    int n = c->ticks;
    s.unscheduleAllForTarget(c);
    c->release();
    return n;
}

std::vector<float> repeated(float dt, int n) {
    return std::vector<float>(size_t(n), dt);
}
}  // namespace

struct IntervalCase {
    float interval;
    std::vector<float> frames;
    int expected;
};

class SchedulerIntervalTest : public ::testing::TestWithParam<IntervalCase> {
protected:
    void SetUp() override { Director::reset(); }
};

TEST_P(SchedulerIntervalTest, FiresAsOftenAsTheIntervalElapsedKeepingTheRemainder) {
    const IntervalCase& c = GetParam();
    EXPECT_EQ(firesOver(c.interval, c.frames), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Frames, SchedulerIntervalTest,
                         ::testing::Values(
                             // "every 0.02 s" is 50 calls a second at any frame rate.
                             IntervalCase{0.02f, repeated(1.0f / 60, 60), 50},
                             IntervalCase{0.02f, repeated(1.0f / 30, 30), 50},
                             IntervalCase{0.02f, repeated(1.0f / 144, 144), 50},
                             // Uneven frames: 0.05 + 0.01 + 0.1 + 0.04 = 0.2 s.
                             IntervalCase{0.02f, {0.05f, 0.01f, 0.1f, 0.04f}, 10},
                             // Sub-frame intervals fire several times in one tick.
                             IntervalCase{0.015f, repeated(1.0f / 60, 60), 66},
                             IntervalCase{0.01f, {1.0f / 60}, 1},
                             IntervalCase{0.01f, repeated(1.0f / 60, 3), 5},
                             // A long interval waits for its time.
                             IntervalCase{2.7f, repeated(1.0f / 60, 161), 0},
                             IntervalCase{2.7f, repeated(1.0f / 60, 162), 1}));

TEST_F(SchedulerTest, RepeatCountGivesExactlyThatManyCallsFirstAfterOneInterval) {
    Counter* c = Counter::create();
    scene->addChild(c);
    // "every interval seconds for count calls in all": repeat = count - 1.
    c->schedule(sel(&Counter::tick), 0.5f, 3, 0);
    step(29);
    EXPECT_EQ(c->ticks, 0);
    step(1);
    EXPECT_EQ(c->ticks, 1);
    step(600);
    EXPECT_EQ(c->ticks, 4);
    EXPECT_FALSE(c->isScheduled(sel(&Counter::tick)));
}

TEST_F(SchedulerTest, DelayComesBeforeTheFirstInterval) {
    Counter* c = Counter::create();
    scene->addChild(c);
    c->schedule(sel(&Counter::tick), 1.0f, kRepeatForever, 0.5f);
    step(89);
    EXPECT_EQ(c->ticks, 0);
    step(1);
    EXPECT_EQ(c->ticks, 1);
    step(60);
    EXPECT_EQ(c->ticks, 2);
}

TEST_F(SchedulerTest, OnceTimerFiresExactlyOnceAndRemovesItself) {
    Counter* c = Counter::create();
    scene->addChild(c);
    c->scheduleOnce(sel(&Counter::tick), 0.1f);
    step(5);
    EXPECT_EQ(c->ticks, 0);
    step(1);
    EXPECT_EQ(c->ticks, 1);
    EXPECT_FALSE(c->isScheduled(sel(&Counter::tick)));
    step(100);
    EXPECT_EQ(c->ticks, 1);
}

TEST_F(SchedulerTest, PerFrameTimerAndUpdateRunEveryStep) {
    Counter* c = Counter::create();
    scene->addChild(c);
    c->schedule(sel(&Counter::tick));
    step(10);
    EXPECT_EQ(c->ticks, 10);
}

TEST_F(SchedulerTest, UnschedulingInsideTheCallBackIsSafe) {
    Counter* c = Counter::create();
    scene->addChild(c);
    c->schedule(sel(&Counter::selfStop), 0.01f);
    step(10);
    EXPECT_EQ(c->ticks, 1);  // not fired again within the same multi-fire tick
}

TEST_F(SchedulerTest, NodeRemovingItselfInItsTimerLivesForTheCallThenDies) {
    int deaths = 0;
    Counter* c = Counter::create();
    c->deaths = &deaths;
    scene->addChild(c);
    c->schedule(sel(&Counter::removeMe), 0.005f);  // would fire 3 times this tick
    step(1);  // drains the pool too: c's creator reference is gone
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SchedulerTest, ReschedulingReplacesIntervalAndRestartsTheCount) {
    Counter* c = Counter::create();
    scene->addChild(c);
    c->schedule(sel(&Counter::tick), 1.0f, 1, 0);
    step(50);
    c->schedule(sel(&Counter::tick), 0.5f, 0, 0);
    step(29);
    EXPECT_EQ(c->ticks, 0);
    step(1);
    EXPECT_EQ(c->ticks, 1);
    step(120);
    EXPECT_EQ(c->ticks, 1);
}

namespace {
// A wave of calls that a second timer re-schedules when the wave's time is up, the way a
// game starts the next wave of a spawn timer from its distance clock.
class Waves : public Node {
public:
    static constexpr int kCalls = 5;
    static constexpr float kSpread = 1.0f;  // each wave spreads its calls over this
    void startWave() { schedule(sel(&Waves::spawn), kSpread / kCalls, kCalls - 1, 0); }
    void spawn(float) { ++released; }
    void clock(float) {
        if (++waves < 3)
            startWave();
    }
    int released = 0, waves = 0;
};
}  // namespace

TEST_F(SchedulerTest, ReschedulingDeliversACallDueInTheSameFrameWhateverTheOrder) {
    // The next wave starts in the very frame of the last call of the one before: that call
    // is made, and every wave gives all its calls, with the clock before or after the wave.
    for (bool clockFirst : {true, false}) {
        SCOPED_TRACE(clockFirst ? "clock first" : "wave first");
        Director::reset();
        Scene* s = Scene::create();
        Director::getInstance()->runWithScene(s);
        auto* w = new Waves();
        s->addChild(w);
        w->release();
        if (clockFirst)
            w->schedule(sel(&Waves::clock), Waves::kSpread, 1, 0);
        w->startWave();
        if (!clockFirst)
            w->schedule(sel(&Waves::clock), Waves::kSpread, 1, 0);
        step(60 * 4);
        EXPECT_EQ(w->waves, 2);
        EXPECT_EQ(w->released, 3 * Waves::kCalls);
    }
}

TEST_F(SchedulerTest, ReschedulingInsideAnUpdateCountsTheNewIntervalFromTheNextTick) {
    // A timer re-scheduled by an earlier timer of the same tick waits a whole interval,
    // as one re-scheduled between ticks does.
    struct Pair : Node {
        void restart(float) { schedule(sel(&Pair::tick), 0.5f); }
        void tick(float) { ++ticks; }
        int ticks = 0;
    };
    auto* p = new Pair();
    scene->addChild(p);
    p->release();
    p->scheduleOnce(sel(&Pair::restart), 0.25f);
    p->schedule(sel(&Pair::tick), 10.0f);
    step(15);  // restart runs in the 15th frame
    step(29);
    EXPECT_EQ(p->ticks, 0);
    step(1);
    EXPECT_EQ(p->ticks, 1);
}

TEST_F(SchedulerTest, TimersStartCountingWhenTheNodeEntersTheScene) {
    Counter* c = Counter::create();
    c->retain();
    c->schedule(sel(&Counter::tick), 0.5f);
    step(120);
    EXPECT_EQ(c->ticks, 0);
    scene->addChild(c);
    step(29);
    EXPECT_EQ(c->ticks, 0);
    step(1);
    EXPECT_EQ(c->ticks, 1);
    c->release();
}

TEST_F(SchedulerTest, PauseIsPerNodeCoversTimersAndActionsNotChildrenAndHiddenNodesTick) {
    Counter* parent = Counter::create();
    Counter* child = Counter::create();
    parent->addChild(child);
    scene->addChild(parent);
    parent->schedule(sel(&Counter::tick));
    child->schedule(sel(&Counter::tick));
    parent->runAction(MoveBy::create(1, Vec2(60, 0)));
    parent->pauseSchedulerAndActions();
    child->setVisible(false);
    step(30);
    EXPECT_EQ(parent->ticks, 0);
    EXPECT_FLOAT_EQ(parent->getPositionX(), 0);
    EXPECT_EQ(child->ticks, 30);
    parent->resumeSchedulerAndActions();
    step(30);
    EXPECT_EQ(parent->ticks, 30);
    EXPECT_NEAR(parent->getPositionX(), 30, 1e-3);
}

TEST_F(SchedulerTest, RemovalWithCleanupStopsTimersAndActions) {
    Counter* c = Counter::create();
    c->retain();
    scene->addChild(c);
    c->schedule(sel(&Counter::tick));
    c->runAction(MoveBy::create(1, Vec2(60, 0)));
    c->removeFromParent();
    scene->addChild(c);
    step(10);
    EXPECT_EQ(c->ticks, 0);
    EXPECT_EQ(c->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(c->getPositionX(), 0);
    c->release();
}

TEST_F(SchedulerTest, RemovalWithoutCleanupKeepsThemForLater) {
    Counter* c = Counter::create();
    c->retain();
    scene->addChild(c);
    c->schedule(sel(&Counter::tick));
    c->removeFromParentAndCleanup(false);
    step(10);
    EXPECT_EQ(c->ticks, 0);  // out of the scene: paused
    scene->addChild(c);
    step(10);
    EXPECT_EQ(c->ticks, 10);
    c->release();
}

TEST_F(SchedulerTest, FunctionTimerOnANonNodeTargetRunsUnpaused) {
    int calls = 0;
    int owner = 0;
    Scheduler* s = Director::getInstance()->getScheduler();
    s->schedule([&](float) { ++calls; }, &owner, "dispatch", 0, kRepeatForever, 0, false);
    step(5);
    EXPECT_EQ(calls, 5);
    s->unschedule(&owner, "dispatch");
    step(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(SchedulerTest, DirectorPauseStopsTimersAndActions) {
    Counter* c = Counter::create();
    scene->addChild(c);
    c->schedule(sel(&Counter::tick));
    Director::getInstance()->pause();
    Director::getInstance()->pause();  // idempotent
    step(10);
    EXPECT_EQ(c->ticks, 0);
    Director::getInstance()->resume();
    step(10);
    EXPECT_EQ(c->ticks, 10);
}

TEST_F(SchedulerTest, TimersFireInTheOrderTheyWereScheduled) {
    std::vector<std::string>& log = events;
    auto* a = coretest::LogNode::create(&log, "a");
    auto* b = coretest::LogNode::create(&log, "b");
    scene->addChild(a);
    scene->addChild(b);
    b->schedule(sel(&coretest::LogNode::tick), 0.1f);
    a->schedule(sel(&coretest::LogNode::tick), 0.1f);
    log.clear();
    step(6);
    EXPECT_EQ(log, (std::vector<std::string>{"b:tick", "a:tick"}));
}
