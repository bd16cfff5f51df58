// The hub: the stage stack and the Back key, the stamina row and its countdown, the start
// button's check, the lucky coins and the top bar.
#include "core/Notifications.h"
#include "hub/HubFixture.h"

namespace {

// Runs the whole hub against the save data and checks how it answers presses, the Back key,
// notifications and server replies. The stage stack decides who takes Back: the hub acts only when
// one of its own stages is on top, and a prompt puts its stage above them while it is open.
// Stamina, gold and gems live in the save data of EntityMgr, and the hub's labels are redrawn from
// there. Settings such as online or the profile count are made before runHub(), because the hub
// reads its state as it starts.
class Hub : public hubtest::HubTest {
protected:
    void SetUp() override {
        // The base set-up comes first, then a stored player with 1200 gold and 3 stamina, the
        // numbers the tests below start from.
        HubTest::SetUp();
        storeReturningPlayer(1200, 3);
    }
    CGameParameter& save() { return EntityMgr::instance()->m_gameParameter; }
    static int prompts(kite::Node* hub) { return countOf<PromptLayer>(hub); }
};

TEST_F(Hub, OfflineItShowsTheStoredGoldNoGemsAndRegistersItself) {
    // The save holds 40 gems, yet the offline hub shows 0, so the label does not simply follow the
    // save here.
    save().m_gemNumber = 40;
    SkyOptionLayer* hub = runHub();
    EXPECT_EQ(EntityMgr::instance()->getG_skyOptionLayer(), hub);
    EXPECT_EQ(hub->getCoinsLabel()->getString(), "1200");
    EXPECT_EQ(hub->getGemLabel()->getString(), "0");
    EXPECT_EQ(EntityMgr::instance()->getLuckyType(), SkyOptionLayer::kLuckyNone);
    EXPECT_EQ(stackTop(), STAGE_HUB);
    EXPECT_FALSE(hub->getStartMenu()->isVisible());
    // A purchase elsewhere posts the refresh; the labels follow the save data.
    save().m_coinsNumber = 1500;
    kite::NotificationCenter::getInstance()->postNotification(notify::kRefreshMoney);
    EXPECT_EQ(hub->getCoinsLabel()->getString(), "1500");
    // Resetting the Director takes the hub down. On its way out it clears its registration, takes
    // its stage off the stack and stores the save.
    kite::Director::reset();
    EXPECT_EQ(EntityMgr::instance()->getG_skyOptionLayer(), nullptr);
    EXPECT_EQ(stackSize(), 0);
    // A fresh object is filled from storage, so the 1500 cannot come from the registry's copy in
    // memory.
    CGameParameter stored;
    stored.GetGameData();
    EXPECT_EQ(stored.m_coinsNumber, 1500);
}

TEST_F(Hub, BackWithAPromptOpenClosesOnlyThePromptThenAsksToExit) {
    SkyOptionLayer* hub = runHub();
    kite::Director* d = kite::Director::getInstance();
    press(hub->getArenaMenu());  // offline: the online-only question
    ASSERT_EQ(prompts(hub), 1);
    EXPECT_EQ(stackTop(), STAGE_PROMPT);
    // The prompt's stage is on top, so this press belongs to the prompt. If the hub acted on it as
    // well, the exit question would open at once.
    d->handleBackKey();
    EXPECT_EQ(prompts(hub), 0);
    EXPECT_EQ(stackTop(), STAGE_HUB);
    d->handleBackKey();
    PromptLayer* exit =
        dynamic_cast<PromptLayer*>(hub->getChildByTag(SkyOptionLayer::kExitQuestionTag));
    ASSERT_NE(exit, nullptr);
    EXPECT_STREQ(exit->getM_Tips(), "sureExitGame");
    EXPECT_EQ(prompts(hub), 1);
    step(1);
    pressItem(exit->getMenu()->getChildren().front());  // Cancel
    EXPECT_EQ(prompts(hub), 0);
    EXPECT_FALSE(d->hasEnded());
}

TEST_F(Hub, BackInTheItemShopReturnsHomeAndOnlyTheTopStageAnswers) {
    SkyOptionLayer* hub = runHub();
    press(hub->getWujingMenu());
    EXPECT_EQ(stackTop(), STAGE_ITEM_SHOP);
    // The item shop swaps the buttons: the start button appears, while the shop button and the
    // bottom menu go.
    EXPECT_TRUE(hub->getStartMenu()->isVisible());
    EXPECT_FALSE(hub->getWujingMenu()->isVisible());
    EXPECT_FALSE(hub->getBottomMenu()->isVisible());
    // A layer of another stage on top: the hub leaves the press to it.
    EntityMgr::instance()->getIntStack()->push(STAGE_SETTING);
    kite::Director::getInstance()->handleBackKey();
    EXPECT_TRUE(hub->getStartMenu()->isVisible());
    EXPECT_EQ(prompts(hub), 0);
    EntityMgr::instance()->getIntStack()->pop();
    kite::Director::getInstance()->handleBackKey();
    EXPECT_EQ(stackTop(), STAGE_HUB);
    // A size of 1 shows that going home took the shop's stage off, rather than putting another hub
    // stage on top.
    EXPECT_EQ(stackSize(), 1);
    EXPECT_FALSE(hub->getStartMenu()->isVisible());
    EXPECT_TRUE(hub->getWujingMenu()->isVisible());
    EXPECT_TRUE(hub->getBottomMenu()->isVisible());
    EXPECT_EQ(prompts(hub), 0);
}

TEST_F(Hub, OfflineTheServerButtonsAskToGoOnline) {
    SkyOptionLayer* hub = runHub();
    // The items are copied first, so the loop does not depend on the menu's own list while the
    // presses run.
    std::vector<kite::Node*> items(hub->getBottomMenu()->getChildren().begin(),
                                   hub->getBottomMenu()->getChildren().end());
    ASSERT_EQ(items.size(), 5u);
    // The fifth item opens the settings, which work offline, so it is left out.
    for (size_t i = 0; i < 4; ++i) {
        pressItem(items[i]);
        PromptLayer* q = childOf<PromptLayer>(hub);
        ASSERT_NE(q, nullptr) << "button " << i;
        EXPECT_STREQ(q->getM_Tips(), "netConnectOnly");
        // Back closes the question, so the next round finds its own prompt and not this one.
        kite::Director::getInstance()->handleBackKey();
        EXPECT_EQ(prompts(hub), 0);
    }
}

TEST_F(Hub, OnlineTheArenaRowTakesTheBackKeyAndTheSearchViewIgnoresIt) {
    EntityMgr::instance()->setIsOnline(true);
    // A count of 1 marks the name as set. At 0 the arena button would open the name panel instead.
    EntityMgr::instance()->m_modifyUserProfileCount = 1;
    SkyOptionLayer* hub = runHub();
    press(hub->getArenaMenu());
    EXPECT_EQ(stackTop(), STAGE_ARENA);
    EXPECT_FLOAT_EQ(hub->getSelectMenu()->getScaleX(), 0.37f);
    EXPECT_FALSE(hub->getBottomMenu()->isVisible());
    EXPECT_FALSE(hub->getWujingMenu()->isVisible());
    // The search stage lies above the arena. The hub must leave Back alone there, and the stack
    // stays as it is.
    EntityMgr::instance()->getIntStack()->push(STAGE_ARENA_SEARCH);
    kite::Director::getInstance()->handleBackKey();
    EXPECT_EQ(stackTop(), STAGE_ARENA_SEARCH);
    EXPECT_EQ(prompts(hub), 0);
    EntityMgr::instance()->getIntStack()->pop();
    // Leaving the arena also ends a challenge, so the flag is raised first to see it cleared.
    EntityMgr::instance()->LoginHwnd().setG_Ischallenging(true);
    kite::Director::getInstance()->handleBackKey();
    EXPECT_FALSE(EntityMgr::instance()->LoginHwnd().getG_Ischallenging());
    EXPECT_EQ(stackTop(), STAGE_HUB);
    EXPECT_EQ(stackSize(), 1);
    EXPECT_FLOAT_EQ(hub->getSelectMenu()->getScaleX(), 1.0f);
    EXPECT_TRUE(hub->getBottomMenu()->isVisible());
    EXPECT_TRUE(hub->getWujingMenu()->isVisible());
}

TEST_F(Hub, BackRemovesAnOpenUpgradeScreenBeforeAskingToExit) {
    SkyOptionLayer* hub = runHub();
    // The hub finds the upgrade screen by its tag, so any layer carrying the tag will do. No stage
    // is pushed for it, which means Back has to look for the tag before it asks to exit.
    hub->addChild(kite::Layer::create(), LoadingResources::kUpgradeZ, SkyOptionLayer::kUpgradeTag);
    kite::Director::getInstance()->handleBackKey();
    EXPECT_EQ(hub->getChildByTag(SkyOptionLayer::kUpgradeTag), nullptr);
    EXPECT_EQ(prompts(hub), 0);
    kite::Director::getInstance()->handleBackKey();
    EXPECT_NE(hub->getChildByTag(SkyOptionLayer::kExitQuestionTag), nullptr);
}

TEST_F(Hub, PurchaseFailuresTurnIntoOffersOrAnUnknownError) {
    SkyOptionLayer* hub = runHub();
    // Codes 47 and 96 lead to an offer with two buttons; 5 serves as a code without an offer and
    // gives a plain message.
    const std::pair<int, const char*> cases[] = {{47, "tips0"}, {96, "tips1"}, {5, "unkenowerror"}};
    // A card or shop row posts a purchase result, the upgrade screen an upgrade result.
    for (auto [code, key] : cases) {
        BuyItemData bought;
        bought.m_ret = code;
        // The payload is passed as a pointer to a local object. That works because the hub handles
        // the post before it returns, as the prompt checked next shows.
        kite::NotificationCenter::getInstance()->postNotification(notify::kBuyItemFail, &bought);
        PromptLayer* fromShop = childOf<PromptLayer>(hub);
        ASSERT_NE(fromShop, nullptr) << code;
        EXPECT_STREQ(fromShop->getM_Tips(), key);
        // The prompt is removed by hand, so that the lookup after the second post cannot find this
        // one again.
        fromShop->removeFromParentAndCleanup(true);
        ActorLevelData result;
        result.m_ret = code;
        // The same notification now carries a different type, and the hub has to get the code out
        // of either one.
        kite::NotificationCenter::getInstance()->postNotification(notify::kBuyItemFail, &result);
        PromptLayer* prompt = childOf<PromptLayer>(hub);
        ASSERT_NE(prompt, nullptr) << code;
        EXPECT_STREQ(prompt->getM_Tips(), key);
        EXPECT_EQ(prompt->getPromptType(), code == 5 ? PROMPT_MESSAGE : PROMPT_CONFIRM_CANCEL);
        prompt->removeFromParentAndCleanup(true);
    }
}

TEST_F(Hub, ARechargeReplyWithMoreGemsUpdatesTheGemsAndOthersChangeNothing) {
    SkyOptionLayer* hub = runHub();
    Recharge_queryInfo reply;
    reply.m_ok = true;
    // The reply is valid and carries 30 gems, but 90 is not the code that grants them, so neither
    // the label nor the prompts change.
    reply.m_ret = 90;
    reply.m_diamond = 30;
    kite::NotificationCenter* nc = kite::NotificationCenter::getInstance();
    nc->postNotification(notify::kRechargeQueryDone, &reply);
    EXPECT_EQ(hub->getGemLabel()->getString(), "0");
    EXPECT_EQ(prompts(hub), 0);
    // Only the code differs from the first post, so the new gems and the message depend on it
    // alone.
    reply.m_ret = 91;
    nc->postNotification(notify::kRechargeQueryDone, &reply);
    EXPECT_EQ(hub->getGemLabel()->getString(), "30");
    EXPECT_EQ(save().m_gemNumber, 30);
    ASSERT_EQ(prompts(hub), 1);
    EXPECT_STREQ(childOf<PromptLayer>(hub)->getM_Tips(), "rechargeSucc");
}

// One row of the stamina table. At most five points are lit; the full mark needs exactly five, the
// surplus label more than five, and the countdown fewer than five. With 7 points, five are lit and
// the label reads "+2".
struct StaminaCase {
    int stamina;
    int lit;
    bool full;
    bool surplus;
    // Compared only when surplus is true; in the other rows it is left empty.
    const char* surplusText;
    bool countdown;
};

// Deriving from Hub keeps its set-up, so each row starts with the stored player and then sets its
// own stamina.
class StaminaRow : public Hub, public ::testing::WithParamInterface<StaminaCase> {};

TEST_P(StaminaRow, ShowsLitPointsMarksAndCountdown) {
    const StaminaCase c = GetParam();
    SkyOptionLayer* hub = runHub();
    save().m_powerNumber = c.stamina;
    // The hub has already drawn the row with the stored 3 points; a new number in the save shows
    // only after this call.
    hub->RefshPowerStatus();
    EXPECT_EQ(hub->getLitPowerCount(), c.lit);
    EXPECT_EQ(hub->getFullMark()->isVisible(), c.full);
    EXPECT_EQ(hub->getSurplusLabel()->isVisible(), c.surplus);
    if (c.surplus) {
        EXPECT_EQ(hub->getSurplusLabel()->getString(), c.surplusText);
    }
    EXPECT_EQ(hub->getCountdownLabel()->isVisible(), c.countdown);
    // With no point lit there is no last one, and the pointer is null. Code that flies the last
    // point has to allow for that.
    EXPECT_EQ(hub->getLastPower() != nullptr, c.lit > 0);
}

// The counts lie around the limit of five: none, some, one short, exactly full and two over.
INSTANTIATE_TEST_SUITE_P(Counts, StaminaRow,
                         ::testing::Values(StaminaCase{0, 0, false, false, "", true},
                                           StaminaCase{3, 3, false, false, "", true},
                                           StaminaCase{4, 4, false, false, "", true},
                                           StaminaCase{5, 5, true, false, "", false},
                                           StaminaCase{7, 5, false, true, "+2", false}));

TEST_F(Hub, CountdownRunsInSecondsFromTenMinutesToZeroAndStops) {
    SkyOptionLayer* hub = runHub();
    kite::Sprite* fill = hub->getPowerFill();
    // The height of the whole picture is the measure for the fill, which starts at 0 and grows as
    // the time runs down.
    const float fullHeight = kite::Sprite::create("tili.png")->getTextureRect().size.height;
    EXPECT_EQ(fill->getTextureRect().size.height, 0);
    seconds(1);
    // The first second brings the time to the full 600. From there 61 more leave 539, which is 8
    // minutes and 59 seconds.
    EXPECT_EQ(hub->getPowerTime(), 600);
    EXPECT_EQ(hub->getCountdownLabel()->getString(), "10:00");
    seconds(61);
    EXPECT_EQ(hub->getCountdownLabel()->getString(), "08:59");
    EXPECT_NEAR(fill->getTextureRect().size.height, fullHeight * 61 / 600, 0.01);
    // After 61 seconds another 538 are needed to pass 599 in all, leaving 1 of the 600.
    seconds(599 - 61);
    EXPECT_EQ(hub->getCountdownLabel()->getString(), "00:01");
    seconds(1);
    EXPECT_EQ(hub->getPowerTime(), 0);
    EXPECT_EQ(hub->getCountdownLabel()->getString(), "00:00");
    // Below zero only a stamina reply sets the time again; offline nothing changes.
    seconds(5);
    EXPECT_EQ(hub->getCountdownLabel()->getString(), "00:00");
    EXPECT_EQ(save().m_powerNumber, 3);
    // Code 32 is the accepted stamina reply: 4 points and 125 seconds, shown as 2 minutes and 5
    // seconds.
    hub->receiveGetTiliMsg(true, 32, 4, 125);
    EXPECT_EQ(hub->getLitPowerCount(), 4);
    EXPECT_EQ(hub->getCountdownLabel()->getString(), "02:05");
    hub->receiveGetTiliMsg(true, 31, 5, 10);  // another ret changes nothing
    EXPECT_EQ(hub->getLitPowerCount(), 4);
}

TEST_F(Hub, CountdownTextHasTwoDigitMinutesAndSeconds) {
    EXPECT_EQ(SkyOptionLayer::countdownText(600), "10:00");
    // 599 is 9 * 60 + 59; a single-digit part gets a leading zero.
    EXPECT_EQ(SkyOptionLayer::countdownText(599), "09:59");
    EXPECT_EQ(SkyOptionLayer::countdownText(61), "01:01");
    EXPECT_EQ(SkyOptionLayer::countdownText(0), "00:00");
}

TEST_F(Hub, StartWithoutStaminaShowsTheLackAndStaysInTheHub) {
    SkyOptionLayer* hub = runHub();
    // The start button is visible only in the item shop, so the shop has to be opened first.
    press(hub->getWujingMenu());
    save().m_powerNumber = 0;
    hub->RefshPowerStatus();
    press(hub->getStartMenu());
    PromptLayer* lack = childOf<PromptLayer>(hub);
    ASSERT_NE(lack, nullptr);
    EXPECT_STREQ(lack->getM_Tips(), "tiliLack");
    // Longer than an accepted start takes to leave, so a change of scene that was merely delayed
    // would show up here.
    seconds(1);
    EXPECT_EQ(onScreen<SkyOptionLayer>(), hub);
    EXPECT_EQ(onScreen<LoadingResources>(), nullptr);
}

TEST_F(Hub, StartFliesTheLastPointForAFifthOfASecondAndLeavesForTheRun) {
    SkyOptionLayer* hub = runHub();
    press(hub->getWujingMenu());
    press(hub->getStartMenu());
    press(hub->getStartMenu());  // a second press while the point flies changes nothing
    seconds(0.1);
    hub->receiveGetTiliMsg(true, 32, 4, 300);  // a stamina reply redraws the row meanwhile
    seconds(0.15);
    // A quarter of a second has passed and the hub is still on screen; after another tenth it is
    // gone. A departure timed from the second press or from the redraw could fall outside this
    // window.
    EXPECT_EQ(onScreen<SkyOptionLayer>(), hub);
    seconds(0.1);
    LoadingResources* loading = onScreen<LoadingResources>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getLoadResources(), LoadingResources::kToRun);
    // The hub clears both of its stages, home and item shop, so the run begins with an empty
    // stack.
    EXPECT_EQ(stackSize(), 0);
    EXPECT_EQ(EntityMgr::instance()->getG_skyOptionLayer(), nullptr);
}

TEST_F(Hub, OnlineWithoutAStaminaRowAnAcceptedStartStillLeavesForTheRun) {
    EntityMgr::instance()->setIsOnline(true);
    SkyOptionLayer* hub = runHub();  // the stamina reply never comes: no row is drawn
    ASSERT_EQ(hub->getLastPower(), nullptr);
    press(hub->getWujingMenu());
    press(hub->getStartMenu());
    // Online the start waits for the server, and this reply with code 30 accepts it. There is no
    // point to fly, yet the hub must still leave after the same kind of delay.
    hub->receiveServiceStartGameMsg(true, 30, 4, 0);
    seconds(0.2);
    EXPECT_EQ(onScreen<SkyOptionLayer>(), hub);
    seconds(0.15);
    EXPECT_NE(onScreen<LoadingResources>(), nullptr);
    EXPECT_EQ(stackSize(), 0);
}

TEST_F(Hub, LuckyDrawBoundsPickTheirKinds) {
    // Most pairs sit on both sides of a border: 4 still gives kind 4 and 5 gives 3, 14 still gives
    // 3 and 15 gives 13, 878 gives 12 and 879 gives 14. A bound moved by one would fail.
    const std::pair<int, int> cases[] = {{0, 4},    {4, 4},    {5, 3},   {14, 3},
                                         {15, 13},  {283, 0},  {284, 1}, {793, 11},
                                         {878, 12}, {879, 14}, {999, 14}};
    for (auto [r, kind] : cases)
        EXPECT_EQ(SkyOptionLayer::luckyKindOf(r), kind) << "r = " << r;
}

TEST_F(Hub, ASecondLuckyCoinReplacesTheFirstAndColoursItsLabel) {
    SkyOptionLayer* hub = runHub();
    kite::NotificationCenter* nc = kite::NotificationCenter::getInstance();
    nc->postNotification(notify::kBuyLuckyCoins);
    auto* label = dynamic_cast<kite::LabelTTF*>(hub->getChildByTag(SkyOptionLayer::kLuckyLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getColor(), kite::Color3B(255, 255, 255));
    // The kind is drawn by chance, so only its range is checked here, along with the registry and
    // the label agreeing with it. Kind 3, for instance, takes the text "lucky3".
    const int kind = hub->getM_luckyType();
    EXPECT_GE(kind, 0);
    EXPECT_LE(kind, 14);
    EXPECT_EQ(EntityMgr::instance()->getLuckyType(), kind);
    EXPECT_EQ(label->getString(),
              ConfigMgr::instance()->text(("lucky" + std::to_string(kind)).c_str()));
    nc->postNotification(notify::kBuyLuckyCoins);
    // The children are counted by tag, because looking up a single child by tag would not reveal a
    // leftover coin.
    int coins = 0;
    for (kite::Node* child : hub->getChildren())
        coins += child->getTag() == SkyOptionLayer::kLuckyCoinTag;
    EXPECT_EQ(coins, 1);
    // The second coin replaces the first one's label, so it has to be fetched again; the old
    // pointer may no longer be valid.
    label = dynamic_cast<kite::LabelTTF*>(hub->getChildByTag(SkyOptionLayer::kLuckyLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getColor(), kite::Color3B(43, 40, 83));
    EXPECT_EQ(EntityMgr::instance()->getLuckyType(), hub->getM_luckyType());
}

TEST_F(Hub, ButtonClicksPlayTheClickSoundWhenEffectsAreOn) {
    SkyOptionLayer* hub = runHub();
    // Counts all clicks recorded so far, so a silent press shows as an unchanged 1 and not as 0.
    auto clicks = [] {
        int n = 0;
        for (const kite::AudioEvent& e : kite::AudioEngine::getInstance()->getRecording())
            n += e.kind == kite::AudioEvent::Kind::PlayEffect && e.file == "music/click_button.mp3";
        return n;
    };
    press(hub->getWujingMenu());
    EXPECT_EQ(clicks(), 1);
    // The flag is changed while the hub is running, so the hub has to look at it for each click
    // and not keep the value from its start.
    kite::UserDefault::getInstance()->setBoolForKey("isPlayEffects", false);
    // Back leads home, where the shop button is visible again and can be pressed a second time.
    kite::Director::getInstance()->handleBackKey();
    press(hub->getWujingMenu());
    EXPECT_EQ(clicks(), 1);
    bool music = false;
    for (const kite::AudioEvent& e : kite::AudioEngine::getInstance()->getRecording())
        music |= e.kind == kite::AudioEvent::Kind::PlayMusic && e.file == "zcdyy.mp3";
    EXPECT_TRUE(music);
}

}  // namespace
