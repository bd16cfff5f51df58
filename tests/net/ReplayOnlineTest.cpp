// An online run recorded against a server on 127.0.0.1 plays back in a fresh world with no
// server: the start-sprint item used through the server, a death whose paid relive first buys
// its gems from the host inside the run, the relive dialog's recharge polls, a reply that came
// while the game was in the background, all at the steps they were applied, and not one request
// reaches the server during playback; an arena match replays to its settlement. A run handed
// the login token is not recorded.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "NetTestUtil.h"
#include "app/AppDelegate.h"
#include "arena/AthleticsSettlement.h"
#include "core/EntityMgr.h"
#include "core/Notifications.h"
#include "host/HostCallbacks.h"
#include "host/autoplay/ReplayDriver.h"
#include "host/autoplay/ScreenLook.h"
#include "kite/kite.h"
#include "net/HttpProxy.h"
#include "replay/ReplayRecorder.h"
#include "replay/RunHook.h"
#include "run/GamePauseLayer.h"
#include "run/GemRelive.h"
#include "run/RunSetup.h"
#include "run/SKYLayer.h"
#include "server/ReplyRecords.h"

using namespace nettest;

namespace {

constexpr int kStartSprintSlot = 30;
constexpr int kReliveGems = 20;
constexpr int kRechargeQuery = 7;  // the reply kinds of the replay
constexpr int kUseItems = 15;
constexpr int kArenaEnd = 21;

/// A host whose payment always goes through: the gems come inside the purchase call, as the
/// desktop host's test purchase brings them.
class PayingHost : public NetworkUp {
public:
    void MessageRechange(int, int, int) override {
        ++purchases;
        HostCallbacks::sendAddDiamndCount(std::to_string(kReliveGems));
    }
    int purchases = 0;
};

/// What the server says: every item use agreed, every recharge query answered "nothing new".
LoopbackServer::Reply answer(const std::string& target) {
    std::smatch item;
    if (std::regex_search(target, item, std::regex("use_items\\?item_id=([0-9]+)")))
        return {200, R"({"ret":77,"useItemsID":)" + item[1].str() + "}", false};
    if (target.find("recharge_query") != std::string::npos)
        return {200, R"({"ret":90,"userInfo":{"diamond":0}})", false};
    if (target.find("jjc_pk_end") != std::string::npos)
        return {200,
                R"({"ret":17,"taskFinishID":0,"userInfo":{"uid":3,"id":"Ace","rank":4,)"
                R"("jjc_max_record":900,"ugold":50,"diamond":0,"ucharge":0,"score":25,)"
                R"("pk_lost_count":0,"pk_win_count":1,"pk_draw_count":0}})",
                false};
    if (target.find("login") != std::string::npos)
        return {200, R"({"ret":0,"userInfo":{"uid":3,"utoken":"SECRET"}})", false};
    return {200, R"({"ret":0})", false};
}

void tap(const kite::Node* node) {
    const kite::Size s = node->getContentSize();
    kite::InputEvent e;
    e.point = node->convertToWorldSpace(kite::Vec2(s.width / 2, s.height / 2));
    e.phase = int(kite::TouchPhase::Began);
    kite::Director::getInstance()->queueInput(e);
    e.phase = int(kite::TouchPhase::Ended);
    kite::Director::getInstance()->queueInput(e);
}

class ReplayOnlineTest : public ::testing::Test {
protected:
    void SetUp() override { m_server.setResponder(answer); }
    void TearDown() override {
        HostBridge::install(nullptr);
        stopScreenWorld();
    }

    /// A fresh world as the game's before a run.
    void startGame() {
        startScreenWorld(m_server.baseUrl(), SKY_TEST_RES_DIR);
        HostBridge::install(&m_host);
        runsetup::offlineStart();
    }
    /// An online run with one start-sprint item and no gems, on stage.
    SKYLayer* startRun() {
        EntityMgr* reg = EntityMgr::instance();
        reg->setIsOnline(true);
        UserInfo user;
        user.setUtoken("TOKEN");
        reg->setUserInfo(user);
        reg->m_fightID = 12;
        reg->m_gameParameter.m_itemInfo[kStartSprintSlot].number = 1;
        reg->m_gameParameter.m_gemNumber = 0;
        reg->setisFirstLogin(0);  // no guide marks to wait for
        runsetup::applyChoice(runsetup::RunChoice());
        runsetup::loadRunResources();
        kite::Scene* scene = runsetup::buildRunScene();
        if (!scene)
            return nullptr;
        kite::Director::getInstance()->runWithScene(scene);
        return reg->getSKYLayer();
    }
    std::unique_ptr<ReplayRecorder> recorder() const {
        return std::make_unique<ReplayRecorder>(kite::FileUtils::getInstance()->getWritablePath() +
                                                "/online.bin");
    }

    LoopbackServer m_server;
    PayingHost m_host;
};

TEST_F(ReplayOnlineTest, AnOnlineRunWithAnItemUseAPurchaseAndAReliveReplaysWithoutTheServer) {
    startGame();
    auto recording = recorder();
    EntityMgr* reg = EntityMgr::instance();
    SKYLayer* run = startRun();
    ASSERT_NE(run, nullptr);
    kite::Director* d = kite::Director::getInstance();

    // The start-sprint offer is taken as soon as it shows, and the run waits (at the game's
    // pace) for the server to agree; the craft then flies on untouched until it dies, and its
    // first death takes the paid relive: the first press buys the gems, the second relives.
    ASSERT_TRUE(pumpUntil([&] { return run->getChildByTag(SKYLayer::kStartItemTag); }, 5));
    tap(run->getChildByTag(SKYLayer::kStartItemTag)->getChildren().front()->getChildren().front());
    ASSERT_TRUE(pumpUntil(
        [&] { return reg->m_gameParameter.m_itemInfo[kStartSprintSlot].number == 0; }, 5));
    int relivePresses = 0;
    for (int step = 0; step < 60 * 60 * 10 && run->getReliveCount() == 0; ++step) {
        d->mainLoop();
        GemRelive* relive = autoplay::childOf<GemRelive>(run);
        if (relive && relive->getNumberOfRunningActions() == 0 && step % 30 == 0) {
            tap(relive->getButtonMenu()->getChildren().back());
            ++relivePresses;
        }
    }
    ASSERT_EQ(run->getReliveCount(), 2) << "the craft never died, or the relive was not taken";
    EXPECT_EQ(m_host.purchases, 1);
    EXPECT_EQ(relivePresses, 2);
    // On, at the game's pace, until a recharge query of the relive dialog has been answered.
    Catcher<Recharge_queryInfo> queries(notify::kRechargeQueryDone);
    ASSERT_TRUE(pumpUntil([&] { return !queries.records.empty(); }, 10));
    ASSERT_TRUE(recording->finish()) << recording->error();
    const replay::File recorded = recording->file();
    recording.reset();
    const size_t requests = m_server.hits().size();
    stopScreenWorld();

    ASSERT_EQ(recorded.runs.size(), 1u);
    const replay::Run& r = recorded.runs[0];
    EXPECT_TRUE(r.start.online);
    int uses = 0, polls = 0;
    for (const replay::Reply& reply : r.replies) {
        uses += reply.kind == kUseItems;
        polls += reply.kind == kRechargeQuery;
    }
    EXPECT_EQ(uses, 1);
    EXPECT_GE(polls, 1);
    ASSERT_EQ(r.handIns.size(), 1u);
    EXPECT_TRUE(r.handIns[0].inPurchase);
    EXPECT_EQ(r.handIns[0].count, kReliveGems);

    // A fresh world on the same address: nothing of the run may reach it.
    startGame();
    std::string bytes = replay::encode(recorded), error;
    const auto played = autoplay::playReplay(bytes, error);
    ASSERT_TRUE(played) << error;
    EXPECT_TRUE(played->divergences.empty()) << played->divergences.front();
    ASSERT_EQ(played->runs.size(), 1u);
    EXPECT_TRUE(played->runs[0] == r.end);
    EXPECT_EQ(m_host.purchases, 1);  // the recorded gems answered the purchase, not the host
    EXPECT_EQ(m_server.hits().size(), requests);
    EXPECT_EQ(net::HttpProxy::instance()->pendingRequests(), 0u);
    EXPECT_FALSE(net::HttpProxy::instance()->isScripted());
}

TEST_F(ReplayOnlineTest, ARunHandedTheLoginTokenIsNotRecorded) {
    startGame();
    auto recording = recorder();
    ASSERT_NE(startRun(), nullptr);
    // A login answered while the run flies: its reply carries the token.
    Catcher<LoginInfo> login(notify::kLoginDone);
    EntityMgr::instance()->LoginHwnd().sendLoginRequest("device");
    ASSERT_TRUE(pumpUntil([&] { return !login.records.empty(); }, 5));
    ASSERT_TRUE(recording->finish()) << recording->error();
    EXPECT_TRUE(recording->file().runs.empty());
}

TEST_F(ReplayOnlineTest, AReplyThatCameWhileTheGameWasAwayReachesThePlaybackAtTheSameStep) {
    startGame();
    AppDelegate app;  // the application the trips to the background go through
    auto recording = recorder();
    SKYLayer* run = startRun();
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return run->getChildByTag(SKYLayer::kStartItemTag); }, 5));
    tap(run->getChildByTag(SKYLayer::kStartItemTag)->getChildren().front()->getChildren().front());
    // Away while the server answers: the reply waits with the stopped game.
    kite::Director* d = kite::Director::getInstance();
    d->mainLoop();
    replay::moveApplication(true);
    net::HttpProxy* proxy = net::HttpProxy::instance();
    ASSERT_TRUE(pumpUntil([&] { return proxy->pendingReplies() > 0; }, 5));
    for (int i = 0; i < 30; ++i)
        d->mainLoop();
    EXPECT_EQ(proxy->pendingReplies(), 1u);
    replay::moveApplication(false);
    // Back: the pause menu the trip opened goes on with the run.
    ASSERT_TRUE(pumpUntil(
        [&] {
            auto* pause = autoplay::childOf<GamePauseLayer>(d->getRunningScene());
            if (pause && !pause->isCountingDown())
                tap(pause->getActionMenu()->getChildren().front());
            return EntityMgr::instance()->m_gameParameter.m_itemInfo[kStartSprintSlot].number == 0;
        },
        10));
    ASSERT_TRUE(pumpUntil([&] { return d->getRunningScene() == run->getParent(); }, 10));
    for (int i = 0; i < 120; ++i)
        d->mainLoop();
    ASSERT_TRUE(recording->finish()) << recording->error();
    const replay::File recorded = recording->file();
    recording.reset();
    ASSERT_EQ(recorded.runs.size(), 1u);
    const replay::Run& r = recorded.runs[0];
    uint32_t back = 0, used = 0;
    for (const replay::Input& in : r.inputs)
        if (in.kind == replay::Input::Kind::Foreground)
            back = in.step;
    for (const replay::Reply& reply : r.replies)
        if (reply.kind == kUseItems)
            used = reply.step;
    EXPECT_GT(back, 30u);
    EXPECT_EQ(used, back);  // delivered in the first step back

    stopScreenWorld();
    startGame();
    const std::string bytes = replay::encode(recorded);
    std::string error;
    const auto played = autoplay::playReplay(bytes, error);
    ASSERT_TRUE(played) << error;
    EXPECT_TRUE(played->divergences.empty()) << played->divergences.front();
    ASSERT_EQ(played->runs.size(), 1u);
    EXPECT_TRUE(played->runs[0] == r.end);
}

TEST_F(ReplayOnlineTest, AnArenaMatchReplaysToItsSettlement) {
    startGame();
    auto recording = recorder();
    Login& login = EntityMgr::instance()->LoginHwnd();
    login.setG_Ischallenging(true);
    login.setEntryTypeID(1);
    UserAthleticsInfo rival;
    rival.m_uid = 5;
    rival.m_jjcMaxRecord = 900;
    login.setPK_player(rival);
    SKYLayer* run = startRun();
    ASSERT_NE(run, nullptr);
    // Untouched until it dies; it declines the relive, and the match is settled.
    kite::Director* d = kite::Director::getInstance();
    for (int step = 0; step < 60 * 60 * 10 && !run->getIsGameOver(); ++step) {
        d->mainLoop();
        GemRelive* relive = autoplay::childOf<GemRelive>(run);
        if (relive && relive->getNumberOfRunningActions() == 0 && step % 30 == 0)
            tap(relive->getButtonMenu()->getChildren().front());
    }
    ASSERT_TRUE(run->getIsGameOver());
    ASSERT_TRUE(pumpUntil(
        [&] {
            auto* settlement = autoplay::childOf<AthleticsSettlement>(run);
            return settlement && settlement->isResultShown();
        },
        10));
    ASSERT_TRUE(recording->finish()) << recording->error();
    const replay::File recorded = recording->file();
    recording.reset();
    ASSERT_EQ(recorded.runs.size(), 1u);
    EXPECT_TRUE(recorded.runs[0].start.arena);
    bool settled = false;
    for (const replay::Reply& reply : recorded.runs[0].replies)
        settled |= reply.kind == kArenaEnd;
    EXPECT_TRUE(settled);

    stopScreenWorld();
    startGame();
    const std::string bytes = replay::encode(recorded);
    std::string error;
    const auto played = autoplay::playReplay(bytes, error);
    ASSERT_TRUE(played) << error;
    EXPECT_TRUE(played->divergences.empty()) << played->divergences.front();
    ASSERT_EQ(played->runs.size(), 1u);
    EXPECT_TRUE(played->runs[0] == recorded.runs[0].end);
}

}  // namespace
