#pragma once
// What the hub tests share: the application-frame set-up, finding the layers of the running
// scene and pressing real buttons with taps.
#include "AppFixture.h"
#include "core/StoredKeys.h"
#include "hub/LoadingResources.h"
#include "hub/PromptLayer.h"
#include "hub/SkyOptionLayer.h"
#include "server/LoadingProcedure.h"

namespace hubtest {

class HubTest : public apptest::AppTest {
protected:
    /// The save data of a fresh start, loaded as the launch loads it (the first pet and
    /// airship chosen), before the test changes what it needs.
    void SetUp() override {
        AppTest::SetUp();
        EntityMgr::instance()->m_gameParameter.GetGameData();
    }

    template <class T>
    static T* onScreen() {
        return childOf<T>(running());
    }

    /// Taps the first item of a menu (a hub button).
    static void press(kite::Menu* menu) {
        ASSERT_NE(menu, nullptr);
        tap(centreOf(menu->getChildren().front()));
    }
    static void pressItem(kite::Node* item) { tap(centreOf(item)); }

    static LayerStage stackTop() {
        LayerStage top = LayerStage(0);
        EntityMgr::instance()->getIntStack()->getStackTop(top);
        return top;
    }
    static int stackSize() { return EntityMgr::instance()->getIntStack()->size(); }

    /// A returning offline player: the stored save data of an earlier start.
    static void storeReturningPlayer(int coins, int stamina) {
        kite::UserDefault* store = kite::UserDefault::getInstance();
        store->setBoolForKey(storedkeys::kIsFirstLogin, false);
        store->setIntegerForKey(storedkeys::kCoinsNumber, coins);
        store->setIntegerForKey(storedkeys::kPowerNumber, stamina);
    }

    /// The hub's sheets, loaded as the start-up screen leaves them.
    static void loadHubSheets() {
        for (const std::string& sheet : LoadingResources::sheetsFor(LoadingResources::kToHub))
            kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("loading.plist");
    }

    /// An offline hub as the only layer of the running scene.
    SkyOptionLayer* runHub() {
        loadHubSheets();
        SkyOptionLayer* hub = SkyOptionLayer::create();
        runScene(hub);
        return hub;
    }
};

}  // namespace hubtest
