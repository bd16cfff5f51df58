// The phone-credit exchange: the checks of the two numbers, one exchange at a time, and the
// message for each answer.
#include "hub/AccountFixture.h"
#include "hub/Duihuafei.h"

namespace {

// Types two numbers into the exchange panel, presses its button and plays the server by calling
// the login object's reply handler directly. The panel is reached through the hub's own bottom
// menu, with 120 points set beforehand so that its label has a known text. What was sent is
// measured as growth of the request queue. An exchange stays open until answer() is called, and
// until then the panel refuses both a second exchange and closing.
class PhoneCredit : public hubtest::AccountTest {
protected:
    Duihuafei* open() {
        EntityMgr::instance()->m_gameParameter.m_huaFeiDian = 120;
        m_hub = runOnlineHub();
        pressItem(m_hub->getBottomMenu()->getChildren().at(2));
        Duihuafei* panel = childOf<Duihuafei>(m_hub);
        EXPECT_NE(panel, nullptr);
        settle();
        return panel;
    }
    static void answer(bool ok, const std::string& body) {
        // A failed transfer hands over a null value, so the body is ignored when ok is false.
        Json::Value reply = ok ? json(body) : Json::Value();
        login().onRequestDuihuafei(ok, reply, nullptr);
    }

    SkyOptionLayer* m_hub = nullptr;
};

TEST_F(PhoneCredit, OpensOnlineWithThePointsAndBackClosesIt) {
    Duihuafei* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getZOrder(), SkyOptionLayer::kPhoneCreditZ);
    EXPECT_EQ(stackTop(), STAGE_PHONE_CREDIT);
    EXPECT_EQ(panel->getPointsLabel()->getString(), "You have 120 credit points");
    kite::Director::getInstance()->handleBackKey();
    // The panel is looked for one frame after Back, which gives its removal time to finish.
    step(1);
    EXPECT_EQ(childOf<Duihuafei>(m_hub), nullptr);
    EXPECT_EQ(stackTop(), STAGE_HUB);
}

TEST_F(PhoneCredit, NumbersAreCheckedTrimmedAndComparedBeforeAnythingIsSent) {
    struct Case {
        const char* first;
        const char* second;
        const char* message;  ///< null: sent
    };
    // Three digits are refused and four are accepted. Spaces around a number do not count, so the
    // padded one equals its plain twin. The pair with "123" as its second number reports an
    // illegal number, not a difference, so both numbers are checked before they are compared.
    const Case cases[] = {
        {"123", "123", "phoneNumIllegal"},
        {"1234", "1234", nullptr},
        {"  13800138000 ", "13800138000", nullptr},
        {"13800138000", "13800138001", "twicePhonedifferent"},
        {"13800138000", "123", "phoneNumIllegal"},
        {"", "", "phoneNumIllegal"},
    };
    Duihuafei* panel = open();
    ASSERT_NE(panel, nullptr);
    for (const Case& c : cases) {
        panel->getPhoneBox()->setText(c.first);
        panel->getConfirmBox()->setText(c.second);
        // Requests stay queued, so the count carries over from case to case and just the
        // difference tells what this press sent.
        const size_t before = queued();
        pressItem(panel->getExchangeItem());
        EXPECT_EQ(queued() - before, c.message ? 0u : 1u) << c.first << "/" << c.second;
        // Without an answer the exchange would stay open and the next case's press would send
        // nothing.
        if (!c.message)
            answer(true, R"({"ret":61})");
        EXPECT_EQ(promptKey(panel), c.message ? c.message : "duihuafeiSucc") << c.first;
        // The dialog has to go before the next case, since promptKey reads the first one it finds.
        confirmPrompt(panel);
    }
}

TEST_F(PhoneCredit, ADoubleTapSendsOnceAndCloseWaitsForTheAnswer) {
    Duihuafei* panel = open();
    ASSERT_NE(panel, nullptr);
    panel->getPhoneBox()->setText("13800138000");
    panel->getConfirmBox()->setText("13800138000");
    const size_t before = queued();
    pressItem(panel->getExchangeItem());
    pressItem(panel->getExchangeItem());
    EXPECT_EQ(queued() - before, 1u);
    // Neither the close button nor Back may remove the panel while the answer is due; the check
    // below compares pointers, so it must be the same panel.
    pressItem(panel->getCloseItem());
    kite::Director::getInstance()->handleBackKey();
    step(1);
    ASSERT_EQ(childOf<Duihuafei>(m_hub), panel);
    answer(true, R"({"ret":63})");
    // The answer takes the waiting layer away even though the exchange was refused, and after that
    // the close button works again.
    EXPECT_EQ(panel->getChildByTag(SkyOptionLayer::kWaitTag), nullptr);
    EXPECT_EQ(promptKey(panel), "duihuanNotEnough");
    confirmPrompt(panel);
    pressItem(panel->getCloseItem());
    step(1);
    EXPECT_EQ(childOf<Duihuafei>(m_hub), nullptr);
}

TEST_F(PhoneCredit, EachAnswerHasItsMessageAndThePointsStay) {
    struct Case {
        bool ok;
        int ret;
        const char* message;
    };
    // 61, 63 and 65 have messages of their own. 60 stands for the other codes and gets the general
    // failure, as does a transfer that failed, whose code of 0 means nothing.
    const Case cases[] = {{true, 61, "duihuafeiSucc"},
                          {true, 63, "duihuanNotEnough"},
                          {true, 65, "duihuanPhoneError"},
                          {true, 60, "duihuanFail"},
                          {false, 0, "duihuanFail"}};
    for (const Case& c : cases)
        EXPECT_STREQ(Duihuafei::answerKey(c.ok, c.ret), c.message) << c.ret;
    Duihuafei* panel = open();
    ASSERT_NE(panel, nullptr);
    panel->getPhoneBox()->setText("13800138000");
    panel->getConfirmBox()->setText("13800138000");
    pressItem(panel->getExchangeItem());
    answer(false, "");
    EXPECT_EQ(promptKey(panel), "duihuanFail");
    // The failed exchange costs no points: the save and the label both still show 120.
    EXPECT_EQ(EntityMgr::instance()->m_gameParameter.m_huaFeiDian, 120);
    EXPECT_EQ(panel->getPointsLabel()->getString(), "You have 120 credit points");
}

}  // namespace
