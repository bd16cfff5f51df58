// Death, relive and the stored items of a run: the relive points, the free relives of the
// lucky coins, the death-sprint offer with its ring, the start sprint, and the use-item replies.
#include "core/Notifications.h"
#include "hub/LoadingResources.h"
#include "hub/PromptLayer.h"
#include "run/RunEndFixture.h"
#include "server/Login.h"

using namespace kite;
using runendtest::RunEndTest;

namespace {

void postUseItemReply(bool ok, int ret, int itemId) {
    // The reply is autoreleased, so no caller has to free it. Posting runs the observers before it
    // returns, which lets tests check the outcome on the next line. Only an ok reply with ret 77
    // counts as the server's consent.
    auto* reply = new UseItem();
    reply->autorelease();
    reply->m_ok = ok;
    reply->m_ret = ret;
    reply->m_useItemsID = itemId;
    NotificationCenter::getInstance()->postNotification(notify::kUseItems, reply);
}

}  // namespace

TEST_F(RunEndTest, GemRelivesAreOfferedAtZeroAndTwoPointsAndTheThirdDeathEndsTheRun) {
    startRun();
    reg()->setIsOnline(true);
    reg()->m_gameParameter.m_gemNumber = 100;
    apptest::Counter relives(notify::kRelive);
    struct Death {
        int pointsBefore;
        bool offered;
    };
    // Each paid relive adds two points, so the deaths come at 0, 2 and 4, and at 4 no offer
    // appears. The two relives cost 40 of the 100 gems, so the third death is not refused for want
    // of gems.
    for (const Death& d : {Death{0, true}, Death{2, true}, Death{4, false}}) {
        SCOPED_TRACE(d.pointsBefore);
        ASSERT_EQ(run()->getReliveCount(), d.pointsBefore);
        kill();
        GemRelive* offer = reliveOffer();
        EXPECT_EQ(offer != nullptr, d.offered);
        if (!offer)
            break;
        EXPECT_EQ(offer->getZOrder(), 99);
        EXPECT_EQ(run()->getRechargeQueryCount(), 0);  // polling while the offer is up
        seconds(0.3);                                  // the pop-in is over
        // The last child of the offer's menu is the button that accepts. Tapping it earlier could
        // miss, as the pop-in would still be moving or scaling it.
        tap(centreOf(offer->getButtonMenu()->getChildren().back()));
        step();
        EXPECT_EQ(reliveOffer(), nullptr);
        EXPECT_FALSE(craft()->getIsDead());
        EXPECT_EQ(run()->getRechargeQueryCount(), 100000000);
    }
    EXPECT_EQ(relives.count, 2);
    EXPECT_EQ(run()->getuseReliveTimes(), 2);
    EXPECT_EQ(reg()->m_gameParameter.m_gemsUsedInRun, 40);
    EXPECT_TRUE(run()->getIsGameOver());
    EXPECT_FALSE(craft()->getM_bIsFire());
}

TEST_F(RunEndTest, DecliningTheReliveEndsTheRunAndOfflineTheRunEndsAtOnce) {
    startRun();
    reg()->setIsOnline(true);
    kill();
    ASSERT_NE(reliveOffer(), nullptr);
    // Calling the callback directly stands in for a tap on the close button. The offer must be
    // gone and the run over as soon as it returns.
    reliveOffer()->closeBtnCallback(nullptr);
    EXPECT_EQ(reliveOffer(), nullptr);
    EXPECT_TRUE(run()->getIsGameOver());
    // Online the result screen waits for the server's answer.
    EXPECT_EQ(result(), nullptr);
}

TEST_F(RunEndTest, OfflineADeathShowsTheResultScreenOnceAndLaterCallsChangeNothing) {
    startRun();
    status()->setGameScore(1000);
    kill();
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->getZOrder(), 300);
    EXPECT_EQ(reliveOffer(), nullptr);
    // The coins are read after the result screen is up, so whatever the run earned is already in.
    // Any late call that settled the run a second time would show as a different number, a second
    // result layer or another final score.
    const int coins = reg()->m_gameParameter.m_coinsNumber;
    run()->gameOver();
    run()->selectResume(nullptr);
    run()->receiveServiceMsg(true, 26, 0, 0);
    EXPECT_EQ(countOf<SKYGameOverLayer>(run()), 1);
    EXPECT_EQ(reg()->m_gameParameter.m_coinsNumber, coins);
    EXPECT_EQ(run()->getFinalScore(), 1000);
    // Back after the end does not pause.
    run()->keyBackClicked();
    step();
    EXPECT_EQ(pauseMenu(), nullptr);
}

TEST_F(RunEndTest, TheFreeReliveLuckyCoinRelivesAfterEveryDeath) {
    startRun(0, 1, 13);
    reg()->setIsOnline(true);
    apptest::Counter relives(notify::kRelive);
    for (int i = 1; i <= 5; ++i) {
        // The relive happens inside kill(), so the craft is alive again on the next line. Each
        // free relive adds one point, and the loop passes 4, where the gem offer stops, without
        // being refused.
        kill();
        EXPECT_FALSE(craft()->getIsDead());
        EXPECT_EQ(relives.count, i);
        EXPECT_EQ(run()->getReliveCount(), i);
        step();
    }
    EXPECT_EQ(reliveOffer(), nullptr);
    EXPECT_FALSE(run()->getIsGameOver());
    EXPECT_EQ(reg()->m_gameParameter.m_gemsUsedInRun, 0);
}

TEST_F(RunEndTest, AFreeReliveLeavesTheWorldMovingWhicheverObserverHearsTheDeathFirst) {
    // The run layer relives inside the death's post; the background hears the same post
    // before or after it, and the relive before or after the craft.
    for (int lucky : {13, 11}) {
        for (bool backgroundFirst : {false, true}) {
            SCOPED_TRACE(lucky);
            SCOPED_TRACE(backgroundFirst ? "background first" : "run layer first");
            startRun(0, 1, lucky);
            NotificationCenter* nc = NotificationCenter::getInstance();
            if (backgroundFirst) {
                // Removing an observer and adding it again moves it behind the others for that
                // notification. Here the background thus hears the death before the run layer
                // does, and in the other branch it hears the relive after the craft.
                nc->removeObserver(run(), notify::kGameOver);
                nc->addObserver(run(), sel(&SKYLayer::selectResume), notify::kGameOver);
            } else {
                nc->removeObserver(bg(), notify::kRelive);
                nc->addObserver(bg(), sel(&BackgroundLayer::resumeRollBackGround), notify::kRelive);
            }
            bg()->setIsStart(true);
            for (int death = 0; death < 3; ++death) {
                // With lucky kind 11 the sprint from the last relive ends in a death of its own,
                // so the craft may already be dead here. It is killed only if it is alive.
                if (!craft()->getIsDead())
                    kill();
                const int before = bg()->getDistance();
                seconds(lucky == 11 ? 5.5 : 1.0);  // a death sprint ends in the next death
                // A distance that stands still means the background stopped for the death and
                // missed the relive, which is the failure either order of observers could bring
                // about.
                EXPECT_GT(bg()->getDistance(), before);
            }
            EXPECT_FALSE(run()->getIsGameOver());
            // Four runs start within this one test, so each is cleared away before the next
            // startRun.
            Director::reset();
        }
    }
}

TEST_F(RunEndTest, TheDeathSprintOfferRunsOutIntoTheReliveChoices) {
    // Item 32 is the stored death sprint. It has to be in the save before startRun, as the offer
    // depends on the count the run begins with.
    prepareSave([](CGameParameter& s) { s.m_itemInfo[32].number = 1; });
    startRun();
    reg()->setIsOnline(true);
    kill();
    Node* offer = run()->getChildByTag(SKYLayer::kDeathItemTag);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getZOrder(), 1);
    EXPECT_EQ(reliveOffer(), nullptr);
    // The offer lasts three seconds: it is still there at 2.9 and gone at 3.1. Only then does the
    // gem relive appear, and the item keeps its count because running out uses nothing.
    seconds(2.9);
    EXPECT_NE(run()->getChildByTag(SKYLayer::kDeathItemTag), nullptr);
    seconds(0.2);
    EXPECT_EQ(run()->getChildByTag(SKYLayer::kDeathItemTag), nullptr);
    EXPECT_TRUE(run()->getDeathItemOffered());
    EXPECT_NE(reliveOffer(), nullptr);
    EXPECT_EQ(reg()->m_gameParameter.m_itemInfo[32].number, 1);
}

TEST_F(RunEndTest, TheDeathSprintIsOfferedOncePerDeathAndItsEndLeadsToTheEnd) {
    // Two are stored so that one is left after the first use. The missing second offer then comes
    // from the once-per-life rule and not from an empty stock.
    prepareSave([](CGameParameter& s) { s.m_itemInfo[32].number = 2; });
    startRun();
    apptest::Counter relives(notify::kRelive);
    kill();
    ASSERT_NE(run()->getChildByTag(SKYLayer::kDeathItemTag), nullptr);
    run()->useItem3(nullptr);
    // Offline no server is asked, so the count drops from 2 to 1 and the relive happens before
    // useItem3 returns.
    EXPECT_EQ(reg()->m_gameParameter.m_itemInfo[32].number, 1);
    EXPECT_EQ(run()->getChildByTag(SKYLayer::kDeathItemTag), nullptr);
    EXPECT_EQ(relives.count, 1);
    EXPECT_FALSE(craft()->getIsDead());
    EXPECT_TRUE(craft()->getIsSprinting());
    // The sprint ends in a death of the same life: no second offer, offline the end.
    seconds(5.2);
    EXPECT_TRUE(craft()->getIsDead());
    EXPECT_EQ(run()->getChildByTag(SKYLayer::kDeathItemTag), nullptr);
    EXPECT_TRUE(run()->getIsGameOver());
    EXPECT_NE(result(), nullptr);
    EXPECT_EQ(reg()->m_gameParameter.m_itemInfo[32].number, 1);
}

TEST_F(RunEndTest, TheDeathSprintLuckyCoinUsesNoStoredItemAndSendsNoRequest) {
    struct Case {
        bool online;
        int stored;
    };
    // The coin must work with nothing stored, offline and online, and must leave a stored item
    // alone when there is one.
    for (const Case& c : {Case{false, 0}, Case{true, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.online);
        SCOPED_TRACE(c.stored);
        prepareSave([&](CGameParameter& s) { s.m_itemInfo[32].number = c.stored; });
        startRun(0, 1, 11);
        reg()->setIsOnline(c.online);
        apptest::Counter relives(notify::kRelive);
        kill();
        EXPECT_EQ(relives.count, 1);
        EXPECT_EQ(reg()->m_gameParameter.m_itemInfo[32].number, c.stored);
        // No pending item and no waiting node show that nothing was asked of the server, even in
        // the online cases.
        EXPECT_EQ(run()->getPendingItem(), 0);
        EXPECT_EQ(run()->getChildByTag(SKYLayer::kWaitTag), nullptr);
        EXPECT_EQ(run()->getChildByTag(SKYLayer::kDeathItemTag), nullptr);
        EXPECT_FALSE(craft()->getIsDead());
        // The sprint's own end is another free sprint.
        seconds(5.2);
        EXPECT_EQ(relives.count, 2);
        EXPECT_EQ(reg()->m_gameParameter.m_itemInfo[32].number, c.stored);
        EXPECT_FALSE(run()->getIsGameOver());
        Director::reset();
    }
}

TEST_F(RunEndTest, OfflineTheStartSprintLowersItsItemAtOnce) {
    // Item 30 is the stored start sprint. The run is left offline, so its use needs no reply.
    prepareSave([](CGameParameter& s) { s.m_itemInfo[30].number = 2; });
    startRun();
    Node* offer = run()->getChildByTag(SKYLayer::kStartItemTag);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getZOrder(), 1);
    run()->useItem2(nullptr);
    EXPECT_EQ(reg()->m_gameParameter.m_itemInfo[30].number, 1);
    EXPECT_TRUE(craft()->getIsSprinting());
    EXPECT_EQ(run()->getChildByTag(SKYLayer::kStartItemTag), nullptr);
    // The offer is gone; a late call uses nothing more.
    run()->useItem2(nullptr);
    EXPECT_EQ(reg()->m_gameParameter.m_itemInfo[30].number, 1);
}

TEST_F(RunEndTest, TheStartSprintOfferRunsOutAfterThreeSecondsAndSprintLuckyCoinsSkipIt) {
    prepareSave([](CGameParameter& s) { s.m_itemInfo[30].number = 1; });
    startRun();
    ASSERT_NE(run()->getChildByTag(SKYLayer::kStartItemTag), nullptr);
    seconds(3.1);
    // Three seconds without a choice take the offer away, and the item stays at 1 since it was not
    // used.
    EXPECT_EQ(run()->getChildByTag(SKYLayer::kStartItemTag), nullptr);
    EXPECT_EQ(reg()->m_gameParameter.m_itemInfo[30].number, 1);
    Director::reset();
    // Lucky kind 2 brings a sprint of its own, so this run begins without the offer.
    startRun(0, 1, 2);
    EXPECT_EQ(run()->getChildByTag(SKYLayer::kStartItemTag), nullptr);
}

TEST_F(RunEndTest, OnlineItemsAreUsedOnlyWhenTheServerAgrees) {
    prepareSave([](CGameParameter& s) {
        s.m_itemInfo[30].number = 1;
        s.m_itemInfo[31].number = 1;
        s.m_itemInfo[32].number = 1;
    });
    startRun();
    reg()->setIsOnline(true);
    run()->useItem2(nullptr);
    // Online the call only notes the request and leaves the item's count alone. Ids 10, 11 and 12
    // in the replies stand for the save's items 30, 31 and 32.
    EXPECT_EQ(run()->getPendingItem(), 10);
    EXPECT_EQ(reg()->m_gameParameter.m_itemInfo[30].number, 1);
    postUseItemReply(true, 77, 10);
    EXPECT_EQ(reg()->m_gameParameter.m_itemInfo[30].number, 0);
    EXPECT_TRUE(craft()->getIsSprinting());
    EXPECT_EQ(run()->getChildByTag(SKYLayer::kStartItemTag), nullptr);

    // This counter starts after the first reply, so it counts the relives from items 11 and 12
    // only.
    apptest::Counter relives(notify::kRelive);
    postUseItemReply(true, 77, 11);
    EXPECT_EQ(reg()->m_gameParameter.m_itemInfo[31].number, 0);
    EXPECT_EQ(relives.count, 1);
    // A relive by a stored item adds one point, where one paid with gems adds two.
    EXPECT_EQ(run()->getReliveCount(), 1);
    EXPECT_TRUE(run()->getIsReliving());

    postUseItemReply(true, 77, 12);
    EXPECT_EQ(reg()->m_gameParameter.m_itemInfo[32].number, 0);
    // Either sign will do, because the craft may still be in the sprint that item 10 started.
    EXPECT_TRUE(craft()->getChongciEnable() || craft()->getIsSprinting());
    EXPECT_EQ(relives.count, 2);
    // A repeated reply never drives a count below zero.
    postUseItemReply(true, 77, 12);
    EXPECT_EQ(reg()->m_gameParameter.m_itemInfo[32].number, 0);
}

TEST_F(RunEndTest, AFailedUseItemReplyOffersARetryOrTheWayToTheHub) {
    startRun();
    reg()->setIsOnline(true);
    struct Case {
        bool ok;
        int ret;
        bool withRecord;
    };
    // Three ways to fail: the transfer did not succeed, the server answered with another code than
    // 77, and the notification came without a reply object. All must lead to the same prompt and
    // no relive.
    for (const Case& c : {Case{false, 77, true}, Case{true, 78, true}, Case{true, 77, false}}) {
        if (c.withRecord)
            postUseItemReply(c.ok, c.ret, 11);
        else
            NotificationCenter::getInstance()->postNotification(notify::kUseItems);
        PromptLayer* prompt = childOf<PromptLayer>(run());
        ASSERT_NE(prompt, nullptr);
        EXPECT_STREQ(prompt->getM_Tips(), "useItemFailRemand");
        EXPECT_EQ(prompt->getZOrder(), 999);
        EXPECT_EQ(prompt->getPromptType(), PROMPT_CONFIRM_CANCEL);
        EXPECT_EQ(run()->getReliveCount(), 0);
        // The prompt is taken away so that the next pass finds its own and not the one left from
        // this case.
        prompt->removeFromParent();
    }
    // Cancel leads back to the hub through the loading screen.
    run()->popuplayerCancelBtnCallback(nullptr);
    // The change of scene takes effect with the next frame, so the running scene is read only
    // after a step.
    step();
    Scene* now = Director::getInstance()->getRunningScene();
    EXPECT_NE(childOf<LoadingResources>(now), nullptr);
}
