// The director's one door for input: queued inputs land at the start of the next step, before
// anything of that step moves; the observers see every input and every step; a replay can
// shut the host's own touches and keys out while its own still pass.
#include <string>
#include <vector>

#include "CoreTestUtil.h"
#include "kite/Clock.h"

using namespace kite;
using coretest::CoreTest;

namespace {

// Writes the clock's time into the log with each touch, so a test can tell whether the input
// landed before or after the step moved the clock.
class Finger : public Ref, public TouchDelegate {
public:
    explicit Finger(std::vector<std::string>* log) : m_log(log) {}
    bool touchBegan(Touch* t) override {
        m_log->push_back("began@" + std::to_string(Clock::nowMillis()) + ":" +
                         std::to_string(int(t->getLocation().x)));
        // Claiming the touch is what brings its end to this delegate as well.
        return true;
    }
    void touchEnded(Touch*) override { m_log->push_back("ended"); }
    std::vector<std::string>* m_log;
};

class Ticker : public Node {
public:
    explicit Ticker(std::vector<std::string>* log) : m_log(log) {}
    void tick(float) { m_log->push_back("timer"); }
    std::vector<std::string>* m_log;
};

class DirectorInputTest : public CoreTest {
protected:
    void SetUp() override {
        // The base resets the director, so it has to run first; a delegate added earlier would go
        // with the old dispatcher.
        CoreTest::SetUp();
        m_finger = new Finger(&log);
        Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(m_finger, 0, true);
        // The dispatcher now keeps the delegate alive. Releasing before the line above would free
        // it, and m_finger is valid only as long as the dispatcher holds on.
        m_finger->release();
    }
    // The id is fixed at 1, so a Began and an Ended built here belong to the same finger. The kind
    // keeps its default, which is delivered as a touch.
    InputEvent touch(TouchPhase phase, float x) {
        InputEvent e;
        e.phase = int(phase);
        e.id = 1;
        e.point = Vec2(x, 10);
        return e;
    }
    std::vector<std::string> log;
    Finger* m_finger = nullptr;
};

TEST_F(DirectorInputTest, AQueuedInputLandsAtTheStartOfTheNextStepBeforeItsTimers) {
    Director* d = Director::getInstance();
    Scene* scene = Scene::create();
    auto* ticker = new Ticker(&log);
    scene->addChild(ticker);
    ticker->release();
    d->runWithScene(scene);
    ticker->schedule(sel(&Ticker::tick));
    d->setStepObserver(
        [&] { log.push_back(std::string("step") + (d->isInStep() ? " in" : " out")); });
    d->queueInput(touch(TouchPhase::Began, 42));
    d->queueInput(touch(TouchPhase::Ended, 42));
    EXPECT_TRUE(log.empty());  // nothing until a step runs
    // Taken before the step. The touch logs the clock when it lands, so equal times show that
    // queued input is handed out before the clock advances.
    const int64_t before = Clock::nowMillis();
    d->mainLoop(false);
    // Both inputs come first, in the order they were queued, then the observer, which already
    // finds the step under way, then the timers.
    const std::vector<std::string> expected = {"began@" + std::to_string(before) + ":42", "ended",
                                               "step in", "timer"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(d->isInStep());
    log.clear();
    d->mainLoop(false);
    EXPECT_EQ(log, (std::vector<std::string>{"step in", "timer"}));  // delivered once
}

TEST_F(DirectorInputTest, TheObserverSeesEveryInputAndTheHostCanBeShutOut) {
    Director* d = Director::getInstance();
    std::vector<InputEvent::Kind> seen;
    d->setInputObserver([&](const InputEvent& e) { seen.push_back(e.kind); });
    d->setHostInputEnabled(false);
    // With the host shut out, these three calls reach neither the delegates nor the input
    // observer.
    d->handleTouch(int(TouchPhase::Began), 1, 5, 5);
    d->handleBackKey();
    d->handleMenuKey();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(seen.empty());
    // An injected touch passes the closed door and is delivered at once, while the queued key
    // waits for the next step.
    d->injectTouch(int(TouchPhase::Began), 1, Vec2(7, 7));
    d->queueInput({InputEvent::Kind::Back, 0, 0, {}});
    d->mainLoop(false);
    // Only the touch is logged: Finger takes touches, so the back key shows up in the observer's
    // list alone.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(seen,
              (std::vector<InputEvent::Kind>{InputEvent::Kind::Touch, InputEvent::Kind::Back}));
    d->setHostInputEnabled(true);
    // Same id as the injected touch, so once the host is let in again it can end a touch that it
    // did not begin.
    d->handleTouch(int(TouchPhase::Ended), 1, 5, 5);
    EXPECT_EQ(log.back(), "ended");
}

TEST_F(DirectorInputTest, ALetterboxedFrameMapsTouchesOntoThePictureBetweenItsBars) {
    Director* d = Director::getInstance();
    d->setFrameSize(1708, 600);  // wider than the design: bars left and right
    // Each axis has its own scale against the 854x480 design: 854 / 2 = 427, and 300 / 1.25 = 240,
    // measured from the bottom.
    EXPECT_EQ(d->convertToGL(Vec2(854, 300)), Vec2(427, 240));  // stretched, also the middle
    EXPECT_EQ(d->convertToGL(Vec2(100, 0)).x, 50);
    d->setLetterboxed(true);
    // The smaller of the scales 2 and 1.25 wins: 854 * 1.25 = 1067.5 wide, which leaves (1708 -
    // 1067.5) / 2 = 320.25 for each bar.
    const Rect picture = d->fitInFrame(1708, 600);
    EXPECT_FLOAT_EQ(picture.size.width, 1067.5f);
    EXPECT_FLOAT_EQ(picture.origin.x, 320.25f);
    EXPECT_FLOAT_EQ(picture.size.height, 600);
    EXPECT_EQ(d->convertToGL(Vec2(854, 300)), Vec2(427, 240));
    const Vec2 corner = d->convertToGL(Vec2(320.25f, 600));  // the picture's bottom left
    EXPECT_NEAR(corner.x, 0, 1e-3);
    EXPECT_NEAR(corner.y, 0, 1e-3);
    // (100 - 320.25) / 1.25 is about -176: a touch on a bar is not clamped to the picture's edge.
    EXPECT_LT(d->convertToGL(Vec2(100, 300)).x, 0);  // on the left bar: off the design
    d->setFrameSize(854, 960);                       // taller: bars above and below
    EXPECT_FLOAT_EQ(d->fitInFrame(854, 960).origin.y, 240);
    // The scale is 1 here, so the picture covers 240 to 720 and its lower edge maps to 0.
    EXPECT_NEAR(d->convertToGL(Vec2(0, 720)).y, 0, 1e-3);
}

TEST_F(DirectorInputTest, AClockPutBackRunsOnExactlyAsBefore) {
    Clock::setEpoch(1800000000);
    for (int i = 0; i < 7; ++i)
        Clock::advance(1.0 / 60.0);
    const int64_t epoch = Clock::epoch();
    const double elapsed = Clock::elapsed();
    // Runs one step further to learn the next reading, which the restored clock must reach again
    // from the saved values.
    Clock::advance(1.0 / 60.0);
    const int64_t next = Clock::nowMillis();
    Clock::reset();
    Clock::restore(epoch, elapsed);
    // Compared exactly, since a rounded elapsed time could drift away from the first run later on.
    EXPECT_EQ(Clock::elapsed(), elapsed);
    Clock::advance(1.0 / 60.0);
    EXPECT_EQ(Clock::nowMillis(), next);
}

}  // namespace
