// The hub and the server client against a server that answers badly, through a canned-reply
// server on 127.0.0.1: going online from an offline hub (failed login, retry, a second
// attempt), the start of a run (no stamina row, a failed start, Back while the start is
// pending), and replies that would reset what the player owns, store negative amounts or
// choices out of range, or carry garbage after their JSON.
#include <gtest/gtest.h>

#include <string>

#include "NetTestUtil.h"
#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/LayerStage.h"
#include "core/Notifications.h"
#include "host/HostBridge.h"
#include "hub/LoadingLayer.h"
#include "hub/LoadingResources.h"
#include "hub/PromptLayer.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"
#include "server/LoadingProcedure.h"
#include "server/Login.h"
#include "server/ReplyRecords.h"

using namespace nettest;

namespace {

// The bodies are told apart by ret: 0 for the login, 51 for the configuration, 32 for the stamina,
// 30 for an accepted start. The token T is the one runHub stores by hand, so both ways of going
// online end up with the same token.
constexpr const char* kLoginOk =
    R"({"ret":0,"login_reward_config":[],"userInfo":{"utoken":"T","uid":3}})";
constexpr const char* kConfigOk = R"({"ret":51,"userItems":{"prop0":1,"prop4":1,"prop8":1}})";
constexpr const char* kStaminaOk = R"({"ret":32,"userInfo":{"tili":4,"remain":300}})";
constexpr const char* kStartOk = R"({"ret":30,"tili":3,"remain":300,"userInfo":{"fightID":9}})";

// A plain substring match on the request target. Callers end the name with "?" so that it must
// match up to its end, and may add the start of the query to check the parameters sent as well.
bool has(const std::string& target, const char* endpoint) {
    return target.find(std::string("/v1/user/") + endpoint) != std::string::npos;
}

class HubOnlineStartTest : public ::testing::Test {
protected:
    // m_server is a fixture member and so exists before SetUp, which is why its address can be
    // handed over here. The sheets are loaded by hand because runHub creates the hub directly.
    void SetUp() override {
        startScreenWorld(m_server.baseUrl(), SKY_TEST_RES_DIR);
        HostBridge::install(&m_host);
        EntityMgr::instance()->setMacAddress("hub-device");
        EntityMgr::instance()->setQudaoNum("0");
        for (const std::string& sheet : LoadingResources::sheetsFor(LoadingResources::kToHub))
            kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
    // The bridge was installed as a pointer to m_host, which dies with the fixture, so it is taken
    // out here while the object still exists.
    void TearDown() override {
        HostBridge::install(nullptr);
        stopScreenWorld();
    }

    /// A hub in a running scene; online it takes a token and asks for its stamina.
    SkyOptionLayer* runHub(bool online) {
        // The offline state is laid down first in both cases; the online case then puts its token
        // and flag on top of it.
        LoadingProcedure::prepareOfflinePlay();
        EntityMgr* reg = EntityMgr::instance();
        if (online) {
            UserInfo user = reg->getUserInfo();
            std::snprintf(user.m_utoken, sizeof user.m_utoken, "%s", "T");
            reg->setUserInfo(user);
            reg->setIsOnline(true);
        }
        SkyOptionLayer* hub = SkyOptionLayer::create();
        kite::Scene* scene = kite::Scene::create();
        scene->addChild(hub);
        kite::Director* d = kite::Director::getInstance();
        if (d->getRunningScene())
            d->replaceScene(scene);
        else
            d->runWithScene(scene);
        d->mainLoop();
        return hub;
    }

    // Looks only at the direct children of the running scene. Call it afresh instead of keeping
    // its result, since going online puts another hub on the screen.
    static SkyOptionLayer* hubOnScreen() {
        kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
        if (!scene)
            return nullptr;
        for (kite::Node* child : scene->getChildren())
            if (auto* hub = dynamic_cast<SkyOptionLayer*>(child))
                return hub;
        return nullptr;
    }
    // A null parent gives null, so a test can poll promptOf(goOnlineLayer(hub)) before that layer
    // exists. With several questions open, the first child found wins.
    static PromptLayer* promptOf(kite::Node* parent) {
        if (!parent)
            return nullptr;
        for (kite::Node* child : parent->getChildren())
            if (auto* p = dynamic_cast<PromptLayer*>(child))
                return p;
        return nullptr;
    }
    /// OK of a question (its last button), as a finger presses it.
    static void pressOk(PromptLayer* q) {
        // A failed ASSERT leaves only this helper, not the test that called it: the test is marked
        // failed but runs on.
        ASSERT_NE(q, nullptr);
        static_cast<kite::MenuItem*>(q->getMenu()->getChildren().back())->activate();
    }
    static void pressCancel(PromptLayer* q) {
        ASSERT_NE(q, nullptr);
        // The counterpart of pressOk: Cancel is taken to be the first button, OK the last.
        static_cast<kite::MenuItem*>(q->getMenu()->getChildren().front())->activate();
    }
    static LoadingProcedure* goOnlineLayer(SkyOptionLayer* hub) {
        return dynamic_cast<LoadingProcedure*>(hub->getChildByTag(SkyOptionLayer::kGoOnlineTag));
    }
    /// The offline hub's question "netConnectOnly" answered with OK.
    static void goOnline(SkyOptionLayer* hub) {
        hub->showTipsNetconnectOnly();
        PromptLayer* q = promptOf(hub);
        ASSERT_NE(q, nullptr);
        // promptOf returns whichever question comes first, so the text is compared before OK is
        // pressed on it.
        ASSERT_STREQ(q->getM_Tips(), "netConnectOnly");
        pressOk(q);
    }
    // Counts over the whole life of m_server; changing the canned reply does not reset it.
    // Expected numbers in a test are therefore totals, such as 3 logins after two failures and one
    // success.
    int hitsOf(const char* endpoint) const {
        int n = 0;
        for (const LoopbackServer::Hit& h : m_server.hits())
            n += has(h.target, endpoint);
        return n;
    }
    static bool inRun() {
        kite::Scene* s = kite::Director::getInstance()->getRunningScene();
        return s && s->getTag() == 1234;
    }
    static LayerStage stackTop() {
        // The starting value is what a test sees if getStackTop writes nothing into top.
        LayerStage top = LayerStage(0);
        EntityMgr::instance()->getIntStack()->getStackTop(top);
        return top;
    }

    // GoogleTest builds a new fixture for each test, so each one starts with its own server and
    // its hit count at zero.
    LoopbackServer m_server;
    NetworkUp m_host;
};

}  // namespace

TEST_F(HubOnlineStartTest, AFailedGoOnlineRetriesTheLoginAndIsOnlineOnlyOnceItSucceeds) {
    m_server.setReply({500, "{}", false});
    SkyOptionLayer* hub = runHub(false);
    goOnline(hub);
    EXPECT_FALSE(EntityMgr::instance()->getIsOnline());  // not before the login succeeds
    ASSERT_TRUE(pumpUntil([&] { return promptOf(goOnlineLayer(hub)) != nullptr; }, 5));
    EXPECT_FALSE(EntityMgr::instance()->getIsOnline());
    // Exactly one request: the login is not repeated until the player answers the question.
    ASSERT_EQ(hitsOf("login?"), 1);

    // OK on the retry question sends the login again; still offline while it fails.
    pressOk(promptOf(goOnlineLayer(hub)));
    // Waiting for the second hit first makes sure the retry has really reached the server before
    // the next question is looked for.
    ASSERT_TRUE(pumpUntil([&] { return hitsOf("login?") == 2; }, 5));
    EXPECT_FALSE(EntityMgr::instance()->getIsOnline());
    ASSERT_TRUE(pumpUntil([&] { return promptOf(goOnlineLayer(hub)) != nullptr; }, 5));
    EXPECT_FALSE(EntityMgr::instance()->getIsOnline());

    // The server is back: the retry logs in, fetches the configuration and opens an online hub
    // whose start is accepted.
    m_server.setResponder([](const std::string& target) {
        if (has(target, "login?"))
            return LoopbackServer::Reply{200, kLoginOk, false};
        if (has(target, "config_info?"))
            return LoopbackServer::Reply{200, kConfigOk, false};
        if (has(target, "get_tili_info?"))
            return LoopbackServer::Reply{200, kStaminaOk, false};
        // Whatever is not matched above gets the accepted start; in this test that serves
        // game_start.
        return LoopbackServer::Reply{200, kStartOk, false};
    });
    pressOk(promptOf(goOnlineLayer(hub)));
    // The old hub is still on screen at first, and there may be no hub at all in between, so both
    // null and the old pointer are ruled out.
    ASSERT_TRUE(pumpUntil([&] { return hubOnScreen() && hubOnScreen() != hub; }, 10));
    EXPECT_TRUE(EntityMgr::instance()->getIsOnline());
    EXPECT_EQ(hitsOf("login?"), 3);
    EXPECT_EQ(hitsOf("config_info?"), 1);
    hubOnScreen()->preStartGame(nullptr);
    ASSERT_TRUE(pumpUntil([&] { return inRun(); }, 10));
    EXPECT_EQ(hitsOf("game_start?"), 1);
}

TEST_F(HubOnlineStartTest, ASecondGoOnlineReplacesTheFailedOneAndBuildsOneHub) {
    m_server.setReply({500, "{}", false});
    SkyOptionLayer* hub = runHub(false);
    goOnline(hub);
    ASSERT_TRUE(pumpUntil([&] { return promptOf(goOnlineLayer(hub)) != nullptr; }, 5));
    LoadingProcedure* first = goOnlineLayer(hub);
    pressCancel(promptOf(first));
    // Held so that the layer can still be asked for its parent after the hub has dropped it; the
    // release below pairs with this.
    first->retain();

    m_server.setResponder([](const std::string& target) {
        if (has(target, "login?"))
            return LoopbackServer::Reply{200, kLoginOk, false};
        if (has(target, "config_info?"))
            return LoopbackServer::Reply{200, kConfigOk, false};
        return LoopbackServer::Reply{200, kStaminaOk, false};
    });
    goOnline(hub);
    // Checked without pumping, so the old layer must be gone by the time goOnline returns, not
    // some frames later.
    EXPECT_EQ(first->getParent(), nullptr);  // the failed attempt left the hub
    first->release();
    int hubsBuilt = 0;
    const SkyOptionLayer* last = hub;
    ASSERT_TRUE(pumpUntil(
        [&] {
            // The condition also does the counting: each poll compares the hub on screen with the
            // last one seen, starting from the offline hub, so one successful attempt gives 1.
            if (hubOnScreen() != last && hubOnScreen()) {
                last = hubOnScreen();
                ++hubsBuilt;
            }
            return hitsOf("get_tili_info?") >= 1;
        },
        10));
    // The condition is never true, so this pumps for the full 2.5 and its result is of no
    // interest.
    pumpUntil([] { return false; }, 2.5);  // a second configuration would come in this time
    if (hubOnScreen() != last)
        ++hubsBuilt;
    EXPECT_EQ(hitsOf("login?"), 2);
    EXPECT_EQ(hitsOf("config_info?"), 1);
    EXPECT_EQ(hubsBuilt, 1);
}

TEST_F(HubOnlineStartTest, AnAcceptedStartWithoutAStaminaRowStillStartsTheRun) {
    m_server.setResponder([](const std::string& target) {
        if (has(target, "get_tili_info?"))
            return LoopbackServer::Reply{500, "{}", false};
        return LoopbackServer::Reply{200, kStartOk, false};
    });
    SkyOptionLayer* hub = runHub(true);
    ASSERT_TRUE(pumpUntil([&] { return hitsOf("get_tili_info?") == 1; }, 5));
    // A hit is counted when the request reaches the server, which is before the game has handled
    // the reply, so pumping goes on a little longer.
    pumpUntil([] { return false; }, 0.3);
    ASSERT_EQ(hub->getLitPowerCount(), 0);  // the stamina query failed: no row
    hub->wujingCallBack(nullptr);
    hub->preStartGame(nullptr);
    ASSERT_TRUE(pumpUntil([&] { return inRun(); }, 6));
    EXPECT_EQ(hitsOf("game_start?"), 1);
}

TEST_F(HubOnlineStartTest, AFailedStartAsksTheServerForTheStaminaAgain) {
    m_server.setResponder([](const std::string& target) {
        if (has(target, "game_start?"))
            return LoopbackServer::Reply{500, "{}", false};  // as a reply after the time-out
        return LoopbackServer::Reply{200, kStaminaOk, false};
    });
    SkyOptionLayer* hub = runHub(true);
    ASSERT_TRUE(pumpUntil([&] { return hitsOf("get_tili_info?") == 1; }, 5));
    hub->wujingCallBack(nullptr);
    hub->preStartGame(nullptr);
    ASSERT_TRUE(pumpUntil(
        [&] {
            PromptLayer* p = promptOf(hub);
            return p && std::string(p->getM_Tips()) == "startGameFail";
        },
        5));
    // The first query came from opening the hub, the second must follow the failed start.
    ASSERT_TRUE(pumpUntil([&] { return hitsOf("get_tili_info?") == 2; }, 5));
    EXPECT_FALSE(hub->getStartPending());
}

TEST_F(HubOnlineStartTest, BackWhileTheStartIsPendingKeepsTheItemShopUntilTheRunStarts) {
    m_server.setResponder([](const std::string& target) {
        if (has(target, "game_start?"))
            return LoopbackServer::Reply{200, kStartOk, false};
        return LoopbackServer::Reply{200, kStaminaOk, false};
    });
    SkyOptionLayer* hub = runHub(true);
    // Four lit units match the tili of 4 in kStaminaOk, so the stamina reply has been handled
    // before the shop opens.
    ASSERT_TRUE(pumpUntil([&] { return hub->getLitPowerCount() == 4; }, 5));
    hub->wujingCallBack(nullptr);
    ASSERT_EQ(stackTop(), STAGE_ITEM_SHOP);
    hub->preStartGame(nullptr);
    // The player dismissed the wait overlay's time-out notice; the answer is still to come.
    auto* wait = dynamic_cast<LoadingLayer*>(hub->getChildByTag(SkyOptionLayer::kWaitTag));
    ASSERT_NE(wait, nullptr);
    wait->confirm(nullptr);
    // The back key and the cancel notification are both tried, with no pumping by the test since
    // the start was sent. Neither may pop the shop stage or hide the start menu.
    kite::Director::getInstance()->handleBackKey();
    kite::NotificationCenter::getInstance()->postNotification(notify::kCancelItem);
    EXPECT_EQ(stackTop(), STAGE_ITEM_SHOP);
    EXPECT_TRUE(hub->getStartMenu()->isVisible());
    ASSERT_TRUE(pumpUntil([&] { return inRun(); }, 6));
}

// ---- replies that must not change what the player owns or send numbers out of range ----

TEST_F(HubOnlineStartTest, AConfigurationThatCannotBeReadKeepsWhatThePlayerOwns) {
    // The three bodies have no userItems at all, an array where an object belongs, and an object
    // whose values are zero, a string, a fraction, a negative number and text.
    struct Case {
        const char* body;
    } cases[] = {
        {R"({"ret":51})"},
        {R"({"ret":51,"userItems":[]})"},
        {R"({"ret":51,"userItems":{"prop0":0,"prop4":"1","prop8":1.5,"prop1":-2,"prop12":"x"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        m_server.setReply({200, c.body, false});
        LoadingProcedure::prepareOfflinePlay();
        // A reference into the live save, so the checks below read what the reply left there and
        // not a copy.
        CGameParameter& save = EntityMgr::instance()->m_gameParameter;
        save.m_itemInfo[1] = ItemInfo{1, true, 3, 0};
        save.m_itemInfo[30].number = 2;
        // Set up before the request goes out, so that the notification cannot be missed.
        Catcher<ConfigInfo> done(notify::kGetConfigDone);
        EntityMgr::instance()->LoginHwnd().sendConfig_infoRequest("T");
        ASSERT_TRUE(pumpUntil([&] { return !done.records.empty(); }, 5));
        // The same three slots that the login test below expects as default actor, pet and
        // airship.
        for (int slot : {0, 10, 20})
            EXPECT_TRUE(save.m_itemInfo[slot].buy) << "slot " << slot;
        EXPECT_TRUE(save.m_itemInfo[1].buy);
        EXPECT_EQ(save.m_itemInfo[1].level, 3);
        EXPECT_EQ(save.m_itemInfo[30].number, 2);
    }
}

TEST_F(HubOnlineStartTest, NegativeGoldGemsAndStaminaFromAReplyAreStoredAsZero) {
    m_server.setReply(
        {200, R"({"ret":49,"userInfo":{"ugold":-5,"diamond":-1,"tili":-3,"buyItemsID":17}})",
         false});
    LoadingProcedure::prepareOfflinePlay();
    Catcher<NoRecord> refreshed(notify::kRefreshPower);
    EntityMgr::instance()->LoginHwnd().sendBuyItemRequest("T", 17);
    ASSERT_TRUE(pumpUntil([&] { return !refreshed.records.empty(); }, 5));
    const CGameParameter& save = EntityMgr::instance()->m_gameParameter;
    EXPECT_EQ(save.m_coinsNumber, 0);
    EXPECT_EQ(save.m_gemNumber, 0);
    EXPECT_EQ(save.m_powerNumber, 0);
}

TEST_F(HubOnlineStartTest, ALoginWithPetAndAirshipOutOfRangeStartsWithTheDefaults) {
    // A device that never played offline: the login is the first to set the choices.
    m_server.setResponder([](const std::string& target) {
        if (has(target, "login?"))
            return LoopbackServer::Reply{
                200,
                R"({"ret":0,"userInfo":{"utoken":"T","cur_role":7,"cur_pet":-18,)"
                R"("cur_airship":"2"}})",
                false};
        if (has(target, "get_tili_info?"))
            return LoopbackServer::Reply{200, kStaminaOk, false};
        return LoopbackServer::Reply{200, kStartOk, false};
    });
    Catcher<LoginInfo> login(notify::kLoginDone);
    EntityMgr::instance()->LoginHwnd().sendLoginRequest("hub-device");
    ASSERT_TRUE(pumpUntil([&] { return !login.records.empty(); }, 5));
    const CGameParameter& save = EntityMgr::instance()->m_gameParameter;
    // Role 7 and pet -18 are out of range and the airship is a string, so the choices fall back to
    // 0, 10 and 20.
    EXPECT_EQ(save.m_currentActor, 0);
    EXPECT_EQ(save.m_currentPet, 10);
    EXPECT_EQ(save.m_currentAirship, 20);
    EntityMgr::instance()->m_gameParameter.m_powerNumber = 5;
    EntityMgr::instance()->setIsOnline(true);
    // The hub is built by hand because runHub would call prepareOfflinePlay first, and the login
    // would no longer be what set the choices.
    SkyOptionLayer* hub = SkyOptionLayer::create();
    kite::Scene* scene = kite::Scene::create();
    scene->addChild(hub);
    kite::Director::getInstance()->runWithScene(scene);
    hub->wujingCallBack(nullptr);
    hub->preStartGame(nullptr);
    ASSERT_TRUE(pumpUntil([&] { return hitsOf("game_start?") == 1; }, 5));
    // The request counts each kind from 1: actor 0, pet 10 and airship 20 are all sent as 1. The
    // match is on text, so the order of the parameters matters too.
    EXPECT_EQ(hitsOf("game_start?cur_airship=1&cur_pet=1&cur_role=1&utoken=T"), 1);
}

TEST_F(HubOnlineStartTest, AReplyWithTrailingGarbageIsAFailedReply) {
    m_server.setReply({200, R"({"ret":32,"userInfo":{"tili":4,"remain":300}} trailing)", false});
    SkyOptionLayer* hub = runHub(true);
    const int stamina = EntityMgr::instance()->m_gameParameter.m_powerNumber;
    // If the stamina were 4 already, the check below could not tell an ignored reply from an
    // accepted one.
    ASSERT_NE(stamina, 4);
    ASSERT_TRUE(pumpUntil([&] { return hitsOf("get_tili_info?") == 1; }, 5));
    pumpUntil([] { return false; }, 0.5);  // the reply is dispatched
    EXPECT_EQ(EntityMgr::instance()->m_gameParameter.m_powerNumber, stamina);
    EXPECT_NE(hub->getPowerTime(), 300);
}
