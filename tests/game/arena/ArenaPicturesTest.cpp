// The arena's screens drawn with the software renderer: the lobby with its ranking, the entry
// choice, the search with its opponent found, and the settlement of a victory and a defeat.
// Each picture is checked where its main piece stands; with SKY_SCREENSHOT_DIR set they are
// also written there as PNG files.
#include <json/json.h>

#include <cstdlib>
#include <memory>

#include "arena/ArenaFixture.h"
#include "arena/AthleticsSettlement.h"
#include "arena/ChallengeEntrance.h"
#include "arena/GetItemCongratulations.h"
#include "arena/IntegralDraw.h"
#include "arena/RankingView.h"
#include "core/AnimationManager.h"
#include "kite/Renderer.h"
#include "run/RunSetup.h"
#include "run/SKYLayer.h"
#include "run/SkyStatus.h"

namespace {

using arenatest::Ranked;

class ArenaPictures : public arenatest::ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver leaks at start-up (outside our code); sanitized runs draw in software.
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
#endif
        m_screen = kite::createOffscreenRenderer(854, 480);
        ASSERT_NE(m_screen, nullptr);
        kite::Director::getInstance()->setRenderer(m_screen.get());
        save().m_currentActor = 1;
        save().m_itemInfo[1].level = 14;
        save().m_currentPet = 11;
    }
    void TearDown() override {
        kite::Director::reset();
        kite::Director::getInstance()->setRenderer(nullptr);
        ArenaTest::TearDown();
    }

    /// Draws the running scene after `secs` and keeps the picture as `name` when asked to.
    void take(const char* name, double secs) {
        for (int i = 0; i < int(secs * 60); ++i)
            kite::Director::getInstance()->mainLoop(true);
        ASSERT_TRUE(m_screen->readPixels(m_pixels, m_w, m_h));
        if (const char* dir = std::getenv("SKY_SCREENSHOT_DIR")) {
            EXPECT_TRUE(m_screen->saveScreenshot(std::string(dir) + "/" + name));
        }
    }
    /// The colour under a design point of the last picture (y up).
    std::array<int, 3> at(int x, int y) const {
        const size_t i =
            (size_t(m_h - 1 - y * m_h / 480) * size_t(m_w) + size_t(x * m_w / 854)) * 4;
        return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2]};
    }
    static bool differ(const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
    }

    static std::vector<Ranked> world() {
        return {{11, "Monsoon", 18000, 4, 4, 50}, {12, "Comet", 14000, 3, 1, 40},
                {13, "Stratus", 11000, 2, 2, 35}, {kMyUid, "me", 9500, 2, 2, 14},
                {14, "Kestrel", 9000, 1, 4, 30},  {15, "Aurora", 7500, 4, 3, 26},
                {16, "Tempest", 6000, 3, 4, 22},  {17, "Sparrow", 4800, 4, 1, 18}};
    }

    /// The hub in arena mode with the ranking arrived.
    SkyOptionLayer* lobby() {
        SkyOptionLayer* hub = runOnlineHub();
        hub->receiveGetTiliMsg(true, 32, 4, 321);
        press(hub->getArenaMenu());
        deliverRanking(rankingReply(world(), 9500, 3725, 1240));
        return hub;
    }

    /// A run ended in the arena with the server's answer of `wins` won matches.
    void settle(int wins, int score) {
        runsetup::RunChoice c;
        c.actor = 1;
        c.pet = 11;
        kite::Director::getInstance()->runWithScene(runsetup::prepareRun(c));
        step(3);
        Login& l = login();
        l.setG_Ischallenging(true);
        l.setEntryTypeID(2);
        UserAthleticsInfo rival;
        rival.m_uid = 13;
        rival.m_jjcMaxRecord = 11000;
        rival.m_curRole = 3;
        rival.setId("Stratus");
        l.setPK_player(rival);
        std::snprintf(l.m_playerName, sizeof l.m_playerName, "%s", "me");
        EntityMgr::instance()->getSkyStatus()->setGameScore(score);
        EntityMgr::instance()->getSKYLayer()->gameOver();
        Json::Value end;
        end["ret"] = 17;
        end["userInfo"]["pk_win_count"] = wins;
        end["userInfo"]["pk_lost_count"] = wins ? 0 : 1;
        end["userInfo"]["score"] = wins ? 30 : 0;
        l.onRequestChallenge(true, end, nullptr);
    }

    std::unique_ptr<kite::Renderer> m_screen;
    std::vector<uint8_t> m_pixels;
    int m_w = 0, m_h = 0;
};

TEST_F(ArenaPictures, TheLobbyShowsTheRankingAndTheCountdown) {
    lobby();
    take("arena-lobby.png", 1.5);
    // The player's own row (fourth) stands on its own background, unlike the third.
    EXPECT_TRUE(differ(at(120, 73 + 307 - 75 * 3 - 37), at(120, 73 + 307 - 75 * 2 - 37)));
}

TEST_F(ArenaPictures, TheRankingScrolledToItsEnd) {
    SkyOptionLayer* hub = lobby();
    kite::TableView* table = lobbyOf(hub)->getRankingView()->getTableView();
    table->setContentOffset(kite::Vec2(0, 0));
    take("arena-ranking.png", 0.5);
    EXPECT_TRUE(differ(at(120, 73 + 20), at(120, 73 + 307 - 20)));
}

TEST_F(ArenaPictures, TheEntryChoiceShowsSixCards) {
    SkyOptionLayer* hub = lobby();
    pressItem(lobbyOf(hub)->getBeginItem());
    take("arena-entry.png", 1.5);
    EXPECT_TRUE(differ(at(142, 325), at(260, 360)));
}

TEST_F(ArenaPictures, TheSearchShowsBothPlayersAndTheReward) {
    SkyOptionLayer* hub = lobby();
    login().setEntryTypeID(2);
    login().setG_Ischallenging(true);
    hub->toItem(nullptr);
    press(hub->getStartMenu());
    take("arena-search.png", 0.5);
    Json::Value r;
    r["ret"] = 109;
    r["pickUpUserInfo"]["uid"] = 13;
    r["pickUpUserInfo"]["id"] = "Stratus";
    r["pickUpUserInfo"]["cur_role"] = 3;
    r["pickUpUserInfo"]["cur_role_level"] = 35;
    r["pickUpUserInfo"]["jjc_max_record"] = 11000;
    r["userInfo"]["fightID"] = 3;
    login().onRequestbeginjjc(true, r, nullptr);
    take("arena-search-found.png", 1.25);
    EXPECT_NE(hub->getSearchView(), nullptr);
}

TEST_F(ArenaPictures, TheSettlementOfAVictory) {
    settle(1, 12000);
    take("arena-victory.png", 0.6);
    EXPECT_TRUE(differ(at(427, 320), at(427, 440)));
}

TEST_F(ArenaPictures, TheSettlementOfADefeat) {
    settle(0, 8000);
    take("arena-defeat.png", 0.6);
    EXPECT_TRUE(differ(at(427, 320), at(427, 440)));
}

/// The score screen opened from the entrance: the week's offers actor 2, pet 12 and item 31,
/// actor 2 owned already.
IntegralDraw* openScoreScreen(SkyOptionLayer* hub) {
    EntityMgr* reg = EntityMgr::instance();
    CGameParameter& save = reg->m_gameParameter;
    for (int i = 0; i < 4; ++i) {
        save.m_itemInfo[i].type = 1;
        save.m_itemInfo[10 + i].type = 2;
    }
    for (int i = 0; i < 5; ++i)
        save.m_itemInfo[30 + i].type = 4 + i;
    save.m_itemInfo[2].buy = true;
    reg->m_everyWeekScoreItem[0] = 2;
    reg->m_everyWeekScoreItem[1] = 7;
    reg->m_everyWeekScoreItem[2] = 9;
    reg->LoginHwnd().m_myInfo.m_score = 31240;
    AnimationManager::instance()->initAnimationMap();
    auto* entrance =
        dynamic_cast<ChallengeEntrance*>(hub->getChildByTag(AthleticsLayer::kEntranceTag));
    if (!entrance)
        return nullptr;
    entrance->scoreLuckyBtnCallback(nullptr);
    for (kite::Node* child : hub->getChildren())
        if (auto* screen = dynamic_cast<IntegralDraw*>(child))
            return screen;
    return nullptr;
}

TEST_F(ArenaPictures, TheScoreScreenWithTheWeeksOffers) {
    SkyOptionLayer* hub = lobby();
    pressItem(lobbyOf(hub)->getBeginItem());
    IntegralDraw* screen = openScoreScreen(hub);
    ASSERT_NE(screen, nullptr);
    take("score-screen.png", 1.0);
    EXPECT_TRUE(differ(at(320, 270), at(320, 420)));
}

TEST_F(ArenaPictures, TheScoreScreenWithALotteryPrize) {
    SkyOptionLayer* hub = lobby();
    pressItem(lobbyOf(hub)->getBeginItem());
    IntegralDraw* screen = openScoreScreen(hub);
    ASSERT_NE(screen, nullptr);
    pressItem(screen->getMainMenu()->getChildren().front());
    take("score-turning.png", 1.0);
    seconds(2.5);  // the capsule drops; the request goes out
    Json::Value r;
    r["ret"] = 35;
    r["item_id"] = 5;
    r["userInfo"]["score"] = 30552;
    login().onRequestchouJiang(true, r, nullptr);
    take("score-prize.png", 1.0);
    EXPECT_NE(childOf<GetItemCongratulations>(hub), nullptr);
}

TEST_F(ArenaPictures, TheGuideMarksTheFirstEntryCardAndThenTheStartButton) {
    SkyOptionLayer* hub = lobby();
    EntityMgr::instance()->setisFirstLogin(18);
    kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("freshmanGuide.plist");
    pressItem(lobbyOf(hub)->getBeginItem());
    take("guide-arena-entry.png", 0.5);
    EXPECT_TRUE(differ(at(136, 323), at(300, 323)));  // the circle is lit, the rest dark
    kite::Director::getInstance()->injectTouch(int(kite::TouchPhase::Began), 0,
                                               kite::Vec2(140, 320));
    kite::Director::getInstance()->injectTouch(int(kite::TouchPhase::Ended), 0,
                                               kite::Vec2(140, 320));
    take("guide-item-shop.png", 0.5);
    EXPECT_EQ(EntityMgr::instance()->getisFirstLogin(), 20);
}

TEST_F(ArenaPictures, TheGuideFreezesTheFirstRunAtTheStartSprintOffer) {
    runsetup::RunChoice c;
    c.actor = 1;
    c.pet = 11;
    // The guide's sheet is loaded with the run's while the step is not 0.
    EntityMgr::instance()->setisFirstLogin(4);
    kite::Scene* scene = runsetup::prepareRun(c);
    EntityMgr::instance()->setisFirstLogin(4);
    save().m_itemInfo[30].number = 1;
    kite::Director::getInstance()->runWithScene(scene);
    take("guide-run-sprint.png", 1.0);
    EXPECT_EQ(EntityMgr::instance()->getisFirstLogin(), 5);
}

}  // namespace
