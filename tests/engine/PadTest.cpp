// The pad dispatcher: delegates before the menu focus, the steering direction, the focus
// moving over the menus of the screen on top (a modal wins), presses delivered as taps
// through the director's door, the highlight, and host input shut out during a replay.
#include <algorithm>
#include <map>

#include "CoreTestUtil.h"

using namespace kite;
using coretest::CoreTest;
using coretest::image;

namespace {

class Swallower : public Layer {
public:
    static Swallower* create(int priority) {
        auto* l = createWithInit<Swallower>();
        l->setTouchPriority(priority);
        l->setTouchEnabled(true);
        return l;
    }
    bool touchBegan(Touch*) override { return true; }
};

class BackLayer : public Layer {
public:
    static BackLayer* create(int* backs) {
        auto* l = createWithInit<BackLayer>();
        l->m_backs = backs;
        l->setKeypadEnabled(true);
        return l;
    }
    void keyBackClicked() override { ++*m_backs; }
    int* m_backs = nullptr;
};

struct Taker : PadDelegate {
    std::vector<PadButton> take;
    std::vector<std::string> seen;
    std::vector<Vec2> steps;
    const char* name = "";
    bool padButton(PadButton b, bool down) override {
        seen.push_back(std::string(name) + (down ? "+" : "-") + std::to_string(int(b)));
        return std::find(take.begin(), take.end(), b) != take.end();
    }
    void padStep(const Vec2& d, float) override { steps.push_back(d); }
};

class PadTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->setInputObserver([this](const InputEvent& e) {
            if (e.kind == InputEvent::Kind::Touch)
                touches.push_back(std::to_string(e.phase) + "@" + std::to_string(int(e.point.x)) +
                                  "," + std::to_string(int(e.point.y)) + "#" +
                                  std::to_string(e.id));
        });
    }
    MenuItemSprite* item(const std::string& name, Vec2 at) {
        MenuItemSprite* i = MenuItemSprite::create(image(60, 40), image(60, 40), image(60, 40));
        i->setPosition(at);
        i->setCallback([this, name](Ref*) { events.push_back(name); });
        m_items[name] = i;
        return i;
    }
    static PadDispatcher* pad() { return Director::getInstance()->getPadDispatcher(); }
    static void press(PadButton b) {
        pad()->button(b, true);
        pad()->button(b, false);
    }
    std::string focused() {
        Node* f = pad()->getFocused();
        for (const auto& [name, i] : m_items)
            if (i == f)
                return name;
        return f ? "?" : "";
    }
    /// A screen of five buttons in two menus:   a b c   (y 400)
    ///                                           d   e   (y 200)
    void fiveButtons(Node* parent) {
        parent->addChild(
            Menu::create(item("a", {100, 400}), item("b", {300, 400}), item("c", {500, 400})));
        parent->addChild(Menu::create(item("d", {120, 200}), item("e", {480, 200})));
    }
    Scene* scene = nullptr;
    std::vector<std::string> touches;
    std::map<std::string, MenuItem*> m_items;
};

TEST_F(PadTest, DirectionsMoveToTheNearestButtonThatWay) {
    fiveButtons(scene);
    struct Case {
        PadButton press;
        const char* then;
    };
    // The first press only shows the focus, on the first button in reading order.
    const Case cases[] = {
        {PadButton::Right, "a"},    {PadButton::Right, "b"}, {PadButton::Right, "c"},
        {PadButton::Right, "c"},  // nothing further right: it stays
        {PadButton::Down, "e"},     {PadButton::Left, "d"},  {PadButton::Up, "a"},
        {PadButton::Down, "d"},     {PadButton::Right, "e"}, {PadButton::Up, "c"},
        {PadButton::Next, "d"},     {PadButton::Next, "e"},  {PadButton::Next, "a"},  // round
        {PadButton::Previous, "e"},
    };
    for (const Case& c : cases) {
        press(c.press);
        EXPECT_EQ(focused(), c.then) << "after " << int(c.press);
    }
    EXPECT_TRUE(events.empty());  // moving presses nothing
    EXPECT_TRUE(touches.empty());
}

TEST_F(PadTest, AHeldDirectionMovesAgainAfterAWhileUntilItIsLetGo) {
    fiveButtons(scene);
    press(PadButton::Next);  // shows the focus on a
    pad()->button(PadButton::Right, true);
    EXPECT_EQ(focused(), "b");
    step(23);
    EXPECT_EQ(focused(), "b");  // not yet: a tap is not a hold
    step(2);
    EXPECT_EQ(focused(), "c");
    pad()->button(PadButton::Right, false);
    pad()->button(PadButton::Left, true);
    pad()->button(PadButton::Left, false);
    EXPECT_EQ(focused(), "b");
    step(40);
    EXPECT_EQ(focused(), "b");  // let go: no more moves
}

TEST_F(PadTest, HiddenDisabledAndUntouchableButtonsAreSkipped) {
    fiveButtons(scene);
    m_items["b"]->setVisible(false);
    m_items["c"]->setEnabled(false);
    auto* off = Menu::create(item("off", {300, 300}));
    off->setEnabled(false);
    scene->addChild(off);
    Node* hidden = Node::create();
    hidden->setVisible(false);
    hidden->addChild(Menu::create(item("hid", {300, 250})));
    scene->addChild(hidden);
    auto* untouchable = Menu::create(item("unt", {300, 350}));
    untouchable->setTouchEnabled(false);
    scene->addChild(untouchable);
    for (const char* want : {"a", "d", "e", "a"}) {
        press(PadButton::Next);
        EXPECT_EQ(focused(), want);
    }
}

TEST_F(PadTest, AModalOnTopWinsWithTheMenusAheadOfIt) {
    fiveButtons(scene);
    press(PadButton::Down);
    EXPECT_EQ(focused(), "a");
    // A panel that swallows every touch ahead of the screen's menus, with its own buttons
    // (one of them behind a table that swallows in its own area) and one corner menu that
    // still comes before it.
    Swallower* panel = Swallower::create(-500);
    Menu* ok = Menu::create(item("ok", {300, 240}), item("no", {420, 240}));
    panel->addChild(ok);
    ok->setHandlerPriority(-501, true);
    Swallower* table = Swallower::create(-600);
    panel->addChild(table);
    Menu* inTable = Menu::create(item("row", {300, 150}));
    table->addChild(inTable);
    inTable->setHandlerPriority(-450);
    scene->addChild(panel, 10);
    Menu* corner = Menu::create(item("plus", {800, 450}));
    scene->addChild(corner);
    corner->setHandlerPriority(-900);
    EXPECT_EQ(focused(), "");  // the focused button went under the panel
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i) {
        press(PadButton::Next);
        order.push_back(focused());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"plus", "ok", "no", "row"}));
    panel->removeFromParent();
    press(PadButton::Next);
    EXPECT_EQ(focused(), "plus");
    press(PadButton::Next);
    EXPECT_EQ(focused(), "a");
}

TEST_F(PadTest, APressIsATapThroughTheDoorAndTheFocusFollowsToTheNextScreen) {
    fiveButtons(scene);
    Node* next = Node::create();
    m_items["b"]->setCallback([&](Ref*) {
        events.push_back("b");
        scene->removeAllChildren();
        fiveButtons(next);
        scene->addChild(next);
    });
    press(PadButton::A);  // the first press shows the focus only
    EXPECT_EQ(focused(), "a");
    EXPECT_TRUE(touches.empty());
    press(PadButton::Right);
    press(PadButton::A);
    EXPECT_EQ(events, (std::vector<std::string>{"b"}));
    const std::string at = "@300,400#" + std::to_string(kPadTapTouchId);
    EXPECT_EQ(touches, (std::vector<std::string>{"0" + at, "2" + at}));
    EXPECT_EQ(focused(), "a");  // the next screen's first button
    // A finger at work hides the highlight; the next press shows it again where it was.
    press(PadButton::Right);
    Director::getInstance()->handleTouch(0, 0, 10, 10);
    Director::getInstance()->handleTouch(2, 0, 10, 10);
    EXPECT_EQ(focused(), "");
    press(PadButton::Down);
    EXPECT_EQ(focused(), "b");
    press(PadButton::Right);
    EXPECT_EQ(focused(), "c");
}

TEST_F(PadTest, BIsTheBackKeyAndAScreenThatTakesAButtonKeepsItFromTheFocus) {
    int backs = 0;
    scene->addChild(BackLayer::create(&backs));
    fiveButtons(scene);
    press(PadButton::B);
    EXPECT_EQ(backs, 1);
    Taker older, newer;
    older.name = "old";
    older.take = {PadButton::Down};
    newer.name = "new";
    newer.take = {PadButton::A};
    pad()->addDelegate(&older);
    pad()->addDelegate(&newer);
    press(PadButton::Right);
    EXPECT_EQ(focused(), "a");
    press(PadButton::Down);  // the older one takes it: no move, and the highlight goes
    EXPECT_EQ(focused(), "");
    press(PadButton::A);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(newer.seen,
              (std::vector<std::string>{"new+3", "new-3", "new+1", "new-1", "new+6", "new-6"}));
    EXPECT_EQ(older.seen, (std::vector<std::string>{"old+3", "old-3", "old+1", "old-1"}));
    pad()->removeDelegate(&newer);
    pad()->removeDelegate(&older);
}

TEST_F(PadTest, TheDirectionJoinsStickAndButtonsAndReachesTheDelegatesEachStep) {
    Taker t;
    pad()->addDelegate(&t);
    pad()->setStick(Vec2(0.1f, -0.2f));  // at rest
    step();
    pad()->button(PadButton::Up, true);
    step();
    pad()->setStick(Vec2(1, 0));
    step();
    pad()->releaseAll();
    step();
    ASSERT_EQ(t.steps.size(), 4u);
    EXPECT_EQ(t.steps[0], Vec2(0, 0));
    EXPECT_EQ(t.steps[1], Vec2(0, 1));
    EXPECT_NEAR(t.steps[2].x, 0.7071f, 1e-3f);
    EXPECT_NEAR(t.steps[2].y, 0.7071f, 1e-3f);
    EXPECT_EQ(t.steps[3], Vec2(0, 0));
    // The stick pushed far also pressed Right once, and let go when it came back.
    EXPECT_EQ(t.seen, (std::vector<std::string>{"+0", "+3", "-0", "-3"}));
    pad()->removeDelegate(&t);
}

TEST_F(PadTest, AReplayShutsThePadOut) {
    fiveButtons(scene);
    Taker t;
    pad()->addDelegate(&t);
    Director::getInstance()->setHostInputEnabled(false);
    press(PadButton::Right);
    pad()->setStick(Vec2(1, 0));
    step();
    EXPECT_TRUE(t.seen.empty());
    EXPECT_TRUE(t.steps.empty());
    EXPECT_FALSE(pad()->isDown(PadButton::Right));
    Director::getInstance()->setHostInputEnabled(true);
    pad()->removeDelegate(&t);
    press(PadButton::A);
    press(PadButton::A);
    EXPECT_EQ(events, (std::vector<std::string>{"a"}));
}

TEST_F(PadTest, TheHighlightIsDrawnAroundTheFocusedButtonOnly) {
    coretest::RecordingRenderer r;
    Director::getInstance()->setRenderer(&r);
    fiveButtons(scene);
    step();
    const size_t plain = r.draws.size();
    press(PadButton::Right);
    step();
    ASSERT_GT(r.draws.size(), plain);
    // The ring's segments lie just outside button a (60 x 40 about (100, 400)).
    for (size_t i = plain; i < r.draws.size(); ++i) {
        EXPECT_GE(r.draws[i].x, 60.0f);
        EXPECT_LE(r.draws[i].x, 140.0f);
        EXPECT_GE(r.draws[i].y, 370.0f);
        EXPECT_LE(r.draws[i].y, 430.0f);
    }
    Director::getInstance()->setRenderer(nullptr);
}

}  // namespace
