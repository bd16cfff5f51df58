// The loading screen between hub and run, and the whole offline loop a player lives in.
#include "hub/HubFixture.h"
#include "run/SKYGameOverLayer.h"
#include "run/SKYLayer.h"

namespace {

// Runs loading scenes frame by frame and checks what each loads and which scene follows. One frame
// loads one sheet, so the tests count frames: after the last sheet come three more, for the
// animations, the hand-over and the switch.
class Loading : public hubtest::HubTest {
protected:
    // Takes a finished scene, where runScene is given a layer. The null check is an EXPECT because
    // an ASSERT cannot stand in a function that returns a value; callers assert on the result.
    LoadingResources* enter(kite::Scene* scene) {
        EXPECT_NE(scene, nullptr);
        kite::Director::getInstance()->runWithScene(scene);
        return childOf<LoadingResources>(scene);
    }
};

// A frame and an animation are planted before the scene is entered, so their absence afterwards
// shows that entering cleared both caches. No frame is stepped, hence the count of 0 sheets.
TEST_F(Loading, EnteringEmptiesTheCachesAndKeepsOnlyTheLoadingSheet) {
    addFrame("left-over.png");
    kite::AnimationCache::getInstance()->addAnimation(kite::Animation::create(), "28");
    LoadingResources* loading = enter(LoadingResources::scene(LoadingResources::kToHub));
    ASSERT_NE(loading, nullptr);
    kite::SpriteFrameCache* frames = kite::SpriteFrameCache::getInstance();
    EXPECT_EQ(frames->spriteFrameByName("left-over.png"), nullptr);
    EXPECT_EQ(kite::AnimationCache::getInstance()->animationByName("28"), nullptr);
    EXPECT_NE(frames->spriteFrameByName("loadingword.png"), nullptr);
    EXPECT_EQ(loading->getSheetsLoaded(), 0);
}

struct RunSheetsCase {
    int guideStep;
    int actor;
    size_t sheets;
};

class RunSheets : public Loading, public ::testing::WithParamInterface<RunSheetsCase> {};

TEST_P(RunSheets, LoadOneAFrameThenTheAnimationsThenTheRunScene) {
    const RunSheetsCase c = GetParam();
    EntityMgr::instance()->setisFirstLogin(c.guideStep);
    EntityMgr::instance()->m_gameParameter.m_currentActor = c.actor;
    LoadingResources* loading = enter(LoadingResources::scene(LoadingResources::kToRun));
    ASSERT_NE(loading, nullptr);
    const std::vector<std::string>& sheets = loading->getSheetList();
    // Stops here on a short list, since entries 10 and 11 are read next. For actor 2 they must be
    // actor2bullet.plist and actor2.plist.
    ASSERT_EQ(sheets.size(), c.sheets);
    EXPECT_EQ(sheets[10], "actor" + std::to_string(c.actor) + "bullet.plist");
    EXPECT_EQ(sheets[11], "actor" + std::to_string(c.actor) + ".plist");
    // Compares two truths: the guide sheet is last exactly when the guide step is not 0. Steps 1
    // and 20 both give 13 sheets, step 0 gives 12.
    EXPECT_EQ(sheets.back() == "freshmanGuide.plist", c.guideStep != 0);
    // Counts the frames stepped so far, so it starts at 1. With 12 sheets the third frame must
    // show 3 loaded and a bar at 25 percent.
    for (size_t i = 1; i <= c.sheets; ++i) {
        step(1);
        EXPECT_EQ(loading->getSheetsLoaded(), float(i));
        EXPECT_FLOAT_EQ(loading->getProgressBar()->getPercentage(),
                        float(i) / float(c.sheets) * 100);
    }
    EXPECT_EQ(AnimationManager::instance()->getAnimation(ANIM_PIG), nullptr);
    step(1);
    EXPECT_NE(AnimationManager::instance()->getAnimation(ANIM_PIG), nullptr);
    EXPECT_EQ(running()->getTag(), kite::kInvalidTag);
    step(2);  // the hand-over, then the switch
    ASSERT_EQ(running()->getTag(), LoadingResources::kRunSceneTag);
    EXPECT_NE(dynamic_cast<SKYLayer*>(running()->getChildByTag(SKYLayer::kRunLayerTag)), nullptr);
    EXPECT_EQ(onScreen<LoadingResources>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Guide, RunSheets,
                         ::testing::Values(RunSheetsCase{0, 0, 12}, RunSheetsCase{1, 2, 13},
                                           RunSheetsCase{20, 3, 13}));

TEST_F(Loading, TheHubDestinationBuildsAPlainHub) {
    storeReturningPlayer(50, 4);
    LoadingResources* loading = enter(LoadingResources::scene(LoadingResources::kToHub, 0));
    ASSERT_NE(loading, nullptr);
    ASSERT_EQ(loading->getSheetList().size(), 7u);
    EXPECT_EQ(loading->getSheetList().front(), "commonResources.plist");
    // Seven frames for the sheets and three for what follows. The store was written after SetUp
    // had loaded the save data, so the label shows 50 only if the store is read again on the way.
    step(7 + 2 + 1);
    SkyOptionLayer* hub = onScreen<SkyOptionLayer>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->getCoinsLabel()->getString(), "50");
    EXPECT_EQ(hub->getChildByTag(LoadingResources::kUpgradeTag), nullptr);
    EXPECT_EQ(stackTop(), STAGE_HUB);
}

// Destination 7 gets an empty sheet list. Comparing the pointers after five frames shows that the
// very same layer is still up.
TEST_F(Loading, AnUnknownDestinationLoadsNothingAndStays) {
    LoadingResources* loading = enter(LoadingResources::scene(7));
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->getSheetList().empty());
    step(5);
    EXPECT_EQ(onScreen<LoadingResources>(), loading);
}

// A returning player: offline, the hub shows the stored gold, the endless-run and start buttons
// lead through the loading screen into a run, and the result screen's way back lands in a hub
// with the save data the run left.
TEST_F(Loading, AnOfflineLoopFromTheFirstSceneToARunAndBackKeepsTheSaveData) {
    storeReturningPlayer(1234, 4);
    EntityMgr::instance()->m_gameParameter.m_maxScore = 0;
    LoadingProcedure* start = LoadingProcedure::create();
    ASSERT_NE(start, nullptr);
    runScene(start);
    step(10);
    ASSERT_TRUE(start->getModeMenu()->isVisible());
    pressItem(start->getOfflineItem());
    step(1);
    SkyOptionLayer* hub = onScreen<SkyOptionLayer>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->getCoinsLabel()->getString(), "1234");
    EXPECT_EQ(hub->getLitPowerCount(), 4);

    press(hub->getWujingMenu());
    press(hub->getStartMenu());
    seconds(0.4);
    ASSERT_NE(onScreen<LoadingResources>(), nullptr);
    // The stored first-login flag is false, so no guide sheet is added: 12 sheets, then three
    // frames up to the switch.
    step(12 + 3);
    ASSERT_EQ(running()->getTag(), LoadingResources::kRunSceneTag);
    ASSERT_NE(EntityMgr::instance()->getSKYLayer(), nullptr);
    seconds(3);
    EXPECT_EQ(EntityMgr::instance()->getG_skyOptionLayer(), nullptr);
    EXPECT_EQ(stackSize(), 0);
    // Reads the store into a fresh object, so the check covers what was saved and not the copy in
    // memory.
    CGameParameter stored;
    stored.GetGameData();
    EXPECT_EQ(stored.m_coinsNumber, 1234);

    // The run ends; its result screen's first button leads back to the hub.
    SKYLayer* run = EntityMgr::instance()->getSKYLayer();
    run->gameOver();
    SKYGameOverLayer* result = childOf<SKYGameOverLayer>(run);
    ASSERT_NE(result, nullptr);
    // Waits at most 1200 frames, 20 seconds at 60 a second; the ASSERT after the loop tells a
    // visible menu from a wait that ran out.
    for (int i = 0; i < 20 * 60 && !result->getButtonMenu()->isVisible(); ++i)
        step(1);
    ASSERT_TRUE(result->getButtonMenu()->isVisible());
    // Read before the way back, as the amount the new hub must show. The run may have added coins,
    // hence at least 1234.
    const int coinsAfterRun = EntityMgr::instance()->m_gameParameter.m_coinsNumber;
    EXPECT_GE(coinsAfterRun, 1234);
    step(1);
    pressItem(result->getButtonMenu()->getChildren().front());
    step(1);
    ASSERT_NE(onScreen<LoadingResources>(), nullptr);
    step(7 + 2 + 1);
    hub = onScreen<SkyOptionLayer>();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(EntityMgr::instance()->getSKYLayer(), nullptr);
    EXPECT_EQ(EntityMgr::instance()->getActorSprite(), nullptr);
    EXPECT_EQ(hub->getCoinsLabel()->getString(), std::to_string(coinsAfterRun));
    EXPECT_EQ(EntityMgr::instance()->m_gameParameter.m_coinsNumber, coinsAfterRun);
    EXPECT_EQ(hub->getLitPowerCount(), 4);
    EXPECT_EQ(stackSize(), 1);
    EXPECT_EQ(stackTop(), STAGE_HUB);
    EXPECT_TRUE(hub->getWujingMenu()->isVisible());
}

}  // namespace
