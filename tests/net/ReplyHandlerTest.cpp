// The reply handlers fed with replies as the queue hands them over: what each one changes,
// and that broken replies change nothing and never throw.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "NetTestUtil.h"
#include "core/EntityMgr.h"
#include "core/Notifications.h"
#include "host/HostBridge.h"
#include "kite/kite.h"
#include "net/HttpProxy.h"
#include "server/Login.h"

using namespace nettest;

namespace {

using Handler = void (Login::*)(bool, Json::Value&, void*);

// The name serves the failure traces, because a member function pointer prints nothing a reader
// could use.
struct NamedHandler {
    const char* name;
    Handler handler;
};

const std::vector<NamedHandler>& allHandlers() {
    static const std::vector<NamedHandler> handlers{
        {"login", &Login::onRequestLogin},
        {"config", &Login::onRequestConfig_info},
        {"loginReward", &Login::onRequestLoginReward},
        {"notice", &Login::onRequestnotice},
        {"mail", &Login::onMailRequest},
        {"mailReward", &Login::onMailRewardRequest},
        {"tili", &Login::onRequestgetTili},
        {"recharge", &Login::onRequestrechargeQuery},
        {"buy", &Login::onRequestBuyItem},
        {"curItem", &Login::onRequestcurItem},
        {"setName", &Login::onRequestSetName},
        {"actorLevel", &Login::onActorLevel},
        {"task", &Login::onRequestTask},
        {"duihuafei", &Login::onRequestDuihuafei},
        {"startGame", &Login::onRequestStartGame},
        {"useItem", &Login::onRequestUseItem},
        {"bossCharge", &Login::onRequestBaoHufeidian},
        {"bossOver", &Login::onRequestBaoHufeidian2},
        {"gameOver", &Login::onRequestGameOver},
        {"athletics", &Login::onRequestAthletics},
        {"beginjjc", &Login::onRequestbeginjjc},
        {"challenge", &Login::onRequestChallenge},
        {"getScore", &Login::onRequestGetScore},
        {"chouJiang", &Login::onRequestchouJiang},
        {"duihuan", &Login::onRequestduihuan},
    };
    return handlers;
}

// For bodies that must be valid JSON: a parse failure fails the test here, so what follows is
// about field types and not syntax. The fixture's call() ignores the parse result instead.
Json::Value parse(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(net::HttpProxy::parseReply(text, v)) << text;
    return v;
}

/// Everything a handler may change, as one text.
std::string snapshot() {
    // Two snapshots are compared as plain text to show that a reply left the state alone. A field
    // that is not written out here is not covered by those comparisons.
    EntityMgr* r = EntityMgr::instance();
    const CGameParameter& g = r->m_gameParameter;
    const Login& l = r->LoginHwnd();
    std::ostringstream out;
    out << g.m_powerNumber << ' ' << g.m_coinsNumber << ' ' << g.m_gemNumber << ' '
        << g.m_maxDistance << ' ' << g.m_maxScore << ' ' << g.m_currentActor << ' '
        << g.m_currentPet << ' ' << g.m_currentAirship << ' ' << g.m_huaFeiDian << '|';
    for (const ItemInfo& i : g.m_itemInfo)
        out << i.type << ',' << i.buy << ',' << i.level << ',' << i.number << ';';
    const UserInfo u = r->getUserInfo();
    out << '|' << u.m_uid << ' ' << u.m_id << ' ' << u.m_utoken << ' ' << u.m_isNotice << ' '
        << u.m_isSystemInfo << '|' << r->getisFirstLogin() << ' ' << r->m_fightID << ' '
        << r->m_modifyUserProfileCount << ' ' << r->getBossHuaFeidian() << '|';
    for (int i = 0; i < 6; ++i)
        out << r->m_rechargeRmb[i] << ',' << r->m_rechargeGiveDiamond[i] << ';';
    // The lists go in by size, so an added or removed entry shows as a changed number.
    out << '|' << l.m_rankList.size() << ' ' << l.m_noticeList.size() << ' ' << l.m_mailList.size()
        << ' ' << l.m_myInfo.m_uid << ' ' << l.m_myInfo.m_score << ' ' << l.m_myInfo.m_rank << ' '
        << l.m_myInfo.m_id << ' ' << l.getPK_player().m_uid;
    return out.str();
}

class ReplyHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world is stopped before the registry is fetched, because the pointer taken below is
        // kept for the whole test.
        stopWorld();
        HostBridge::install(&m_host);
        m_registry = EntityMgr::instance();
        CGameParameter& g = m_registry->m_gameParameter;
        // The start values differ from zero and from each other, so a total that is added to can
        // be told from one that is replaced: 7 points plus 5 must read 12, not 5.
        g.m_coinsNumber = 1000;
        g.m_gemNumber = 50;
        g.m_huaFeiDian = 7;
        g.m_powerNumber = 3;
        g.m_currentActor = 1;
        g.m_currentPet = 11;
        g.m_currentAirship = 20;
        // Item 2 starts as bought, so the configuration test can see a count of 0 take it away
        // again.
        g.m_itemInfo[2] = ItemInfo{1, true, 5, 0};
        UserInfo u;
        // The ranking tests send the same uid 9 as the player's own.
        u.m_uid = 9;
        u.setUtoken("TOKEN");
        m_registry->setUserInfo(u);
    }
    void TearDown() override {
        // The host is a member of the fixture, so the bridge must let go of it before the fixture
        // is destroyed.
        HostBridge::install(nullptr);
        stopWorld();
    }

    // The result of the parse is dropped on purpose: ok is the caller's word on the transfer, and
    // the handler gets whatever value the parse left. This lets a test pair a failed transfer with
    // an empty body, or a good transfer with a broken one.
    void call(Handler h, const std::string& body, bool ok = true) {
        Json::Value v;
        net::HttpProxy::parseReply(body, v);
        (login().*h)(ok, v, nullptr);
    }
    Login& login() { return m_registry->LoginHwnd(); }

    // Purchases and uses are kept as one line of text per call, in call order, so a test can
    // compare the whole list and also catch an extra report. The other requests do nothing.
    class Host : public HostBridge {
    public:
        int getNetState() override { return 1; }
        void sendIp(const std::string&) override {}
        void MessageRechange(int, int, int) override {}
        void buyGoods(const std::string& n, const std::string& c, const std::string& p) override {
            calls.push_back("buy " + n + " " + c + " " + p);
        }
        void useGoods(const std::string& n, const std::string& c, const std::string& p) override {
            calls.push_back("use " + n + " " + c + " " + p);
        }
        void showFeedBackDialog() override {}
        void OpenUri() override {}
        std::vector<std::string> calls;
    } m_host;
    EntityMgr* m_registry = nullptr;
};

}  // namespace

TEST_F(ReplyHandlerTest, LoginFillsTheSaveDataAndTheUserRecord) {
    Catcher<LoginInfo> done(notify::kLoginDone);
    call(&Login::onRequestLogin,
         R"({"ret":0,"login_reward_config":[1,2],"userInfo":{"max_range":900,"cur_role":3,
            "cur_pet":2,"cur_airship":1,"ugold":120,"diamond":4,"ucharge":2,"ip":"1.2.3.4",
            "isFirstLogin":1,"normal_max_record":77,"modify_user_profile_count":2,"uid":41,
            "isNotice":1,"isSystemInfo":0,"id":"pilot41","utoken":"abc","uconsecutive":"3"}})");
    // No frame is pumped between the call and this check, so the handler has to post its record
    // before it returns. The catcher must therefore exist before the call.
    ASSERT_EQ(done.records.size(), 1u);
    const LoginInfo& info = done.records[0];
    EXPECT_TRUE(info.m_ok);
    EXPECT_EQ(info.m_ret, 0);
    // The day count arrives as the text "3" and is read as a number; this also takes a reward list
    // that is not empty, as the edge cases below show.
    EXPECT_EQ(info.m_consecutiveDays, 3);
    EXPECT_EQ(info.m_userInfo.m_uid, 41);
    // The server counts choices from 1 while the save data gives each kind its own range: role 3
    // becomes actor 3 - 1 = 2, pet 2 becomes 2 + 9 = 11, and airship 1 becomes 1 + 19 = 20.
    const CGameParameter& g = m_registry->m_gameParameter;
    EXPECT_EQ(g.m_currentActor, 2);
    EXPECT_EQ(g.m_currentPet, 11);
    EXPECT_EQ(g.m_currentAirship, 20);
    EXPECT_EQ(g.m_coinsNumber, 120);
    EXPECT_EQ(g.m_maxDistance, 900);
    EXPECT_EQ(g.m_maxScore, 77);
    EXPECT_EQ(m_registry->m_modifyUserProfileCount, 2);
    EXPECT_EQ(m_registry->getisFirstLogin(), 1);
    EXPECT_STREQ(m_registry->getUserInfo().m_utoken, "abc");
    EXPECT_STREQ(m_registry->getUserInfo().m_id, "pilot41");
}

TEST_F(ReplyHandlerTest, LoginEdgeCases) {
    Catcher<LoginInfo> done(notify::kLoginDone);
    const std::string before = snapshot();
    // A refusal is not a failed transfer: m_ok stays true and m_ret carries the 3. The user data
    // beside it is ignored, so the record's uid stays 0 and the saved state is unchanged.
    call(&Login::onRequestLogin, R"({"ret":3,"userInfo":{"uid":5,"utoken":"zz"}})");
    ASSERT_EQ(done.records.size(), 1u);
    EXPECT_TRUE(done.records[0].m_ok);
    EXPECT_EQ(done.records[0].m_ret, 3);
    EXPECT_EQ(done.records[0].m_userInfo.m_uid, 0);
    EXPECT_EQ(snapshot(), before);

    call(&Login::onRequestLogin,
         R"({"ret":0,"login_reward_config":[],"userInfo":{"uid":5,"uconsecutive":"4"}})");
    // With an empty reward list the day count is -1, although the reply says "4".
    EXPECT_EQ(done.records[1].m_consecutiveDays, -1);
    call(&Login::onRequestLogin, "", false);
    // Even a failed transfer posts a record, so a listener waiting for the login gets an answer.
    EXPECT_FALSE(done.records[2].m_ok);
}

TEST_F(ReplyHandlerTest, ConfigurationSetsOwnedThingsAndResetsUnowned) {
    Catcher<ConfigInfo> done(notify::kGetConfigDone);
    call(
        &Login::onRequestConfig_info,
        R"({"ret":51,"rechargeGiveConfigMgr":[{"rmb":2,"giveDiamond":0},{"rmb":10,"giveDiamond":10}],
            "userItems":{"prop0":3,"prop1":1,"prop2":0,"prop4":2,"prop8":1,"prop12":4,"prop16":1,
            "every_week_score_item0":6,"every_week_score_item1":7,"every_week_score_item2":9}})");
    ASSERT_EQ(done.records.size(), 1u);
    EXPECT_TRUE(done.records[0].m_ok);
    EXPECT_EQ(done.records[0].m_ret, 51);
    const CGameParameter& g = m_registry->m_gameParameter;
    // The reply's numbers are not the slot numbers throughout: prop0 and prop2 stay in slots 0 and
    // 2, prop4 goes to slot 10, and prop12 and prop16 move up by 18 to slots 30 and 34.
    EXPECT_TRUE(g.m_itemInfo[0].buy);
    EXPECT_EQ(g.m_itemInfo[0].level, 3);
    // A count of 0 means not owned: the item bought in SetUp loses its mark and drops to level 1,
    // not to level 0.
    EXPECT_FALSE(g.m_itemInfo[2].buy);
    EXPECT_EQ(g.m_itemInfo[2].level, 1);
    EXPECT_EQ(g.m_itemInfo[10].type, 2);
    EXPECT_EQ(g.m_itemInfo[10].level, 2);
    // For this slot the value is a stock and not a level, so the 4 of prop12 lands in number.
    EXPECT_EQ(g.m_itemInfo[30].number, 4);
    // The type here is the prop number less 8: 12 - 8 = 4, and for slot 34 below 16 - 8 = 8.
    EXPECT_EQ(g.m_itemInfo[30].type, 4);
    EXPECT_EQ(g.m_itemInfo[34].type, 8);
    EXPECT_EQ(m_registry->m_everyWeekScoreItem[2], 9);
    EXPECT_EQ(m_registry->m_rechargeRmb[1], 10);
    EXPECT_EQ(m_registry->m_rechargeGiveDiamond[1], 10);

    // Code 50 is not the accepted 51, so prop0 keeps level 3 instead of taking 9. The record is
    // still posted, which makes it the second one.
    const std::string before = snapshot();
    call(&Login::onRequestConfig_info, R"({"ret":50,"userItems":{"prop0":9}})");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(done.records.size(), 2u);
}

TEST_F(ReplyHandlerTest, StaminaPackPurchaseRefreshesTheHubNotTheShop) {
    Catcher<BuyItemData> shop(notify::kBuyItemDone);
    Catcher<NoRecord> money(notify::kRefreshMoney);
    Catcher<NoRecord> power(notify::kRefreshPower);
    call(&Login::onRequestBuyItem,
         R"({"ret":49,"userInfo":{"buyItemsID":17,"ugold":10,"diamond":8,"tili":25}})");
    // Item 17 takes a path of its own: the totals are stored and the money and power refreshes are
    // posted, but no shop record, so a listener of the shop hears nothing of it.
    EXPECT_TRUE(shop.records.empty());
    EXPECT_EQ(money.records.size(), 1u);
    EXPECT_EQ(power.records.size(), 1u);
    EXPECT_EQ(m_registry->m_gameParameter.m_powerNumber, 25);
    EXPECT_EQ(m_registry->m_gameParameter.m_gemNumber, 8);
    // Comparing the whole list also proves that the purchase was reported once.
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"buy tili20 1 420"});

    call(&Login::onRequestBuyItem, R"({"ret":47,"userInfo":{"buyItemsID":10,"ugold":3}})");
    ASSERT_EQ(shop.records.size(), 1u);
    // Item 10 goes to the shop, and the server's code is passed on unchanged for the shop to
    // judge.
    EXPECT_EQ(shop.records[0].m_ret, 47);
    EXPECT_EQ(shop.records[0].m_ugold, 3);
    // The echoed item number goes with the record, so only that item's buyer acts on it.
    EXPECT_EQ(shop.records[0].m_itemId, 10);
    // A failed transfer posts nothing: the shop's wait overlay times out.
    call(&Login::onRequestBuyItem, "", false);
    EXPECT_EQ(shop.records.size(), 1u);
}

TEST_F(ReplyHandlerTest, UseOfTheReliveItemIsReportedWithTheDefaultNames) {
    Catcher<UseItem> used(notify::kUseItems);
    call(&Login::onRequestUseItem, R"({"ret":77,"useItemsID":11})");
    ASSERT_EQ(used.records.size(), 1u);
    EXPECT_EQ(used.records[0].m_useItemsID, 11);
    // Item 11 has no name or price of its own in this report: both texts are "0", with a count of
    // 1.
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"use 0 1 0"});
}

TEST_F(ReplyHandlerTest, ArenaRankingPlacesThePlayer) {
    Catcher<AthleticsData> done(notify::kReceiveRankData);
    struct Case {
        const char* name;
        std::string body;
        size_t listSize;
        int rank;
    };
    // Rank 0 means the player has no place and their own entry was added at the end, which makes
    // the list one longer than the reply's. A tie with the last place does not count as listed:
    // two entries become three. When the uid is listed twice the later place counts, so the rank
    // is 2 and nothing is added. A listed player whose own record of 4 is below the last 9 is
    // added again with rank 0.
    const std::vector<Case> cases{
        {"empty", R"({"ret":100,"worldRankMap":[],"userInfo":{"uid":9,"jjc_max_record":5}})", 1, 0},
        {"equal, not listed",
         R"({"ret":100,"worldRankMap":[{"uid":1,"jjc_max_record":9},{"uid":2,"jjc_max_record":5}],
             "userInfo":{"uid":9,"jjc_max_record":5}})",
         3, 0},
        {"listed twice",
         R"({"ret":100,"worldRankMap":[{"uid":9,"jjc_max_record":9},{"uid":9,"jjc_max_record":9},
             {"uid":2,"jjc_max_record":5}],"userInfo":{"uid":9,"jjc_max_record":9}})",
         3, 2},
        {"below the last",
         R"({"ret":100,"worldRankMap":[{"uid":9,"jjc_max_record":9}],
             "userInfo":{"uid":9,"jjc_max_record":4}})",
         2, 0},
    };
    // The cases share one Login, so the sizes also show that a new ranking replaces the old one:
    // the last case gives 2 after a list of 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        call(&Login::onRequestAthletics, c.body);
        EXPECT_EQ(login().m_rankList.size(), c.listSize);
        EXPECT_EQ(login().m_myInfo.m_rank, c.rank);
    }
    EXPECT_EQ(done.records.size(), cases.size());
    // The player's own entry shows the save data's choice.
    EXPECT_EQ(login().m_myInfo.m_curRole, 2);
    // The way back from save data to the server's counting: actor 1 is shown as 1 + 1 = 2, and pet
    // 11 as 11 - 9 = 2.
    EXPECT_EQ(login().m_myInfo.m_curPet, 2);
}

TEST_F(ReplyHandlerTest, ANameChangeRenamesThePlayersRankingEntry) {
    Catcher<DuihuafeiData> done(notify::kSetNameDone);
    call(&Login::onRequestAthletics,
         R"({"worldRankMap":[{"uid":1,"id":"a","jjc_max_record":9}],"ret":100,
             "userInfo":{"uid":9,"id":"old","jjc_max_record":1}})");
    // Rank 0 says that the player was added behind the listed entries, so back() is the player's
    // entry in the checks below.
    ASSERT_EQ(login().m_myInfo.m_rank, 0);
    call(&Login::onRequestSetName, R"({"ret":72,"userInfo":{"id":"new"}})");
    EXPECT_STREQ(login().m_rankList.back().m_id, "new");
    EXPECT_STREQ(login().m_rankList.front().m_id, "a");
    // A refused or failed change keeps the shown name.
    call(&Login::onRequestSetName, R"({"ret":74,"userInfo":{"id":"taken"}})");
    call(&Login::onRequestSetName, "", false);
    EXPECT_STREQ(login().m_rankList.back().m_id, "new");
    // The refused and the failed change post records too; the first is told by its code, the
    // second by m_ok.
    ASSERT_EQ(done.records.size(), 3u);
    EXPECT_EQ(done.records[1].m_ret, 74);
    EXPECT_FALSE(done.records[2].m_ok);
    // With no ranking at all nothing is touched.
    login().m_rankList.clear();
    // An accepted rename must not reach for the last entry here, as back() on an empty vector is
    // undefined.
    call(&Login::onRequestSetName, R"({"ret":72,"userInfo":{"id":"x"}})");
    EXPECT_TRUE(login().m_rankList.empty());
}

TEST_F(ReplyHandlerTest, ArenaSettlementDecidesTheResult) {
    Catcher<SettlementData> done(notify::kSettlementDone);
    // The reply holds totals and no result, so the outcome comes from comparing them with these
    // stored ones. The draw count is left at its start value.
    login().m_myInfo.m_pkLostCount = 1;
    login().m_myInfo.m_pkWinCount = 1;
    login().m_myInfo.m_score = 100;
    call(&Login::onRequestChallenge,
         R"({"ret":17,"taskFinishID":2,"userInfo":{"pk_lost_count":2,"pk_win_count":2,"score":130,
             "ugold":55,"diamond":3,"ucharge":8}})");
    ASSERT_EQ(done.records.size(), 1u);
    // Losses went from 1 to 2 and wins from 1 to 2 as well; the grown loss count decides, and the
    // result is 0. The score change is 130 - 100 = 30.
    EXPECT_EQ(done.records[0].m_result, 0);
    EXPECT_EQ(done.records[0].m_scoreDelta, 30);
    EXPECT_EQ(done.records[0].m_taskFinishID, 2);
    EXPECT_EQ(m_registry->m_gameParameter.m_coinsNumber, 55);
    call(&Login::onRequestChallenge,
         R"({"ret":17,"userInfo":{"pk_lost_count":2,"pk_win_count":3,"score":150}})");
    // Wins go from 2 to 3 with losses still at 2, which gives 1. This holds only if the first
    // reply's totals were stored; against the starting loss count of 1 it would be another loss.
    EXPECT_EQ(done.records[1].m_result, 1);
    call(
        &Login::onRequestChallenge,
        R"({"ret":17,"userInfo":{"pk_lost_count":2,"pk_win_count":3,"pk_draw_count":1,"score":150}})");
    // The one count that grew is the draws, from none to 1, and that is result 2.
    EXPECT_EQ(done.records[2].m_result, 2);
    call(
        &Login::onRequestChallenge,
        R"({"ret":17,"userInfo":{"pk_lost_count":2,"pk_win_count":3,"pk_draw_count":1,"score":140}})");
    // No count grew, so the result falls back to 0, the same value as a loss. The score change can
    // be negative: 140 - 150 = -10.
    EXPECT_EQ(done.records[3].m_result, 0);
    EXPECT_EQ(done.records[3].m_scoreDelta, -10);
}

TEST_F(ReplyHandlerTest, NoticesStopAtTheFirstIncompleteOne) {
    Catcher<NoRecord> done(notify::kGetNoticeDone);
    call(
        &Login::onRequestnotice,
        R"({"ret":0,"notice":[{"title":"t","content":"c","date":"d"},{"title":"t2","content":"c2"}]})");
    // The second notice has no date. The first one, read before it, stays in the list, but the
    // handler leaves without posting.
    EXPECT_EQ(login().m_noticeList.size(), 1u);
    EXPECT_TRUE(done.records.empty());
    call(&Login::onRequestnotice,
         R"({"ret":0,"notice":[{"title":"t3","content":"c","date":"d"}]})");
    // Notices are added to those already held, 1 + 1 = 2, unlike the ranking, which is replaced.
    EXPECT_EQ(login().m_noticeList.size(), 2u);
    EXPECT_EQ(done.records.size(), 1u);
    // A failed transfer reads as no notices at all.
    call(&Login::onRequestnotice, "", false);
    // The failed transfer still posts, so the listener is released with the list as it was.
    EXPECT_EQ(done.records.size(), 2u);
}

TEST_F(ReplyHandlerTest, MailListSkipsTakenRewardsAndMarksRewardedMail) {
    call(&Login::onMailRequest,
         R"({"ret":0,"result":{"reward1":true},"systemInfo":[{"id":1,"title":"a","ugold":5},
             {"id":2,"title":"b","prop14":1},{"id":3,"title":"c","prop15":4}]})");
    // The key "reward1" in the result names mail 1 as taken, so two of the three mails are left,
    // in the reply's order.
    ASSERT_EQ(login().m_mailList.size(), 2u);
    EXPECT_EQ(login().m_mailList[0].m_id, 2);
    // prop14 marks mail 2 as rewarded, while prop15 on mail 3 does not, even with a count of 4.
    EXPECT_EQ(login().m_mailList[0].m_hasReward, 1);
    EXPECT_EQ(login().m_mailList[1].m_hasReward, 0);
}

TEST_F(ReplyHandlerTest, MailRewardAddsThePointsAndTakesTheOtherTotals) {
    Catcher<ConfigInfo> done(notify::kGetSystemRewardInfo);
    call(&Login::onMailRewardRequest,
         R"({"ret":92,"userInfo":{"ucharge":5,"ugold":2000,"diamond":60,"score":12}})");
    // The points in the reply are an amount to add: 7 + 5 = 12. The coins below are a new total
    // and replace the 1000.
    EXPECT_EQ(m_registry->m_gameParameter.m_huaFeiDian, 12);
    EXPECT_EQ(m_registry->m_gameParameter.m_coinsNumber, 2000);
    EXPECT_EQ(login().m_myInfo.m_score, 12);
    call(&Login::onMailRewardRequest, R"({"ret":93,"userInfo":{"ucharge":5}})");
    // Code 93 adds nothing, otherwise this would read 17; the record is still posted so the
    // listener learns of the refusal.
    EXPECT_EQ(m_registry->m_gameParameter.m_huaFeiDian, 12);
    ASSERT_EQ(done.records.size(), 2u);
    EXPECT_EQ(done.records[1].m_ret, 93);
}

TEST_F(ReplyHandlerTest, BossChargeIsPaidOnlyOnTheFall) {
    call(&Login::onRequestBaoHufeidian, R"({"ret":83,"get_charge":5})");
    // The charge is only remembered at this stage; the player's points stay at 7 until a later
    // reply pays it.
    EXPECT_EQ(m_registry->getBossHuaFeidian(), 5);
    call(&Login::onRequestBaoHufeidian2, R"({"ret":85})");
    // Code 85 pays nothing, and the remembered 5 has to survive it, because code 84 below pays
    // that amount: 7 + 5 = 12.
    EXPECT_EQ(m_registry->m_gameParameter.m_huaFeiDian, 7);
    call(&Login::onRequestBaoHufeidian2, R"({"ret":84})");
    EXPECT_EQ(m_registry->m_gameParameter.m_huaFeiDian, 12);
    call(&Login::onRequestBaoHufeidian, "", false);
    // A failed request for a new charge clears the remembered one, so an old amount cannot be paid
    // for the next boss.
    EXPECT_EQ(m_registry->getBossHuaFeidian(), 0);
}

TEST_F(ReplyHandlerTest, BrokenRepliesChangeNothingInAnyHandler) {
    // The brackets are balanced, so it is the depth alone that tries the parser's limits.
    const std::string nested = std::string(5000, '[') + std::string(5000, ']');
    // Most of the bodies with a ret hold a value that a loose conversion could turn into a valid
    // code: "0" as text, 0.5 cut down to 0, or a number too large for an int. None may pass as 0,
    // which the login accepts as success.
    const std::vector<std::string> bodies{
        "",
        "null",
        "[]",
        "5",
        "\"text\"",
        "{}",
        R"({"ret":"0","userInfo":{"ugold":1}})",
        R"({"ret":1e30,"userInfo":{"ugold":1}})",
        R"({"ret":0.5})",
        R"({"ret":[0]})",
        R"({"ret":99999999999})",
        nested,
        R"({"ret":)",
    };
    // A failed charge request writes 0 to the remembered charge, and the snapshot includes that
    // field. Starting from 0 keeps this write from looking like a change.
    m_registry->setBossHuaFeidian(0);
    const std::string before = snapshot();
    for (const NamedHandler& h : allHandlers()) {
        for (const std::string& body : bodies) {
            // Both flags are tried with every body, so a handler can trust neither a good transfer
            // to bring a usable value nor a failed one to bring none.
            for (bool ok : {true, false}) {
                // The cut at 40 characters keeps the 10000 brackets of the nested body out of the
                // failure message.
                SCOPED_TRACE(std::string(h.name) + " " + body.substr(0, 40));
                Json::Value v;
                net::HttpProxy::parseReply(body, v);
                EXPECT_NO_THROW((login().*h.handler)(ok, v, nullptr));
                // Comparing after every single call ties a change to the handler and body named in
                // the trace.
                EXPECT_EQ(snapshot(), before);
            }
        }
    }
}

TEST_F(ReplyHandlerTest, WrongFieldTypesReadAsDefaults) {
    const std::string body =
        R"({"ret":0,"login_reward_config":{"a":1},"userInfo":{"ugold":"lots","diamond":1e12,
            "cur_role":99999999999,"cur_pet":-40,"cur_airship":[],"id":[1],"utoken":{"a":1},
            "uid":true,"uconsecutive":"99999999999999","ucharge":12.5,"max_range":null}})";
    Catcher<LoginInfo> done(notify::kLoginDone);
    Json::Value v = parse(body);
    EXPECT_NO_THROW(login().onRequestLogin(true, v, nullptr));
    ASSERT_EQ(done.records.size(), 1u);
    const CGameParameter& g = m_registry->m_gameParameter;
    // The start values were 1000, 50 and 7, so these zeros were written by the reply. Text, a
    // number beyond int and a fraction all read as 0; 12.5 is not cut to 12.
    EXPECT_EQ(g.m_coinsNumber, 0);
    EXPECT_EQ(g.m_gemNumber, 0);
    EXPECT_EQ(g.m_huaFeiDian, 0);
    // Choices outside their ranges keep the old ones.
    EXPECT_EQ(g.m_currentActor, 1);
    EXPECT_EQ(g.m_currentPet, 11);
    EXPECT_EQ(g.m_currentAirship, 20);
    EXPECT_STREQ(m_registry->getUserInfo().m_id, "");
    // The day count is text too long for an int, and the reward list is an object; the outcome is
    // the same -1 as with no rewards.
    EXPECT_EQ(done.records[0].m_consecutiveDays, -1);

    // Arrays where objects belong, and huge counts, in every handler.
    const std::string odd =
        R"({"ret":0,"userInfo":[1,2],"userItems":"x","worldRankMap":{"a":1},"notice":[1,[2],null],
            "systemInfo":[5,"x",{"id":"7"}],"result":[true],"pickUpUserInfo":7,
            "rechargeGiveConfigMgr":[null,{"rmb":"2"}]})";
    for (const NamedHandler& h : allHandlers()) {
        SCOPED_TRACE(h.name);
        // Parsed anew for each handler, because they take the value by non-const reference and
        // could alter it for the next one.
        Json::Value w = parse(odd);
        // The state is not compared here: ret 0 is a success code for some handlers, such as login
        // and notices, so they may store what they can read.
        EXPECT_NO_THROW((login().*h.handler)(true, w, nullptr));
    }
}
