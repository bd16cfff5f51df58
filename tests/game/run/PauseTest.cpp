// The pause menu over the run (countdown, the way to the hub, the sound switches, one menu at
// a time), the relive offer's purchase path, and the paid boosts.
#include "app/AppDelegate.h"
#include "core/Notifications.h"
#include "hub/LoadingResources.h"
#include "run/RunEndFixture.h"

using namespace kite;
using runendtest::RunEndTest;

// Follows one pause from the button to the running game again. The distance travelled serves as
// the clock of the run: it must stand still through the countdown and grow afterwards.
TEST_F(RunEndTest, PauseShowsTheMenuOverASnapshotAndTheCountdownResumesAfterThreeSeconds) {
    startRun();
    Scene* runScene = running();
    seconds(0.5);
    run()->gamePause(nullptr);
    step();
    GamePauseLayer* menu = pauseMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(running(), runScene);
    auto* snapshot = dynamic_cast<Sprite*>(menu->getChildren().front());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->getZOrder(), 0);
    EXPECT_TRUE(snapshot->isFlipY());
    EXPECT_EQ(menu->getChildByTag(GamePauseLayer::kPanelTag), menu->getPanel());
    seconds(0.5);
    EXPECT_FLOAT_EQ(menu->getPanel()->getScale(), 1.0f);

    const int distance = bg()->getDistance();
    // Cleared just before the tap, so the counts at the end cover the one click and the
    // countdown's ticks and nothing earlier.
    AudioEngine::getInstance()->clearRecording();
    tap(centreOf(menu->getActionMenu()->getChildren().front()));
    EXPECT_TRUE(menu->isCountingDown());
    EXPECT_FALSE(menu->getPanel()->isVisible());
    struct Tick {
        double at;
        int digit;
    };
    double elapsed = 0;
    // The times count from the tap, and each round waits only for the difference: 0.5, 1, 1 and
    // 0.45 seconds. The last one looks just before the end, where the digit must still be 2.
    for (const Tick& t : {Tick{0.5, 0}, Tick{1.5, 1}, Tick{2.5, 2}, Tick{2.95, 2}}) {
        seconds(t.at - elapsed);
        elapsed = t.at;
        SCOPED_TRACE(t.at);
        EXPECT_EQ(running(), menu->getParent());
        EXPECT_EQ(menu->getCountdownStep(), t.digit);
        EXPECT_EQ(bg()->getDistance(), distance);  // the run stays frozen
    }
    // Brings the total to 3.05 seconds, just past the countdown.
    seconds(0.1);
    EXPECT_EQ(running(), runScene);
    EXPECT_EQ(countEffect("music/jsq.mp3"), 3);
    EXPECT_EQ(countEffect("music/click_button.mp3"), 1);
    EXPECT_FALSE(run()->getIsPauseMenuOpen());
    seconds(0.2);
    EXPECT_GT(bg()->getDistance(), distance);
}

// Several requests to pause may arrive before the first menu is on screen, or while it is up;
// together they must open one menu, and a later background must still be able to open the next.
TEST_F(RunEndTest, GoingToTheBackgroundOpensOnePauseMenuOnly) {
    AppDelegate app;
    startRun();
    Scene* runScene = running();
    run()->gamePause(nullptr);  // the pause button and the background in one frame
    Application::getInstance()->applicationDidEnterBackground();
    Application::getInstance()->applicationWillEnterForeground();
    // A single step after both requests: the scenes change here, so a second menu would show up
    // now.
    step();
    ASSERT_NE(pauseMenu(), nullptr);
    Scene* pauseScene = running();
    // With the menu up, going to the background again opens nothing more.
    Application::getInstance()->applicationDidEnterBackground();
    Application::getInstance()->applicationWillEnterForeground();
    // The back key is a third way to ask for the pause and has to be ignored in the same manner.
    run()->keyBackClicked();
    step(2);
    EXPECT_EQ(running(), pauseScene);
    EXPECT_EQ(countOf<GamePauseLayer>(pauseScene), 1);
    // Continue: back in the run; then the next background pauses again.
    pauseMenu()->gameResume(nullptr);
    seconds(3.1);
    ASSERT_EQ(running(), runScene);
    Application::getInstance()->applicationDidEnterBackground();
    Application::getInstance()->applicationWillEnterForeground();
    step();
    EXPECT_NE(pauseMenu(), nullptr);
}

// Leaving from the pause menu ends the run without booking it: the score of 5000 must not become
// the best score and the coins stay as they were.
TEST_F(RunEndTest, RestartAndBackLeadToTheHubWithoutAResult) {
    for (bool restart : {true, false}) {
        SCOPED_TRACE(restart);
        startRun();
        status()->setGameScore(5000);
        const int coins = reg()->m_gameParameter.m_coinsNumber;
        run()->gamePause(nullptr);
        step();
        ASSERT_NE(pauseMenu(), nullptr);
        if (restart)
            pauseMenu()->restart_callback(nullptr);
        else
            pauseMenu()->goback_callback(nullptr);
        step();
        EXPECT_NE(childOf<LoadingResources>(running()), nullptr);
        // The run layer has to be gone from the registry, since other code asks there whether a
        // run is on.
        EXPECT_EQ(reg()->getSKYLayer(), nullptr);
        EXPECT_EQ(reg()->m_gameParameter.m_coinsNumber, coins);
        EXPECT_EQ(reg()->m_gameParameter.m_maxScore, 0);
        EXPECT_FALSE(Director::getInstance()->isPaused());
        // Clears the Director between the two rounds, so the second starts its run without the
        // scenes of the first.
        Director::reset();
    }
}

TEST_F(RunEndTest, TheSoundSwitchesFlipTheStoredSettings) {
    startRun();
    run()->gamePause(nullptr);
    step();
    GamePauseLayer* menu = pauseMenu();
    ASSERT_NE(menu, nullptr);
    // Index 1 is the switch's "on" side: the first flip below stores false.
    EXPECT_EQ(menu->getMusicToggle()->getSelectedIndex(), 1u);
    EXPECT_EQ(menu->getEffectsToggle()->getSelectedIndex(), 1u);
    UserDefault* store = UserDefault::getInstance();
    menu->controlMusic_callback(nullptr);
    // The default given is the opposite of the value expected, here and below, so a key that was
    // not written at all fails the check.
    EXPECT_FALSE(store->getBoolForKey("isPlayMusic", true));
    EXPECT_FALSE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
    menu->controlMusic_callback(nullptr);
    EXPECT_TRUE(store->getBoolForKey("isPlayMusic", false));
    EXPECT_EQ(music().back(), "bgMusic.mp3");
    menu->controlEffects_callback(nullptr);
    EXPECT_FALSE(store->getBoolForKey("isPlayEffects", true));
    EXPECT_FALSE(reg()->getEffectState());
    // With effects off the countdown ticks silently.
    AudioEngine::getInstance()->clearRecording();
    menu->gameResume(nullptr);
    seconds(3.1);
    EXPECT_EQ(countEffect("music/jsq.mp3"), 0);
}

// Relive costs 20 gems, and what counts is the stock less the gems already used in this run: 25 -
// 6 = 19 is one short, 26 - 6 = 20 is just enough.
TEST_F(RunEndTest, ConfirmingTheReliveWithTooFewGemsAsksForAPurchaseAndKeepsTheOffer) {
    startRun();
    reg()->setIsOnline(true);
    UserInfo user;
    user.m_uid = 4711;
    reg()->setUserInfo(user);
    reg()->m_rechargeGiveDiamond[0] = 30;
    reg()->m_gameParameter.m_gemNumber = 25;
    reg()->m_gameParameter.m_gemsUsedInRun = 6;  // 19 available
    apptest::Counter relives(notify::kRelive);
    kill();
    GemRelive* offer = reliveOffer();
    ASSERT_NE(offer, nullptr);
    offer->finPwdBtnCallback(nullptr);
    ASSERT_EQ(m_host.purchases.size(), 1u);
    EXPECT_EQ(m_host.purchases[0].uid, 4711);
    EXPECT_EQ(m_host.purchases[0].price, 2);
    EXPECT_EQ(m_host.purchases[0].bonusGems, 30);
    EXPECT_EQ(reliveOffer(), offer);
    // Zero means that polling for the purchase has begun but no query has gone out yet.
    EXPECT_EQ(run()->getRechargeQueryCount(), 0);
    EXPECT_EQ(relives.count, 0);
    // The bought gems arrive; confirming again relives and counts one paid relive.
    seconds(2.8);
    EXPECT_EQ(run()->getRechargeQueryCount(), 1);
    reg()->m_gameParameter.m_gemNumber = 26;
    offer->finPwdBtnCallback(nullptr);
    EXPECT_EQ(reliveOffer(), nullptr);
    EXPECT_EQ(relives.count, 1);
    EXPECT_EQ(run()->getuseReliveTimes(), 1);
    // The 6 used before plus the 20 for the relive.
    EXPECT_EQ(reg()->m_gameParameter.m_gemsUsedInRun, 26);
    // The relive ends the polling, which puts the counter at this base value; queries sent after
    // that are counted on top of it.
    EXPECT_EQ(run()->getRechargeQueryCount(), 100000000);
}

TEST_F(RunEndTest, RechargePollingSendsTenMoreQueriesAfterThePlayerLeaves) {
    startRun();
    reg()->setIsOnline(true);
    run()->startRechargePolling();
    seconds(2.8);
    EXPECT_EQ(run()->getRechargeQueryCount(), 1);
    run()->stopRechargePolling();
    EXPECT_EQ(run()->getRechargeQueryCount(), 100000000);
    // Counted one query at a time (a long wait would let the enemies end the run).
    for (int i = 0; i < 12; ++i)
        run()->sendrRechargeQuerySchedule(2.7f);
    // Twelve calls but only ten counted: the counter stops at the base value plus 10.
    EXPECT_EQ(run()->getRechargeQueryCount(), 100000010);
    // An idle counter stays idle.
    run()->stopRechargePolling();
    EXPECT_EQ(run()->getRechargeQueryCount(), 100000010);
}

// Walks one stock of gems through both boosts: 4 are too few for the weapon boost at 5, then 25
// pay for it and leave exactly the 20 that a heal costs.
TEST_F(RunEndTest, PaidBoostsBookGemsOrAskForAPurchase) {
    startRun();
    reg()->setIsOnline(true);
    CGameParameter& save = reg()->m_gameParameter;
    save.m_gemNumber = 4;
    run()->useWapenUp(nullptr);
    EXPECT_EQ(save.m_gemsUsedInRun, 0);
    EXPECT_EQ(run()->getWapenUpCount(), 0);
    EXPECT_EQ(m_host.purchases.size(), 1u);
    EXPECT_EQ(run()->getRechargeQueryCount(), 0);
    step();
    // Asking for a purchase also pauses the run, so it has to be resumed before the next boost can
    // be tried.
    ASSERT_NE(pauseMenu(), nullptr);
    pauseMenu()->gameResume(nullptr);
    seconds(3.1);
    ASSERT_EQ(pauseMenu(), nullptr);
    // Resuming counts as leaving the purchase and stops the polling.
    EXPECT_EQ(run()->getRechargeQueryCount(), 100000000);

    save.m_gemNumber = 25;
    run()->useWapenUp(nullptr);
    EXPECT_EQ(save.m_gemsUsedInRun, 5);
    EXPECT_EQ(run()->getWapenUpCount(), 1);
    EXPECT_FALSE(run()->getWapenUpItem()->isEnabled());
    // The button stays off for ten seconds after use; 9.9 and then 0.2 more look at it on either
    // side of that limit.
    seconds(9.9);
    EXPECT_FALSE(run()->getWapenUpItem()->isEnabled());
    seconds(0.2);
    EXPECT_TRUE(run()->getWapenUpItem()->isEnabled());
    run()->useAddHp(nullptr);
    EXPECT_EQ(save.m_gemsUsedInRun, 25);
    EXPECT_EQ(run()->getAddHpCount(), 1);
    // Nothing is left for a second heal.
    run()->useAddHp(nullptr);
    EXPECT_EQ(run()->getAddHpCount(), 1);
    EXPECT_EQ(m_host.purchases.size(), 2u);
    // Gems stay booked until the result screen.
    EXPECT_EQ(save.m_gemNumber, 25);
}
