// The launch shows the start-up screen, and a player at the front door gets from it through
// the hub into a run with taps alone.
#include "app/AppEntry.h"
#include "arena/GetItemCongratulations.h"
#include "core/Notifications.h"
#include "host/autoplay/FrontDoorPlayer.h"
#include "hub/HubFixture.h"
#include "run/SKYLayer.h"

namespace {

class FrontDoor : public hubtest::HubTest {
protected:
    /// Frames of the game with the player looking at each one.
    static void play(FrontDoorPlayer& player, double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            kite::Director::getInstance()->mainLoop();
            player.step();
        }
    }

    void TearDown() override {
        app::shutdown();
        HubTest::TearDown();
    }
};

TEST_F(FrontDoor, TheLaunchShowsTheStartUpScreenAlone) {
    app::surfaceCreated(854, 480);
    ASSERT_NE(running(), nullptr);
    EXPECT_EQ(running()->getChildrenCount(), 1u);
    EXPECT_NE(onScreen<LoadingProcedure>(), nullptr);
}

TEST_F(FrontDoor, APlayerGoesOfflineThroughTheHubIntoARun) {
    app::surfaceCreated(854, 480);
    const autoplay::Summary s = FrontDoorPlayer::play(20, false);
    EXPECT_EQ(s.runs, 1);
    EXPECT_EQ(s.frames, 20u * 60u);
    ASSERT_EQ(running()->getTag(), LoadingResources::kRunSceneTag);
    EXPECT_NE(EntityMgr::instance()->getSKYLayer(), nullptr);
    EXPECT_GT(s.distance, 0);
    // The new player's save data was written when the hub went.
    EXPECT_FALSE(kite::UserDefault::getInstance()->getBoolForKey("isFirstLogin", true));
    EXPECT_EQ(kite::UserDefault::getInstance()->getIntegerForKey("PowerNumber", 0), 5);
}

TEST_F(FrontDoor, BetweenRunsThePlayerUpgradesBuysACardAndAnItemWithTapsAlone) {
    storeReturningPlayer(0, 5);
    CGameParameter stored;
    stored.GetGameData();
    stored.m_itemInfo[0].level = 29;
    // The last gold level (2500), pilot 1 (66666) and the start-sprint item (400).
    stored.m_coinsNumber = 2500 + 66666 + 400;
    stored.SaveGameData();
    app::surfaceCreated(854, 480);
    const autoplay::Summary s = FrontDoorPlayer::play(45, false);
    EXPECT_EQ(s.runs, 1);
    EXPECT_EQ(s.upgrades, 1);
    EXPECT_EQ(s.purchases, 2);
    EXPECT_EQ(s.gold, 0);
    const CGameParameter& save = EntityMgr::instance()->m_gameParameter;
    EXPECT_EQ(save.m_itemInfo[0].level, 30);
    EXPECT_TRUE(save.m_itemInfo[1].buy);
    EXPECT_NE(s.line().find(" gold=0 gems=0 upgrades=1 purchases=2"), std::string::npos)
        << s.line();
    ASSERT_EQ(running()->getTag(), LoadingResources::kRunSceneTag);
}

TEST_F(FrontDoor, APausedRunIsTakenUpAgainAsTheSameRun) {
    app::surfaceCreated(854, 480);
    FrontDoorPlayer player;
    play(player, 10);
    ASSERT_EQ(running()->getTag(), LoadingResources::kRunSceneTag);
    EntityMgr::instance()->getSKYLayer()->gamePause(nullptr);
    step(1);
    ASSERT_NE(running()->getTag(), LoadingResources::kRunSceneTag);
    play(player, 6);  // a look, Continue, the 3-2-1 countdown
    EXPECT_EQ(running()->getTag(), LoadingResources::kRunSceneTag);
    EXPECT_EQ(player.getRuns(), 1);
    EXPECT_FALSE(player.isStuck());
}

TEST_F(FrontDoor, AFinishedTasksPrizeOverTheResultIsTakenAndThePlayerFliesOn) {
    app::surfaceCreated(854, 480);
    FrontDoorPlayer player;
    play(player, 10);
    ASSERT_EQ(running()->getTag(), LoadingResources::kRunSceneTag);
    kite::NotificationCenter::getInstance()->postNotification(notify::kGameOver);
    step(1);
    // The prize notice of a task finished by this run lies over the result screen, as after
    // an online run's settlement, and takes every touch until its OK is pressed.
    SKYLayer* run = EntityMgr::instance()->getSKYLayer();
    ASSERT_NE(run, nullptr);
    GetItemCongratulations* prize = GetItemCongratulations::createWith(
        GetItemCongratulations::kGoldPrize, 500, GetItemCongratulations::kFromTask);
    ASSERT_NE(prize, nullptr);
    run->addChild(prize, 999);
    play(player, 20);
    // OK on the prize, the result's way on, and the next run: the player is not held there.
    EXPECT_FALSE(player.isStuck());
    EXPECT_EQ(player.getRuns(), 2);
}

}  // namespace
