// The result screen: the settlement with the bonuses, the record, the gems booked in the run,
// the grouping marks, the presentation, the best distance, the buttons; the server's answer
// to the end of a run; the prize notice from its three sources; and offline persistence.
#include "arena/GetItemCongratulations.h"
#include "core/Notifications.h"
#include "hub/LoadingResources.h"
#include "hub/PromptLayer.h"
#include "run/RunEndFixture.h"

using namespace kite;
using runendtest::RunEndTest;

// Plays runs to their end on the headless director and compares the settled numbers, the save and
// the screens that follow. Each run is set up first, coins and score are written into the status
// object, and then gameOver() or a deadly hit settles it. Offline the result screen appears at
// once. With the online flag set it waits until receiveServiceMsg() delivers an accepted answer.
// The save in EntityMgr is shared by the run, the result screen and the prize notice, so baselines
// are read before the step under test.
TEST_F(RunEndTest, PetAndLuckyCoinBonusesApplyToCoinsAndScore) {
    struct Case {
        int pet, lucky, coins, score, finalCoins, finalScore;
    };
    // The pet's bonus is applied first and the lucky coin's second. Pet 12 with coin 10 makes 100
    // coins 130 and then 260, while the score only gets the pet's part, 130. Pet 13 with coin 9
    // makes a score of 1000 first 1500 and then 1800, and the coins stop at 150.
    for (const Case& c : {Case{12, 10, 100, 100, 260, 130}, Case{13, 9, 100, 1000, 150, 1800},
                          Case{10, 601, 100, 1000, 110, 1000}, Case{11, 5, 7, 999, 7, 1152}}) {
        // Puts both ids into one number for the failure message: pet 12 with coin 10 reads 12010.
        SCOPED_TRACE(c.pet * 1000 + c.lucky);
        runsetup::RunChoice choice;
        choice.pet = c.pet;
        choice.lucky = c.lucky;
        Director::getInstance()->runWithScene(runsetup::prepareRun(choice));
        step(3);
        const int goldBefore = reg()->m_gameParameter.m_coinsNumber;
        status()->setTimeCoins(c.coins);
        status()->setGameScore(c.score);
        run()->gameOver();
        EXPECT_EQ(run()->getFinalCoins(), c.finalCoins);
        EXPECT_EQ(run()->getFinalScore(), c.finalScore);
        ASSERT_NE(result(), nullptr);
        EXPECT_EQ(result()->getCoinsText(), std::to_string(c.finalCoins));
        EXPECT_EQ(result()->getScoreText(), std::to_string(c.finalScore));
        // The save must grow by the coins after the bonuses, not by the raw count, and by one
        // settlement only.
        EXPECT_EQ(reg()->m_gameParameter.m_coinsNumber, goldBefore + c.finalCoins);
        Director::reset();
    }
}

// The comparison is strict, so equalling the best score is no record, and neither is a score of 0
// against a best of 0.
TEST_F(RunEndTest, OnlyAScoreAboveTheBestIsANewRecord) {
    struct Case {
        int best, score;
        bool record;
    };
    for (const Case& c : {Case{1000, 1000, false}, Case{1000, 999, false}, Case{1000, 1001, true},
                          Case{0, 0, false}}) {
        SCOPED_TRACE(c.score);
        // The save has to be written before startRun(), because the run loads its best score from
        // it.
        prepareSave([&](CGameParameter& s) { s.m_maxScore = c.best; });
        startRun();
        status()->setGameScore(c.score);
        run()->gameOver();
        ASSERT_NE(result(), nullptr);
        EXPECT_EQ(result()->getIsNewRecord(), c.record);
        // The screen keeps showing the best from before this run even when it was beaten. With
        // 1000 and 1001 the text stays 1000 while the save already holds 1001.
        EXPECT_EQ(result()->getMaxScoreText(), std::to_string(c.best));
        EXPECT_EQ(reg()->m_gameParameter.m_maxScore, c.record ? c.score : c.best);
        Director::reset();
    }
}

// Boosts bought during a run are only booked in m_gemsUsedInRun. The balance itself changes when
// the server accepts the end of the run.
TEST_F(RunEndTest, GemsBookedInTheRunAreTakenOffExactlyOnce) {
    startRun();
    // Set after startRun(), which makes an offline start. Without it the two boosts below would
    // only raise a prompt and book nothing.
    reg()->setIsOnline(true);
    CGameParameter& save = reg()->m_gameParameter;
    save.m_gemNumber = 60;
    run()->useWapenUp(nullptr);
    run()->useAddHp(nullptr);
    EXPECT_EQ(save.m_gemsUsedInRun, 25);
    EXPECT_EQ(save.m_gemNumber, 60);
    run()->gameOver();
    run()->receiveServiceMsg(true, 26, 0, 0);
    // 60 gems less the 25 booked leave 35, and the booking returns to 0 so that a later settlement
    // has nothing left to take.
    EXPECT_EQ(save.m_gemNumber, 35);
    EXPECT_EQ(save.m_gemsUsedInRun, 0);
    // A repeated answer makes no second screen and takes nothing more.
    run()->receiveServiceMsg(true, 26, 0, 0);
    EXPECT_EQ(countOf<SKYGameOverLayer>(run()), 1);
    EXPECT_EQ(save.m_gemNumber, 35);
}

// insertDouhao() changes the string in place and uses a slash as its mark. Groups are counted from
// the right, so 1234567 becomes 1/234/567, and 123456 gets no mark in front of its first digit.
TEST_F(RunEndTest, GroupingMarksGoBeforeEveryThreeDigitsFromTheRight) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c :
         {Case{"0", "0"}, Case{"12", "12"}, Case{"999", "999"}, Case{"1000", "1/000"},
          Case{"123456", "123/456"}, Case{"1234567", "1/234/567"}, Case{"", ""}}) {
        std::string text = c.in;
        SKYGameOverLayer::insertDouhao(text);
        EXPECT_EQ(text, c.out);
    }
}

TEST_F(RunEndTest, ThePresentationPopsInWithFireworksAndTheNewRecordMark) {
    // A best of 10 is low enough for the score below to be a record, which the mark and the
    // fireworks depend on.
    prepareSave([](CGameParameter& s) { s.m_maxScore = 10; });
    startRun();
    status()->setGameScore(1234567);
    status()->setTimeCoins(1000);
    // Goes through the craft's death instead of calling gameOver(), so the path from the fatal hit
    // to the result screen is covered too.
    kill();
    SKYGameOverLayer* screen = result();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getOpacity(), 120);
    EXPECT_EQ(countEffect("music/failed.mp3"), 1);
    EXPECT_FALSE(screen->getButtonMenu()->isVisible());
    step();
    for (int i = 0; i < 4; ++i) {
        // A firework may not exist yet at this point. If it does, it must still be hidden.
        if (screen->getFirework(i)) {
            EXPECT_FALSE(screen->getFirework(i)->isVisible());
        }
    }
    // The labels, the mark and the button menu are checked only after this wait, since the menu is
    // still hidden when the screen first appears.
    seconds(0.15);
    ASSERT_TRUE(screen->isPresented());
    EXPECT_TRUE(screen->getButtonMenu()->isVisible());
    ASSERT_NE(screen->getScoreLabel(), nullptr);
    EXPECT_EQ(screen->getScoreLabel()->getString(), "1/234/567");
    EXPECT_EQ(screen->getCoinsLabel()->getString(), "1/100");  // pet 10: plus 10 %
    EXPECT_EQ(screen->getMaxScoreLabel()->getString(), "10");
    EXPECT_EQ(screen->getDistanceLabel()->getString(), screen->getDistanceText());
    ASSERT_NE(screen->getNewRecordMark(), nullptr);
    EXPECT_NE(screen->getChildByTag(SKYGameOverLayer::kStarsTag), nullptr);
    seconds(1.0);
    bool fireworks = false;
    // It is enough that one of the four is visible, so the test does not depend on which firework
    // shows at this moment.
    for (int i = 0; i < 4; ++i)
        fireworks = fireworks || (screen->getFirework(i) && screen->getFirework(i)->isVisible());
    EXPECT_TRUE(fireworks);
    seconds(1.5);
    // The mark has taken the stars' place.
    EXPECT_EQ(screen->getChildByTag(SKYGameOverLayer::kStarsTag), nullptr);
    EXPECT_NEAR(screen->getNewRecordMark()->getScale(), 0.9f, 1e-4);
    // The fallback of -1 cannot be mistaken for a distance, so a key that was never written fails
    // here.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("distance", -1), bg()->getDistance());
}

TEST_F(RunEndTest, TheBestDistanceIsKeptOnlyWhenReached) {
    // Far beyond what this short run can reach, so any write at the end of the run would lower the
    // value and show up.
    UserDefault::getInstance()->setIntegerForKey("distance", 1000000);
    startRun();
    run()->gameOver();
    seconds(0.2);
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("distance", 0), 1000000);
}

TEST_F(RunEndTest, TheResultButtonsLeadToTheHubAndTheUpgradeScreen) {
    struct Case {
        bool again;
        int toLayer;
    };
    // Both buttons load the hub's resources and differ only in the layer opened afterwards: 0 for
    // the first button, 3 for the second.
    for (const Case& c : {Case{true, 0}, Case{false, 3}}) {
        startRun();
        run()->gameOver();
        // The button menu is hidden until the presentation is done, so a tap made earlier would
        // not test the buttons.
        seconds(0.2);
        SKYGameOverLayer* screen = result();
        ASSERT_NE(screen, nullptr);
        auto items = screen->getButtonMenu()->getChildren();
        ASSERT_EQ(items.size(), 2u);
        tap(centreOf(items[c.again ? 0 : 1]));
        step();
        auto* loading = childOf<LoadingResources>(Director::getInstance()->getRunningScene());
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->getLoadResources(), LoadingResources::kToHub);
        EXPECT_EQ(loading->getTolayer(), c.toLayer);
        Director::reset();
    }
}

TEST_F(RunEndTest, TheGameOverAnswerShowsTheResultThePrizeOrARetry) {
    startRun();
    reg()->setIsOnline(true);
    status()->setGameScore(300);
    run()->gameOver();
    // Online the final numbers are settled at once, but no screen is shown before the server has
    // answered.
    EXPECT_EQ(result(), nullptr);
    EXPECT_EQ(run()->getFinalScore(), 300);
    // A refused or failed answer keeps the numbers and asks.
    for (bool ok : {false, true}) {
        // Acceptance needs both the success flag and code 26. The first pass sends the right code
        // with a failed flag, the second a good flag with code 25.
        run()->receiveServiceMsg(ok, ok ? 25 : 26, 0, 0);
        PromptLayer* prompt = childOf<PromptLayer>(run());
        ASSERT_NE(prompt, nullptr);
        EXPECT_STREQ(prompt->getM_Tips(), "gameOverSettlement");
        EXPECT_EQ(prompt->getZOrder(), 999);
        EXPECT_EQ(result(), nullptr);
        // Removed so that the next pass has to find a prompt of its own, not the one left from
        // this pass.
        prompt->removeFromParent();
    }
    EXPECT_EQ(run()->getFinalScore(), 300);
    // Read after the refusals, so the 500 checked at the end can only come from the accepted
    // answer.
    const int gold = reg()->m_gameParameter.m_coinsNumber;
    // The gold value is made absurdly high so that crediting it by mistake could not go unnoticed.
    // The 7 is the task whose prize is shown.
    run()->receiveServiceMsg(true, 26, 99999, 7);
    ASSERT_NE(result(), nullptr);
    auto* prize = childOf<GetItemCongratulations>(run());
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(prize->getZOrder(), 999);
    EXPECT_EQ(prize->getPictureFrame(), "goldhenduo.png");
    // The task's 500 gold, the run's coins; the answer's gold is not used.
    EXPECT_EQ(reg()->m_gameParameter.m_coinsNumber, gold + 500);
}

// Creating the notice is what credits the prize. The notices in the loop are never added to a
// scene, yet the save changes.
TEST_F(RunEndTest, ThePrizeNoticeCreditsEachOfItsThreeSources) {
    runsetup::offlineStart();
    runScene();
    CGameParameter& save = reg()->m_gameParameter;
    // The kinds as the server's configuration reply sets them.
    save.m_itemInfo[2].type = 1;
    save.m_itemInfo[12].type = 2;
    // Items 30 to 34 get the types 4 to 8 in order, so item 31 has type 5 and item 33 type 7.
    for (int i = 30; i <= 34; ++i)
        save.m_itemInfo[i].type = i - 26;
    ConfigMgr* text = ConfigMgr::instance();
    apptest::Counter itemData(notify::kRefreshItemData);
    const int coins = save.m_coinsNumber;
    const int huafei = save.m_huaFeiDian;

    struct Case {
        int prize, amount, source;
        std::string frame, text;
    };
    // What a prize number means depends on its source. Source 1 names the item directly, as with 2
    // and 31, while source 2 has its own numbering, in which 5 is the pet at item 12 and 11 the
    // item at 33. Source 3 adds the task wording to the text.
    const std::vector<Case> cases{
        {12, 500, 3, "goldhenduo.png",
         std::string("500") + text->text("gold") + text->text("taskPrize")},
        {12, 800, 2, "goldhenduo.png", std::string("800") + text->text("gold")},
        {13, 5, 2, "huafeipoint.png", std::string("5") + text->text("chouhuafeidian")},
        {2, 1, 1, "mainscene_actor2.png", text->text("actorname2")},
        {5, 1, 2, "mainscene_pet2.png", text->text("petname2")},
        {11, 3, 2, "buycell_itemicon4.png", text->text("propName3")},
        {31, 9, 1, "buycell_itemicon2.png", text->text("propName1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        GetItemCongratulations* notice =
            GetItemCongratulations::createWith(c.prize, c.amount, c.source);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->getPictureFrame(), c.frame);
        EXPECT_EQ(notice->getText(), c.text);
        ASSERT_NE(notice->getChildByTag(GetItemCongratulations::kTextTag), nullptr);
    }
    // The two gold prizes, 500 from the task and 800 from source 2, add up to 1300.
    EXPECT_EQ(save.m_coinsNumber, coins + 1300);
    EXPECT_EQ(save.m_huaFeiDian, huafei + 5);
    EXPECT_TRUE(save.m_itemInfo[2].buy);
    EXPECT_TRUE(save.m_itemInfo[12].buy);
    EXPECT_EQ(save.m_itemInfo[33].number, 1);  // lottery prize 11 is prize 10's item, once
    EXPECT_EQ(save.m_itemInfo[31].number, 1);  // one more, whatever the amount
    // Seven prizes raise the refresh only twice, so a change to the save does not by itself mean a
    // notification.
    EXPECT_EQ(itemData.count, 2);

    // It swallows every touch until OK.
    GetItemCongratulations* notice = GetItemCongratulations::createWith(12, 500, 3);
    Director::getInstance()->getRunningScene()->addChild(notice, 999);
    step();
    seconds(0.8);
    tap(centreOf(notice->getMenu()->getChildren().front()));
    step();
    EXPECT_EQ(childOf<GetItemCongratulations>(Director::getInstance()->getRunningScene()), nullptr);
}

// The score of 777 beats the prepared best of 5, so both the coins and a new record have to
// outlive the restart.
TEST_F(RunEndTest, OfflineResultsSurviveARestart) {
    prepareSave([](CGameParameter& s) { s.m_maxScore = 5; });
    startRun();
    status()->setTimeCoins(40);
    status()->setGameScore(777);
    kill();
    ASSERT_NE(result(), nullptr);
    const int coins = reg()->m_gameParameter.m_coinsNumber;
    Director::reset();
    // With both singletons gone nothing is left in memory, and the offline start below has to read
    // the values back from storage.
    EntityMgr::destroyInstance();
    UserDefault::destroyInstance();
    runsetup::offlineStart();
    EXPECT_EQ(reg()->m_gameParameter.m_coinsNumber, coins);
    EXPECT_EQ(reg()->m_gameParameter.m_maxScore, 777);
}
