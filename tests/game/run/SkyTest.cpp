// The scrolling sky, the distance it keeps, the best-distance marker, the status bar's
// numbers, and the special space the full energy bar opens.
#include "core/Notifications.h"
#include "enemies/MonsterPumpkin.h"
#include "run/RunFixture.h"
#include "run/SkySceneChange.h"

using runtest::RunTest;
using namespace kite;

// Each test starts a run, usually parks the enemies so that they cannot disturb it, and then moves
// the sky on. It does so either by letting simulated time pass with seconds and step, or by
// calling scollBackground for exactly one 0.02 s step. The background layer holds the distance;
// the status bar's labels and the best-distance marker follow it, so tests set it there and read
// the effect elsewhere. A stored best distance has to be written before startRun, because the run
// picks it up when it starts. The later tests cover death, the energy bar's special space and the
// clouds.
TEST_F(RunTest, DistanceGrowsTwoPerStepAndTenDuringTheSprintAfterRounding) {
    startRun();
    BackgroundLayer* b = bg();
    enemies()->pauseEnemy();
    b->setDistance(1000);
    seconds(0.1);  // five 0.02 s steps
    EXPECT_EQ(b->getDistance(), 1010);
    b->setDistance(1234);
    b->enterSprint();
    // The rounding happens on entering, before any step: 1234 becomes 1230, and one sprint step
    // then gives 1240. Leaving the sprint does not round, so the next ordinary step gives 1242.
    EXPECT_EQ(b->getDistance(), 1230);
    b->scollBackground(0.02f);
    EXPECT_EQ(b->getDistance(), 1240);
    b->quitSprint();
    b->scollBackground(0.02f);
    EXPECT_EQ(b->getDistance(), 1242);
}

// Two different halts are told apart here. A boss stops the distance while the pictures go on
// moving; the craft's death stops both.
TEST_F(RunTest, DistanceStandsStillForABossAndAfterDeathButPicturesScroll) {
    startRun();
    BackgroundLayer* b = bg();
    enemies()->pauseEnemy();
    b->setDistance(500);
    b->setIsBoos(true);
    Node* far = b->getFarLayer()->getChildByTag(11);
    const float x = far->getPositionX();
    seconds(0.2);
    EXPECT_EQ(b->getDistance(), 500);
    EXPECT_LT(far->getPositionX(), x);
    b->setIsBoos(false);
    seconds(0.1);
    // With the boss flag cleared the count goes on from where it stood: five steps of 2 take 500
    // to 510.
    EXPECT_EQ(b->getDistance(), 510);
    // One point more than the remaining health is needed for death here; the check that follows
    // makes sure the craft really died before the frozen sky is measured.
    craft()->hitToReduceHp(craft()->getHp() + 1);  // the craft dies and posts the game over
    ASSERT_TRUE(craft()->getIsDead());
    const float frozen = far->getPositionX();
    seconds(0.2);
    EXPECT_EQ(b->getDistance(), 510);
    EXPECT_FLOAT_EQ(far->getPositionX(), frozen);
    // The relive notification alone sets the sky going again, from the kept distance: 510 plus
    // five steps of 2 is 520.
    NotificationCenter::getInstance()->postNotification(notify::kRelive);
    seconds(0.1);
    EXPECT_EQ(b->getDistance(), 520);
}

TEST_F(RunTest, TilePairsCoverTheScreenAndWrap) {
    startRun();
    Node* a = bg()->getNearLayer()->getChildByTag(13);
    Node* c = bg()->getNearLayer()->getChildByTag(14);
    ASSERT_TRUE(a && c);
    bool wrapped = false;
    // 200 steps are four seconds of scrolling. The positions are checked after every step, so a
    // gap that lasts a single step is caught too.
    for (int i = 0; i < 200; ++i) {
        bg()->scollBackground(0.02f);
        // The first tile starts at or left of the edge; either it fills the screen alone
        // (just put back at 0) or the second one follows right behind it.
        EXPECT_LE(a->getPositionX(), 0);
        // An exact comparison works because the wrap puts the tile at 0 itself rather than near
        // it. Otherwise the second tile has to sit one tile width, 854 points, to the right.
        if (a->getPositionX() == 0)
            wrapped = true;
        else
            EXPECT_FLOAT_EQ(c->getPositionX(), a->getPositionX() + 854) << i;
    }
    // Without this the test would also pass if the first tile only ever slid left, since the
    // spacing check would hold at each step and the wrap would never be seen.
    EXPECT_TRUE(wrapped);
}

TEST_F(RunTest, BestDistanceMarkerShowsSpinsAndLeavesForGood) {
    // Written before the run starts, since the layer already reports 600 as its best distance
    // right after startRun.
    UserDefault::getInstance()->setIntegerForKey("distance", 600);
    startRun();
    enemies()->pauseEnemy();
    BackgroundLayer* b = bg();
    ASSERT_EQ(b->getBestDistance(), 600);
    // One step takes 590 to 592, still short of 600, so the marker already exists but stays
    // hidden.
    b->setDistance(590);
    b->scollBackground(0.02f);
    ASSERT_NE(b->getRecordMark(), nullptr);
    EXPECT_FALSE(b->getRecordMark()->isVisible());
    b->setDistance(600);
    b->scollBackground(0.02f);
    ASSERT_NE(b->getRecordMark(), nullptr);
    EXPECT_TRUE(b->getRecordMark()->isVisible());
    EXPECT_TRUE(b->getRecordLine()->isVisible());
    // It moves 20 points per step and spins from x = 250 on.
    while (b->getRecordMark() && b->getRecordMark()->getPositionX() > 250) {
        EXPECT_FALSE(b->getIsMarkTurning());
        b->scollBackground(0.02f);
    }
    ASSERT_NE(b->getRecordMark(), nullptr);
    EXPECT_TRUE(b->getIsMarkTurning());
    // The bound of 40 steps allows 800 points of travel at 20 a step, plenty from x = 250 to past
    // the left edge. The pointer is asked for anew each time because the layer gives null once the
    // marker has left.
    for (int i = 0; i < 40 && b->getRecordMark(); ++i)
        b->scollBackground(0.02f);
    EXPECT_EQ(b->getRecordMark(), nullptr);
    EXPECT_EQ(b->getRecordLine(), nullptr);
}

// With no best distance stored, even 100 is beyond the best. The marker must still stay hidden
// instead of appearing at the very start of a first run, and the row with the missing distance has
// nothing to count down.
TEST_F(RunTest, BestDistanceOfZeroNeverShowsTheMarkerOrTheMissingRow) {
    startRun();
    enemies()->pauseEnemy();
    bg()->setDistance(100);
    seconds(0.5);
    ASSERT_NE(bg()->getRecordMark(), nullptr);
    EXPECT_FALSE(bg()->getRecordMark()->isVisible());
    EXPECT_FALSE(status()->getMaxDistanceLabel()->isVisible());
}

TEST_F(RunTest, OfflineTheMissingToBestRowAndTheMarkerReadTheStoredBestDistance) {
    // Offline only the result screen writes a best distance: the stored "distance".
    UserDefault::getInstance()->setIntegerForKey("distance", 1000);
    startRun();
    // The best distance in the game parameters is zero, so the number shown below can only come
    // from the stored value.
    ASSERT_EQ(reg()->m_gameParameter.m_maxDistance, 0);
    enemies()->pauseEnemy();
    bg()->setDistance(400);
    step();
    EXPECT_TRUE(status()->getMaxDistanceLabel()->isVisible());
    // The expected text uses the distance read after the frame, which may have moved on from 400;
    // at 402, for example, the row shows 598.
    EXPECT_EQ(status()->getMaxDistanceLabel()->getString(),
              std::to_string(1000 - bg()->getDistance()));
    EXPECT_FALSE(bg()->getRecordMark()->isVisible());
    // From 1000 on nothing is missing any more: the row disappears and the marker comes up in its
    // place.
    bg()->setDistance(1000);
    step(2);
    EXPECT_FALSE(status()->getMaxDistanceLabel()->isVisible());
    EXPECT_TRUE(bg()->getRecordMark()->isVisible());
}

TEST_F(RunTest, StatusBarReadsTheDistanceTheNextBossAndTheBest) {
    reg()->m_gameParameter.m_maxDistance = 0;
    UserDefault::getInstance()->setIntegerForKey("distance", 5000);
    startRun();
    enemies()->pauseEnemy();
    struct Case {
        int distance;
        const char* shown;
        // Bosses come every 3000, and the label shows what is left to the next one: at 4321 that
        // is 6000 - 4321 = 1679. Exactly at 3000 it shows the full 3000 to the following boss, not
        // 0.
        const char* nextBoss;
    } cases[] = {{2999, "2999", "1"}, {3000, "3000", "3000"}, {4321, "4321", "1679"}};
    for (const Case& c : cases) {
        bg()->setDistance(c.distance);
        // The argument is not the distance to show. The call refreshes the labels, which take
        // their numbers from the background layer, so it has to come after bg()->setDistance.
        status()->setDistance(0);
        EXPECT_EQ(status()->getDistanceLabel()->getString(), c.shown);
        EXPECT_EQ(status()->getNextBossLabel()->getString(), c.nextBoss);
        EXPECT_EQ(status()->getMaxDistanceLabel()->getString(), std::to_string(5000 - c.distance));
    }
    // At 5000 the difference to the best is 0, and the row is hidden rather than showing a zero.
    bg()->setDistance(5000);
    status()->setDistance(0);
    EXPECT_FALSE(status()->getMaxDistanceLabel()->isVisible());
}

TEST_F(RunTest, ScoreAndCoinsAfterTheCraftsDeathDoNotCount) {
    startRun();
    status()->addGameScore(150);
    status()->addCoins(3);
    EXPECT_EQ(status()->getGameScore(), 150);
    EXPECT_EQ(status()->getTimeCoins(), 3);
    EXPECT_EQ(status()->getScoreLabel()->getString(), "150");
    // Everything added before this hit is kept, everything after it is ignored: 150 and 3 must not
    // turn into 300 and 6.
    craft()->hitToReduceHp(craft()->getHp() + 1);
    status()->addGameScore(150);
    status()->addCoins(3);
    EXPECT_EQ(status()->getGameScore(), 150);
    EXPECT_EQ(status()->getTimeCoins(), 3);
}

TEST_F(RunTest, FullEnergyOpensTheSpecialSpaceForTwentySecondsThenReturns) {
    startRun();
    // A shot reaching the monster could bring score, and the check for a score of 0 below would no
    // longer speak for the sweep alone.
    craft()->setM_bIsFire(false);
    // The recording is emptied so that the tunes looked at below are those played from here on.
    AudioEngine::getInstance()->clearRecording();
    EnemyManager* m = enemies();
    m->pauseEnemy();
    MonsterPumpkin* monster = MonsterPumpkin::create();
    monster->stopAllActions();
    monster->setPosition(600, 200);
    m->addEnemyChild(monster);
    // The amounts add up to a limit of 100: 60 is not full, 60 + 40 is.
    status()->setEnergyRotate(60);
    EXPECT_FALSE(status()->getIsEnergyFull());
    status()->setEnergyRotate(40);
    EXPECT_TRUE(status()->getIsEnergyFull());
    status()->setEnergyRotate(40);  // ignored while full
    EXPECT_EQ(status()->getEnergy(), 100);
    seconds(0.35);  // the flash covers the switch
    EXPECT_TRUE(bg()->getIsSpecial());
    EXPECT_TRUE(reg()->getBackgroundClouds()->getIsSpecial());
    EXPECT_NE(bg()->getSpecialLayer()->getChildByTag(21), nullptr);
    EXPECT_NE(m->m_specialMap, nullptr);
    EXPECT_EQ(m->getEnemyArray()->count(), 0u);
    EXPECT_EQ(status()->getGameScore(), 0);  // the swept monster gives no score
    const std::vector<std::string> tunes = music();
    ASSERT_FALSE(tunes.empty());
    EXPECT_EQ(tunes.back(), "mhmusic.mp3");
    seconds(0.3);
    EXPECT_EQ(reg()->getSkySceneChange()->getOpacity(), 0);

    // The distance stands still meanwhile.
    const int d = bg()->getDistance();
    // About 10.65 s after the bar filled the space is still open. The next wait brings the total
    // to 21.25 s, past the twenty seconds, and everything must be back: energy at 0, special map
    // gone, usual music.
    seconds(10);
    EXPECT_EQ(bg()->getDistance(), d);
    EXPECT_TRUE(bg()->getIsSpecial());
    seconds(10.6);
    EXPECT_FALSE(status()->getIsEnergyFull());
    EXPECT_EQ(status()->getEnergy(), 0);
    EXPECT_FALSE(bg()->getIsSpecial());
    EXPECT_EQ(m->m_specialMap, nullptr);
    EXPECT_EQ(music().back(), "bgMusic.mp3");
    EXPECT_EQ(bg()->getSpecialLayer()->getChildByTag(21), nullptr);
}

TEST_F(RunTest, EnergyIsIgnoredWhileTheShownHealthIsGone) {
    startRun();
    // Exactly the remaining health is taken, not one point more as in the tests where the craft
    // dies.
    craft()->hitToReduceHp(craft()->getHp());
    status()->setEnergyRotate(50);
    EXPECT_EQ(status()->getEnergy(), 0);
}

TEST_F(RunTest, CloudsDriftInAndLeave) {
    startRun();
    BackgroundClouds* c = reg()->getBackgroundClouds();
    // A run shows either a scenery or single clouds, and the test does not choose which, so it
    // checks the behaviour of whichever it got.
    if (c->getIsScenery()) {
        Node* a = c->getCloudLayer()->getChildByTag(11);
        ASSERT_NE(a, nullptr);
        const float x = a->getPositionX();
        c->scollBackgroundClouds(0.02f);
        // A step moves the scenery 16 points left, and a tile reaching -854 goes back to 0: from
        // -100 it goes to -116, from -840 it would reach -856 and lands on 0.
        EXPECT_FLOAT_EQ(a->getPositionX(), x - 16 <= -854 ? 0 : x - 16);
        return;
    }
    for (int i = 0; i < 40; ++i)
        c->scollBackgroundClouds(0.02f);
    EXPECT_GE(c->getCloudArray()->count(), 1u);
    for (int i = 0; i < 2000; ++i)
        c->scollBackgroundClouds(0.02f);
    // Clouds are made every 80 points and leave once past the left edge: never many.
    EXPECT_LE(c->getCloudArray()->count(), 60u);
}
