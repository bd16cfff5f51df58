// The targeted touch dispatcher: priorities, swallowing, claims, changes during dispatch.
#include <functional>

#include "CoreTestUtil.h"

using namespace kite;
using coretest::CoreTest;

namespace {
// A delegate that logs what it receives and may run a hook in its touch-begin.
class Probe : public Ref, public TouchDelegate {
public:
    // Hands the initial reference to the autorelease pool. Once a test drains the pool, the
    // registration with the dispatcher is what keeps the probe alive. The log must outlive the
    // probe, since the destructor writes to it.
    static Probe* create(std::vector<std::string>* log, const std::string& name, bool claims) {
        auto* p = new Probe();
        p->m_log = log;
        p->m_name = name;
        p->m_claims = claims;
        p->autorelease();
        return p;
    }
    ~Probe() override { m_log->push_back(m_name + ":dtor"); }
    bool touchBegan(Touch*) override {
        m_log->push_back(m_name + ":began");
        // Runs after the event is logged and before m_claims is read. The probe must therefore
        // survive its own hook, even when the hook unregisters it.
        if (onBegan)
            onBegan();
        return m_claims;
    }
    void touchMoved(Touch*) override { m_log->push_back(m_name + ":moved"); }
    void touchEnded(Touch*) override {
        m_log->push_back(m_name + ":ended");
        if (onEnded)
            onEnded();
    }
    void touchCancelled(Touch*) override { m_log->push_back(m_name + ":cancelled"); }
    std::function<void()> onBegan, onEnded;
    std::vector<std::string>* m_log = nullptr;
    std::string m_name;
    bool m_claims = false;
};

class TouchTest : public CoreTest {
protected:
    TouchDispatcher* td() { return Director::getInstance()->getTouchDispatcher(); }
    // The returned pointer owns nothing: after a drained pool and a removal from the dispatcher it
    // must not be used.
    Probe* add(const std::string& name, int priority, bool swallows, bool claims) {
        Probe* p = Probe::create(&events, name, claims);
        td()->addTargetedDelegate(p, priority, swallows);
        return p;
    }
    // Goes straight to the dispatcher, with design coordinates and a fixed touch id, so the three
    // phases of a tap belong together.
    void touch(TouchPhase phase, Vec2 p = Vec2(10, 10)) { td()->dispatch(phase, 1, p); }
    void tap() {
        touch(TouchPhase::Began);
        touch(TouchPhase::Moved);
        touch(TouchPhase::Ended);
    }
};

// One row of the table below: who registers and the complete event log that a single tap must
// leave.
struct OrderCase {
    const char* name;
    // (name, priority, swallows, claims), in registration order
    std::vector<std::tuple<const char*, int, bool, bool>> delegates;
    std::vector<std::string> expected;
};

class TouchOrderTest : public TouchTest, public ::testing::WithParamInterface<OrderCase> {};
}  // namespace

TEST_P(TouchOrderTest, DeliversByPriorityAndSwallowsOnlyWhenClaimed) {
    for (const auto& [name, priority, swallows, claims] : GetParam().delegates) {
        add(name, priority, swallows, claims);
    }
    // Leaves the dispatcher as the owner of the probes. If it did not hold them, their dtor
    // entries would show up in the log.
    AutoreleasePool::current().drain();
    tap();
    std::vector<std::string> got(events.begin(), events.end());
    // Compares the whole log, so a surplus event fails the case just as a missing one does.
    EXPECT_EQ(got, GetParam().expected);
}

// Lower priority values are asked first, and among equals the latest registration. In the first
// case menu (-128) registers after craft (0) but is asked before it; as it claims and swallows,
// craft hears nothing. A swallower that does not claim, such as store at -131, lets the touch go
// on to craft and gets no later phases itself.
INSTANTIATE_TEST_SUITE_P(
    Table, TouchOrderTest,
    ::testing::Values(OrderCase{"LowerValueFirst",
                                {{"craft", 0, true, true}, {"menu", -128, true, true}},
                                {"menu:began", "menu:moved", "menu:ended"}},
                      OrderCase{"EqualPriorityNewestFirst",
                                {{"layer", -200, true, true}, {"menu", -200, false, true}},
                                {"menu:began", "layer:began", "menu:moved", "layer:moved",
                                 "menu:ended", "layer:ended"}},
                      OrderCase{"NonClaimingSwallowerNeverBlocks",
                                {{"store", -131, true, false}, {"craft", 0, true, true}},
                                {"store:began", "craft:began", "craft:moved", "craft:ended"}},
                      OrderCase{"NonSwallowingClaimerLetsOthersClaim",
                                {{"card", -132, true, true}, {"row", -133, false, true}},
                                {"row:began", "card:began", "row:moved", "card:moved", "row:ended",
                                 "card:ended"}},
                      OrderCase{"RefusedBeganMeansNoLaterPhases",
                                {{"a", 1, false, false}, {"b", 2, false, true}},
                                {"a:began", "b:began", "b:moved", "b:ended"}},
                      OrderCase{"SwallowingClaimerStopsLaterOnes",
                                {{"late", 5, true, true}, {"early", -5, true, true}},
                                {"early:began", "early:moved", "early:ended"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The guide runs first and swallows but does not claim, so the craft is still asked. Its claim is
// read during its own call, after the guide's hook has changed it.
TEST_F(TouchTest, StateChangedByAnEarlierDelegateIsSeenByLaterOnes) {
    Probe* craft = add("craft", 0, true, false);
    Probe* guide = add("guide", -999999, true, false);
    guide->onBegan = [craft] { craft->m_claims = true; };  // the guide resumes the craft
    tap();
    EXPECT_EQ(coretest::count(events, "craft:ended"), 1);
}

TEST_F(TouchTest, DelegateRemovingItselfInBeganLivesForTheCallAndGetsNothingFurther) {
    Probe* guide = add("guide", -10, true, true);
    guide->onBegan = [this, guide] {
        // After the drain below, the registration holds the last reference. Removal here must not
        // destroy the probe until its call returns, which is why still-alive comes before dtor in
        // the log.
        td()->removeDelegate(guide);
        events.push_back(guide->m_name + ":still-alive");
    };
    add("craft", 0, true, true);
    AutoreleasePool::current().drain();
    tap();
    // Claimed and swallowed, then gone: destroyed right after its own call.
    EXPECT_EQ(events, (std::vector<std::string>{"guide:began", "guide:still-alive", "guide:dtor"}));
}

TEST_F(TouchTest, DelegateRemovedByAnotherMidDispatchIsReleasedAtOnceAndSkipped) {
    Probe* second = add("second", 5, false, true);
    Probe* first = add("first", 1, false, true);
    // Without this drain the pool would still hold a reference, and second:dtor would not appear
    // in the middle of the dispatch.
    AutoreleasePool::current().drain();
    first->onBegan = [this, second] {
        // The second probe, at priority 5, has not been called yet when the first, at 1, removes
        // it. Nothing needs it any more, so its dtor comes before the removed entry.
        td()->removeDelegate(second);
        events.push_back("removed");
    };
    tap();
    EXPECT_EQ(events, (std::vector<std::string>{"first:began", "second:dtor", "removed",
                                                "first:moved", "first:ended"}));
}

TEST_F(TouchTest, DelegateAddedDuringDispatchWaitsForTheNextTouch) {
    Probe* first = add("first", 1, false, true);
    first->onBegan = [this, first] {
        first->onBegan = nullptr;
        // Priority 0 would place it ahead of first, which has 1, but the touch under way does not
        // reach it. On the next tap it does come first.
        add("added", 0, false, true);
    };
    tap();
    EXPECT_EQ(coretest::count(events, "added:began"), 0);
    events.clear();
    tap();
    EXPECT_EQ(events.front(), "added:began");
}

TEST_F(TouchTest, ClaimersGetTheEndInPriorityOrder) {
    // The row (-133) must see the end before the card's button menu (-132).
    Probe* button = add("button", -132, true, true);
    Probe* row = add("row", -133, false, true);
    bool rowSawEndFirst = false;
    // The hook fires while the end is being delivered to the row; a count of 0 means the button
    // has not had its end yet. The row claims without swallowing, so both of them follow the
    // touch.
    row->onEnded = [&] { rowSawEndFirst = coretest::count(events, "button:ended") == 0; };
    (void)button;
    tap();
    EXPECT_TRUE(rowSawEndFirst);
}

TEST_F(TouchTest, ReRegistrationMovesTheDelegateToItsNewPlace) {
    Probe* menu = add("menu", -128, true, true);
    add("layer", -200, true, true);
    // At -128 the menu would come after the layer, which swallows. At -200 the two are equal, and
    // the menu wins as the newer registration.
    td()->addTargetedDelegate(menu, -200, false);  // registered again after the layer
    tap();
    EXPECT_EQ(events.front(), "menu:began");
    EXPECT_TRUE(td()->isRegistered(menu));
    td()->removeDelegate(menu);
    // One removal is enough, so registering again replaced the old entry and did not add a second
    // one.
    EXPECT_FALSE(td()->isRegistered(menu));
}

TEST_F(TouchTest, TouchKnowsItsStartPreviousAndViewLocations) {
    struct Recorder : Ref, TouchDelegate {
        bool touchBegan(Touch*) override { return true; }
        void touchEnded(Touch* t) override {
            start = t->getStartLocation();
            previous = t->getPreviousLocation();
            view = t->getLocationInView();
        }
        Vec2 start, previous, view;
    };
    // Created with one reference that belongs to the test, not to the pool. It is unregistered
    // first and released last, so its fields can still be read after the touch has ended.
    auto* r = new Recorder();
    td()->addTargetedDelegate(r, 0, true);
    td()->dispatch(TouchPhase::Began, 3, Vec2(10, 20));
    td()->dispatch(TouchPhase::Moved, 3, Vec2(30, 40));
    td()->dispatch(TouchPhase::Ended, 3, Vec2(50, 60));
    EXPECT_EQ(r->start, Vec2(10, 20));
    // At the end, previous is the place of the last move, not the start.
    EXPECT_EQ(r->previous, Vec2(30, 40));
    // View coordinates count y from the top: with a design height of 480, y = 60 becomes 480 - 60
    // = 420.
    EXPECT_EQ(r->view, Vec2(50, 420));
    td()->removeDelegate(r);
    r->release();
}

TEST_F(TouchTest, HostTouchesArriveInDesignPoints) {
    Director* d = Director::getInstance();
    struct Recorder : Ref, TouchDelegate {
        bool touchBegan(Touch* t) override {
            at = t->getLocation();
            // Refusing the touch is enough here, because the location is taken in the began phase.
            return false;
        }
        Vec2 at;
    };
    auto* r = new Recorder();
    td()->addTargetedDelegate(r, 0, true);
    d->setFrameSize(1708, 960);
    // The frame has two pixels to a design point, so x = 854 becomes 427. Host y counts downwards,
    // so 960, the bottom edge, becomes 0.
    d->handleTouch(0, 1, 854, 960);
    EXPECT_EQ(r->at, Vec2(427, 0));
    td()->removeDelegate(r);
    r->release();
}
