// Arena matches one after another, through the hub, the entrance, the search, the run and
// the settlement: the stage stack stays the hub's plus the arena's after each return, and the
// hub that comes back plays its own music and serves its "+" buttons first.
#include <json/json.h>

#include "arena/ArenaFixture.h"
#include "arena/AthleticsSettlement.h"
#include "arena/ChallengeEntrance.h"
#include "run/SKYLayer.h"

namespace {

class Matches : public arenatest::ArenaTest {
protected:
    static SkyOptionLayer* hub() { return EntityMgr::instance()->getG_skyOptionLayer(); }

    /// Steps until `done`, at most `frames` frames.
    static bool stepUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i)
            step();
        return done();
    }

    /// From the hub in arena mode, one match of entry kind 1 and back to the next hub.
    void playMatch(int wins) {
        SkyOptionLayer* h = hub();
        ASSERT_NE(h, nullptr);
        h->receiveGetTiliMsg(true, 32, 5, 0);
        pressItem(lobbyOf(h)->getBeginItem());
        auto* entrance =
            dynamic_cast<ChallengeEntrance*>(h->getChildByTag(AthleticsLayer::kEntranceTag));
        ASSERT_NE(entrance, nullptr);
        pressItem(entrance->getCardMenu()->getChildren().front());
        ASSERT_EQ(stackTop(), STAGE_ITEM_SHOP);
        press(h->getStartMenu());
        ASSERT_EQ(stackTop(), STAGE_ARENA_SEARCH);

        Json::Value begin;
        begin["ret"] = 109;
        begin["pickUpUserInfo"]["uid"] = 5;
        begin["pickUpUserInfo"]["id"] = "rival";
        begin["pickUpUserInfo"]["cur_role"] = 2;
        begin["userInfo"]["fightID"] = 100 + wins;
        login().onRequestbeginjjc(true, begin, nullptr);
        ASSERT_TRUE(stepUntil([] { return EntityMgr::instance()->getSKYLayer() != nullptr; }));
        step(3);
        SKYLayer* run = EntityMgr::instance()->getSKYLayer();
        run->gameOver();
        auto* settlement = childOf<AthleticsSettlement>(run);
        ASSERT_NE(settlement, nullptr);

        Json::Value end;
        end["ret"] = 17;
        end["userInfo"]["pk_win_count"] = wins + 1;
        end["userInfo"]["score"] = 5 * (wins + 1);
        end["userInfo"]["ugold"] = 5000;
        login().onRequestChallenge(true, end, nullptr);
        ASSERT_TRUE(settlement->isResultShown());
        seconds(0.3);
        pressItem(settlement->getSureMenu()->getChildren().front());
        ASSERT_TRUE(stepUntil([] { return hub() != nullptr; }));
        step(2);
    }
};

TEST_F(Matches, AfterOneTwoAndTenMatchesTheStackIsTheHubsAndTheArenas) {
    SkyOptionLayer* first = runOnlineHub();
    press(first->getArenaMenu());
    deliverRanking(rankingReply({{5, "rival", 0}}, 0, 100));
    for (int match = 1; match <= 10; ++match) {
        SCOPED_TRACE(match);
        playMatch(match - 1);
        if (HasFatalFailure())
            return;
        if (match == 1 || match == 2 || match == 10) {
            EXPECT_EQ(stackSize(), 2);
            EXPECT_EQ(stackTop(), STAGE_ARENA);
        }
        EXPECT_FALSE(login().getG_Ischallenging());
        EXPECT_TRUE(lobbyOf(hub())->isVisible());
    }
    EXPECT_EQ(login().m_myInfo.m_pkWinCount, 10);
    kite::Director::getInstance()->handleBackKey();
    EXPECT_EQ(stackSize(), 1);
    EXPECT_EQ(stackTop(), STAGE_HUB);
    EXPECT_TRUE(hub()->getWujingMenu()->isVisible());
}

TEST_F(Matches, TheReturningHubPlaysItsMusicAndServesItsPlusButtonsFirst) {
    SkyOptionLayer* first = runOnlineHub();
    press(first->getArenaMenu());
    playMatch(0);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<kite::AudioEvent>& heard = kite::AudioEngine::getInstance()->getRecording();
    std::string lastMusic;
    for (const kite::AudioEvent& e : heard)
        if (e.kind == kite::AudioEvent::Kind::PlayMusic)
            lastMusic = e.file;
    EXPECT_EQ(lastMusic, "zcdyy.mp3");

    // A catch-all at the default menu priority over the hub: the "+" buttons still answer.
    auto* cover = kite::Layer::create();
    cover->setTouchPriority(kite::kMenuHandlerPriority);
    cover->setSwallowsTouches(true);
    cover->setTouchEnabled(true);
    hub()->addChild(cover, 500);
    step();
    kite::AudioEngine::getInstance()->clearRecording();
    const kite::Vec2 plusGold(0.55f * 854, 0.95f * 480);
    tap(plusGold);
    int clicks = 0;
    for (const kite::AudioEvent& e : kite::AudioEngine::getInstance()->getRecording())
        clicks +=
            e.kind == kite::AudioEvent::Kind::PlayEffect && e.file == "music/click_button.mp3";
    EXPECT_EQ(clicks, 1);
}

}  // namespace
