// The arena lobby: the countdown to the three-day reward and its claim, one ranking view and
// one countdown however many rankings arrive, and no observation left behind by a gone lobby.
#include "arena/ArenaFixture.h"
#include "arena/RankingView.h"
#include "core/Notifications.h"
#include "hub/LoadingLayer.h"

namespace {

class Lobby : public arenatest::ArenaTest {
protected:
    // Uses EXPECT because ASSERT returns without a value and cannot stand in a function with a
    // result. A missing lobby is therefore reported here but still returned as null to the test.
    AthleticsLayer* openLobby() {
        SkyOptionLayer* hub = runOnlineHub();
        press(hub->getArenaMenu());
        AthleticsLayer* lobby = lobbyOf(hub);
        EXPECT_NE(lobby, nullptr);
        EXPECT_TRUE(lobby && lobby->isVisible());
        return lobby;
    }
    // The amounts are the player's new totals, not the gains; the lobby works out the gains
    // itself. 259200 seconds are three full days, 3 * 24 * 3600, so a granted claim starts the
    // next period.
    static Json::Value claimReply(int ret, int score, int points, int gems) {
        Json::Value r;
        r["ret"] = ret;
        r["userInfo"]["score"] = score;
        r["userInfo"]["ucharge"] = points;
        r["userInfo"]["diamond"] = gems;
        r["userInfo"]["score_3day_remain"] = 259200;
        return r;
    }
    static std::string text(const char* key) { return ConfigMgr::instance()->text(key); }
};

TEST_F(Lobby, TheCountdownReadsHoursMinutesSecondsAndTheClaimOpensAtZero) {
    // 3725 = 1 * 3600 + 2 * 60 + 5, and the parts are not padded with zeros.
    EXPECT_EQ(AthleticsLayer::secondToString(3725), "1:2:5");
    EXPECT_EQ(AthleticsLayer::secondToString(0), "0:0:0");
    AthleticsLayer* lobby = openLobby();
    // -1 means that no countdown is running, both before the first ranking and after one has
    // ended.
    EXPECT_EQ(lobby->getSecondsLeft(), -1);
    deliverRanking(rankingReply({}, 0, 3725));
    EXPECT_EQ(lobby->getTimeLabel()->getString(), "1:2:5");
    EXPECT_FALSE(lobby->getAcceptBtn()->isEnabled());

    deliverRanking(rankingReply({}, 0, 0));
    // A remaining time of 0 does not open the claim by itself. The next one-second tick does,
    // which is why the test waits slightly longer than a second.
    EXPECT_FALSE(lobby->getAcceptBtn()->isEnabled());
    seconds(1.05);
    EXPECT_TRUE(lobby->getAcceptBtn()->isEnabled());
    EXPECT_EQ(lobby->getTimeLabel()->getString(), "0:0:0");
    // Further ticks would take the number below zero and change the label, so the wait shows that
    // the countdown has really stopped.
    seconds(3);
    EXPECT_EQ(lobby->getSecondsLeft(), -1);  // stopped after showing 0
    EXPECT_EQ(lobby->getTimeLabel()->getString(), "0:0:0");
}

TEST_F(Lobby, EachRankingReplacesTheListAndOneCountdownServesThemAll) {
    AthleticsLayer* lobby = openLobby();
    deliverRanking(rankingReply({{1, "ace", 900}}, 0, 100));
    deliverRanking(rankingReply({{1, "ace", 900}, {2, "bee", 800}}, 0, 100));
    EXPECT_EQ(countOf<RankingView>(lobby), 1);
    ASSERT_NE(lobby->getRankingView(), nullptr);
    EXPECT_EQ(lobby->getRankingView()->getTableView()->getNumberOfCells(), 3u);
    seconds(3.05);
    // Three ticks from 100 leave 97. If each ranking had started its own countdown, two would be
    // running and six ticks would leave 94.
    EXPECT_EQ(lobby->getSecondsLeft(), 97);
}

TEST_F(Lobby, AClaimNamesEachGainAndTheRepliedScoreStays) {
    AthleticsLayer* lobby = openLobby();
    deliverRanking(rankingReply({}, 0, 0, 100));
    // Known starting amounts, set after the ranking reply and before the claim, because the prompt
    // names the difference between these and the replied totals.
    save().m_huaFeiDian = 5;
    save().m_gemNumber = 10;
    seconds(1.05);
    ASSERT_TRUE(lobby->getAcceptBtn()->isEnabled());
    pressItem(lobby->getAcceptBtn());
    pressItem(lobby->getAcceptBtn());  // while the reply is on its way: nothing more
    EXPECT_EQ(countOf<LoadingLayer>(lobby), 1);
    // The reply reaches the lobby through this notification, so the observation must be in place
    // before the reply is delivered.
    EXPECT_EQ(kite::NotificationCenter::getInstance()->isObserving(lobby, notify::kAcceptScoreDone),
              true);

    Json::Value reply = claimReply(20, 130, 15, 30);
    login().onRequestGetScore(true, reply, nullptr);
    EXPECT_EQ(countOf<LoadingLayer>(lobby), 0);
    PromptLayer* shown = childOf<PromptLayer>(lobby);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getPromptType(), PROMPT_PLAIN_TEXT);
    // Gains in the order score, points, gems: 130 - 100 = 30, 15 - 5 = 10 and 30 - 10 = 20. The
    // 100 came with the ranking reply.
    EXPECT_EQ(std::string(shown->getM_Tips()), text("gognxining") + ",30" + text("getscoreSucc") +
                                                   ",10" + text("getchargeSucc") + ",20" +
                                                   text("getDiamond"));
    EXPECT_EQ(login().m_myInfo.m_score, 130);
    // The lobby's own copy has to follow the replied score, or the next claim would be measured
    // from the old 100.
    EXPECT_EQ(lobby->getCachedScore(), 130);
    EXPECT_EQ(lobby->getScoreLabel()->getString(), "130");
    EXPECT_FALSE(lobby->getAcceptBtn()->isEnabled());
    EXPECT_EQ(lobby->getSecondsLeft(), 259200);
    EXPECT_EQ(save().m_gemNumber, 30);
    EXPECT_EQ(save().m_huaFeiDian, 15);
}

TEST_F(Lobby, AFailedOrRefusedClaimSaysSo) {
    // Two different failures: the request did not succeed at all, or the server answered and
    // refused with 19. Each has its own message.
    const struct {
        bool ok;
        int ret;
        const char* key;
    } cases[] = {{false, 0, "getscoreFail"}, {true, 19, "getscoreFail2"}};
    AthleticsLayer* lobby = openLobby();
    deliverRanking(rankingReply({}, 0, 0, 40));
    for (const auto& c : cases) {
        Json::Value reply = claimReply(c.ret, 40, 0, 0);
        login().onRequestGetScore(c.ok, reply, nullptr);
        PromptLayer* shown = childOf<PromptLayer>(lobby);
        ASSERT_NE(shown, nullptr) << c.key;
        // Here the prompt holds the text's key, whereas a granted claim hands it the finished
        // sentence.
        EXPECT_STREQ(shown->getM_Tips(), c.key);
        EXPECT_EQ(login().m_myInfo.m_score, 40);
        // Taken away so that the next round finds its own prompt and not this one.
        shown->removeFromParent();
    }
}

TEST_F(Lobby, AGoneLobbyObservesNothing) {
    SkyOptionLayer* hub = runOnlineHub();
    // After the scene change this pointer serves only as an address to look up in the notification
    // center; it must not be dereferenced.
    const kite::Ref* lobby = lobbyOf(hub);
    ASSERT_NE(lobby, nullptr);
    kite::NotificationCenter* nc = kite::NotificationCenter::getInstance();
    // Checked while the lobby is alive, so that the negative answers below mean a removed
    // observation and not one that never existed.
    EXPECT_TRUE(nc->isObserving(lobby, notify::kReceiveRankData));
    runScene();  // the hub and its lobby go with the old scene
    for (const char* name :
         {notify::kReceiveRankData, notify::kAcceptScoreDone, notify::kRefreshScore})
        EXPECT_FALSE(nc->isObserving(lobby, name)) << name;
    // No expectation follows: a ranking arriving now must simply find no lobby to call, and a
    // leftover observation would reach a destroyed object.
    deliverRanking(rankingReply({}, 0, 10));
}

TEST_F(Lobby, BackLeavesTheArenaAndTheBeginButtonOpensTheEntrance) {
    SkyOptionLayer* hub = runOnlineHub();
    press(hub->getArenaMenu());
    AthleticsLayer* lobby = lobbyOf(hub);
    pressItem(lobby->getBeginItem());
    // The lobby is hidden, not removed, and the entrance becomes a child of the hub beside it, so
    // going back only has to drop the entrance and show the lobby again.
    EXPECT_FALSE(lobby->isVisible());
    EXPECT_NE(hub->getChildByTag(AthleticsLayer::kEntranceTag), nullptr);
    EXPECT_EQ(stackTop(), STAGE_ARENA_ENTRANCE);
    kite::Director::getInstance()->handleBackKey();
    EXPECT_EQ(hub->getChildByTag(AthleticsLayer::kEntranceTag), nullptr);
    EXPECT_TRUE(lobby->isVisible());
    EXPECT_EQ(stackTop(), STAGE_ARENA);
    // The lobby's own button leaves the arena stage as well, which brings the stack down to the
    // hub's single entry.
    pressItem(lobby->getBackItem());
    EXPECT_EQ(stackTop(), STAGE_HUB);
    EXPECT_EQ(stackSize(), 1);
    EXPECT_FALSE(lobby->isVisible());
    EXPECT_TRUE(hub->getWujingMenu()->isVisible());
}

}  // namespace
