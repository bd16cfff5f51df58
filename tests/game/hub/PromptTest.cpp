// The prompt dialogs and the wait overlay, driven by touches and the Back key on a real scene.
#include "AppFixture.h"
#include "core/Notifications.h"
#include "hub/LoadingLayer.h"
#include "hub/PromptLayer.h"

namespace {

using apptest::Counter;

/// A layer under the dialogs that counts the touches it receives.
class Beneath : public kite::Layer {
public:
    static Beneath* create() { return kite::createWithInit<Beneath>(); }
    bool init() override {
        if (!kite::Layer::init())
            return false;
        setTouchPriority(0);
        setTouchEnabled(true);
        return true;
    }
    // Counts and claims each touch that gets this far, so a count of 0 means that a layer above
    // took it.
    bool touchBegan(kite::Touch*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

/// The screen asking a question: counts its callbacks.
class Asker : public kite::Ref {
public:
    void sure(kite::Node* button) {
        ++sures;
        lastButton = button;
    }
    void cancel(kite::Node*) { ++cancels; }
    int sures = 0, cancels = 0;
    kite::Node* lastButton = nullptr;
};

// Puts a Beneath layer in a running scene with STAGE_HUB as the one stage on the stack. A dialog
// pushes its stage when it joins the scene and pops it on closing, so a stack size back at 1 shows
// that pushes and pops matched.
class Prompts : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        kite::SpriteFrameCache* frames = kite::SpriteFrameCache::getInstance();
        ASSERT_TRUE(frames->addSpriteFramesWithFile("commonResources.plist"));
        ASSERT_TRUE(frames->addSpriteFramesWithFile("loading.plist"));
        EntityMgr::instance()->getIntStack()->push(STAGE_HUB);
        m_beneath = Beneath::create();
        m_scene = runScene(m_beneath);
    }

    // Tag 10086 is how the tests later see whether the layer is still in the scene. One pass of
    // the main loop runs before a test sends its taps.
    void show(kite::Layer* layer) {
        ASSERT_NE(layer, nullptr);
        m_scene->addChild(layer, 999, 10086);
        kite::Director::getInstance()->mainLoop();
    }

    // Returns the items in child order: in the confirm dialog index 0 is Cancel and index 1 is OK.
    // A child of another type would give a null entry, so the size still counts every child.
    static std::vector<kite::MenuItem*> buttons(kite::Menu* menu) {
        std::vector<kite::MenuItem*> items;
        for (kite::Node* n : menu->getChildren())
            items.push_back(dynamic_cast<kite::MenuItem*>(n));
        return items;
    }

    // Looks at direct children only and returns the first label, or null when there is none.
    static const kite::LabelTTF* labelOf(const kite::Node* layer) {
        for (const kite::Node* n : layer->getChildren()) {
            if (auto* l = dynamic_cast<const kite::LabelTTF*>(n))
                return l;
        }
        return nullptr;
    }

    LayerStage top() const {
        LayerStage s = STAGE_HUB;
        EntityMgr::instance()->getIntStack()->getStackTop(s);
        return s;
    }

    int stackSize() const { return EntityMgr::instance()->getIntStack()->size(); }

    kite::Scene* m_scene = nullptr;
    Beneath* m_beneath = nullptr;
};

// The dialogs are created and read without joining the scene. A null tips entry means that the
// kind brings its own text.
TEST_F(Prompts, EveryKindShowsItsTextAndButtons) {
    ConfigMgr* t = ConfigMgr::instance();
    const struct {
        PromptType type;
        const char* tips;
        std::string text;
        float fontSize;
        size_t buttons;
    } cases[] = {
        {PROMPT_LACK_COINS, nullptr, t->text("tips0"), 28, 2},
        {PROMPT_LACK_GEMS, nullptr, t->text("tips1"), 28, 2},
        {PROMPT_NOTICE_TIPS3, nullptr, t->text("tips3"), 28, 1},
        {PROMPT_BUY_SUCCESS, nullptr, t->text("tips4"), 28, 1},
        {PROMPT_MESSAGE, "sureExitGame", t->text("sureExitGame"), 24, 1},
        {PROMPT_CONFIRM_CANCEL, "sureExitGame", t->text("sureExitGame"), 24, 2},
        {PROMPT_PLAIN_TEXT, "sureExitGame", "sureExitGame", 28, 1},  // literal, not a key
        {PROMPT_ARENA_RULES, nullptr, t->text("jjcrule"), 19, 2},
    };
    for (const auto& c : cases) {
        PromptLayer* p = c.tips ? PromptLayer::createPromptLayerWith(c.type, c.tips)
                                : PromptLayer::createPromptLayerWith(c.type);
        ASSERT_NE(p, nullptr) << c.type;
        EXPECT_EQ(p->getPromptType(), c.type);
        const kite::LabelTTF* label = labelOf(p);
        ASSERT_NE(label, nullptr) << c.type;
        EXPECT_EQ(label->getString(), c.text) << c.type;
        EXPECT_FLOAT_EQ(label->getFontSize(), c.fontSize) << c.type;
        // The arena rules sit higher, at 0.55 * 480 = 264, against 240 for the other kinds; the
        // menu is at 117.6 for all of them.
        const float y = c.type == PROMPT_ARENA_RULES ? 0.55f * 480 : 0.5f * 480;
        EXPECT_EQ(label->getPosition(), kite::Vec2(427, y)) << c.type;
        EXPECT_EQ(buttons(p->getMenu()).size(), c.buttons) << c.type;
        EXPECT_EQ(p->getMenu()->getPosition(), kite::Vec2(427, 0.245f * 480));
    }
}

TEST_F(Prompts, OkOfTheLackKindsClosesAndAsksTheHubToSell) {
    const struct {
        PromptType type;
        const char* notification;
    } cases[] = {{PROMPT_LACK_COINS, notify::kAddCoins}, {PROMPT_LACK_GEMS, notify::kAddGem}};
    for (const auto& c : cases) {
        // Made anew for each kind, so the counts start from 0 and a 1 belongs to this dialog.
        Counter offer(c.notification), click(notify::kClickButton);
        PromptLayer* p = PromptLayer::createPromptLayerWith(c.type);
        show(p);
        EXPECT_EQ(top(), STAGE_PROMPT);
        kite::MenuItem* ok = buttons(p->getMenu()).back();
        tap(centreOf(ok));
        EXPECT_EQ(offer.count, 1);
        EXPECT_EQ(click.count, 1);
        EXPECT_EQ(m_scene->getChildByTag(10086), nullptr);
        EXPECT_EQ(top(), STAGE_HUB);
        EXPECT_EQ(m_beneath->touches, 0);
    }
}

// Three dialogs share one Asker, so its counts add up: 1 and 0 after OK, 1 and 1 after Cancel, and
// still 1 and 1 after Back, which closes without a call.
TEST_F(Prompts, ConfirmKindCallsEachCallbackOnceAndBackCallsNeither) {
    Asker asker;
    const auto make = [&] {
        return PromptLayer::createPromptLayerWith(PROMPT_CONFIRM_CANCEL, "sureExitGame", &asker,
                                                  kite::sel(&Asker::sure),
                                                  kite::sel(&Asker::cancel));
    };
    PromptLayer* p = make();
    show(p);
    kite::MenuItem* ok = buttons(p->getMenu())[1];
    tap(centreOf(ok));
    EXPECT_EQ(asker.sures, 1);
    EXPECT_EQ(asker.cancels, 0);
    EXPECT_EQ(asker.lastButton, ok);
    EXPECT_EQ(m_scene->getChildByTag(10086), nullptr);

    p = make();
    show(p);
    tap(centreOf(buttons(p->getMenu())[0]));
    EXPECT_EQ(asker.sures, 1);
    EXPECT_EQ(asker.cancels, 1);
    EXPECT_EQ(m_scene->getChildByTag(10086), nullptr);

    show(make());
    kite::Director::getInstance()->handleBackKey();
    EXPECT_EQ(m_scene->getChildByTag(10086), nullptr);
    EXPECT_EQ(asker.sures, 1);
    EXPECT_EQ(asker.cancels, 1);
    // Back was used up by the dialog and did not go on to end the application, and the three
    // dialogs left only the hub's stage.
    EXPECT_FALSE(kite::Director::getInstance()->hasEnded());
    EXPECT_EQ(stackSize(), 1);
}

// With no target or selectors given, OK must still close the dialog, with nothing to call.
TEST_F(Prompts, ConfirmKindWithoutCallbacksOnlyCloses) {
    PromptLayer* p = PromptLayer::createPromptLayerWith(PROMPT_CONFIRM_CANCEL, "sureExitGame");
    show(p);
    tap(centreOf(buttons(p->getMenu())[1]));
    EXPECT_EQ(m_scene->getChildByTag(10086), nullptr);
}

// Each round opens a new dialog because either button closes it. It has two buttons like the kinds
// that offer a sale, so both sale notifications are counted to show that neither is sent.
TEST_F(Prompts, ArenaRulesButtonsBothOnlyClose) {
    for (int button = 0; button < 2; ++button) {
        Counter coins(notify::kAddCoins), gems(notify::kAddGem);
        PromptLayer* p = PromptLayer::createPromptLayerWith(PROMPT_ARENA_RULES);
        show(p);
        tap(centreOf(buttons(p->getMenu())[button]));
        EXPECT_EQ(m_scene->getChildByTag(10086), nullptr);
        EXPECT_EQ(coins.count + gems.count, 0);
    }
}

TEST_F(Prompts, ExitTypeEndsTheApplicationOnBackAfterClosing) {
    PromptLayer* p = PromptLayer::createPromptLayerWith(PROMPT_MESSAGE, "netConectErrorLogin");
    p->setprotype(PromptLayer::kProtypeExitOnBack);
    show(p);
    kite::Director::getInstance()->handleBackKey();
    EXPECT_EQ(m_scene->getChildByTag(10086), nullptr);
    EXPECT_TRUE(kite::Director::getInstance()->hasEnded());
}

// The same dialog and exit type as in the test before, but closed with its button: here only Back
// ends the application.
TEST_F(Prompts, ExitTypeButtonsBehaveAsTheirKind) {
    PromptLayer* p = PromptLayer::createPromptLayerWith(PROMPT_MESSAGE, "netConectErrorLogin");
    p->setprotype(PromptLayer::kProtypeExitOnBack);
    show(p);
    tap(centreOf(buttons(p->getMenu())[0]));
    EXPECT_EQ(m_scene->getChildByTag(10086), nullptr);
    EXPECT_FALSE(kite::Director::getInstance()->hasEnded());
}

TEST_F(Prompts, TwoPromptsEachPushAndPopOneStage) {
    PromptLayer* a = PromptLayer::createPromptLayerWith(PROMPT_NOTICE_TIPS3);
    PromptLayer* b = PromptLayer::createPromptLayerWith(PROMPT_BUY_SUCCESS);
    // Added by hand because show would give both the same tag and z order. With the hub's stage
    // the two make 3; one Back key then closes both and leaves 1.
    m_scene->addChild(a, 999);
    m_scene->addChild(b, 1000);
    EXPECT_EQ(stackSize(), 3);
    kite::Director::getInstance()->handleBackKey();
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(stackSize(), 1);
    EXPECT_EQ(top(), STAGE_HUB);
}

// The stage pushed over the prompt stands for a screen opened above it, so the key is not the
// prompt's to act on.
TEST_F(Prompts, BackDoesNothingWhenAnotherStageIsOnTop) {
    PromptLayer* p = PromptLayer::createPromptLayerWith(PROMPT_NOTICE_TIPS3);
    show(p);
    EntityMgr::instance()->getIntStack()->push(STAGE_SETTING);
    kite::Director::getInstance()->handleBackKey();
    EXPECT_EQ(p->getParent(), m_scene);
    // Takes off the stage that the test itself pushed, leaving the prompt's own on top again.
    EntityMgr::instance()->getIntStack()->pop();
}

// The first tap is near a corner, the second in the middle column, well above the menu at y 117.6.
// Neither may close the dialog or be passed on.
TEST_F(Prompts, TouchesOutsideTheButtonsNeverReachTheScreenBeneath) {
    show(PromptLayer::createPromptLayerWith(PROMPT_NOTICE_TIPS3));
    tap(kite::Vec2(20, 20));
    tap(kite::Vec2(427, 300));
    EXPECT_EQ(m_beneath->touches, 0);
    EXPECT_NE(m_scene->getChildByTag(10086), nullptr);
}

TEST_F(Prompts, WaitOverlayTurnsIntoATimeOutNoticeAfterTenSeconds) {
    AnimationManager::instance()->initAnimationMap();
    LoadingLayer* wait = LoadingLayer::createWith("");
    show(wait);
    kite::Sprite* spinner = dynamic_cast<kite::Sprite*>(wait->getChildByTag(999));
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 1u);
    tap(kite::Vec2(427, 240));
    EXPECT_EQ(m_beneath->touches, 0);

    // Brackets the limit of ten seconds: 540 frames are nine seconds and must not time out, 61
    // more make 601, just past it.
    kite::Director::getInstance()->stepFrames(9 * 60);
    EXPECT_FALSE(wait->isTimedOut());
    kite::Director::getInstance()->stepFrames(61);
    ASSERT_TRUE(wait->isTimedOut());
    EXPECT_EQ(wait->getChildByTag(999), nullptr);
    const kite::LabelTTF* notice = labelOf(wait);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getString(), ConfigMgr::instance()->text("nettimeout"));
    kite::Menu* menu = nullptr;
    for (kite::Node* n : wait->getChildren()) {
        if (auto* m = dynamic_cast<kite::Menu*>(n))
            menu = m;
    }
    ASSERT_NE(menu, nullptr);
    tap(kite::Vec2(20, 20));
    EXPECT_EQ(m_beneath->touches, 0);
    tap(centreOf(buttons(menu)[0]));
    EXPECT_EQ(m_scene->getChildByTag(10086), nullptr);
    // The same point as two taps before, now with the overlay gone: the touch arrives, which shows
    // that the overlay had been holding it back.
    tap(kite::Vec2(20, 20));
    EXPECT_EQ(m_beneath->touches, 1);
}

TEST_F(Prompts, WaitOverlayWithAKeyShowsItsTextAndCanBeRemovedByTag) {
    LoadingLayer* wait = LoadingLayer::createWith("nettimeout");
    show(wait);
    const kite::LabelTTF* label = labelOf(wait);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getPosition(), kite::Vec2(427, 190));
    EXPECT_EQ(label->getColor(), kite::Color3B(0, 0, 200));
    m_scene->removeChildByTag(10086, true);
    // 660 frames run past the ten-second limit, so a time-out still pending after the removal
    // would have its chance to act before the tap.
    kite::Director::getInstance()->stepFrames(11 * 60);
    tap(kite::Vec2(20, 20));
    EXPECT_EQ(m_beneath->touches, 1);
}

}  // namespace
