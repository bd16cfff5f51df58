// The run layer: what it builds, the start of the run, the lucky coins, the offline boosts,
// the boss music, the guide marks it raises, pausing, the 6000 milestone, and autoplay.
#include "enemies/MonsterPumpkin.h"
#include "host/autoplay/Autoplay.h"
#include "hub/PromptLayer.h"
#include "run/FreshmanGuide.h"
#include "run/RunFixture.h"
#include "run/SkySceneChange.h"

using runtest::RunTest;
using namespace kite;

// Builds real runs on the headless director and checks them through the objects registered in
// EntityMgr. A test starts a run, puts the shared state where it needs it, such as the guide step,
// the gems or the distance, and then either calls a method directly or lets frames pass. Timed
// effects are sampled shortly before and shortly after their end. Tests that need several runs
// call TearDown() and SetUp() in between, so nothing carries over. The bonus formulas and the
// validation of choices are checked without a running scene.
TEST_F(RunTest, BuildsTheRunInItsLayersAndStartsWhenTheEntryEnds) {
    runsetup::RunChoice c;
    c.actor = 1;
    kite::Scene* scene = runsetup::prepareRun(c);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getTag(), 1234);
    auto* run = dynamic_cast<SKYLayer*>(scene->getChildByTag(12345));
    ASSERT_NE(run, nullptr);
    // prepareRun() already registers the layer and its parts, before the director runs the scene.
    EXPECT_EQ(reg()->getSKYLayer(), run);
    EXPECT_EQ(bg()->getZOrder(), 0);
    EXPECT_EQ(craft()->getZOrder(), 0);
    EXPECT_EQ(reg()->getBackgroundClouds()->getZOrder(), 4);
    EXPECT_EQ(enemies()->getZOrder(), 4);
    EXPECT_EQ(status()->getZOrder(), 200);
    EXPECT_EQ(reg()->getSkySkill()->getZOrder(), 200);
    EXPECT_EQ(reg()->getSkySceneChange()->getZOrder(), 999);
    EXPECT_EQ(reg()->getSkySceneChange()->getOpacity(), 0);
    EXPECT_EQ(run->getBulletBatchNode()->getZOrder(), 100);
    EXPECT_EQ(run->getItemMenu()->getZOrder(), 50);
    EXPECT_EQ(run->getRechargeQueryCount(), 100000010);
    // Until the entry ends the status and the pet stay hidden, the craft does not fire and is
    // drawn at 1.3 times its size.
    EXPECT_FALSE(status()->isVisible());
    EXPECT_FALSE(reg()->getSkyPet()->isVisible());
    EXPECT_FALSE(craft()->getM_bIsFire());
    EXPECT_FLOAT_EQ(craft()->getScale(), 1.3f);
    EXPECT_EQ(reg()->getLuckyType(), 601);
    EXPECT_EQ(reg()->m_gameParameter.m_gemsUsedInRun, 0);
    // Offline the boosts are drawn half transparent.
    EXPECT_EQ(run->getItemMenu()->getOpacity(), 127);

    Director::getInstance()->runWithScene(scene);
    // The entry takes 0.01 s, so three frames are enough for it to end and to switch on firing,
    // touch and the buttons.
    step(3);
    EXPECT_FLOAT_EQ(craft()->getScale(), 1.0f);
    EXPECT_TRUE(bg()->getIsStart());
    EXPECT_TRUE(craft()->getM_bIsFire());
    EXPECT_TRUE(craft()->getIsTouchEnable());
    EXPECT_TRUE(status()->isVisible());
    EXPECT_TRUE(reg()->getSkyPet()->isVisible());
    EXPECT_TRUE(reg()->getSkySkill()->isVisible());
    EXPECT_TRUE(run->getPauseMenu()->isVisible());
    EXPECT_TRUE(run->getItemMenu()->isVisible());
    EXPECT_TRUE(reg()->getSkySkill()->getIsSkillReady());
    const std::vector<std::string> tunes = music();
    ASSERT_FALSE(tunes.empty());
    EXPECT_EQ(tunes.front(), "bgMusic.mp3");
}

TEST_F(RunTest, NoMusicWhenThePlayerTurnedItOff) {
    // Has to be set before startRun(), because the music begins together with the run.
    UserDefault::getInstance()->setBoolForKey("isPlayMusic", false);
    startRun();
    EXPECT_TRUE(music().empty());
}

TEST_F(RunTest, SprintLuckyCoinsStartASprintOfTheirLength) {
    struct Case {
        int lucky;
        double seconds;
    } cases[] = {{0, 2}, {1, 3}, {2, 5}, {3, 6.7}, {4, 10}, {14, 5}};
    for (const Case& c : cases) {
        // Pairs with the SetUp() that the test framework has already made, so the first case also
        // begins from a fresh state and the last one is left for the framework to tear down.
        TearDown();
        SetUp();
        startRun(0, 1, c.lucky);
        EXPECT_TRUE(craft()->getIsSprinting()) << "lucky " << c.lucky;
        // Looks 0.1 s before and 0.1 s after the expected end. For coin 3, with 6.7 s, the sprint
        // is still on at 6.6 s and over at 6.8 s.
        seconds(c.seconds - 0.1);
        EXPECT_TRUE(craft()->getIsSprinting()) << "lucky " << c.lucky;
        seconds(0.2);
        EXPECT_FALSE(craft()->getIsSprinting()) << "lucky " << c.lucky;
    }
}

TEST_F(RunTest, OfflineBoostsAnswerNetConnectOnlyAndChangeNothing) {
    SKYLayer* run = startRun();
    // There are enough gems to pay, so the refusal can only come from being offline.
    reg()->m_gameParameter.m_gemNumber = 100;
    const int hp = craft()->getHp();
    run->useWapenUp(nullptr);
    auto* prompt = childOf<PromptLayer>(run);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getZOrder(), 999);
    EXPECT_EQ(prompt->getPromptType(), PROMPT_MESSAGE);
    EXPECT_STREQ(prompt->getM_Tips(), "netConnectOnly");
    EXPECT_EQ(craft()->getWeaponBuff(), 0);
    EXPECT_EQ(reg()->m_gameParameter.m_gemsUsedInRun, 0);
    // The first prompt has to go, or the search below would find it and prove nothing about the
    // second boost.
    prompt->removeFromParent();
    run->useAddHp(nullptr);
    EXPECT_NE(childOf<PromptLayer>(run), nullptr);
    EXPECT_EQ(craft()->getHp(), hp);
}

TEST_F(RunTest, BossMusicSilencesEffectsForItsSeconds) {
    SKYLayer* run = startRun();
    run->setisBossPlayMusicFalseDelay(3);
    EXPECT_TRUE(reg()->getisBossEffectPlay());
    seconds(2.9);
    EXPECT_TRUE(reg()->getisBossEffectPlay());
    seconds(0.2);
    EXPECT_FALSE(reg()->getisBossEffectPlay());
}

TEST_F(RunTest, PausingTheRunHoldsEveryObjectStill) {
    SKYLayer* run = startRun();
    // Gives the craft time to fire, so that there are bullets in flight to compare.
    seconds(0.5);
    MonsterPumpkin* monster = MonsterPumpkin::create();
    enemies()->addEnemyChild(monster);
    step(1);
    run->pauseRunObjects(true);
    const int d = bg()->getDistance();
    const unsigned bullets = craft()->getM_pBulletArray()->count();
    const Vec2 monsterAt = monster->getPosition();
    const Vec2 petAt = reg()->getSkyPet()->getPetSprite()->getPosition();
    const Vec2 clouds = reg()->getBackgroundClouds()->getCloudLayer()->getPosition();
    std::vector<Vec2> bulletAt;
    for (unsigned i = 0; i < bullets; ++i)
        bulletAt.push_back(craft()->getM_pBulletArray()->at<Node>(i)->getPosition());
    seconds(2);
    EXPECT_EQ(bg()->getDistance(), d);
    // An unchanged count means that no shot was added and none was removed while the run was
    // paused.
    EXPECT_EQ(craft()->getM_pBulletArray()->count(), bullets);
    for (unsigned i = 0; i < bullets; ++i)
        EXPECT_EQ(craft()->getM_pBulletArray()->at<Node>(i)->getPosition(), bulletAt[i]);
    // Positions are compared exactly, so even a drift of one frame would fail.
    EXPECT_EQ(monster->getPosition(), monsterAt);
    EXPECT_EQ(reg()->getSkyPet()->getPetSprite()->getPosition(), petAt);
    EXPECT_EQ(reg()->getBackgroundClouds()->getCloudLayer()->getPosition(), clouds);
    EXPECT_FALSE(craft()->getIsTouchEnable());
}

TEST_F(RunTest, GuideMarkSwallowsATapOnItsEdgeAndPassesOneInside) {
    SKYLayer* run = startRun(1);  // actor 1: the skill button heals
    // Step 6 is the one at which this mark may appear. Raising it moves the step on to 7.
    reg()->setisFirstLogin(6);
    run->guidUserToUseDaBaoDelay(2);
    seconds(2.1);
    EXPECT_EQ(reg()->getisFirstLogin(), 7);
    auto* guide = childOf<FreshmanGuide>(run);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getZOrder(), 9999);
    EXPECT_EQ(guide->getguideStage(), 4);
    EXPECT_FLOAT_EQ(guide->getRadius(), 60);
    const int d = bg()->getDistance();
    seconds(0.5);
    EXPECT_EQ(bg()->getDistance(), d);  // the run is frozen

    // On the edge (distance equal to the radius): swallowed, nothing under it reacts.
    craft()->hitToReduceHp(300);
    const int hurt = craft()->getHp();
    // The mark's centre is (90, 53) and its radius 60, so (150, 53) lies exactly on the edge and
    // still counts as outside.
    tap(Vec2(90 + 60, 53));
    EXPECT_EQ(childOf<FreshmanGuide>(run), guide);
    EXPECT_TRUE(reg()->getSkySkill()->getIsSkillReady());
    EXPECT_EQ(craft()->getHp(), hurt);

    // Inside: the mark goes, the run resumes, and the skill button under it is pressed.
    tap(Vec2(80, 50));
    EXPECT_EQ(childOf<FreshmanGuide>(run), nullptr);
    EXPECT_FALSE(reg()->getSkySkill()->getIsSkillReady());
    // Back at full health, which shows that the same tap reached the skill button under the mark.
    EXPECT_EQ(craft()->getHp(), craft()->getMaxHp());
    seconds(0.5);
    EXPECT_GT(bg()->getDistance(), d);

    // Two seconds later the next mark, for the boost row.
    seconds(1.6);
    // Searched for again, because the earlier pointer belongs to the mark that has been removed.
    guide = childOf<FreshmanGuide>(run);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getguideStage(), 5);
    EXPECT_EQ(reg()->getisFirstLogin(), 8);
}

// A guide call made at a step other than its own must leave the step alone and raise nothing. The
// first call belongs to step 6, which is missing from the list on purpose.
TEST_F(RunTest, GuideMarksComeOnlyAtTheirOwnStep) {
    for (int stepValue : {0, 5, 7, 20}) {
        TearDown();
        SetUp();
        SKYLayer* run = startRun();
        reg()->setisFirstLogin(stepValue);
        run->guidUserToUseDaBao(0);
        if (stepValue == 7) {
            // Step 7 belongs to this second call, which raises its mark and moves the step to 8.
            run->guidUserToUseSaleItem(0);
            EXPECT_EQ(reg()->getisFirstLogin(), 8);
            EXPECT_NE(childOf<FreshmanGuide>(run), nullptr);
            // Skips the checks below, which expect an unchanged step and no mark.
            continue;
        }
        EXPECT_EQ(reg()->getisFirstLogin(), stepValue);
        EXPECT_EQ(childOf<FreshmanGuide>(run), nullptr) << "step " << stepValue;
    }
}

TEST_F(RunTest, EndOfTheFirstSprintRaisesTheAimingMark) {
    SKYLayer* run = startRun();
    reg()->setisFirstLogin(5);
    // A sprint of one second. The mark comes from its end, so the wait of 1.1 s has to outlast it.
    craft()->superGem(1);
    seconds(1.1);
    EXPECT_EQ(reg()->getisFirstLogin(), 6);
    auto* guide = childOf<FreshmanGuide>(run);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getguideStage(), 3);
    // On the 854 by 480 screen this is the point (512.4, 240).
    EXPECT_EQ(guide->getPosition(), Vec2(0.6f * 854, 0.5f * 480));
    // The pet keeps flying under this mark.
    EXPECT_FALSE(reg()->getSkyPet()->isSchedulerAndActionsPaused());
    // The craft is held while the pet goes on, unlike a full pause, which stops both.
    EXPECT_TRUE(craft()->isSchedulerAndActionsPaused());
}

TEST_F(RunTest, MilestoneAtSixThousandWarnsSpawnsAndSkipsTen) {
    startRun();
    EnemyManager* m = enemies();
    // Just short of 6000, so that a single scroll crosses the milestone.
    bg()->setDistance(5998);
    const unsigned welfare = m->getWelfareArray()->count();
    // Called directly and not through frames, so exactly one scroll happens between the two
    // readings.
    bg()->scollBackground(0.02f);
    // The distance comes out at 6010 and not a little over 6000, because the milestone adds ten of
    // its own.
    EXPECT_EQ(bg()->getDistance(), 6010);
    EXPECT_TRUE(bg()->getIsBoos());
    EXPECT_TRUE(m->m_bossOnStage);
    EXPECT_NE(m->getChildByTag(135), nullptr);
    EXPECT_EQ(m->getWelfareArray()->count(), welfare + 1);
    EXPECT_TRUE(m->m_waveStarted);
    // The distance stands still while the warning is up.
    bg()->scollBackground(0.02f);
    EXPECT_EQ(bg()->getDistance(), 6010);
}

TEST_F(RunTest, SkillPressDuringTheCooldownDoesNothing) {
    startRun(2);
    SkySkill* skill = reg()->getSkySkill();
    skill->userSkill(nullptr);
    EXPECT_FALSE(skill->getIsSkillReady());
    // Half of the 60 s cooldown. If the second press restarted it, the skill would not be ready
    // before 90 s, and the check at 60.1 s would fail.
    seconds(30);
    skill->userSkill(nullptr);
    EXPECT_FALSE(skill->getIsSkillReady());
    seconds(30.1);
    EXPECT_TRUE(skill->getIsSkillReady());  // 60 s after the first press, not the second
}

TEST_F(RunTest, MissingPetFrameFallsBackToThePlaceholder) {
    runsetup::RunChoice c;
    c.pet = 13;
    runsetup::prepareRun(c);
    // The frame must be removed after prepareRun(), which needs the sheets, and before the new pet
    // is created. Pet 13 uses the frames named pet3.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("actor_pet3_stand0.png");
    SkyPet* pet = SkyPet::create();
    ASSERT_NE(pet, nullptr);
    SpriteFrame* fallback = SpriteFrameCache::getInstance()->spriteFrameByName("ui_guanb0.png");
    ASSERT_NE(fallback, nullptr);
    // The size of the sprite stands in for the frame's identity, as it has to match the
    // placeholder's original size.
    EXPECT_EQ(pet->getPetSprite()->getContentSize(), fallback->getOriginalSize());
}

TEST_F(RunTest, BonusesOfPetsAndLuckyCoins) {
    EXPECT_EQ(SKYLayer::bonusCoins(100, 10, 601), 110);
    // Pet 13 makes 100 coins 150, and lucky coin 10 doubles that to 300.
    EXPECT_EQ(SKYLayer::bonusCoins(100, 13, 10), 300);
    EXPECT_EQ(SKYLayer::bonusCoins(7, 11, 601), 7);
    // 1000 becomes 1300 with pet 12 and then 1560 with coin 9. Each step works on the result of
    // the one before.
    EXPECT_EQ(SKYLayer::bonusScore(1000, 12, 9), 1560);
    EXPECT_EQ(SKYLayer::bonusScore(999, 11, 5), 1152);  // 1098.9 -> 1098, then 1152.9 -> 1152
    // Pet 10 raises coins only, and 601 stands for no lucky coin, so the score is unchanged.
    EXPECT_EQ(SKYLayer::bonusScore(1000, 10, 601), 1000);
}

TEST_F(RunTest, AutoplayWithTheSameSeedGivesTheSameSummary) {
    // Both runs begin at the same clock value, as a different start time could make them differ.
    Clock::setEpoch(1000);
    const autoplay::Summary a = autoplay::run(20, {});
    // 20 seconds at 60 frames each.
    EXPECT_EQ(a.frames, 1200u);
    EXPECT_GT(a.distance, 1000);
    EXPECT_GT(a.kills, 0);
    // The second run needs a fresh state, or what the first one left behind could change its
    // result.
    TearDown();
    SetUp();
    Clock::setEpoch(1000);
    const autoplay::Summary b = autoplay::run(20, {});
    EXPECT_EQ(a.distance, b.distance);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.coins, b.coins);
    EXPECT_EQ(a.kills, b.kills);
    EXPECT_EQ(a.deaths, b.deaths);
}

TEST(RunSetupTest, BadChoicesAreRefusedWithAClearLine) {
    runsetup::RunChoice c;
    EXPECT_EQ(runsetup::validate(c), "");
    c.actor = 4;
    EXPECT_NE(runsetup::validate(c).find("--actor"), std::string::npos);
    // Each value is set back to a valid one before the next is broken, so the message can only
    // concern the choice under test.
    c.actor = 0;
    c.level = 31;
    EXPECT_NE(runsetup::validate(c).find("0 to 30"), std::string::npos);
    // 30 is the last level allowed, so the complaint that follows has to be about the pet.
    c.level = 30;
    c.pet = 9;
    EXPECT_NE(runsetup::validate(c).find("--pet"), std::string::npos);
}
