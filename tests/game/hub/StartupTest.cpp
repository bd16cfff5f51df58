// The start-up screen: one sheet per frame, the choice, the offline branch and the Back key.
#include "hub/HubFixture.h"

namespace {

// Runs the start-up screen frame by frame: one sheet in each frame, then the animations, then the
// choice between offline and online. Picking offline makes or loads the player and brings up the
// hub, so the save data and the first-login flags are checked there. Stored data and the registry
// outlive a Director reset, which lets one test launch the screen twice. launch() only puts the
// screen up; the frames have to be stepped before the choice can be pressed.
class StartUp : public hubtest::HubTest {
protected:
    LoadingProcedure* launch() {
        LoadingProcedure* start = LoadingProcedure::create();
        EXPECT_NE(start, nullptr);
        kite::Scene* scene = kite::Scene::create();
        scene->addChild(start);
        kite::Director::getInstance()->runWithScene(scene);
        return start;
    }
    /// Steps until the offline and online buttons show; returns the frames it took.
    static int untilChoice(LoadingProcedure* start) {
        int n = 0;
        // The limit of 100 frames keeps a choice that never appears from hanging the test; the
        // checks after the call then fail instead.
        while (!start->getModeMenu()->isVisible() && n < 100) {
            step(1);
            ++n;
        }
        return n;
    }
};

TEST_F(StartUp, LoadsOneSheetPerFrameThenOffersTheChoice) {
    LoadingProcedure* start = launch();
    ASSERT_EQ(start->getSheetList().size(), 7u);
    EXPECT_EQ(start->getSheetList().front(), "everyDayLogin.plist");
    EXPECT_FALSE(start->getModeMenu()->isVisible());
    kite::SpriteFrameCache* cache = kite::SpriteFrameCache::getInstance();
    // The bar follows the sheets: after 3 of 7 it stands at about 42.9. At the seventh it is full,
    // but the choice waits for two more frames.
    for (int sheet = 1; sheet <= 7; ++sheet) {
        step(1);
        EXPECT_EQ(start->getSheetsLoaded(), float(sheet));
        EXPECT_FLOAT_EQ(start->getProgressBar()->getPercentage(), float(sheet) / 7 * 100);
        EXPECT_FALSE(start->getModeMenu()->isVisible());
    }
    // Frames of the first sheet and of a later one are in the cache.
    EXPECT_NE(cache->spriteFrameByName("settingBack.png"), nullptr);
    EXPECT_NE(cache->spriteFrameByName("ui_startbutton0.png"), nullptr);
    // The sheets alone build no animations; those get a frame of their own after the last sheet.
    EXPECT_EQ(kite::AnimationCache::getInstance()->animationByName("25"), nullptr);
    step(1);  // the animations
    EXPECT_NE(AnimationManager::instance()->getAnimation(ANIM_LOADING), nullptr);
    EXPECT_FALSE(start->getModeMenu()->isVisible());
    step(1);  // the choice
    EXPECT_TRUE(start->getModeMenu()->isVisible());
    EXPECT_FALSE(start->getProgressBar()->isVisible());
    EXPECT_TRUE(start->getResourcesLoaded());
    EXPECT_EQ(start->getChildByTag(LoadingProcedure::kTipsTag), nullptr);
}

TEST_F(StartUp, WithoutNetworkTheChoiceComesWithTheNoticeThatThenGoes) {
    // Set before the launch, so the screen knows of the missing network by the time the choice
    // appears.
    EntityMgr::instance()->setIsNetWorkEnable(false);
    LoadingProcedure* start = launch();
    untilChoice(start);
    ASSERT_NE(start->getChildByTag(LoadingProcedure::kTipsTag), nullptr);
    seconds(1.5);
    EXPECT_EQ(start->getChildByTag(LoadingProcedure::kTipsTag), nullptr);
}

TEST_F(StartUp, FirstOfflineStartMakesANewPlayerAndTheSecondLoadsTheStoredOne) {
    LoadingProcedure* start = launch();
    untilChoice(start);
    pressItem(start->getOfflineItem());
    step(1);
    SkyOptionLayer* hub = onScreen<SkyOptionLayer>();
    ASSERT_NE(hub, nullptr);
    // A reference into the registry, which stays in place across the reset, so the same name shows
    // the loaded values later on.
    const CGameParameter& save = EntityMgr::instance()->m_gameParameter;
    EXPECT_EQ(save.m_powerNumber, 5);
    EXPECT_EQ(save.m_coinsNumber, 0);
    EXPECT_EQ(save.m_currentPet, 10);
    EXPECT_TRUE(save.m_itemInfo[0].buy);
    EXPECT_EQ(EntityMgr::instance()->getisFirstLogin(), 1);
    EXPECT_FALSE(EntityMgr::instance()->getIsOnline());
    // The default is true, so false proves that the first start has written the flag.
    EXPECT_FALSE(kite::UserDefault::getInstance()->getBoolForKey("isFirstLogin", true));

    // The hub kept the save when it went; a later start reads it back.
    kite::Director::reset();
    storeReturningPlayer(321, 3);
    EntityMgr::instance()->setisFirstLogin(0);
    // A value left in memory; it must be 0 after the second start, which shows that old data does
    // not linger.
    EntityMgr::instance()->m_gameParameter.m_huaFeiDian = 9;
    start = launch();
    untilChoice(start);
    pressItem(start->getOfflineItem());
    step(1);
    ASSERT_NE(onScreen<SkyOptionLayer>(), nullptr);
    EXPECT_EQ(save.m_coinsNumber, 321);
    EXPECT_EQ(save.m_powerNumber, 3);
    EXPECT_EQ(save.m_huaFeiDian, 0);
    EXPECT_EQ(EntityMgr::instance()->getisFirstLogin(), 0);
}

TEST_F(StartUp, BackAsksToExitAndTheQuestionAnswersTheNextBack) {
    LoadingProcedure* start = launch();
    // Two frames in, five sheets are still to come, so the question opens in the middle of
    // loading.
    step(2);
    kite::Director* d = kite::Director::getInstance();
    d->handleBackKey();
    ASSERT_EQ(countOf<PromptLayer>(start), 1);
    EXPECT_STREQ(childOf<PromptLayer>(start)->getM_Tips(), "sureExitGame");
    d->handleBackKey();  // closes the question, opens no second one
    EXPECT_EQ(countOf<PromptLayer>(start), 0);
    EXPECT_FALSE(d->hasEnded());
    // Loading went on behind the question.
    untilChoice(start);
    EXPECT_TRUE(start->getResourcesLoaded());
    d->handleBackKey();
    PromptLayer* question = childOf<PromptLayer>(start);
    ASSERT_NE(question, nullptr);
    step(1);
    // The prompt's last item is OK and its first is Cancel, so the order of the items matters
    // here.
    pressItem(question->getMenu()->getChildren().back());  // OK
    EXPECT_TRUE(d->hasEnded());
}

}  // namespace
