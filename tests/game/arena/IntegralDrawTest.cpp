// The score screen: opened from the arena entrance, the capsule machine animates and then asks
// the server, each prize is credited and announced, the week's offers show their prices and
// owned marks, offers the screen cannot show send nothing, and the screen cannot be closed
// while a charged reply is on its way.
#include <array>

#include "arena/ArenaFixture.h"
#include "arena/ChallengeEntrance.h"
#include "arena/GetItemCongratulations.h"
#include "arena/IntegralDraw.h"
#include "core/AnimationManager.h"
#include "core/Notifications.h"
#include "hub/LoadingLayer.h"
#include "net/HttpProxy.h"

namespace {

// Tests the score screen with its lottery and its three weekly exchange offers, opened through the
// real hub and entrance. open stores the offers, starts the hub and presses its way to the screen;
// draw or a press on an offer puts the screen into its waiting state, and lotteryReply or
// exchangeReply then plays the server by calling Login directly. Prizes land in the shared save
// data, and the notice that announces one hangs on the hub, not on the screen. A reply therefore
// has to follow its request, and a notice is closed before the next round.
class ScoreScreen : public arenatest::ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        // The kinds the configuration reply gives every slot.
        for (int i = 0; i < 4; ++i) {
            save().m_itemInfo[i].type = 1;
            save().m_itemInfo[10 + i].type = 2;
            save().m_itemInfo[20 + i].type = 3;
        }
        for (int i = 0; i < 5; ++i)
            save().m_itemInfo[30 + i].type = 4 + i;
        save().m_itemInfo[0].buy = true;
        save().m_itemInfo[10].buy = true;
        login().m_myInfo.m_score = 50000;
    }

    /// The week's offers by position (1 to 10), then the hub, its entrance and the screen.
    IntegralDraw* open(std::array<int, 3> positions) {
        // Stored before the hub runs, so that they are in place when the screen is built from
        // them.
        for (int i = 0; i < 3; ++i)
            EntityMgr::instance()->m_everyWeekScoreItem[i] = positions[size_t(i)];
        m_hub = runOnlineHub();
        // The hub's own stamina query would join the queue; only the screen's requests count.
        m_hub->unscheduleAllSelectors();
        AnimationManager::instance()->initAnimationMap();  // as the start-up screen does
        press(m_hub->getArenaMenu());
        pressItem(lobbyOf(m_hub)->getBeginItem());
        m_entrance =
            dynamic_cast<ChallengeEntrance*>(m_hub->getChildByTag(AthleticsLayer::kEntranceTag));
        EXPECT_NE(m_entrance, nullptr);
        // The failure is already recorded; returning null lets the test stop at its own check
        // instead of pressing through a null entrance.
        if (!m_entrance)
            return nullptr;
        pressItem(m_entrance->getMenu()->getChildren().front());
        return childOf<IntegralDraw>(m_hub);
    }

    static size_t queued() { return net::HttpProxy::instance()->pendingRequests(); }

    // A ret of 35 is a win in these tests. Prize 13 carries its amount as charge, the others as
    // gold, with 0 for prizes that have no amount. The score is the player's new total, not a
    // change.
    static void lotteryReply(int ret, int item, int amount, int score) {
        Json::Value r;
        r["ret"] = ret;
        r["item_id"] = item;
        r[item == 13 ? "charge" : "gold"] = amount;
        r["userInfo"]["score"] = score;
        login().onRequestchouJiang(true, r, nullptr);
    }
    // A ret of 40 is a success. The reply names no item, so the screen has to remember which offer
    // was pressed.
    static void exchangeReply(int ret, int score) {
        Json::Value r;
        r["ret"] = ret;
        r["userInfo"]["score"] = score;
        login().onRequestduihuan(true, r, nullptr);
    }

    /// Presses the lottery and lets the machine and the capsule finish their animations.
    void draw(IntegralDraw* screen) {
        pressItem(screen->getMainMenu()->getChildren().front());
        // Long enough for the request to go out: after one second the machine is still turning,
        // after four the request is queued.
        seconds(4);
    }

    GetItemCongratulations* notice() const { return childOf<GetItemCongratulations>(m_hub); }
    void closeNotice() {
        if (GetItemCongratulations* n = notice())
            pressItem(n->getMenu()->getChildren().front());
    }

    SkyOptionLayer* m_hub = nullptr;
    ChallengeEntrance* m_entrance = nullptr;
};

TEST_F(ScoreScreen, OpensFromTheEntranceAndLeavesBackToIt) {
    IntegralDraw* screen = open({1, 6, 9});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getZOrder(), IntegralDraw::kZOrder);
    // The entrance is hidden, not removed, so that Back can show the same one again.
    EXPECT_FALSE(m_entrance->isVisible());
    EXPECT_EQ(stackTop(), STAGE_SCORE_LOTTERY);
    EXPECT_EQ(screen->getScoreLabel()->getString(), "50000");
    EXPECT_EQ(screen->getPriceLabel(1)->getString(), "10000");
    EXPECT_EQ(screen->getPriceLabel(2)->getString(), "7000");
    EXPECT_EQ(screen->getPriceLabel(3)->getString(), "50");

    kite::Director::getInstance()->handleBackKey();
    step();
    EXPECT_EQ(childOf<IntegralDraw>(m_hub), nullptr);
    EXPECT_TRUE(m_entrance->isVisible());
    EXPECT_EQ(stackTop(), STAGE_ARENA_ENTRANCE);
}

TEST_F(ScoreScreen, TheMachineTurnsBeforeTheRequestAndTheScreenWaitsForItsReply) {
    IntegralDraw* screen = open({1, 6, 9});
    ASSERT_NE(screen, nullptr);
    const size_t before = queued();
    pressItem(screen->getMainMenu()->getChildren().front());
    EXPECT_TRUE(screen->isBusy());
    seconds(1);
    EXPECT_EQ(queued(), before);  // still turning
    seconds(3);
    EXPECT_EQ(queued(), before + 1);

    // Neither Back nor the close button drops a reply the server has charged.
    kite::Director::getInstance()->handleBackKey();
    screen->back(nullptr);
    step();
    // Stops the test here if the screen was closed, since the pointer is used again below.
    ASSERT_EQ(childOf<IntegralDraw>(m_hub), screen);

    lotteryReply(35, 12, 2000, 49312);
    EXPECT_FALSE(screen->isBusy());
    EXPECT_EQ(screen->getScoreLabel()->getString(), "49312");
    EXPECT_EQ(login().m_myInfo.m_score, 49312);
    ASSERT_NE(notice(), nullptr);
    // The Back key closes the screen under the notice; the notice stays until OK.
    kite::Director::getInstance()->handleBackKey();
    step();
    EXPECT_EQ(childOf<IntegralDraw>(m_hub), nullptr);
    EXPECT_NE(notice(), nullptr);
    // The entrance takes over the new score as well, although it was hidden while the score
    // changed.
    EXPECT_EQ(m_entrance->getScoreLabel()->getString(), "49312");
}

TEST_F(ScoreScreen, ClosingDuringTheAnimationSendsNothing) {
    IntegralDraw* screen = open({1, 6, 9});
    ASSERT_NE(screen, nullptr);
    const size_t before = queued();
    pressItem(screen->getMainMenu()->getChildren().front());
    seconds(1);
    screen->removeFromParentAndCleanup(true);
    // Runs past the moment the request would have gone out; a callback outliving the screen would
    // show up as a queued request.
    seconds(4);
    EXPECT_EQ(queued(), before);
    lotteryReply(35, 12, 2000, 1);  // a stray reply finds no screen
    EXPECT_EQ(notice(), nullptr);
}

// A prize number with what its notice shows. amount matters for prizes 12 and 13; textKey is null
// for those two, whose text starts with the amount.
struct LotteryCase {
    int prize;
    int amount;
    const char* picture;
    const char* textKey;
};

TEST_F(ScoreScreen, EachLotteryPrizeIsCreditedAndAnnounced) {
    const LotteryCase cases[] = {
        {2, 0, "mainscene_actor2.png", "actorname2"},
        {5, 0, "mainscene_pet2.png", "petname2"},
        {7, 0, "buycell_itemicon1.png", "propName0"},
        {10, 0, "buycell_itemicon4.png", "propName3"},
        {11, 0, "buycell_itemicon4.png", "propName3"},  // the same item as prize 10
        {12, 2000, "goldhenduo.png", nullptr},
        {13, 10, "huafeipoint.png", nullptr},
    };
    IntegralDraw* screen = open({1, 6, 9});
    ASSERT_NE(screen, nullptr);
    for (const LotteryCase& c : cases) {
        // A copy, not a reference, as the reply changes the save data in place.
        const CGameParameter before = save();
        draw(screen);
        lotteryReply(35, c.prize, c.amount, 100);
        GetItemCongratulations* n = notice();
        ASSERT_NE(n, nullptr) << c.prize;
        EXPECT_EQ(n->getPictureFrame(), c.picture) << c.prize;
        if (c.textKey) {
            EXPECT_EQ(n->getText(), ConfigMgr::instance()->text(c.textKey)) << c.prize;
        }
        const CGameParameter& after = save();
        if (c.prize == 12) {
            EXPECT_EQ(after.m_coinsNumber, before.m_coinsNumber + 2000);
            EXPECT_EQ(n->getText(), "2000" + std::string(ConfigMgr::instance()->text("gold")));
        } else if (c.prize == 13) {
            EXPECT_EQ(after.m_huaFeiDian, before.m_huaFeiDian + 10);
            EXPECT_EQ(n->getText(),
                      "10" + std::string(ConfigMgr::instance()->text("chouhuafeidian")));
        } else if (c.prize <= 3) {
            EXPECT_TRUE(after.m_itemInfo[c.prize].buy);
        } else if (c.prize <= 6) {
            // Pets sit seven slots above their prize number: prize 5 is slot 12, shown with
            // picture 2.
            EXPECT_TRUE(after.m_itemInfo[c.prize + 7].buy);
        } else {
            // Items start at slot 30: prize 7 gives 23 + 7 = 30 and prize 10 gives 33. Prize 11
            // would come to 34 by that sum but is the same item as 10, so it has its own case.
            const int slot = c.prize == 11 ? 33 : 23 + c.prize;
            EXPECT_EQ(after.m_itemInfo[slot].number, before.m_itemInfo[slot].number + 1);
            EXPECT_EQ(after.m_coinsNumber, before.m_coinsNumber);
        }
        closeNotice();
        EXPECT_EQ(notice(), nullptr);
    }
    EXPECT_EQ(save().m_itemInfo[34].number, 0);  // the lottery never gives slot 34
}

TEST_F(ScoreScreen, APrizeOutsideTheTableCreditsNothingAndIsLoggedOnce) {
    IntegralDraw* screen = open({1, 6, 9});
    ASSERT_NE(screen, nullptr);
    // One past the last prize, 13, and one below the first, 1.
    for (int prize : {14, 0}) {
        const int coins = save().m_coinsNumber;
        const bool actor0 = save().m_itemInfo[0].buy;
        const int items = save().m_itemInfo[30].number;
        draw(screen);
        lotteryReply(35, prize, 500, 40000);
        GetItemCongratulations* n = notice();
        ASSERT_NE(n, nullptr) << prize;
        EXPECT_EQ(n->getPictureFrame(), "ui_guanb0.png");
        EXPECT_EQ(n->getText(), "");
        EXPECT_EQ(save().m_coinsNumber, coins);
        EXPECT_EQ(save().m_itemInfo[0].buy, actor0);
        EXPECT_EQ(save().m_itemInfo[30].number, items);
        EXPECT_EQ(screen->getScoreLabel()->getString(), "40000");  // the server's score still
        closeNotice();
    }
    // Both rounds together leave one line: the second unknown prize is not logged again.
    EXPECT_EQ(countInLog("is not a known prize"), 1);
}

TEST_F(ScoreScreen, ASecondExchangeOfAPreRunItemAddsOneAgain) {
    IntegralDraw* screen = open({1, 6, 9});  // column 3: item 31
    ASSERT_NE(screen, nullptr);
    int refreshes = 0;
    // A Ref, because the notification centre calls back through a member function of one. It
    // counts through a pointer into the test.
    struct Counter : kite::Ref {
        int* n;
        void count(kite::Ref*) { ++*n; }
    } counter;
    counter.n = &refreshes;
    kite::NotificationCenter::getInstance()->addObserver(
        &counter, static_cast<kite::SEL_CallFuncO>(&Counter::count), notify::kRefreshItemData);
    const int start = save().m_itemInfo[31].number;
    for (int i = 1; i <= 2; ++i) {
        const size_t before = queued();
        pressItem(screen->getExchangeItem(3));
        EXPECT_EQ(queued(), before + 1);
        exchangeReply(40, 50000 - 50 * i);
        ASSERT_NE(notice(), nullptr);
        EXPECT_EQ(save().m_itemInfo[31].number, start + i);
        // An item that is counted can be bought again, so its button stays, unlike an actor's or a
        // pet's.
        EXPECT_TRUE(screen->getExchangeItem(3)->isVisible());
        closeNotice();
    }
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(screen->getScoreLabel()->getString(), "49900");
    // The observer lives on the stack, so it has to be unregistered before the test returns.
    kite::NotificationCenter::getInstance()->removeObserver(&counter, notify::kRefreshItemData);
}

TEST_F(ScoreScreen, AWeeklyActorOrPetWonReplacesItsButtonAtOnce) {
    save().m_itemInfo[2].buy = true;  // owned before: the mark from the start
    // Positions 1 and 2 are the actors in slots 1 and 2, position 7 is the pet in slot 12.
    IntegralDraw* screen = open({1, 2, 7});
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->getExchangeItem(2)->isVisible());
    EXPECT_TRUE(screen->getExchangeItem(1)->isVisible());
    EXPECT_TRUE(screen->getExchangeItem(3)->isVisible());

    draw(screen);
    lotteryReply(35, 1, 0, 100);  // actor 1, column 1's offer
    // Won by lottery, not exchanged, yet the offer of the same actor goes too.
    EXPECT_FALSE(screen->getExchangeItem(1)->isVisible());
    closeNotice();

    pressItem(screen->getExchangeItem(3));  // pet 12
    exchangeReply(40, 90);
    EXPECT_FALSE(screen->getExchangeItem(3)->isVisible());
    EXPECT_TRUE(save().m_itemInfo[12].buy);
}

TEST_F(ScoreScreen, OffersOutOfRangeOrOfAirshipsShowNothingAndSendNothing) {
    // 0 and 11 lie outside the ten positions; 4 is inside but stands for an airship.
    IntegralDraw* screen = open({0, 11, 4});
    ASSERT_NE(screen, nullptr);
    const size_t before = queued();
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(screen->getOfferSlot(k), IntegralDraw::kNoOffer) << k;
        EXPECT_FALSE(screen->getExchangeItem(k)->isVisible()) << k;
        EXPECT_EQ(screen->getPriceLabel(k), nullptr) << k;
        pressItem(screen->getExchangeItem(k));
        // Called directly as well, past the hidden button: the handlers themselves have to refuse
        // a column without an offer.
        screen->item1Callback(nullptr);
        screen->item3Callback(nullptr);
    }
    EXPECT_EQ(queued(), before);
    EXPECT_FALSE(screen->isBusy());
}

TEST_F(ScoreScreen, RefusalsShowTheirMessageAndChangeNothing) {
    struct Refusal {
        bool lottery;
        int ret;
        const char* key;
    };
    const Refusal refusals[] = {
        {true, 36, "choujshibai"}, {true, 0, "choujshibai1"},     {true, 37, "choujshibai1"},
        {false, 43, "haved"},      {false, 39, "scoreNotEnough"}, {false, 41, "duihuanFail"},
    };
    IntegralDraw* screen = open({1, 6, 9});
    ASSERT_NE(screen, nullptr);
    for (const Refusal& r : refusals) {
        if (r.lottery) {
            draw(screen);
            // The reply carries a prize, 2000 gold and a score of 1, which a refusal must ignore.
            lotteryReply(r.ret, 12, 2000, 1);
        } else {
            pressItem(screen->getExchangeItem(1));
            exchangeReply(r.ret, 1);
        }
        PromptLayer* message = childOf<PromptLayer>(screen);
        ASSERT_NE(message, nullptr) << r.ret;
        EXPECT_STREQ(message->getM_Tips(), r.key);
        message->removeFromParent();
        EXPECT_EQ(screen->getScoreLabel()->getString(), "50000") << r.ret;
        EXPECT_EQ(notice(), nullptr);
        EXPECT_FALSE(screen->isBusy());
    }
}

TEST_F(ScoreScreen, AnAirshipPrizeShowsItsPictureAndName) {
    save().m_itemInfo[21].type = 3;
    GetItemCongratulations* n =
        GetItemCongratulations::createWith(21, 1, GetItemCongratulations::kFromExchange);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getPictureFrame(), "selectairship_airshipicon1.png");
    EXPECT_EQ(n->getText(), ConfigMgr::instance()->text("airshipname1"));
    // Two empty texts would pass the comparison above, so a missing text is ruled out here.
    EXPECT_NE(n->getText(), "");
    EXPECT_TRUE(save().m_itemInfo[21].buy);
}

TEST_F(ScoreScreen, TheTaskPrizeAddsGoldWithoutTheHub) {
    save().m_coinsNumber = 100;
    GetItemCongratulations* n =
        GetItemCongratulations::createWith(12, 500, GetItemCongratulations::kFromTask);
    ASSERT_NE(n, nullptr);
    // 100 + 500, credited at creation; the source kFromTask also adds a closing phrase to the
    // text.
    EXPECT_EQ(save().m_coinsNumber, 600);
    EXPECT_EQ(n->getPictureFrame(), "goldhenduo.png");
    EXPECT_EQ(n->getText(), "500" + std::string(ConfigMgr::instance()->text("gold")) +
                                ConfigMgr::instance()->text("taskPrize"));
}

}  // namespace
