// The start-up screen's online branch against the reference server: the online button logs
// in, the notices and the configuration follow, and the hub opens online.
#include <gtest/gtest.h>

#include <string>

#include "NetTestUtil.h"
#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "host/HostBridge.h"
#include "hub/EveryDayLoginReward.h"
#include "hub/GongGao.h"
#include "hub/PromptLayer.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"
#include "server/LoadingProcedure.h"

using namespace nettest;

namespace {

int fightId() {
    return EntityMgr::instance()->m_fightID;
}

class StartupFlowTest : public ::testing::Test {
protected:
    // Called by each test rather than from SetUp, because the address depends on which server the
    // test has started. It returns only when the start-up layer has loaded its resources, so the
    // online button can be used at once.
    void start(const std::string& baseUrl) {
        startScreenWorld(baseUrl, SKY_TEST_RES_DIR);
        // The host is installed before the layer is created, so the start-up code finds the
        // network reported as up. TearDown takes it out again because it is a member of the
        // fixture and dies with it.
        HostBridge::install(&m_host);
        EntityMgr::instance()->setMacAddress("startup-device");
        EntityMgr::instance()->setQudaoNum("0");
        m_layer = LoadingProcedure::create();
        kite::Scene* scene = kite::Scene::create();
        scene->addChild(m_layer);
        kite::Director::getInstance()->runWithScene(scene);
        ASSERT_TRUE(pumpUntil([&] { return m_layer->getResourcesLoaded(); }, 10));
    }
    void TearDown() override {
        HostBridge::install(nullptr);
        stopScreenWorld();
    }

    /// The first child of the running scene of the given kind, or null.
    template <class T>
    static T* onScreen() {
        kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
        if (!scene)
            return nullptr;
        for (kite::Node* child : scene->getChildren()) {
            if (auto* t = dynamic_cast<T*>(child))
                return t;
        }
        return nullptr;
    }
    /// A dialog on the start-up layer, or null.
    PromptLayer* question() const {
        // Reads the start-up layer, so it is meant for the time before the hub has replaced that
        // screen.
        for (kite::Node* child : m_layer->getChildren()) {
            if (auto* p = dynamic_cast<PromptLayer*>(child))
                return p;
        }
        return nullptr;
    }

    NetworkUp m_host;
    LoadingProcedure* m_layer = nullptr;
};

}  // namespace

TEST_F(StartupFlowTest, OnlineButtonLogsInAndOpensTheOnlineHub) {
    SkyServer server;
    ASSERT_TRUE(server.started());
    // The notice is put up before the login, so this start goes through the notices as well as the
    // configuration.
    ASSERT_EQ(server.admin({"notice", "--title", "News"}), 0);
    start(server.baseUrl());
    m_layer->onlineBtnCallback(nullptr);
    EXPECT_FALSE(EntityMgr::instance()->getIsOnline());  // online once the login succeeds
    EXPECT_NE(m_layer->getChildByTag(LoadingProcedure::kWaitTag), nullptr);
    ASSERT_TRUE(pumpUntil([] { return onScreen<SkyOptionLayer>() != nullptr; }, 10));
    EntityMgr* reg = EntityMgr::instance();
    EXPECT_TRUE(reg->getIsOnline());
    // The token, the notice list and the last two values come from three different replies.
    // Together they show that login, notices and configuration had all been handled by the time
    // the hub opened.
    EXPECT_EQ(std::string(reg->getUserInfo().m_utoken).size(), 32u);
    EXPECT_EQ(reg->LoginHwnd().m_noticeList.size(), 1u);
    EXPECT_EQ(reg->m_rechargeRmb[0], 2);
    EXPECT_TRUE(reg->m_gameParameter.m_itemInfo[0].buy);
}

TEST_F(StartupFlowTest, AFailedLoginAsksAgainAndTheRetryLogsIn) {
    LoopbackServer server;
    server.setReply({500, "{}", false});
    start(server.baseUrl());
    m_layer->onlineBtnCallback(nullptr);
    ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; }, 5));
    EXPECT_FALSE(EntityMgr::instance()->getIsOnline());
    EXPECT_EQ(question()->getprotype(), PromptLayer::kProtypeExitOnBack);
    // The state records which step failed, and the OK handler repeats that step: here the login,
    // in the test of the refused configuration only the configuration.
    EXPECT_EQ(m_layer->getLoginState(), LoadingProcedure::kLoginRetry);

    // The server comes back; OK sends the login again.
    server.setResponder([](const std::string& target) {
        if (target.find("/login?") != std::string::npos)
            return LoopbackServer::Reply{
                200, R"({"ret":0,"login_reward_config":[],"userInfo":{"utoken":"T","uid":3}})",
                false};
        return LoopbackServer::Reply{
            200, R"({"ret":51,"userItems":{"prop0":1,"prop4":1,"prop8":1}})", false};
    });
    m_layer->popuplayerSureBtnCallback(nullptr);
    ASSERT_TRUE(pumpUntil([] { return onScreen<SkyOptionLayer>() != nullptr; }, 10));
    EXPECT_TRUE(EntityMgr::instance()->getIsOnline());
    // Copied as soon as the hub is on screen, because the hub sends requests of its own. The three
    // are the failed login, the repeated login and the configuration.
    const auto hits = server.hits();
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[1].target, "/v1/user/login?channelID=0&mac=startup-device");
    // No notice was due: login, then the configuration.
    EXPECT_EQ(hits[2].target, "/v1/user/config_info?utoken=T");
}

TEST_F(StartupFlowTest, ARefusedConfigurationAsksToFetchItAgain) {
    LoopbackServer server;
    server.setResponder([](const std::string& target) {
        if (target.find("/login?") != std::string::npos)
            return LoopbackServer::Reply{200, R"({"ret":0,"userInfo":{"utoken":"T"}})", false};
        // The request itself succeeds with status 200; the refusal is only in the ret of 50. The
        // client must treat this like a failed fetch and ask.
        return LoopbackServer::Reply{200, R"({"ret":50})", false};
    });
    start(server.baseUrl());
    m_layer->onlineBtnCallback(nullptr);
    ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; }, 6));
    EXPECT_EQ(m_layer->getLoginState(), LoadingProcedure::kConfigRetry);
    // The login was accepted, but that alone does not leave the player online while the
    // configuration is missing.
    EXPECT_FALSE(EntityMgr::instance()->getIsOnline());
    m_layer->popuplayerSureBtnCallback(nullptr);
    // Three hits mean login, refused configuration, configuration again. A second login would show
    // up as the third target.
    ASSERT_TRUE(pumpUntil([&] { return server.hits().size() == 3; }, 5));
    EXPECT_EQ(server.hits()[2].target, "/v1/user/config_info?utoken=T");
}

TEST_F(StartupFlowTest, TheOnlineHubTakesItsStaminaAndItsStartFromTheServer) {
    SkyServer server;
    ASSERT_TRUE(server.started());
    start(server.baseUrl());
    m_layer->onlineBtnCallback(nullptr);
    ASSERT_TRUE(pumpUntil([] { return onScreen<SkyOptionLayer>() != nullptr; }, 10));
    SkyOptionLayer* hub = onScreen<SkyOptionLayer>();
    EntityMgr* reg = EntityMgr::instance();
    // The hub asks for the stamina as it is built; a new account has 5 and no countdown.
    reg->m_gameParameter.m_powerNumber = 0;
    ASSERT_TRUE(pumpUntil([&] { return reg->m_gameParameter.m_powerNumber == 5; }, 5));
    // No countdown: the reply's remaining time is 0, and the hub's own second tick may already
    // have taken it below that (a slow machine), which starts nothing either.
    EXPECT_LE(hub->getPowerTime(), 0);

    hub->preStartGame(nullptr);
    // The wait node covers the time until the start is answered; the positive fight number then
    // shows that the server has accepted it.
    EXPECT_NE(hub->getChildByTag(SkyOptionLayer::kWaitTag), nullptr);
    ASSERT_TRUE(pumpUntil([] { return fightId() > 0; }, 5));
    // Reply 30: the start animation, then the loading screen and the run.
    ASSERT_TRUE(pumpUntil(
        [] {
            kite::Scene* s = kite::Director::getInstance()->getRunningScene();
            return s && s->getTag() == 1234;
        },
        15));
}

TEST_F(StartupFlowTest, ANewPlayerFindsTheDailyRewardAndTheNoticeBoardOverTheHub) {
    SkyServer server;
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.admin({"notice", "--title", "One"}), 0);
    ASSERT_EQ(server.admin({"notice", "--title", "Two"}), 0);
    start(server.baseUrl());
    m_layer->onlineBtnCallback(nullptr);
    ASSERT_TRUE(pumpUntil([] { return onScreen<SkyOptionLayer>() != nullptr; }, 10));
    SkyOptionLayer* hub = onScreen<SkyOptionLayer>();
    EveryDayLoginReward* reward = nullptr;
    GongGao* board = nullptr;
    // Both windows are children of the hub. The notice board's order of 999 puts it above the
    // calendar's 99, so the player sees the notices first.
    for (kite::Node* child : hub->getChildren()) {
        if (auto* r = dynamic_cast<EveryDayLoginReward*>(child)) {
            reward = r;
            EXPECT_EQ(child->getZOrder(), 99);
        }
        if (auto* b = dynamic_cast<GongGao*>(child)) {
            board = b;
            EXPECT_EQ(child->getZOrder(), 999);
        }
    }
    ASSERT_NE(reward, nullptr);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(reward->getToday(), 1);
    // Two notices were put up, so there is a next one to turn to.
    EXPECT_TRUE(board->getNextItem()->isVisible());

    // Collecting day 1 brings the server's gold into the hub and closes the calendar.
    EntityMgr* reg = EntityMgr::instance();
    reward->onClickBtn(nullptr);
    // The second click comes before any frame has been pumped, so the first cannot have been
    // answered yet. It must not collect twice: the balance below is 500, not 1000.
    reward->onClickBtn(nullptr);
    // Searches the hub's children anew each time instead of asking reward, because that pointer is
    // no longer valid once the calendar has been removed.
    ASSERT_TRUE(pumpUntil(
        [&] {
            for (kite::Node* child : hub->getChildren())
                if (dynamic_cast<EveryDayLoginReward*>(child))
                    return false;
            return true;
        },
        10));
    EXPECT_EQ(reg->m_gameParameter.m_coinsNumber, 500);
    // The save data and the label are checked separately, since a balance that changed without a
    // redraw would leave the old number on screen.
    EXPECT_EQ(hub->getCoinsLabel()->getString(), "500");
}

TEST_F(StartupFlowTest, ASecondLoginLeavesOneCopyOfTheNoticesAndTheMail) {
    SkyServer server;
    ASSERT_TRUE(server.started());
    ASSERT_EQ(server.admin({"notice", "--title", "News"}), 0);
    // Sent to all before this player has ever logged in; the account created afterwards must still
    // receive it.
    ASSERT_EQ(server.admin({"mail", "--all", "--title", "Hello", "--ugold", "5"}), 0);
    start(server.baseUrl());
    m_layer->onlineBtnCallback(nullptr);
    ASSERT_TRUE(pumpUntil([] { return onScreen<SkyOptionLayer>() != nullptr; }, 10));
    Login& login = EntityMgr::instance()->LoginHwnd();
    // The notices are complete when the hub opens, but the mail may arrive later and has to be
    // waited for.
    ASSERT_TRUE(pumpUntil([&] { return login.m_mailList.size() == 1; }, 5));
    EXPECT_EQ(login.m_noticeList.size(), 1u);

    // Going online once more, as the hub's online question does, logs in again.
    SkyOptionLayer* first = onScreen<SkyOptionLayer>();
    first->sureGoOnline(nullptr);
    // The new hub is told from the old one by its address. The old pointer is only compared, never
    // followed, since the screen change may already have destroyed it.
    ASSERT_TRUE(pumpUntil(
        [&] {
            SkyOptionLayer* now = onScreen<SkyOptionLayer>();
            return now && now != first;
        },
        15));
    // Both lists live in the login object, which outlasts the hub. The second login must replace
    // their contents; appending would give 2.
    EXPECT_EQ(login.m_noticeList.size(), 1u);
    EXPECT_EQ(login.m_mailList.size(), 1u);
}
