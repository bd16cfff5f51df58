// The enemy manager's schedule: milestones by distance, wave sizes and kinds, entry lanes, the
// strength formula, crazy mode and pausing.
#include <set>

#include "enemies/EnemiesFixture.h"
#include "enemies/EnemyTables.h"
#include "enemies/MonsterBird.h"
#include "enemies/MonsterPumpkin.h"
#include "enemies/RecoverHPProp.h"

using namespace enemiestest;

TEST(EnemyTables, StrengthFormulaGivesTheTierZeroNumbers) {
    struct Case {
        enemytables::Strength row;
        int tier;
        float health;
        int attack;
    };
    // The first three rows are at tier 0. The bat's row shows the growth at tier 2: health is (96
    // + 6) * 1.8 = 183.6, and attack is 1110 / 7 = 158.57, which the cast to int cuts to 158.
    const Case cases[] = {
        {enemytables::kBird, 0, 137.2f, 67},
        {enemytables::kBoss, 0, 12740.0f, 360},
        {enemytables::kPumpkin, 0, 176.4f, 84},
        {enemytables::kBat, 2, (96 + 2 * 3) * 1.8f, int((960 + 50 * 3) / 7.0f)},
    };
    for (const Case& c : cases) {
        // Health is a float and gets a small tolerance; attack is a whole number and must match
        // exactly, so a change from cutting to rounding would show up here.
        EXPECT_NEAR(enemytables::healthAt(c.tier, c.row), c.health, 0.01f);
        EXPECT_EQ(enemytables::attackAt(c.tier, c.row), c.attack);
    }
}

TEST(EnemyTables, WaveRowsNeedBothLevelAndDistance) {
    EXPECT_EQ(enemytables::waveSizeFor(1, 0).fewest, 4);
    EXPECT_EQ(enemytables::waveSizeFor(2, 0).fewest, 7);
    // Level 3 is not enough by itself: one unit short of 6000 the wave keeps the row of level 2,
    // and at 6000 it moves up. The level 9 lines check the same for longer distances.
    EXPECT_EQ(enemytables::waveSizeFor(3, 5999).fewest, 7);
    EXPECT_EQ(enemytables::waveSizeFor(3, 6000).fewest, 8);
    EXPECT_EQ(enemytables::waveSizeFor(9, 17999).most, 12);
    EXPECT_EQ(enemytables::waveSizeFor(9, 60000).most, 20);
    EXPECT_EQ(enemytables::weightedKind(20), enemytables::MonsterKind::Bird);
    EXPECT_EQ(enemytables::weightedKind(61), enemytables::MonsterKind::StrengthClose);
    EXPECT_EQ(enemytables::weightedKind(81), enemytables::MonsterKind::Super);
    // The same roll of 30 gives kind 2 or kind 0 depending on the flag, so a caller must pass the
    // flag that fits the moment of the draw.
    EXPECT_EQ(enemytables::bubbleKind(30, false), 2);
    EXPECT_EQ(enemytables::bubbleKind(30, true), 0);
    EXPECT_EQ(enemytables::bubbleKind(99, true), 5);
}

TEST_F(EnemiesTest, Milestone6000ShowsWarningBubbleWaveAndSkipsTen) {
    EnemyManager* m = startHeldRun();
    // One call has to do everything due at this distance: the warning, the boss flags, a bubble
    // and a wave. No time passes before the checks.
    reach(6000);
    EXPECT_NE(m->getChildByTag(enemytables::kWarningTag), nullptr);
    EXPECT_TRUE(m->m_bossOnStage);
    EXPECT_TRUE(bg()->getIsBoos());
    // The background is held and was set to 6000, so the extra ten can come only from the
    // manager's handling of the milestone.
    EXPECT_EQ(bg()->getDistance(), 6010);
    ASSERT_EQ(pickupCount(), 1u);
    EXPECT_NE(dynamic_cast<RecoverHPProp*>(m->getWelfareArray()->objectAtIndex(0)), nullptr);
    EXPECT_TRUE(m->isScheduled(kite::sel(&EnemyManager::addNormalEnemy)));
    EXPECT_EQ(m->m_waveCount, 1);
}

TEST_F(EnemiesTest, FirstWaveHoldsFourToSixPumpkinsOverFourSeconds) {
    for (long seed = 1; seed <= 6; ++seed) {
        EnemyManager* m = startHeldRun(seed);
        reach(400);
        // Just over the four seconds across which the wave is released, so the last monster is out
        // and the timer has been removed.
        seconds(4.1);
        const auto pumpkins = childrenOf<MonsterPumpkin>(m);
        EXPECT_GE(pumpkins.size(), 4u) << "seed " << seed;
        EXPECT_LE(pumpkins.size(), 6u) << "seed " << seed;
        // Equal counts mean that the first wave holds no other kind of enemy.
        EXPECT_EQ(childrenOf<EnemyModel>(m).size(), pumpkins.size());
        EXPECT_FALSE(m->isScheduled(kite::sel(&EnemyManager::addNormalEnemy)));
        // Each seed needs a world of its own, or the monsters of the last one would be counted
        // again. The renderer is handed back to the director after the reset, before the next run
        // starts.
        apptest::resetWorld();
        kite::Director::getInstance()->setRenderer(m_null.get());
    }
}

TEST_F(EnemiesTest, LaneHeightsNeverStartAt48AndKeepTheirGap) {
    const std::set<int> allowed{48, 72, 144, 168, 240, 264, 336, 360, 378, 402};
    for (long seed = 1; seed <= 40; ++seed) {
        EnemyManager* m = startHeldRun(seed);
        int last = m->getEnemyShowPositionY();
        // Height 48 is a permitted lane later on; only the first draw of a run must avoid it.
        EXPECT_NE(last, 48) << "seed " << seed;
        for (int i = 0; i < 50; ++i) {
            const int y = m->getEnemyShowPositionY();
            EXPECT_TRUE(allowed.count(y)) << y;
            // The gap rules out close neighbours: after 48 the lane 72 is only 24 away and may not
            // follow, while 144 is 96 away and may.
            EXPECT_GE(std::abs(y - last), 50);
            last = y;
        }
        apptest::resetWorld();
        kite::Director::getInstance()->setRenderer(m_null.get());
    }
}

TEST_F(EnemiesTest, TiersAndLevelsRiseWithTheWaves) {
    EnemyManager* m = startHeldRun();
    for (int wave = 1; wave <= 12; ++wave) {
        // The distances run from 400 to 4800 in steps of 400, one wave each. The boss distance
        // 3000 is not among them, so no boss comes between the waves.
        reach(400 * wave);
        reach(400 * wave + 2);  // the next step clears the started flag
    }
    EXPECT_EQ(m->m_waveCount, 12);
    EXPECT_EQ(m->m_waveLevel, 5);
    EXPECT_EQ(m->m_waveTier, 3);
}

TEST_F(EnemiesTest, PumpkinRamHurtsOnceWithoutScoreOrCoin) {
    EnemyManager* m = startHeldRun();
    auto* pumpkin = spawn(MonsterPumpkin::create());
    // Attack and health are read beforehand, because the pumpkin is gone by the time the loss is
    // checked.
    const int attack = pumpkin->getAttack();
    const int hp = craft()->getHp();
    const int score = status()->getGameScore();
    seconds(5.2);
    // A loss of exactly one attack shows that the contact is not counted again on later frames.
    EXPECT_EQ(craft()->getHp(), hp - attack);
    EXPECT_EQ(enemyCount(), 0u);
    EXPECT_EQ(pickupCount(), 0u);
    EXPECT_EQ(status()->getGameScore(), score);
    EXPECT_EQ(countEffect("music/e1.mp3"), 1);
    EXPECT_TRUE(childrenOf<MonsterPumpkin>(m).empty());
}

TEST_F(EnemiesTest, KillByDamageScoresAndDropsExactlyOneCoin) {
    startHeldRun();
    auto* pumpkin = spawn(MonsterPumpkin::create());
    step();
    // The kill takes the pumpkin off its parent, so this reference keeps it alive for the checks
    // that follow.
    kite::RefPtr<MonsterPumpkin> hold(pumpkin);
    const int score = status()->getGameScore();
    // The damage is far above the 176.4 health of a tier 0 pumpkin; what remains must stop at zero
    // and not go negative.
    pumpkin->hurt(100000, kite::Vec2(0, 0));
    EXPECT_FLOAT_EQ(pumpkin->getM_overplusHP(), 0.0f);
    EXPECT_EQ(pumpkin->getParent(), nullptr);
    EXPECT_EQ(status()->getGameScore(), score + 100);
    EXPECT_EQ(pickupCount(), 1u);
}

TEST_F(EnemiesTest, DeathsAreSilentUnderBossSoundOrWithEffectsOff) {
    startHeldRun();
    reg()->setisBossEffectPlay(true);
    spawn(MonsterPumpkin::create())->die();
    // The flag is lifted before the second death, so that its silence depends on the player's
    // setting alone.
    reg()->setisBossEffectPlay(false);
    kite::UserDefault::getInstance()->setBoolForKey("isPlayEffects", false);
    spawn(MonsterPumpkin::create())->die();
    EXPECT_EQ(countEffect("music/e1.mp3"), 0);
}

TEST_F(EnemiesTest, KillsDuringABossScoreButDropNothing) {
    EnemyManager* m = startHeldRun();
    // Only the flag is set and no boss is spawned, so the missing coin is due to the flag itself.
    m->m_bossOnStage = true;
    const int score = status()->getGameScore();
    spawn(MonsterPumpkin::create())->hurt(100000, kite::Vec2(0, 0));
    EXPECT_EQ(status()->getGameScore(), score + 100);
    EXPECT_EQ(pickupCount(), 0u);
}

TEST_F(EnemiesTest, BirdShootsEveryTwoSecondsAndEveryShotHits) {
    EnemyManager* m = startHeldRun();
    auto* bird = spawn(MonsterBird::create());
    const int hp = craft()->getHp();
    seconds(2.1);
    EXPECT_TRUE(bird->isFiring());
    seconds(4.0);
    // A shot is either still in flight, as a child of the batch node, or has landed, as one
    // attack's worth of lost health. With an attack of 67, a loss of 134 would mean two hits.
    EXPECT_GE(m->getM_birdsBulletBatchNode()->getChildrenCount() +
                  unsigned((hp - craft()->getHp()) / bird->getAttack()),
              1u);
    seconds(4.0);
    EXPECT_LT(craft()->getHp(), hp);
    // Nothing but the bird's shots may hurt the craft here, so the loss is a whole number of
    // attacks.
    EXPECT_EQ((hp - craft()->getHp()) % bird->getAttack(), 0);
    bird->die();
    // The bird's death must also clear the bullets it still has in the air.
    EXPECT_EQ(m->getM_birdsBulletBatchNode()->getChildrenCount(), 0u);
}

TEST_F(EnemiesTest, BossMilestoneDuringCrazyModeWaitsForItsEnd) {
    EnemyManager* m = startHeldRun();
    m->beginCreazyModel();
    reach(3000);
    EXPECT_FALSE(m->m_bossOnStage);
    EXPECT_EQ(m->getChildByTag(enemytables::kWarningTag), nullptr);
    // The milestone has to stay pending for as long as crazy mode lasts; it must be neither shown
    // early nor lost.
    seconds(0.5);
    EXPECT_EQ(m->getChildByTag(enemytables::kWarningTag), nullptr);
    m->endCreazyModel();
    seconds(0.05);
    EXPECT_NE(m->getChildByTag(enemytables::kWarningTag), nullptr);
    EXPECT_TRUE(m->m_bossOnStage);
}

TEST_F(EnemiesTest, CrazySweepKillsWhatCrossesTheFifthAndEndKillsTheRest) {
    EnemyManager* m = startHeldRun();
    m->beginCreazyModel();
    spawn(MonsterPumpkin::create());
    auto* far = spawn(MonsterBird::create());
    // Without its actions the bird stays at 5000, far to the right of the line that kills, so it
    // survives the sweep and is left for the end of crazy mode.
    far->stopAllActions();
    far->setPositionX(5000);
    seconds(0.8);  // the pumpkin sweeps past a fifth of the width
    EXPECT_EQ(enemyCount(), 1u);
    m->endCreazyModel();
    EXPECT_EQ(enemyCount(), 0u);
}

TEST_F(EnemiesTest, PausingHoldsEveryEnemyAndPickupStill) {
    EnemyManager* m = startHeldRun();
    reach(400);
    auto* pumpkin = spawn(MonsterPumpkin::create());
    // The two distances supply what the pause must hold: 400 starts a wave whose timer is still
    // running, and 2000 brings the bubble that is read below.
    reach(2000);
    step(2);
    m->pauseEnemy();
    const float x = pumpkin->getPositionX();
    auto* bubble = m->getWelfareArray()->at<PropModel>(0);
    const float bx = bubble->getM_sprite()->getPositionX();
    const unsigned before = enemyCount();
    seconds(2);
    EXPECT_EQ(pumpkin->getPositionX(), x);
    EXPECT_EQ(bubble->getM_sprite()->getPositionX(), bx);
    EXPECT_EQ(enemyCount(), before);
    m->resumePause();
    // Because this is longer than the interval, at least one more monster must appear, which
    // proves that the wave's timer resumed along with the movement.
    seconds(1.2);  // longer than the wave's interval
    EXPECT_LT(pumpkin->getPositionX(), x);
    EXPECT_LT(bubble->getM_sprite()->getPositionX(), bx);
    EXPECT_GT(enemyCount(), before);
}

TEST_F(EnemiesTest, EveryMonsterDrawnForAWaveIsReleasedWhenTheNextWaveStartsInTheSameFrame) {
    // The background's own clock: a wave spreads its monsters over exactly the time to the
    // next wave, so its last release and the next start fall in one frame.
    EnemyManager* m = startHeldRun(7);
    craft()->setHp(1 << 30);  // rams and shots never end the run
    bg()->resume();
    bg()->setIsStart(true);
    // The limit of 1800 frames ends the loop even if the waves stop coming; the assertion after it
    // then reports the shortfall.
    for (int frame = 0; frame < 60 * 30 && m->m_waveCount < 5; ++frame)
        step();
    ASSERT_EQ(m->m_waveCount, 5);
    bg()->pause();  // no sixth wave
    // Gives the fifth wave time to release its last monsters before the totals are compared.
    seconds(4.1);
    EXPECT_GT(m->m_monstersDrawn, 0);
    // A monster dropped when one wave gives way to the next would leave the released total below
    // the drawn one.
    EXPECT_EQ(m->m_monstersReleased, m->m_monstersDrawn);
}
