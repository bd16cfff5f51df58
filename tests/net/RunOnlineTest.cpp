// A run online against a recording server on 127.0.0.1: its stored items are used only when
// the server agrees, a failed use or settlement is asked again with the same numbers, and the
// end of the run goes to the server; an arena run ends in its settlement, resent the same way.
#include <gtest/gtest.h>

#include <string>

#include "NetTestUtil.h"
#include "arena/AthleticsSettlement.h"
#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "hub/PromptLayer.h"
#include "kite/kite.h"
#include "run/RunSetup.h"
#include "run/SKYLayer.h"

using namespace nettest;

namespace {

// Looks only at the direct children of parent, in their stored order, and returns the first one
// whose dynamic type is T. A null result means there is none yet, so the tests can poll it until a
// dialog appears.
template <class T>
T* childOf(kite::Node* parent) {
    for (kite::Node* child : parent->getChildren())
        if (auto* found = dynamic_cast<T*>(child))
            return found;
    return nullptr;
}

// Every test here begins inside a running run that has just been switched to online, with the
// token TOKEN and fight 8. Those two values come back as utoken=TOKEN and fightID=8 in the
// requests the tests compare.
class RunOnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        startScreenWorld(m_server.baseUrl(), SKY_TEST_RES_DIR);
        // The run is built and stepped three frames from an offline start. The online flag, the
        // token and the fight are set only after that, so they apply to what the test itself
        // triggers.
        runsetup::offlineStart();
        kite::Scene* scene = runsetup::prepareRun(runsetup::RunChoice());
        ASSERT_NE(scene, nullptr);
        kite::Director::getInstance()->runWithScene(scene);
        for (int i = 0; i < 3; ++i)
            kite::Director::getInstance()->mainLoop();
        EntityMgr* reg = EntityMgr::instance();
        reg->setIsOnline(true);
        UserInfo user;
        user.setUtoken("TOKEN");
        reg->setUserInfo(user);
        reg->m_fightID = 8;
        m_run = reg->getSKYLayer();
        ASSERT_NE(m_run, nullptr);
    }
    void TearDown() override { stopScreenWorld(); }

    PromptLayer* question() const { return childOf<PromptLayer>(m_run); }
    // Keeps the order of the recorded hits, so sent[0] is the first try and sent[1] the repeat.
    std::vector<std::string> targets() const {
        std::vector<std::string> out;
        for (const auto& h : m_server.hits()) {
            // Bosses may ask for their points meanwhile; only the run's own requests count.
            if (h.target.find("boss_over") == std::string::npos)
                out.push_back(h.target);
        }
        return out;
    }

    LoopbackServer m_server;
    SKYLayer* m_run = nullptr;
};

}  // namespace

TEST_F(RunOnlineTest, TheStoredReliveIsUsedOnlyWhenTheServerAgrees) {
    // Slot 31 of the save data is the item the server knows as item_id=11. With exactly one in
    // stock, the change from 1 to 0 shows that it was used once.
    EntityMgr::instance()->m_gameParameter.m_itemInfo[31].number = 1;
    m_server.setReply({500, "{}", false});
    m_run->itemToResume();
    // Checked before anything is pumped: the wait node must be up as soon as the request is sent.
    // After the agreed reply it must be gone again.
    EXPECT_NE(m_run->getChildByTag(SKYLayer::kWaitTag), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; }, 5));
    // The failed request must not cost the player the item, so the stock is still 1 while the
    // question is open.
    EXPECT_EQ(EntityMgr::instance()->m_gameParameter.m_itemInfo[31].number, 1);

    // OK asks again for the same item; this time the server agrees.
    m_server.setReply({200, R"({"ret":77,"useItemsID":11})", false});
    m_run->popuplayerUseItemSureBtnCallback(nullptr);
    ASSERT_TRUE(pumpUntil(
        [&] { return EntityMgr::instance()->m_gameParameter.m_itemInfo[31].number == 0; }, 5));
    EXPECT_EQ(m_run->getChildByTag(SKYLayer::kWaitTag), nullptr);
    EXPECT_EQ(m_run->getReliveCount(), 1);
    const auto sent = targets();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "/v1/user/use_items?item_id=11&utoken=TOKEN");
    // The repeat must match the first request character for character, including the item and the
    // token.
    EXPECT_EQ(sent[1], sent[0]);
}

TEST_F(RunOnlineTest, TheEndOfTheRunIsSettledByTheServerAndResentAfterAFailure) {
    m_server.setReply({500, "{}", false});
    m_run->gameOver();
    EXPECT_NE(m_run->getChildByTag(SKYLayer::kWaitTag), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return question() != nullptr; }, 5));
    EXPECT_FALSE(m_run->getIsResultShown());

    m_server.setReply({200, R"({"ret":26,"taskFinishID":0,"userInfo":{"ugold":5}})", false});
    // The OK handler is called directly instead of through the dialog's button, so the test takes
    // the dialog off the run itself.
    question()->removeFromParent();
    m_run->popuplayerSureBtnCallback(nullptr);
    ASSERT_TRUE(pumpUntil([&] { return m_run->getIsResultShown(); }, 5));
    const auto sent = targets();
    ASSERT_EQ(sent.size(), 2u);
    // The prefix stops at maxRange= because the distance is not fixed by the test. What follows
    // it, the record and the token, is searched for separately below.
    const std::string expected =
        "/v1/user/game_over?fightID=8&gold=" + std::to_string(m_run->getFinalCoins()) +
        "&item0_count=0&item1_count=0&item2_count=0&maxRange=";
    // rfind with position 0 can match only at the very start, so this is a "starts with" check. It
    // fails if the text merely occurs later in the target.
    EXPECT_EQ(sent[0].rfind(expected, 0), 0u) << sent[0];
    EXPECT_NE(sent[0].find("&record=" + std::to_string(m_run->getFinalScore()) + "&utoken=TOKEN"),
              std::string::npos)
        << sent[0];
    EXPECT_EQ(sent[1].rfind(expected, 0), 0u) << sent[1];
}

TEST_F(RunOnlineTest, AnArenaRunIsSettledByTheServerAndARetrySendsTheSameNumbers) {
    // The challenge flag has to be set before gameOver, which then opens the settlement instead of
    // settling the run itself. Entry kind 3 and rival 5 return as entryTypeID=3 and
    // pk_player_uid=5.
    Login& login = EntityMgr::instance()->LoginHwnd();
    login.setG_Ischallenging(true);
    login.setEntryTypeID(3);
    UserAthleticsInfo rival;
    rival.m_uid = 5;
    login.setPK_player(rival);
    m_server.setReply({500, "{}", false});
    m_run->gameOver();
    // The settlement is a child of the run, and its retry question is a child of the settlement.
    // That is why question(), which looks under the run, is not used here.
    auto* settlement = childOf<AthleticsSettlement>(m_run);
    ASSERT_NE(settlement, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return childOf<PromptLayer>(settlement) != nullptr; }, 5));
    EXPECT_FALSE(settlement->isResultShown());

    // The good reply must be in place before the retry is sent, or the second request would get
    // the 500 as well.
    m_server.setReply(
        {200, R"({"ret":17,"taskFinishID":0,"userInfo":{"ugold":5,"pk_win_count":1}})", false});
    childOf<PromptLayer>(settlement)->removeFromParent();
    settlement->popuplayerSureBtnCallback(nullptr);
    ASSERT_TRUE(pumpUntil([&] { return settlement->isResultShown(); }, 5));
    EXPECT_EQ(settlement->getResult(), AthleticsSettlement::kWon);
    const auto sent = targets();
    ASSERT_EQ(sent.size(), 2u);
    const std::string expected = "/v1/user/jjc_pk_end?entryTypeID=3&fightID=8&gold=" +
                                 std::to_string(settlement->getFinalGold()) +
                                 "&item0_count=0&item1_count=0&item2_count=0&maxRange=";
    const std::string tail =
        "&pk_player_uid=5&record=" + std::to_string(settlement->getFinalScore()) + "&utoken=TOKEN";
    // Both tries are held to the same numbers, taken from the settlement after the retry. A value
    // that changed between the two sends would fail on one of them.
    for (const std::string& target : sent) {
        EXPECT_EQ(target.rfind(expected, 0), 0u) << target;
        EXPECT_NE(target.find(tail), std::string::npos) << target;
    }
    // The reply's ugold of 5 does not include the gold of this run, which is added on top: with 12
    // final gold the save data would hold 17.
    EXPECT_EQ(EntityMgr::instance()->m_gameParameter.m_coinsNumber, 5 + settlement->getFinalGold());
}
