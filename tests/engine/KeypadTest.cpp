// The Back key: every key-enabled layer of the running scene, oldest first, snapshot at the press.
#include <functional>

#include "CoreTestUtil.h"

using namespace kite;
using coretest::CoreTest;

namespace {
// Presses the Back key through the Director and checks, from a shared log, which layers of the
// running scene hear it and in what order. Each BackLayer logs its presses and its destruction,
// and can run a hook in the middle of a press, so a test can add, remove or close layers while the
// key is still being delivered. The fixture starts an empty scene first, because a layer hears the
// key only while it is in the running scene.
class BackLayer : public Layer {
public:
    static BackLayer* create(std::vector<std::string>* log, const std::string& name) {
        auto* l = new BackLayer();
        l->init();
        l->m_log = log;
        l->m_name = name;
        // Set before the layer has a parent, so it has no effect on a press until addChild makes
        // the layer enter the running scene.
        l->setKeypadEnabled(true);
        l->autorelease();
        return l;
    }
    ~BackLayer() override { m_log->push_back(m_name + ":dtor"); }
    void keyBackClicked() override {
        m_log->push_back(m_name + ":back");
        if (onBack)
            onBack();
    }
    std::function<void()> onBack;
    std::vector<std::string>* m_log = nullptr;
    std::string m_name;
};

class KeypadTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    static void back() { Director::getInstance()->handleBackKey(); }
    Scene* scene = nullptr;
};
}  // namespace

TEST_F(KeypadTest, EveryLayerGetsThePressOldestRegistrationFirst) {
    BackLayer* hub = BackLayer::create(&events, "hub");
    scene->addChild(hub);
    BackLayer* prompt = BackLayer::create(&events, "prompt");
    // Drawn on top at z 100, yet the hub still logs first: the order follows registration, not z.
    scene->addChild(prompt, 100);
    back();
    EXPECT_EQ(events, (std::vector<std::string>{"hub:back", "prompt:back"}));
}

TEST_F(KeypadTest, ALayerCreatedDuringThePressDoesNotGetThatPress) {
    BackLayer* hub = BackLayer::create(&events, "hub");
    scene->addChild(hub);
    hub->onBack = [this, hub] {
        hub->onBack = nullptr;
        scene->addChild(BackLayer::create(&events, "confirm"));
    };
    back();
    EXPECT_EQ(events, (std::vector<std::string>{"hub:back"}));
    back();
    EXPECT_EQ(events, (std::vector<std::string>{"hub:back", "hub:back", "confirm:back"}));
}

TEST_F(KeypadTest, ALayerRemovedDuringThePressGetsNothingAndDiesAtOnce) {
    BackLayer* first = BackLayer::create(&events, "first");
    BackLayer* second = BackLayer::create(&events, "second");
    scene->addChild(first);
    scene->addChild(second);
    // Gives up the pool's references so that the scene is the sole owner. Otherwise the removal
    // would leave second alive and its dtor line would be missing from the log.
    AutoreleasePool::current().drain();
    first->onBack = [second] { second->removeFromParent(); };
    back();
    EXPECT_EQ(events, (std::vector<std::string>{"first:back", "second:dtor"}));
}

TEST_F(KeypadTest, ALayerClosingItselfOnBackLivesUntilItsCallReturns) {
    BackLayer* prompt = BackLayer::create(&events, "prompt");
    scene->addChild(prompt);
    AutoreleasePool::current().drain();
    prompt->onBack = [this, prompt] {
        // This drops the scene's reference, the last one outside the key delivery, and the hook
        // still goes on to log. The dtor line must come after that, once keyBackClicked has
        // returned.
        prompt->removeFromParent();
        events.push_back("after-removal");
    };
    back();
    EXPECT_EQ(events, (std::vector<std::string>{"prompt:back", "after-removal", "prompt:dtor"}));
}

TEST_F(KeypadTest, EnablingOnAnEnteredLayerRegistersAtOnceAndOnlyWhileInTheScene) {
    BackLayer* off = BackLayer::create(&events, "off");
    // Switched off before entering, so the first press finds nobody and the log stays empty.
    off->setKeypadEnabled(false);
    scene->addChild(off);
    back();
    EXPECT_TRUE(events.empty());
    off->setKeypadEnabled(true);
    back();
    EXPECT_EQ(events, (std::vector<std::string>{"off:back"}));
    BackLayer* outside = BackLayer::create(&events, "outside");
    (void)outside;
    events.clear();
    back();
    EXPECT_EQ(events, (std::vector<std::string>{"off:back"}));
}

TEST_F(KeypadTest, ReEnteringKeepsTheBuildOrder) {
    // Parent before child, as they were built, after the scene is covered and uncovered.
    BackLayer* hub = BackLayer::create(&events, "hub");
    scene->addChild(hub);
    hub->addChild(BackLayer::create(&events, "prompt"));
    // Covering the scene makes both layers leave it, and popping makes them enter again. The
    // parent has to come back ahead of its child.
    Director::getInstance()->pushScene(Scene::create());
    step(1);
    Director::getInstance()->popScene();
    step(1);
    back();
    EXPECT_EQ(events, (std::vector<std::string>{"hub:back", "prompt:back"}));
}
