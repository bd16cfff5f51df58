// The arena settlement over the run: the bonuses on score and gold, victory, defeat and a
// draw, both players' names and numbers, gold credited once and only on success, and a retry
// that sends the same numbers again.
#include <json/json.h>

#include "arena/AthleticsSettlement.h"
#include "arena/GetItemCongratulations.h"
#include "hub/LoadingLayer.h"
#include "hub/LoadingResources.h"
#include "hub/PanelKit.h"
#include "hub/PromptLayer.h"
#include "net/HttpProxy.h"
#include "run/RunFixture.h"

namespace {

// Plays an online arena run to its end and checks the settlement layer that opens over it.
// endArenaRun sets up the player, the rival, the score and the gold, ends the run and returns the
// layer; answer then hands Login a reply as if the server had sent it. Both work on the shared
// registry, so the run has to be ended before a reply is given. The outcome and the gained score
// come from comparing the reply with the player's figures stored beforehand.
class Settlement : public runtest::RunTest {
protected:
    /// An online arena run of pet `pet` (11: a score bonus only) and lucky kind `lucky` ended with
    /// the score and gold.
    AthleticsSettlement* endArenaRun(int score, int gold, int pet = 11, int lucky = 601) {
        runsetup::RunChoice c;
        c.pet = pet;
        c.lucky = lucky;
        kite::Director::getInstance()->runWithScene(runsetup::prepareRun(c));
        step(3);
        reg()->setIsOnline(true);
        Login& login = reg()->LoginHwnd();
        login.setG_Ischallenging(true);
        login.setEntryTypeID(2);
        UserAthleticsInfo rival;
        rival.m_uid = 5;
        rival.m_jjcMaxRecord = 1400;
        rival.m_curRole = 3;
        rival.setId("rival");
        login.setPK_player(rival);
        std::snprintf(login.m_playerName, sizeof login.m_playerName, "%s", "me");
        // The replies are measured against these figures: a won count of 3 is one more than 2 and
        // so a victory, and a score of 80 shows a gain of 30.
        login.m_myInfo.m_score = 50;
        login.m_myInfo.m_pkWinCount = 2;
        status()->setGameScore(score);
        status()->setTimeCoins(gold);
        // A balance unlike the 3000 of the default reply: 999 afterwards means that nothing was
        // credited, while a success replaces it, as in 3000 + 100 = 3100.
        reg()->m_gameParameter.m_coinsNumber = 999;
        reg()->getSKYLayer()->gameOver();
        return childOf<AthleticsSettlement>(reg()->getSKYLayer());
    }
    /// The server's answer: counts after the match and the balance before the run's gold.
    static void answer(bool ok, int ret, int won, int lost, int drawn, int score = 80,
                       int ugold = 3000, int task = 0) {
        Json::Value r;
        r["ret"] = ret;
        r["taskFinishID"] = task;
        Json::Value& u = r["userInfo"];
        u["ugold"] = ugold;
        u["pk_win_count"] = won;
        u["pk_lost_count"] = lost;
        u["pk_draw_count"] = drawn;
        u["score"] = score;
        reg()->LoginHwnd().onRequestChallenge(ok, r, nullptr);
    }
    static int gold() { return reg()->m_gameParameter.m_coinsNumber; }
    static bool shows(kite::Node* parent, const char* frame) {
        kite::SpriteFrame* f = kite::SpriteFrameCache::getInstance()->spriteFrameByName(frame);
        for (kite::Node* child : parent->getChildren())
            if (auto* s = dynamic_cast<kite::Sprite*>(child); s && s->isFrameDisplayed(f))
                return true;
        return false;
    }
};

TEST_F(Settlement, PetAndLuckyBonusesRaiseScoreAndGold) {
    AthleticsSettlement* s = endArenaRun(1000, 100, 12, 9);
    ASSERT_NE(s, nullptr);
    // The bonuses compound: pet 12 gives 30 % and lucky kind 9 gives 20 % of the raised score,
    // where adding both to 1000 would give 1500.
    EXPECT_EQ(s->getFinalScore(), 1560);  // 1000, 1300, 1560
    EXPECT_EQ(s->getFinalGold(), 130);
    EXPECT_NE(s->getChildByTag(panelkit::kWaitTag), nullptr);
    EXPECT_EQ(s->getZOrder(), 300);
}

TEST_F(Settlement, LuckyTenDoublesTheGoldAfterThePetAndLeavesTheScore) {
    AthleticsSettlement* s = endArenaRun(1000, 100, 12, 10);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getFinalScore(), 1300);
    // 100 becomes 130 with the pet and is then doubled; doubling the 100 alone and adding 30 would
    // give 230.
    EXPECT_EQ(s->getFinalGold(), 260);
}

TEST_F(Settlement, WinLossAndDrawShowTheirPictureAndTheGainedScore) {
    const struct {
        int won, lost, drawn;
        const char* frame;
        const char* sound;
        int result;
    } cases[] = {
        {3, 0, 0, "victory.png", "music/victory.mp3", 1},
        {2, 1, 0, "fail.png", "music/failed.mp3", 0},
        {2, 0, 1, "fail.png", "music/failed.mp3", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        // The 1650 points beat the rival's 1400 in all three cases, yet one is a defeat and one a
        // draw: the reply's counts decide, not the two scores.
        AthleticsSettlement* s = endArenaRun(1500, 100);
        ASSERT_NE(s, nullptr);
        // Drops the sounds of the run, so that the count below covers the reply alone.
        kite::AudioEngine::getInstance()->clearRecording();
        answer(true, 17, c.won, c.lost, c.drawn);
        EXPECT_TRUE(s->isResultShown());
        EXPECT_EQ(s->getResult(), c.result);
        EXPECT_STREQ(s->getOutcomeFrame(), c.frame);
        EXPECT_TRUE(shows(s, c.frame));
        EXPECT_EQ(countEffect(c.sound), 1);
        EXPECT_EQ(s->getChildByTag(panelkit::kWaitTag), nullptr);
        EXPECT_EQ(s->getMyScoreLabel()->getString(), "1650");  // pet 11: +10 %
        EXPECT_EQ(s->getRivalScoreLabel()->getString(), "1400");
        EXPECT_EQ(s->getMyNameLabel()->getString(), "me");
        EXPECT_EQ(s->getRivalNameLabel()->getString(), "rival");
        EXPECT_EQ(s->getScoreDeltaLabel()->getString(), "30");
        EXPECT_TRUE(s->getSureMenu()->isVisible());
        EXPECT_EQ(gold(), 3100);  // the balance before the run, then the run's gold
        // Ends this case's scene so that the next run starts from a fresh director.
        kite::Director::reset();
    }
}

TEST_F(Settlement, GoldComesOnlyWithASuccessAndARetrySendsTheSameNumbers) {
    AthleticsSettlement* s = endArenaRun(700, 40);
    ASSERT_NE(s, nullptr);
    // Counted once the layer is up, so the one request added below is the retry's.
    const size_t queued = net::HttpProxy::instance()->pendingRequests();
    answer(false, 0, 0, 0, 0);
    EXPECT_EQ(gold(), 999);
    PromptLayer* retry = childOf<PromptLayer>(s);
    ASSERT_NE(retry, nullptr);
    EXPECT_STREQ(retry->getM_Tips(), "gameOverSettlement");
    EXPECT_FALSE(s->isResultShown());
    s->popuplayerSureBtnCallback(nullptr);
    EXPECT_EQ(net::HttpProxy::instance()->pendingRequests(), queued + 1);
    EXPECT_NE(s->getChildByTag(panelkit::kWaitTag), nullptr);
    // 700 plus 10 %, as before the failure; a bonus applied again on the retry would give 847.
    EXPECT_EQ(s->getFinalScore(), 770);
    EXPECT_EQ(s->getFinalGold(), 40);
    // The reply repeats the balance of 999, so gold credited by mistake would show as 1039.
    answer(true, 18, 2, 0, 0, 50, 999);  // refused: asked again, still no gold
    EXPECT_EQ(gold(), 999);
    EXPECT_NE(childOf<PromptLayer>(s), nullptr);
    answer(true, 17, 3, 0, 0);
    EXPECT_EQ(gold(), 3040);
    EXPECT_TRUE(s->isResultShown());
}

TEST_F(Settlement, AFinishedTaskIsAnnouncedOnlyWhenTheReplyNamesOne) {
    for (int task : {0, 2}) {
        SCOPED_TRACE(task);
        AthleticsSettlement* s = endArenaRun(700, 40);
        ASSERT_NE(s, nullptr);
        answer(true, 17, 3, 0, 0, 80, 3000, task);
        EXPECT_EQ(countOf<GetItemCongratulations>(s), task ? 1 : 0);
        // With task 2 this is 3540, which needs the reply's balance stored before the notice adds
        // its 500; the other order would lose the prize.
        EXPECT_EQ(gold(), 3000 + 40 + (task ? 500 : 0));  // the notice credits the prize
        kite::Director::reset();
    }
}

TEST_F(Settlement, CancelLeavesForTheHubWithoutGoldAndTheArenaFlagKept) {
    AthleticsSettlement* s = endArenaRun(700, 40);
    ASSERT_NE(s, nullptr);
    answer(false, 0, 0, 0, 0);
    s->popuplayerCancelBtnCallback(nullptr);
    step(2);
    EXPECT_NE(childOf<LoadingResources>(kite::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_EQ(gold(), 999);
    EXPECT_TRUE(reg()->LoginHwnd().getG_Ischallenging());
}

}  // namespace
