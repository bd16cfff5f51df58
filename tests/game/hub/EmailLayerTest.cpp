// The mail box: its rows, claiming a reward one at a time, every copy of a claimed mail
// leaving the list, and the hub's counter when the box closes.
#include <cstdio>

#include "hub/AccountFixture.h"
#include "hub/CusTomTableViewCell.h"
#include "hub/EmailCell.h"
#include "hub/EmailLayer.h"
#include "hub/EmailScorllLayer.h"

namespace {

// Fills the login object's mail list, opens the box from the hub's bottom menu and claims rewards
// by tapping rows. answer() then calls the login object's reply handler, which changes the shared
// list that the box and the hub's counter show. Mails are held before the box opens, so its rows
// match the list from the start. The last test opens no screen and checks the list handling alone.
class MailBox : public hubtest::AccountTest {
protected:
    static void holdMail(int id, const char* title, bool reward) {
        MailInfo mail;
        mail.m_id = id;
        // snprintf cuts a text that is too long to the size of the array and still ends it with a
        // zero.
        std::snprintf(mail.m_title, sizeof mail.m_title, "%s", title);
        std::snprintf(mail.m_content, sizeof mail.m_content, "About %s", title);
        mail.m_hasReward = reward ? 1 : 0;
        login().m_mailList.push_back(mail);
    }
    EmailLayer* open() {
        m_hub = runOnlineHub();
        pressItem(m_hub->getBottomMenu()->getChildren().at(3));
        EmailLayer* box = childOf<EmailLayer>(m_hub);
        EXPECT_NE(box, nullptr);
        step(1);
        return box;
    }
    /// Taps the middle of row i.
    static void tapRow(EmailLayer* box, unsigned i) {
        // A table can have no cell for a row that is not on display, hence the null check before
        // the tap.
        kite::TableViewCell* cell = box->getList()->getTableView()->cellAtIndex(i);
        ASSERT_NE(cell, nullptr) << i;
        // The point is given in the row's own coordinates and converted, so the tap lands on the
        // row wherever the table has placed it.
        tap(cell->convertToWorldSpace(kite::Vec2(372, 50)));
    }
    // Titles tell apart two mails that share an id, which a list of ids could not.
    static std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (const MailInfo& m : login().m_mailList)
            out.push_back(m.m_title);
        return out;
    }
    static void answer(bool ok, const std::string& body) {
        Json::Value reply = ok ? json(body) : Json::Value();
        login().onMailRewardRequest(ok, reply, nullptr);
    }

    SkyOptionLayer* m_hub = nullptr;
};

TEST_F(MailBox, OpensOnlineWithARowPerMailAndBackShowsTheCountOnTheHub) {
    holdMail(1, "Welcome", true);
    holdMail(2, "News", false);
    EmailLayer* box = open();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getZOrder(), SkyOptionLayer::kMailZ);
    EXPECT_EQ(stackTop(), STAGE_MAIL);
    kite::TableView* table = box->getList()->getTableView();
    EXPECT_EQ(table->getNumberOfCells(), 2u);
    auto* row = dynamic_cast<CusTomTableViewCell*>(table->cellAtIndex(1));
    ASSERT_NE(row, nullptr);
    // The table's cell is a wrapper; the labels belong to the EmailCell inside it.
    ASSERT_NE(row->getContentAs<EmailCell>(), nullptr);
    EXPECT_EQ(row->getContentAs<EmailCell>()->getTitleLabel()->getString(), "News");
    EXPECT_EQ(row->getContentAs<EmailCell>()->getContentLabel()->getString(), "About News");
    kite::Director::getInstance()->handleBackKey();
    step(1);
    EXPECT_EQ(childOf<EmailLayer>(m_hub), nullptr);
    EXPECT_EQ(stackTop(), STAGE_HUB);
}

TEST_F(MailBox, AMailWithoutARewardSendsNothingAndShowsNothing) {
    holdMail(2, "News", false);
    EmailLayer* box = open();
    ASSERT_NE(box, nullptr);
    // Taken after opening, so that requests queued by the hub or the box itself do not count.
    const size_t before = queued();
    tapRow(box, 0);
    EXPECT_EQ(queued(), before);
    EXPECT_FALSE(box->getList()->isPending());
    EXPECT_EQ(promptKey(box->getList()), "");
    EXPECT_EQ(box->getList()->getChildByTag(SkyOptionLayer::kWaitTag), nullptr);
}

TEST_F(MailBox, AClaimRemovesEveryMailOfItsIdAndTheCounterShowsTheRest) {
    holdMail(7, "Gift", true);
    holdMail(8, "Bonus", true);
    holdMail(7, "Gift again", true);
    holdMail(9, "News", false);
    EmailLayer* box = open();
    ASSERT_NE(box, nullptr);
    // The counter counts mails, not ids: four mails with three different ids show as 4.
    EXPECT_EQ(m_hub->getMailLabel()->getString(), "4");
    const size_t before = queued();
    // Row 2 is the second mail with id 7. Its claim must also remove row 0, which has the same id,
    // leaving "Bonus" and "News".
    tapRow(box, 2);
    // The second tap comes while the first claim is still open and must send nothing.
    tapRow(box, 2);
    EXPECT_EQ(queued() - before, 1u);
    EXPECT_NE(box->getList()->getChildByTag(SkyOptionLayer::kWaitTag), nullptr);
    // Neither the back button nor Back closes the box while the claim is under way.
    pressItem(box->getBackItem());
    kite::Director::getInstance()->handleBackKey();
    step(1);
    ASSERT_EQ(childOf<EmailLayer>(m_hub), box);

    answer(true, R"({"ret":92,"userInfo":{"ugold":900,"diamond":3,"ucharge":5,"score":1}})");
    EXPECT_EQ(titles(), (std::vector<std::string>{"Bonus", "News"}));
    EXPECT_EQ(box->getList()->getTableView()->getNumberOfCells(), 2u);
    EXPECT_EQ(promptKey(box->getList()), "getRewardSucceed");
    // The gold becomes the total named in the reply, 900.
    EXPECT_EQ(EntityMgr::instance()->m_gameParameter.m_coinsNumber, 900);
    confirmPrompt(box->getList());
    pressItem(box->getBackItem());
    step(1);
    EXPECT_EQ(childOf<EmailLayer>(m_hub), nullptr);
    // Two of the four mails went with the claim, so the counter reads 2 once the box is closed.
    EXPECT_EQ(m_hub->getMailLabel()->getString(), "2");
}

TEST_F(MailBox, AFailedOrRefusedClaimKeepsTheMailForAnotherTry) {
    holdMail(7, "Gift", true);
    EmailLayer* box = open();
    ASSERT_NE(box, nullptr);
    // The first round fails in transfer and the second arrives with a refusal, 93. Both must show
    // the same message, keep the mail and end the claim, or the second round's tap would send
    // nothing.
    for (const bool transferred : {false, true}) {
        const size_t before = queued();
        tapRow(box, 0);
        EXPECT_EQ(queued() - before, 1u);
        answer(transferred, R"({"ret":93})");
        EXPECT_EQ(promptKey(box->getList()), "getRewardFAIL");
        EXPECT_EQ(titles(), std::vector<std::string>{"Gift"});
        confirmPrompt(box->getList());
    }
}

TEST_F(MailBox, TheClaimedMailLeavesTheListByItsIdWhateverTheRowsDidMeanwhile) {
    holdMail(3, "First", true);
    holdMail(4, "Second", true);
    login().sendMailRewardRequest("T", 4);
    // The list changed before the answer came (a new login's mail, say): the id still decides.
    login().m_mailList.erase(login().m_mailList.begin());
    holdMail(5, "Third", true);
    answer(true, R"({"ret":92,"userInfo":{}})");
    EXPECT_EQ(titles(), std::vector<std::string>{"Third"});
}

}  // namespace
