// The server client against the reference server on 127.0.0.1: each reply handler with the
// replies the server really sends.
#include <gtest/gtest.h>

#include <string>

#include "NetTestUtil.h"
#include "core/EntityMgr.h"
#include "core/Notifications.h"
#include "kite/kite.h"
#include "net/HttpProxy.h"
#include "server/Login.h"

using namespace nettest;

namespace {

// Each test gets its own server and a world pointed at it, so balances, notices and accounts do
// not carry over. The numeric m_ret checks pin the server's reply codes as the handlers pass them
// on.
class ServerRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here ends SetUp and skips the test body, so no test runs against a
        // server that did not start. TearDown still runs.
        ASSERT_TRUE(m_server.started());
        startWorld(m_server.baseUrl());
        m_registry = EntityMgr::instance();
        m_registry->setQudaoNum("0");
    }
    void TearDown() override { stopWorld(); }

    Login& login() { return m_registry->LoginHwnd(); }
    std::string token() const { return m_registry->getUserInfo().m_utoken; }

    /// Logs the device in; the reply's record.
    LoginInfo logIn(const std::string& device) {
        // The catcher has to exist before the request is sent, so that the notification cannot be
        // missed. A timeout is reported with EXPECT, since ASSERT cannot be used in a function
        // that returns a value; the caller then gets a default record instead of reading an empty
        // list.
        Catcher<LoginInfo> done(notify::kLoginDone);
        login().sendLoginRequest(device);
        EXPECT_TRUE(pumpUntil([&] { return !done.records.empty(); }, 5));
        return done.records.empty() ? LoginInfo() : done.records[0];
    }

    // Sends one request and pumps for up to 5 seconds until the named notification arrives. Record
    // must be the type posted under that name; NoRecord is used where the result is read from the
    // login object or the registry instead.
    template <class Record>
    Record await(const char* name, const std::function<void()>& send) {
        Catcher<Record> done(name);
        send();
        EXPECT_TRUE(pumpUntil([&] { return !done.records.empty(); }, 5)) << name;
        return done.records.empty() ? Record() : done.records[0];
    }

    SkyServer m_server;
    EntityMgr* m_registry = nullptr;
};

}  // namespace

TEST_F(ServerRoundTripTest, LoginConfigurationNoticesAndMail) {
    // The notice must exist before the login, because the login reply itself tells the client that
    // one is waiting (m_isNotice is 1 below).
    ASSERT_EQ(
        m_server.admin({"notice", "--title", "Hello", "--content", "Welcome", "--date", "today"}),
        0);
    const LoginInfo first = logIn("device-one");
    EXPECT_TRUE(first.m_ok);
    EXPECT_EQ(first.m_ret, 0);
    EXPECT_EQ(first.m_consecutiveDays, 1);
    EXPECT_EQ(first.m_userInfo.m_isNotice, 1);
    EXPECT_EQ(std::string(token()).size(), 32u);
    const int uid = m_registry->getUserInfo().m_uid;
    ASSERT_GT(uid, 0);
    // Mail is addressed by uid, which is known only after the first login has created the account.
    ASSERT_EQ(m_server.admin({"mail", "--uid", std::to_string(uid), "--title", "Gift", "--ugold",
                              "300", "--ucharge", "4"}),
              0);

    const ConfigInfo config =
        await<ConfigInfo>(notify::kGetConfigDone, [&] { login().sendConfig_infoRequest(token()); });
    EXPECT_TRUE(config.m_ok);
    EXPECT_EQ(config.m_ret, 51);
    // A new account owns item 0 but not item 1, so the two checks together show that the flags are
    // read from the reply and not all set alike.
    EXPECT_TRUE(m_registry->m_gameParameter.m_itemInfo[0].buy);
    EXPECT_FALSE(m_registry->m_gameParameter.m_itemInfo[1].buy);
    EXPECT_EQ(m_registry->m_rechargeRmb[0], 2);

    // The notification carries no data; the handler has already filled the list in the login
    // object when it is posted.
    await<NoRecord>(notify::kGetNoticeDone, [&] { login().sendnoticeRequest(token()); });
    ASSERT_EQ(login().m_noticeList.size(), 1u);
    EXPECT_STREQ(login().m_noticeList[0].m_title, "Hello");

    await<NoRecord>(notify::kGetEmailDone, [&] { login().sendMailRequest(token()); });
    ASSERT_EQ(login().m_mailList.size(), 1u);
    EXPECT_EQ(login().m_mailList[0].m_hasReward, 1);
    // The reward is collected by the id of the mail, so the mail list must have been fetched
    // first. The 300 and 4 given to the mail above must then appear in the save data.
    const ConfigInfo reward = await<ConfigInfo>(notify::kGetSystemRewardInfo, [&] {
        login().sendMailRewardRequest(token(), login().m_mailList[0].m_id);
    });
    EXPECT_EQ(reward.m_ret, 92);
    EXPECT_EQ(m_registry->m_gameParameter.m_coinsNumber, 300);
    EXPECT_EQ(m_registry->m_gameParameter.m_huaFeiDian, 4);

    const LoginInfo daily =
        await<LoginInfo>(notify::kLoginRewardGet, [&] { login().sendLoginRewardRequest(token()); });
    EXPECT_EQ(daily.m_ret, 21);
    // The daily reward adds to the balance the mail left: 300 from the mail and 500 for day 1 make
    // 800.
    EXPECT_EQ(daily.m_userInfo.m_ugold, 800);
}

TEST_F(ServerRoundTripTest, ShopRunAndItems) {
    logIn("device-two");
    const int uid = m_registry->getUserInfo().m_uid;
    // The new account cannot pay for item 10 yet. The same request is repeated after the grant, so
    // the two codes, 47 and 49, differ only because of the balance.
    const BuyItemData shortOfGold =
        await<BuyItemData>(notify::kBuyItemDone, [&] { login().sendBuyItemRequest(token(), 10); });
    EXPECT_EQ(shortOfGold.m_ret, 47);
    ASSERT_EQ(
        m_server.admin({"grant", "--uid", std::to_string(uid), "--gold", "5000", "--gems", "100"}),
        0);
    const BuyItemData bought =
        await<BuyItemData>(notify::kBuyItemDone, [&] { login().sendBuyItemRequest(token(), 10); });
    EXPECT_EQ(bought.m_ret, 49);
    // Item 10 costs 400 gold: 5000 granted less 400 leaves 4600.
    EXPECT_EQ(bought.m_ugold, 4600);
    // This purchase is announced through kRefreshPower, not kBuyItemDone, and its result is read
    // from the save data. A new account starts with 5 stamina, so item 16 adds 10 and makes 15.
    await<NoRecord>(notify::kRefreshPower, [&] { login().sendBuyItemRequest(token(), 16); });
    EXPECT_EQ(m_registry->m_gameParameter.m_powerNumber, 15);

    // The run start sets the fight the end of the run and the items belong to.
    login().sendStartGameRequest(token(), 1, 1, 1);
    // The start request is followed by its effect and not by a notification: the fight number
    // becomes positive once the reply has been handled.
    ASSERT_TRUE(pumpUntil([&] { return m_registry->m_fightID > 0; }, 5));
    const UseItem used =
        await<UseItem>(notify::kUseItems, [&] { login().sendUseItemRequest(token(), 10); });
    EXPECT_EQ(used.m_ret, 77);
    EXPECT_EQ(used.m_useItemsID, 10);
    // Item 12 was never bought, unlike item 10, so the server refuses it with a different code.
    const UseItem none =
        await<UseItem>(notify::kUseItems, [&] { login().sendUseItemRequest(token(), 12); });
    EXPECT_EQ(none.m_ret, 78);

    login().sendBaoHufeidianRequest(token());
    login().sendGameOverRequest(token(), 1234, 50, 0, 0, 2000);
    // Neither of these two requests is followed by a notification here. The test waits until none
    // is pending, because the balances are read from the server next.
    ASSERT_TRUE(pumpUntil([&] { return net::HttpProxy::instance()->pendingRequests() == 0; }, 5));
    // The condition is never true, so this pumps for the full 1.2 seconds; the result is ignored
    // on purpose.
    pumpUntil([] { return false; }, 1.2);
    std::string players;
    ASSERT_EQ(m_server.admin({"players"}, &players), 0);
    // The 50 gold of the run is added to the 4600 left after the purchase. The tabs make the match
    // cover a whole column, so 14650 would not pass.
    EXPECT_NE(players.find("\t4650\t"), std::string::npos) << players;
}

TEST_F(ServerRoundTripTest, ProfileTasksAndPhoneCredit) {
    logIn("device-three");
    // The name holds a space and a three-byte UTF-8 character, neither of which can stand
    // unescaped in a request target. The server must list it with exactly the same bytes.
    const DuihuafeiData named = await<DuihuafeiData>(
        notify::kSetNameDone, [&] { login().sendSetNameRequest(token(), "a b\xE4\xB8\xAD"); });
    EXPECT_TRUE(named.m_ok);
    EXPECT_EQ(named.m_ret, 72);
    std::string players;
    m_server.admin({"players"}, &players);
    EXPECT_NE(players.find("a b\xE4\xB8\xAD"), std::string::npos) << players;

    const TaskInfo task =
        await<TaskInfo>(notify::kTaskState, [&] { login().sendTaskRequest(token()); });
    EXPECT_EQ(task.m_ret, 69);
    EXPECT_EQ(task.m_runningTaskId, 1);
    const DuihuafeiData phone = await<DuihuafeiData>(
        notify::kDuihuafei, [&] { login().sendDuihuafeiRequest(token(), " 123 "); });
    EXPECT_EQ(phone.m_ret, 65);
    // This is the code a purchase without enough gold gets in the shop test; this account has been
    // granted nothing.
    const ActorLevelData level = await<ActorLevelData>(
        notify::kActorLevelUpResult, [&] { login().actorLevelRequest(token(), 1); });
    EXPECT_EQ(level.m_ret, 47);
    const Recharge_queryInfo recharge = await<Recharge_queryInfo>(
        notify::kRechargeQueryDone, [&] { login().sendrechargeQueryRequest(token()); });
    EXPECT_EQ(recharge.m_ret, 90);
}

TEST_F(ServerRoundTripTest, ArenaLotteryAndExchange) {
    logIn("device-four");
    const AthleticsData rank = await<AthleticsData>(notify::kReceiveRankData,
                                                    [&] { login().sendAthleticsRequest(token()); });
    EXPECT_EQ(rank.m_ret, 100);
    // At least two entries: the player's own, which comes last in the list, and somebody to be
    // matched with. Before the first arena run the player's own rank is 0.
    EXPECT_GE(login().m_rankList.size(), 2u);
    EXPECT_EQ(login().m_myInfo.m_rank, 0);
    EXPECT_EQ(login().m_rankList.back().m_uid, m_registry->getUserInfo().m_uid);

    const jjcStartGameInfo begin = await<jjcStartGameInfo>(
        notify::kJjcStartGame, [&] { login().sendbeginjjcRequest(token(), 1, 1, 1); });
    EXPECT_EQ(begin.m_ret, 109);
    // The start reply chooses the rival and the fight. The settlement below passes on this rival's
    // uid, so the start has to be answered first.
    EXPECT_GT(login().getPK_player().m_uid, 0);
    EXPECT_GT(m_registry->m_fightID, 0);
    // The entry of kind 1 costs 500 gold; a record above the nearest bots' wins.
    ASSERT_EQ(m_server.admin({"grant", "--uid", std::to_string(m_registry->getUserInfo().m_uid),
                              "--gold", "500"}),
              0);
    // sendChallengeRequest has no argument for the entry kind; it comes from the login object and
    // must be set before the call.
    login().setEntryTypeID(1);
    const SettlementData end = await<SettlementData>(notify::kSettlementDone, [&] {
        login().sendChallengeRequest(token(), login().getPK_player().m_uid, 5000, 10, 0, 0, 100);
    });
    EXPECT_TRUE(end.m_ok);
    EXPECT_EQ(end.m_ret, 17);
    EXPECT_EQ(end.m_result, 1);
    EXPECT_GT(end.m_scoreDelta, 0);

    // The score is collected only after the settlement, which has just reported a gain above 0.
    const GetScoreInfo score = await<GetScoreInfo>(notify::kAcceptScoreDone,
                                                   [&] { login().sendGetScoreRequest(token()); });
    EXPECT_TRUE(score.m_ok);
    EXPECT_EQ(score.m_ret, 19);
    const ChoujiangData lottery = await<ChoujiangData>(
        notify::kChoujiangDone, [&] { login().sendchouJiangRequest(token()); });
    EXPECT_EQ(lottery.m_ret, 36);
    const ChoujiangData exchange =
        await<ChoujiangData>(notify::kDuihuanDone, [&] { login().sendduihuanRequest(token(), 4); });
    EXPECT_EQ(exchange.m_ret, 41);
}

TEST_F(ServerRoundTripTest, AStaleTokenLeavesTheSaveDataAlone) {
    logIn("device-five");
    // An arbitrary local balance that the server does not know. If the refused reply were applied
    // to the save data, 321 would be overwritten.
    m_registry->m_gameParameter.m_coinsNumber = 321;
    // A refusal must still post kSettlementDone, with m_ok false. Without the notification a
    // waiting screen would never learn of it, and await would time out.
    const SettlementData end = await<SettlementData>(
        notify::kSettlementDone, [&] { login().sendChallengeRequest("stale", 1, 1, 1, 0, 0, 1); });
    EXPECT_FALSE(end.m_ok);
    EXPECT_EQ(m_registry->m_gameParameter.m_coinsNumber, 321);
}
