// Menus and items: hit tests through the full transform, hidden ancestors, tracking,
// activation, toggles, alignment, cascade.
#include "CoreTestUtil.h"

using namespace kite;
using coretest::CoreTest;
using coretest::image;

namespace {

// Drives menus with injected touches and checks which item fires, whether a touch is swallowed or
// let through, and how items are laid out and faded. Touches go through the Director, so handler
// priority, visibility and the enabled state decide who claims them. Items log their name when
// activated, while CatchAll layers count the touches that got as far as them. Comparing the log
// with the counts shows whether a menu took a tap or passed it on.
class MenuTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    // The position is that of the item's centre, so a default 40 x 40 item at (100, 100) covers 80
    // to 120 on both axes. The name is captured by value because the callback runs long after this
    // call has returned.
    MenuItemSprite* item(const std::string& name, Vec2 at, float w = 40, float h = 40) {
        MenuItemSprite* i = MenuItemSprite::create(image(w, h), image(w, h), image(w, h));
        i->setPosition(at);
        i->setCallback([this, name](Ref*) { events.push_back(name); });
        return i;
    }
    // Phase 0 puts the finger down, 1 moves it and 2 lifts it.
    static void touch(int phase, Vec2 p) { Director::getInstance()->injectTouch(phase, 1, p); }
    static void tap(Vec2 p) {
        touch(0, p);
        touch(2, p);
    }
    Scene* scene = nullptr;
};

class CatchAll : public Layer {
public:
    static CatchAll* create(int priority) {
        auto* l = new CatchAll();
        l->init();
        l->setTouchPriority(priority);
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    // Returning true claims the touch. A touch swallowed by an earlier handler never gets here, so
    // taken stays put when a menu in front has used it.
    bool touchBegan(Touch*) override {
        ++taken;
        return true;
    }
    int taken = 0;
};
}  // namespace

TEST_F(MenuTest, TapOnAnItemActivatesItAtTheEnd) {
    MenuItemSprite* ok = item("ok", Vec2(100, 100));
    scene->addChild(Menu::create(ok));
    // Pressing only selects the item and swaps its picture; the callback waits for the lift, so
    // the log is still empty after this.
    touch(0, Vec2(110, 110));
    EXPECT_TRUE(ok->isSelected());
    EXPECT_TRUE(ok->getSelectedImage()->isVisible());
    EXPECT_FALSE(ok->getNormalImage()->isVisible());
    EXPECT_TRUE(events.empty());
    touch(2, Vec2(110, 110));
    EXPECT_EQ(events, (std::vector<std::string>{"ok"}));
    EXPECT_FALSE(ok->isSelected());
    EXPECT_TRUE(ok->getNormalImage()->isVisible());
}

TEST_F(MenuTest, TheItemUnderTheFingerAtTheEndIsTheOneActivated) {
    scene->addChild(Menu::create(item("a", Vec2(100, 100)), item("b", Vec2(300, 100))));
    // The finger goes down on a but lifts over b, so b fires. The second touch also starts on a
    // but ends over empty space and fires nothing.
    touch(0, Vec2(100, 100));
    touch(1, Vec2(300, 100));
    touch(2, Vec2(300, 100));
    touch(0, Vec2(100, 100));
    touch(1, Vec2(200, 300));
    touch(2, Vec2(200, 300));
    EXPECT_EQ(events, (std::vector<std::string>{"b"}));
}

TEST_F(MenuTest, HitTestUsesTheFullTransformOfScaledMenusAndItems) {
    MenuItemSprite* i = item("hit", Vec2(100, 100));
    i->setScale(2);  // 80 x 80 about its centre: 60..140
    Menu* menu = Menu::create(i);
    scene->addChild(menu);
    // Inside the scaled box of 60 to 140, while 143 is just outside. Unscaled, the box would end
    // at 120 and both taps would miss.
    tap(Vec2(138, 138));
    tap(Vec2(143, 143));
    EXPECT_EQ(events, (std::vector<std::string>{"hit"}));
    events.clear();
    menu->setScale(0.5f);  // a layer: about the window centre (427, 240)
    // The middle of the item in its own 40 x 40 space. It lands at 427 + (100 - 427) x 0.5 = 263.5
    // and 240 + (100 - 240) x 0.5 = 170, so the old spot at 138 must now miss.
    const Vec2 world = i->convertToWorldSpace(Vec2(20, 20));
    tap(world);
    tap(Vec2(138, 138));
    EXPECT_EQ(events, (std::vector<std::string>{"hit"}));
}

TEST_F(MenuTest, HiddenOrDisabledMenusAndHiddenAncestorsLetTouchesThrough) {
    CatchAll* below = CatchAll::create(0);
    scene->addChild(below);
    Layer* lobby = Layer::create();
    Menu* menu = Menu::create(item("lobby", Vec2(100, 100)));
    // Lower numbers are asked first, so at -129 the menu stands ahead of the layer at 0. Each rise
    // of below's count therefore means that the menu declined the tap.
    menu->setHandlerPriority(-129);
    lobby->addChild(menu);
    scene->addChild(lobby);
    lobby->setVisible(false);  // the hidden arena lobby keeps its swallowing menu
    tap(Vec2(100, 100));
    EXPECT_EQ(below->taken, 1);
    lobby->setVisible(true);
    menu->setEnabled(false);
    tap(Vec2(100, 100));
    EXPECT_EQ(below->taken, 2);
    menu->setEnabled(true);
    MenuItem* only = static_cast<MenuItem*>(menu->getChildren()[0]);
    // The menu is enabled again but its one item is not. With no item to hit, the menu must not
    // claim the touch.
    only->setEnabled(false);
    EXPECT_TRUE(static_cast<MenuItemSprite*>(only)->getDisabledImage()->isVisible());
    tap(Vec2(100, 100));
    EXPECT_EQ(below->taken, 3);
    only->setEnabled(true);
    tap(Vec2(100, 100));
    // Still 3: the lobby is visible and both menu and item are enabled, so the menu swallows this
    // tap and the item logs its single line.
    EXPECT_EQ(below->taken, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"lobby"}));
}

TEST_F(MenuTest, DefaultPriorityLiesBetweenCatchAllsAndTheCraft) {
    CatchAll* craft = CatchAll::create(0);
    scene->addChild(craft);
    scene->addChild(Menu::create(item("pause", Vec2(100, 100))));
    tap(Vec2(100, 100));
    EXPECT_EQ(craft->taken, 0);
    // The menu keeps its default priority, and the two taps bracket it: it beats the layer at 0,
    // then loses to this one at -129, so the item fires once in total.
    CatchAll* dialog = CatchAll::create(-129);
    scene->addChild(dialog);
    tap(Vec2(100, 100));
    EXPECT_EQ(dialog->taken, 1);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(MenuTest, MenuReRegisteredAfterACatchAllAtEqualPriorityComesFirst) {
    Layer* panel = CatchAll::create(-200);
    Menu* menu = Menu::create(item("sure", Vec2(100, 100)));
    panel->addChild(menu);
    scene->addChild(panel);
    // Moves the menu to the panel's own priority but in front of it. At its default priority it
    // would come after the panel, which claims each touch it is offered.
    menu->setHandlerPriority(-200, false);
    tap(Vec2(100, 100));
    EXPECT_EQ(events, (std::vector<std::string>{"sure"}));
    // Remembered when the menu enters again.
    panel->removeFromParentAndCleanup(false);
    scene->addChild(panel);
    EXPECT_EQ(menu->getTouchPriority(), -200);
}

TEST_F(MenuTest, ActivationDoesNotKeepTheCallBacksOwnerAlive) {
    struct Owner : Layer {
        ~Owner() override { log->push_back("owner:dtor"); }
        std::vector<std::string>* log = nullptr;
    };
    auto* owner = new Owner();
    owner->init();
    owner->log = &events;
    MenuItemSprite* go = item("go", Vec2(100, 100));
    // The scene is the owner's last holder by now, so the removal destroys it in the middle of the
    // item's own activation. If the menu kept the owner alive during the call, the two log lines
    // would swap.
    go->setCallback([this, owner](Ref*) {
        owner->removeFromParent();
        events.push_back("push-next-stage");  // must come after the owner's destructor
    });
    owner->addChild(Menu::create(go));
    scene->addChild(owner);
    // Gives back the reference from new; together with the drain this leaves the scene as the only
    // holder.
    owner->release();
    AutoreleasePool::current().drain();
    events.clear();
    tap(Vec2(100, 100));
    EXPECT_EQ(events, (std::vector<std::string>{"owner:dtor", "push-next-stage"}));
}

TEST_F(MenuTest, ToggleChangesItsPictureBeforeTheCallBack) {
    MenuItemSprite* on = MenuItemSprite::create(image(30, 30), image(30, 30));
    MenuItemSprite* off = MenuItemSprite::create(image(30, 30), image(30, 30));
    MenuItemToggle* toggle = MenuItemToggle::create(nullptr, nullptr, on, off);
    // Starting on the last of two entries, the first tap wraps round to 0 and the second returns
    // to 1. The callback reads the index after the change, hence {0, 1}.
    toggle->setSelectedIndex(1);  // from the stored flag
    toggle->setPosition(200, 200);
    std::vector<unsigned> seen;
    toggle->setCallback([&](Ref* sender) {
        seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex());
    });
    scene->addChild(Menu::create(toggle));
    tap(Vec2(200, 200));
    tap(Vec2(200, 200));
    EXPECT_EQ(seen, (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(toggle->selectedItem(), off);
    EXPECT_EQ(toggle->getContentSize(), Size(30, 30));
}

TEST_F(MenuTest, AlignmentCentresItemsOnTheMenuOrigin) {
    MenuItemSprite* a = item("a", Vec2(), 20, 10);
    MenuItemSprite* b = item("b", Vec2(), 40, 30);
    // Scale counts in the layout: b is 40 x 30 but takes up 20 x 15.
    b->setScale(0.5f);
    Menu* menu = Menu::create(a, b);
    menu->alignItemsHorizontallyWithPadding(10);
    // total = 20 + 20 + 10 = 50, laid from -25.
    EXPECT_EQ(a->getPosition(), Vec2(-15, 0));
    // a covers -25 to -5, the gap of 10 ends at 5, and b covers 5 to 25, so its centre is 15.
    EXPECT_EQ(b->getPosition(), Vec2(15, 0));
    menu->alignItemsVerticallyWithPadding(20);
    // total = 10 + 15 + 20 = 45, first item on top.
    EXPECT_EQ(a->getPosition(), Vec2(0, 17.5f));
    // Laid downwards from 22.5: a ends at 12.5, the gap of 20 ends at -7.5, and b ends at -22.5,
    // which puts its centre at -15.
    EXPECT_EQ(b->getPosition(), Vec2(0, -15));
}

TEST_F(MenuTest, MenuOpacityCascadesToItemsAndTheirImages) {
    MenuItemSprite* a = item("a", Vec2(100, 100));
    Menu* menu = Menu::create(a);
    menu->setOpacity(127);
    EXPECT_EQ(a->getNormalImage()->getDisplayedOpacity(), 127);
    a->setOpacity(127);
    // The opacities multiply down the chain: 127 x 127 / 255 = 63.25, cut to 63.
    EXPECT_EQ(a->getNormalImage()->getDisplayedOpacity(), 63);
}

TEST_F(MenuTest, ItemImagesSitAtTheOriginWithTheCallersAnchorKept) {
    Node* pressed = image(100, 100);
    MenuItemSprite* i = MenuItemSprite::create(image(100, 100), pressed);
    // The item places its images by their corner; an anchor set after create, as below, is left as
    // the caller wants it.
    EXPECT_EQ(pressed->getAnchorPoint(), Vec2(0, 0));
    pressed->setScale(0.9f);
    pressed->setAnchorPoint(Vec2(-0.0555556f, -0.0555556f));  // shrinks about the centre
    // The anchor moves the corner in by 100 x 0.0555556 x 0.9 = 5, so the 90 wide image covers 5
    // to 95 and its middle stays at 50.
    const Rect box = pressed->getBoundingBox();
    EXPECT_NEAR(box.getMidX(), 50, 1e-3);
    EXPECT_NEAR(box.getMidY(), 50, 1e-3);
    EXPECT_EQ(i->getContentSize(), Size(100, 100));
    EXPECT_EQ(i->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(MenuTest, FontItemTakesItsLabelsSize) {
    MenuItemFont* f = MenuItemFont::create("about");
    ASSERT_NE(f, nullptr);
    // Needed besides the comparison below, since two empty sizes would be equal too.
    EXPECT_GT(f->getContentSize().width, 0);
    EXPECT_EQ(f->getContentSize(), f->getLabel()->getContentSize());
}
