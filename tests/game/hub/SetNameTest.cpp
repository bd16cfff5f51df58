// The name panel: the arena asks for it while no name is set; the name's byte limit, one
// request at a time, and the server's three answers.
#include "hub/AccountFixture.h"
#include "hub/SetName.h"

namespace {

// Drives the name panel the way a player reaches it: the arena button of an online hub opens it,
// its items are pressed, and the server's reply is handed straight to the login client's handler.
// The tests share the hub pointer, the client's ranking list and the profile count in EntityMgr,
// which tells whether a name has been accepted. openFromArena() has to run first, because it sets
// the hub pointer. A reply from answer() ends the pending request and raises a prompt, which must
// be confirmed or cancelled before the panel is used again.
class NamePanel : public hubtest::AccountTest {
protected:
    /// The online hub's arena button with no name set: the panel it opens.
    SetName* openFromArena() {
        m_hub = runOnlineHub();
        press(m_hub->getArenaMenu());
        SetName* panel = childOf<SetName>(m_hub);
        // ASSERT_NE needs a function returning void, so this check only records the failure.
        // Callers therefore test the returned pointer again before they use it.
        EXPECT_NE(panel, nullptr);
        settle();
        return panel;
    }
    /// The server's name reply, through the client's handler.
    static void answer(bool ok, const std::string& body) {
        // With ok false the body is ignored and the handler gets a null JSON value, so it must not
        // depend on any field being there.
        Json::Value reply = ok ? json(body) : Json::Value();
        login().onRequestSetName(ok, reply, nullptr);
    }

    SkyOptionLayer* m_hub = nullptr;
};

TEST_F(NamePanel, TheArenaWithoutANameOpensThePanelAndClosingItGivesTheHomeButtonsBack) {
    SetName* panel = openFromArena();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getZOrder(), SkyOptionLayer::kSetNameZ);
    EXPECT_EQ(stackTop(), STAGE_SET_NAME);
    EXPECT_FALSE(m_hub->getFeedbackMenu()->isVisible());
    pressItem(panel->getCloseItem());
    EXPECT_EQ(childOf<SetName>(m_hub), nullptr);
    EXPECT_TRUE(m_hub->getFeedbackMenu()->isVisible());
    EXPECT_EQ(stackTop(), STAGE_HUB);
    // Closing without a reply leaves the count at 0, which is why the next arena press asks for a
    // name again.
    EXPECT_EQ(EntityMgr::instance()->m_modifyUserProfileCount, 0);

    // Back closes it the same way, and the next arena attempt asks again.
    press(m_hub->getArenaMenu());
    ASSERT_NE(childOf<SetName>(m_hub), nullptr);
    step(1);
    kite::Director::getInstance()->handleBackKey();
    step(1);
    EXPECT_EQ(childOf<SetName>(m_hub), nullptr);
    EXPECT_TRUE(m_hub->getFeedbackMenu()->isVisible());
    EXPECT_EQ(stackTop(), STAGE_HUB);
}

TEST_F(NamePanel, TwelveBytesAreSentAndThirteenRefusedEvenInFewerCharacters) {
    struct Case {
        const char* name;
        bool sent;
    };
    // The limit counts UTF-8 bytes, not characters: each \xc3\xa4 pair is one character of two
    // bytes, so six of them make 12 and pass, while one more "a" makes 13 and fails. That "a"
    // stands in a literal of its own because a hex escape would otherwise take it in as a further
    // digit.
    const Case cases[] = {
        {"", false},
        {"abcdefghijkl", true},                                      // 12 bytes
        {"abcdefghijklm", false},                                    // 13 bytes
        {"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", true},  // 6 characters, 12 bytes
        {"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"
         "a",
         false},  // 7 characters, 13
    };
    SetName* panel = openFromArena();
    ASSERT_NE(panel, nullptr);
    for (const Case& c : cases) {
        panel->getNameBox()->setText(c.name);
        // Only the growth of the queue is compared, so requests queued by opening the hub or by
        // earlier rows do not count.
        const size_t before = queued();
        pressItem(panel->getOkItem());
        EXPECT_EQ(queued() - before, c.sent ? 1u : 0u) << c.name;
        EXPECT_EQ(panel->isPending(), c.sent) << c.name;
        // A sent name stays pending until it is answered, and the next row's OK would then send
        // nothing. A failed reply frees the panel and keeps it open.
        if (c.sent)
            answer(false, "");
        // Both outcomes raise a prompt: a refused name, empty or too long, gets its message
        // without any request, a sent one gets it from the failed reply.
        EXPECT_EQ(promptKey(panel), c.sent ? "setanmeFail" : "namecantkong") << c.name;
        confirmPrompt(panel);
    }
}

TEST_F(NamePanel, OneRequestAtATimeAndTheReplyEndsIt) {
    SetName* panel = openFromArena();
    ASSERT_NE(panel, nullptr);
    panel->getNameBox()->setText("Pilot");
    const size_t before = queued();
    pressItem(panel->getOkItem());
    // The first request is still pending, so this press must queue nothing; the count below stays
    // at 1.
    pressItem(panel->getOkItem());
    EXPECT_EQ(queued() - before, 1u);
    // Close and Back wait for the reply too.
    pressItem(panel->getCloseItem());
    kite::Director::getInstance()->handleBackKey();
    // Comparing with the old pointer shows that the same panel is still there, not a new one in
    // its place.
    ASSERT_EQ(childOf<SetName>(m_hub), panel);

    answer(false, "");
    EXPECT_FALSE(panel->isPending());
    EXPECT_EQ(promptKey(panel), "setanmeFail");
    confirmPrompt(panel);
    pressItem(panel->getOkItem());
    // One request from before the reply and one after it make 2, so the unchanged name can be sent
    // again.
    EXPECT_EQ(queued() - before, 2u);
}

TEST_F(NamePanel, TakenAndFailedNamesKeepThePanelAndTheRanking) {
    UserAthleticsInfo me;
    me.setId("Old");
    // The first entry is the one an accepted name would rewrite; "Old" shows that a refusal leaves
    // it alone.
    login().m_rankList = {me};
    struct Case {
        bool ok;
        const char* body;
        const char* message;
    };
    // The ret value picks the message: 74 means the name is taken, 73 that it failed. Without a
    // usable reply the failure message is shown as well.
    const Case cases[] = {
        {true, R"({"ret":74,"userInfo":{"id":"Old"}})", "nameexist"},
        {true, R"({"ret":73,"userInfo":{"id":""}})", "setanmeFail"},
        {false, "", "setanmeFail"},
    };
    SetName* panel = openFromArena();
    ASSERT_NE(panel, nullptr);
    panel->getNameBox()->setText("Taken");
    for (const Case& c : cases) {
        pressItem(panel->getOkItem());
        // Each row needs the panel freed by the row before; if this press sent nothing, answer()
        // would test no request at all.
        ASSERT_TRUE(panel->isPending());
        answer(c.ok, c.body);
        EXPECT_EQ(promptKey(panel), c.message);
        confirmPrompt(panel);
        EXPECT_EQ(childOf<SetName>(m_hub), panel);
        EXPECT_STREQ(login().m_rankList.front().m_id, "Old");
        EXPECT_EQ(EntityMgr::instance()->m_modifyUserProfileCount, 0);
    }
}

TEST_F(NamePanel, AnAcceptedNameAsksAndOkLeadsIntoTheArena) {
    UserAthleticsInfo me;
    // The entry starts without an id, so the "Ace" found there later must come from the reply.
    login().m_rankList = {me};
    SetName* panel = openFromArena();
    ASSERT_NE(panel, nullptr);
    panel->getNameBox()->setText("Ace");
    pressItem(panel->getOkItem());
    answer(true, R"({"ret":72,"userInfo":{"id":"Ace"}})");
    EXPECT_EQ(EntityMgr::instance()->m_modifyUserProfileCount, 1);
    EXPECT_STREQ(login().m_rankList.front().m_id, "Ace");
    EXPECT_EQ(promptKey(panel), "setNameSucc");
    // OK removes the panel and moves on to the arena in one go, without a second press on the
    // arena button.
    confirmPrompt(panel);
    EXPECT_EQ(childOf<SetName>(m_hub), nullptr);
    EXPECT_EQ(stackTop(), STAGE_ARENA);
    EXPECT_FALSE(m_hub->getBottomMenu()->isVisible());
    EXPECT_FALSE(m_hub->getFeedbackMenu()->isVisible());
}

TEST_F(NamePanel, CancelAfterAnAcceptedNameStaysHomeWithTheFeedbackButton) {
    SetName* panel = openFromArena();
    ASSERT_NE(panel, nullptr);
    panel->getNameBox()->setText("Ace");
    pressItem(panel->getOkItem());
    answer(true, R"({"ret":72,"userInfo":{"id":"Ace"}})");
    // Cancel only declines the trip to the arena. The name is already accepted, so the panel has
    // nothing left to ask and closes too.
    cancelPrompt(panel);
    EXPECT_EQ(childOf<SetName>(m_hub), nullptr);
    EXPECT_EQ(stackTop(), STAGE_HUB);
    EXPECT_TRUE(m_hub->getFeedbackMenu()->isVisible());
    // With the name set, the next press goes straight into the arena.
    press(m_hub->getArenaMenu());
    EXPECT_EQ(childOf<SetName>(m_hub), nullptr);
    EXPECT_EQ(stackTop(), STAGE_ARENA);
}

}  // namespace
