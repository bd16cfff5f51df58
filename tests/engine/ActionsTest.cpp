// Every action type against its midpoint and end state, plus the timing and lifetime rules.
#include <cmath>
#include <functional>

#include "CoreTestUtil.h"

using namespace kite;
using coretest::CoreTest;

namespace {
struct ActionCase {
    const char* name;
    std::function<Action*()> make;
    // Reads the property under test as a Vec2, so that one comparison serves all rows; single
    // values go in x with y at 0.
    std::function<Vec2(Node*)> probe;
    Vec2 mid, end;
};

Vec2 pos(Node* n) {
    return n->getPosition();
}
Vec2 scale(Node* n) {
    return {n->getScaleX(), n->getScaleY()};
}
Vec2 rotation(Node* n) {
    return {n->getRotation(), 0};
}
Vec2 opacity(Node* n) {
    return {float(n->getOpacity()), 0};
}
Vec2 red(Node* n) {
    return {float(n->getColor().r), 0};
}
Vec2 visible(Node* n) {
    // A bool as 1 or 0, far enough apart for the tolerance in expectNear.
    return {n->isVisible() ? 1.0f : 0.0f, 0};
}

PointArray* points(std::initializer_list<Vec2> ps) {
    PointArray* a = PointArray::create();
    for (const Vec2& p : ps)
        a->addControlPoint(p);
    return a;
}

// The node starts at (10, 20), scale 1, rotation 0, opacity 255, white; actions last 1 s.
const ActionCase kCases[] = {
    {"MoveTo",
     [] {
         // Halfway from (10, 20) to (110, 220) is (60, 120).
         return MoveTo::create(1, {110, 220});
     },
     pos,
     {60, 120},
     {110, 220}},
    {"MoveBy",
     [] {
         // The offset is added to the start, so the end is (110, 0).
         return MoveBy::create(1, {100, -20});
     },
     pos,
     {60, 10},
     {110, 0}},
    {"JumpTo",
     [] {
         // A single jump is at its top at half time: y = 20 + 200.
         return JumpTo::create(1, {110, 20}, 200, 1);
     },
     pos,
     {60, 220},
     {110, 20}},
    {"JumpBy",
     [] {
         // With two jumps the first has just landed at half time, so y is back at 20.
         return JumpBy::create(1, {100, 0}, 50, 2);
     },
     pos,
     {60, 20},
     {110, 20}},
    {"BezierTo",
     [] {
         // At t = 0.5 the four points weigh 1, 3, 3 and 1 eighths: y = (20 + 300 + 300 + 20) / 8 =
         // 80 and x = (10 + 30 + 330 + 110) / 8 = 60.
         return BezierTo::create(1, {{10, 100}, {110, 100}, {110, 20}});
     },
     pos,
     {60, 80},
     {110, 20}},
    {"BezierBy",
     [] {
         // The BezierTo curve again, with its points given as offsets from (10, 20).
         return BezierBy::create(1, {{0, 80}, {100, 80}, {100, 0}});
     },
     pos,
     {60, 80},
     {110, 20}},
    {"CardinalSplineTo",
     [] {
         // Three points make two equal spans of time, so the curve passes the middle point at half
         // time.
         return CardinalSplineTo::create(1, points({{10, 20}, {50, 90}, {200, 20}}), 0);
     },
     pos,
     {50, 90},
     {200, 20}},
    {"CatmullRomBy",
     [] {
         // Offsets from the start: (10, 20) + (40, 70) gives the midpoint (50, 90).
         return CatmullRomBy::create(1, points({{0, 0}, {40, 70}, {190, 0}}));
     },
     pos,
     {50, 90},
     {200, 20}},
    {"ScaleTo", [] { return ScaleTo::create(1, 3); }, scale, {2, 2}, {3, 3}},
    {"ScaleToXY", [] { return ScaleTo::create(1, 3, 0); }, scale, {2, 0.5f}, {3, 0}},
    {"ScaleBy", [] { return ScaleBy::create(1, 2); }, scale, {1.5f, 1.5f}, {2, 2}},
    {"RotateTo", [] { return RotateTo::create(1, 90); }, rotation, {45, 0}, {90, 0}},
    {"RotateToShortWay", [] { return RotateTo::create(1, -90); }, rotation, {-45, 0}, {-90, 0}},
    {"RotateBy", [] { return RotateBy::create(1, 360); }, rotation, {180, 0}, {360, 0}},
    {"FadeTo", [] { return FadeTo::create(1, 55); }, opacity, {155, 0}, {55, 0}},
    {"FadeOut", [] { return FadeOut::create(1); }, opacity, {127, 0}, {0, 0}},
    {"FadeIn", [] { return FadeIn::create(1); }, opacity, {127, 0}, {255, 0}},
    {"TintTo", [] { return TintTo::create(1, 55, 0, 0); }, red, {155, 0}, {55, 0}},
    {"DelayTime", [] { return DelayTime::create(1); }, pos, {10, 20}, {10, 20}},
    {"Blink",
     [] { return Sequence::create(DelayTime::create(0.1f), Blink::create(0.9f, 2)); },
     visible,
     {1, 0},
     {1, 0}},
    {"Sequence",
     [] {
         // At 0.5 s the first move is complete and the second has yet to show, which catches a
         // sequence that overlaps its parts.
         return Sequence::create(MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.5f, {0, 100}));
     },
     pos,
     {110, 20},
     {110, 120}},
    {"Spawn",
     [] {
         // The parts differ in length: at 0.5 s the long one is half done (x = 60) and the short
         // one finished (y = 120), where it must then stay.
         return Spawn::create(MoveBy::create(1, {100, 0}), MoveBy::create(0.5f, {0, 100}));
     },
     pos,
     {60, 120},
     {110, 120}},
    {"Repeat",
     [] {
         // Two of the four cycles fit in 0.5 s, so x = 10 + 2 * 10.
         return Repeat::create(MoveBy::create(0.25f, {10, 0}), 4);
     },
     pos,
     {30, 20},
     {50, 20}},
    {"EaseSineIn",
     [] {
         // The eased fraction is 1 - cos(t * pi / 2); at t = 0.5 that is 0.293, so x is about
         // 39.3.
         return EaseSineIn::create(MoveBy::create(1, {100, 0}));
     },
     pos,
     {10 + 100 * (1 - std::cos(0.25f * 3.14159265f)), 20},
     {110, 20}},
    {"EaseSineOut",
     [] {
         // The eased fraction is sin(t * pi / 2), 0.707 at half time, so x is about 80.7.
         return EaseSineOut::create(MoveBy::create(1, {100, 0}));
     },
     pos,
     {10 + 100 * std::sin(0.25f * 3.14159265f), 20},
     {110, 20}},
    {"EaseBounceOut",
     [] {
         // At t = 0.5 the curve is in its second arc: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 =
         // 0.765625.
         return EaseBounceOut::create(MoveBy::create(1, {100, 0}));
     },
     pos,
     {10 + 76.5625f, 20},
     {110, 20}},
    {"EaseIn",
     [] {
         // Rate 2 squares the time: 0.5^2 = 0.25, so x = 10 + 25.
         return EaseIn::create(MoveBy::create(1, {100, 0}), 2);
     },
     pos,
     {35, 20},
     {110, 20}},
    {"EaseOut",
     [] {
         // The inverse power, 0.5^(1/2) = 0.7071.
         return EaseOut::create(MoveBy::create(1, {100, 0}), 2);
     },
     pos,
     {10 + 70.7107f, 20},
     {110, 20}},
    {"CardinalSplineBy",
     [] {
         return CardinalSplineBy::create(1, points({{0, 0}, {40, 70}, {190, 0}}), 0);
     },
     pos,
     {50, 90},
     {200, 20}},
    {"CatmullRomTo",
     [] {
         return CatmullRomTo::create(1, points({{10, 20}, {50, 90}, {200, 20}}));
     },
     pos,
     {50, 90},
     {200, 20}},
    {"EaseSineInOut",
     [] {
         // The curve is symmetric, so half time is also half way.
         return EaseSineInOut::create(MoveBy::create(1, {100, 0}));
     },
     pos,
     {60, 20},
     {110, 20}},
    {"EaseBounceIn",
     [] {
         // The mirror of the bounce out: 1 - 0.765625 = 0.234375.
         return EaseBounceIn::create(MoveBy::create(1, {100, 0}));
     },
     pos,
     {10 + 23.4375f, 20},
     {110, 20}},
    {"EaseBackIn",
     [] {
         // With the usual overshoot of 1.70158, 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0877: the
         // node is still behind its start, at x = 1.23.
         return EaseBackIn::create(MoveBy::create(1, {100, 0}));
     },
     pos,
     {10 - 8.76975f, 20},
     {110, 20}},
    {"EaseBackOut",
     [] {
         // The mirror image, 1 + 0.0877: at half time the node is already past its target, at x =
         // 118.77.
         return EaseBackOut::create(MoveBy::create(1, {100, 0}));
     },
     pos,
     {10 + 108.76975f, 20},
     {110, 20}},
    {"EaseExponentialIn",
     [] {
         // 2^(10 * (0.5 - 1)) = 2^-5 = 0.03125 of the way.
         return EaseExponentialIn::create(MoveBy::create(1, {100, 0}));
     },
     pos,
     {10 + 3.125f, 20},
     {110, 20}},
    {"EaseExponentialOut",
     [] {
         // 1 - 2^-5 = 0.96875 of the way.
         return EaseExponentialOut::create(MoveBy::create(1, {100, 0}));
     },
     pos,
     {10 + 96.875f, 20},
     {110, 20}},
    {"CallFuncN",
     [] {
         // An instant action has to run in the same step that completes the delay, or the check at
         // 1 s would still find (10, 20).
         return Sequence::create(DelayTime::create(1),
                                 CallFuncN::create([](Node* n) { n->setPosition(1, 2); }));
     },
     pos,
     {10, 20},
     {1, 2}},
    {"RemoveSelf",
     [] { return Sequence::create(DelayTime::create(1), RemoveSelf::create()); },
     [](Node* n) { return Vec2(n->getParent() ? 1.0f : 0.0f, 0); },
     {1, 0},
     {0, 0}},
    {"Place",
     [] {
         return Sequence::create(DelayTime::create(1), Place::create({5, 6}));
     },
     pos,
     {10, 20},
     {5, 6}},
    {"Hide",
     [] {
         // Hidden at 0.4 s and shown at 1 s, so the check at 0.5 s falls inside the hidden
         // stretch.
         return Sequence::create(DelayTime::create(0.4f), Hide::create(), DelayTime::create(0.6f),
                                 Show::create());
     },
     visible,
     {0, 0},
     {1, 0}},
};

class ActionCaseTest : public CoreTest, public ::testing::WithParamInterface<ActionCase> {};
using ActionTest = CoreTest;

// Makes the state the table's numbers assume. The scene holds the node, so a test that takes it
// out of the scene needs a reference of its own.
Node* startNode() {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* n = Node::create();
    n->setPosition(10, 20);
    scene->addChild(n);
    return n;
}

void expectNear(const Vec2& got, const Vec2& want, const char* what) {
    // Allows 2 % of the larger expected coordinate, and at least 0.02, for both x and y: (110,
    // 220) may be off by 4.4, (1, 0) by 0.02. That leaves room for opacity and colour being whole
    // numbers.
    const float tol = 0.02f * std::max(1.0f, std::max(std::fabs(want.x), std::fabs(want.y)));
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
}
}  // namespace

TEST_P(ActionCaseTest, ReachesItsMidpointAndEndState) {
    const ActionCase& c = GetParam();
    RefPtr<Node> n = startNode();  // held: RemoveSelf takes it out of the scene
    n->runAction(c.make());
    // Steps are 1/60 s, so 30 of them reach 0.5 s of the 1 s action.
    step(30);
    expectNear(c.probe(n), c.mid, "midpoint");
    step(30);
    expectNear(c.probe(n), c.end, "end");
    // A finished action must also leave the node's list, even when it took the node out of the
    // scene.
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(AllActions, ActionCaseTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionTest, ReversesUndoTheirAction) {
    Node* n = startNode();
    auto* move = MoveBy::create(0.5f, {40, 30});
    auto* spline = CatmullRomBy::create(0.5f, points({{0, 0}, {30, 60}, {90, -20}, {120, 10}}));
    auto* jump = JumpBy::create(0.5f, {50, 0}, 30, 1);
    auto* bezier = BezierBy::create(0.5f, {{0, 50}, {60, 50}, {60, 0}});
    n->runAction(Sequence::create(move, move->reverse(), spline, spline->reverse(), jump,
                                  jump->reverse(), bezier, bezier->reverse()));
    // Eight parts of 0.5 s take 4 s, which is exactly 240 steps.
    step(240);
    expectNear(n->getPosition(), {10, 20}, "back at the start");
    n->setScale(1);
    auto* s = ScaleBy::create(0.2f, 4);
    auto* r = RotateBy::create(0.2f, 70);
    n->runAction(Sequence::create(s, s->reverse(), r, r->reverse()));
    // Four parts of 0.2 s need 48 steps; the other 12 are spare. The scale goes 1, 4, 1 and the
    // rotation 0, 70, 0.
    step(60);
    EXPECT_NEAR(n->getScaleX(), 1, 1e-4);
    EXPECT_NEAR(n->getRotation(), 0, 1e-3);
}

TEST_F(ActionTest, ADurationTActionCompletesAfterExactlyTSecondsOfSteps) {
    Node* n = startNode();
    int calls = 0;
    n->runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([&] { ++calls; })));
    // 17 / 60 = 0.283 s, one step short of the delay.
    step(17);
    EXPECT_EQ(calls, 0);
    step(1);  // 18 x 1/60 = 0.3
    EXPECT_EQ(calls, 1);
    // Further steps show that the finished sequence does not call again.
    step(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, RepeatForeverKeepsExactTimeAcrossCycles) {
    Node* n = startNode();
    int calls = 0;
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }))));
    // One cycle is 6 steps, so 60 steps make 10 calls. Dropping the time left over at the end of a
    // cycle would let the count fall behind.
    step(60);
    EXPECT_EQ(calls, 10);
    auto* hover = RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, {0, 9}), MoveBy::create(0.5f, {0, -9})));
    n->runAction(hover);
    // Two full cycles up and down, after which the height must not have drifted.
    step(120);
    EXPECT_NEAR(n->getPositionY(), 20, 1e-3);
}

TEST_F(ActionTest, MovesOnOneNodeStack) {
    // An entry move and an endless hover at the same time.
    Node* n = startNode();
    n->runAction(MoveTo::create(1, {110, 20}));
    n->runAction(RepeatForever::create(MoveBy::create(1, {0, 10})));
    // Each move has to add its own change to the position: x goes from 10 to 110 while y goes from
    // 20 to 30. If they wrote absolute positions, one would undo the other.
    step(60);
    expectNear(n->getPosition(), {110, 30}, "both moves applied");
}

namespace {
// A node that reports its own destruction through a counter outside itself, since the node cannot
// be asked once it is gone.
class Dier : public Node {
public:
    static Dier* create(int* deaths) {
        auto* d = new Dier();
        d->m_deaths = deaths;
        // Gives the reference from new to the pool; after the pool's next clean-up the parent's is
        // the one keeping the node alive.
        d->autorelease();
        return d;
    }
    ~Dier() override { ++*m_deaths; }
    void moveFinished(Node* self) {
        EXPECT_EQ(self, this);
        removeFromParent();  // with clean-up: the rest of the sequence must not run
        // Still alive for the rest of this call.
        setTag(77);
        ++finished;
    }
    void never() { ++nevers; }
    // Written by the destructor, so the counter must outlive the node.
    int* m_deaths;
    int finished = 0, nevers = 0;
};
}  // namespace

TEST_F(ActionTest, NodeRemovingItselfInItsOwnSequenceCallBackStopsTheRestAndDiesAfterTheCall) {
    Node* n = startNode();
    Node* parent = n->getParent();
    int deaths = 0;
    Dier* d = Dier::create(&deaths);
    parent->addChild(d);
    step(1);  // the pool lets go of its reference: the parent holds the only one
    d->runAction(Sequence::create(MoveBy::create(0.1f, {10, 0}),
                                  CallFuncN::create(d, sel(&Dier::moveFinished)),
                                  CallFunc::create(d, sel(&Dier::never))));
    d->runAction(MoveBy::create(1, {0, 10}));  // a second action vanishing with the target
    // Six steps are the 0.1 s of the move, so the call-back runs in the last of them.
    step(6);
    // The node is destroyed by now and d dangles; from here the test reads the counter and the
    // parent instead.
    EXPECT_EQ(deaths, 1);
    // The start node is the child that remains.
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(ActionTest, RetainedActionCanRunAgainAfterItFinished) {
    Node* n = startNode();
    // The reference keeps the action alive after the node drops it at the end of its first run.
    RefPtr<Action> move = MoveBy::create(0.4f, {0, 10});
    n->runAction(move);
    step(24);
    EXPECT_NEAR(n->getPositionY(), 30, 1e-3);
    // A second run must start afresh from where the node now is, so y goes from 30 to 40 instead
    // of staying or jumping back.
    n->runAction(move);
    step(24);
    EXPECT_NEAR(n->getPositionY(), 40, 1e-3);
}

TEST_F(ActionTest, StopAllActionsFromACallBackOfTheSameNodeIsSafe) {
    Node* n = startNode();
    int after = 0;
    n->runAction(Sequence::create(DelayTime::create(0.1f),
                                  CallFunc::create([n] { n->stopAllActions(); }),
                                  CallFunc::create([&] { ++after; })));
    n->runAction(MoveBy::create(1, {100, 0}));
    step(60);
    EXPECT_EQ(after, 0);
    // The other move was stopped after about 0.1 s, near x = 20; left running it would have
    // reached 110.
    EXPECT_LT(n->getPositionX(), 30);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ZeroDurationScaleAppliesAtOnce) {
    Node* n = startNode();
    // With no duration there is no fraction of time to interpolate with, so the first step has to
    // set the end value.
    n->runAction(ScaleTo::create(0, 0));
    step(1);
    EXPECT_EQ(n->getScaleX(), 0);
}

TEST_F(ActionTest, ActionsByTagAndCount) {
    Node* n = startNode();
    Action* a = MoveBy::create(1, {1, 0});
    a->setTag(5);
    n->runAction(a);
    n->runAction(RotateBy::create(1, 10));
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(n->getActionByTag(5), a);
    // Stops the tagged move alone; the rotation without that tag stays and is the one counted
    // below.
    n->stopActionByTag(5);
    EXPECT_EQ(n->getActionByTag(5), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, AnimateEndsOnItsLastFrameAndOneAnimationDrivesSeveralSprites) {
    startNode();
    const uint8_t pixels[4 * 4 * 4] = {};
    Texture2D* tex = Texture2D::createWithRGBA(4, 4, pixels);
    ASSERT_NE(tex, nullptr);
    std::vector<SpriteFrame*> frames;
    // Each frame shows a different pixel column, so isFrameDisplayed can tell the frames apart.
    for (int i = 0; i < 4; ++i)
        frames.push_back(SpriteFrame::createWithTexture(tex, Rect(float(i), 0, 1, 1)));
    // Four frames of 0.2 s make 0.8 s, or 48 steps.
    Animation* anim = Animation::createWithSpriteFrames(frames, 0.2f);
    Sprite* a = Sprite::createWithSpriteFrame(frames[0]);
    Sprite* b = Sprite::createWithSpriteFrame(frames[0]);
    Node* parent = Director::getInstance()->getRunningScene();
    parent->addChild(a);
    parent->addChild(b);
    // Both actions share one Animation, so the position in time must be kept in the action, not in
    // the animation.
    a->runAction(Animate::create(anim));
    b->runAction(Animate::create(anim));
    // One step past the change at 0.4 s, which keeps the check off the boundary: 0.4167 / 0.2 =
    // 2.08, index 2.
    step(25);  // 0.4167 s: third frame
    EXPECT_TRUE(a->isFrameDisplayed(frames[2]));
    EXPECT_TRUE(b->isFrameDisplayed(frames[2]));
    step(23);  // 0.8 s: done
    EXPECT_TRUE(a->isFrameDisplayed(frames[3]));
    step(30);
    EXPECT_TRUE(a->isFrameDisplayed(frames[3]));  // the original frame is not restored
}

TEST_F(ActionTest, ProgressActionsMoveThePercentage) {
    startNode();
    const uint8_t pixels[4] = {255, 255, 255, 255};
    Sprite* s = Sprite::createWithTexture(Texture2D::createWithRGBA(1, 1, pixels));
    ProgressTimer* p = ProgressTimer::create(s);
    ASSERT_NE(p, nullptr);
    Director::getInstance()->getRunningScene()->addChild(p);
    // ProgressTo starts from the current value, so half way from 40 to 100 is 70.
    p->setPercentage(40);
    p->runAction(ProgressTo::create(1, 100));
    step(30);
    EXPECT_NEAR(p->getPercentage(), 70, 0.5);
    step(30);
    EXPECT_FLOAT_EQ(p->getPercentage(), 100);
    p->runAction(ProgressFromTo::create(1, 100, 0));
    // A quarter of the way from 100 down to 0 is 75; the 45 steps after it complete the second.
    step(15);
    EXPECT_NEAR(p->getPercentage(), 75, 0.5);
    step(45);
    EXPECT_FLOAT_EQ(p->getPercentage(), 0);
}
