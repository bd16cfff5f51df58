// The notice board: one page per notice, the page buttons and OK on the last page, and its
// embedded form in the settings panel.
#include <cstring>

#include "hub/AccountFixture.h"
#include "hub/GongGao.h"
#include "hub/Setting.h"

namespace {

// Fills the login object's notice list, opens the board and pages through it, checking which
// buttons show and which notice the labels hold. The list has to be filled before the board is
// created. Pages count from 0 while the titles count from 1, so page 1 shows "News 2". The last
// test reaches the board inside the settings panel, where it has neither a close button nor OK.
class NoticeBoard : public hubtest::AccountTest {
protected:
    static void holdNotices(int n) {
        std::vector<NoticeInfo>& list = login().m_noticeList;
        // Drops the notices of an earlier case, so the board gets exactly n.
        list.clear();
        for (int i = 0; i < n; ++i) {
            NoticeInfo notice;
            std::snprintf(notice.m_title, sizeof notice.m_title, "News %d", i + 1);
            std::snprintf(notice.m_date, sizeof notice.m_date, "2026-12-%02d", i + 1);
            std::snprintf(notice.m_content, sizeof notice.m_content, "Text %d", i + 1);
            list.push_back(notice);
        }
    }
    GongGao* openBoard(int notices) {
        holdNotices(notices);
        m_hub = runOnlineHub();
        GongGao* board = GongGao::create();
        m_hub->addChild(board, 999);
        settle();
        return board;
    }
    static bool shown(kite::Node* item) {
        // A node keeps its own visible flag when its parent is hidden, so an item counts as shown
        // just when its menu is visible too.
        return item->isVisible() && item->getParent()->isVisible();
    }

    SkyOptionLayer* m_hub = nullptr;
};

TEST_F(NoticeBoard, ButtonsFollowTheNumberOfNotices) {
    struct Case {
        int notices;
        bool pages;
    };
    // Paging needs two notices or more. A single notice is its own last page, yet it shows the
    // close button and no OK.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
        GongGao* board = openBoard(c.notices);
        EXPECT_EQ(shown(board->getNextItem()), c.pages) << c.notices;
        EXPECT_EQ(shown(board->getPreviousItem()), c.pages) << c.notices;
        EXPECT_FALSE(shown(board->getOkItem())) << c.notices;
        EXPECT_TRUE(shown(board->getCloseItem())) << c.notices;
        // With no notices there is no title label at all, so the texts below may be read just when
        // there is at least one notice.
        EXPECT_EQ(board->getTitleLabel() != nullptr, c.notices > 0) << c.notices;
        if (c.notices > 0) {
            EXPECT_EQ(board->getTitleLabel()->getString(), "Title: News 1");
            EXPECT_EQ(board->getDateLabel()->getString(), "Date: 2026-12-01");
            EXPECT_EQ(board->getContentLabel()->getString(), "Text 1");
        }
        pressItem(board->getCloseItem());
        step(1);
        EXPECT_EQ(childOf<GongGao>(m_hub), nullptr);
        // Ends the running scene so that the next case can start its own hub; m_hub is stale until
        // openBoard sets it again.
        kite::Director::reset();
    }
}

TEST_F(NoticeBoard, ThreeNoticesPageForwardToOkAndBack) {
    GongGao* board = openBoard(3);
    pressItem(board->getNextItem());
    EXPECT_EQ(board->getPage(), 1);
    EXPECT_EQ(board->getTitleLabel()->getString(), "Title: News 2");
    EXPECT_TRUE(shown(board->getNextItem()));
    pressItem(board->getNextItem());
    // Page 2 is the last of three, and there OK takes the place of the next button.
    EXPECT_EQ(board->getPage(), 2);
    EXPECT_FALSE(shown(board->getNextItem()));
    EXPECT_TRUE(shown(board->getOkItem()));
    pressItem(board->getPreviousItem());
    EXPECT_EQ(board->getPage(), 1);
    EXPECT_TRUE(shown(board->getNextItem()));
    EXPECT_FALSE(shown(board->getOkItem()));
    // The first press goes from page 1 to page 0, and the second must stay there instead of going
    // below it.
    pressItem(board->getPreviousItem());
    pressItem(board->getPreviousItem());
    EXPECT_EQ(board->getPage(), 0);
    EXPECT_EQ(board->getTitleLabel()->getString(), "Title: News 1");
    // Two presses from page 0 lead to page 2, where OK is shown and can close the board.
    pressItem(board->getNextItem());
    pressItem(board->getNextItem());
    pressItem(board->getOkItem());
    step(1);
    EXPECT_EQ(childOf<GongGao>(m_hub), nullptr);
}

TEST_F(NoticeBoard, TwoNoticesReachOkAtOnceAndBackIsTheHubs) {
    GongGao* board = openBoard(2);
    pressItem(board->getNextItem());
    EXPECT_TRUE(shown(board->getOkItem()));
    // The board takes no Back press: the hub asks to exit.
    kite::Director::getInstance()->handleBackKey();
    // The exit question on the hub proves that Back went past the board, which stays open behind
    // it.
    EXPECT_NE(m_hub->getChildByTag(SkyOptionLayer::kExitQuestionTag), nullptr);
    EXPECT_EQ(childOf<GongGao>(m_hub), board);
}

TEST_F(NoticeBoard, InTheSettingsPanelItNeverOffersOk) {
    holdNotices(2);
    m_hub = runOnlineHub();
    pressItem(m_hub->getBottomMenu()->getChildren().back());
    Setting* panel = childOf<Setting>(m_hub);
    ASSERT_NE(panel, nullptr);
    step(1);
    pressItem(panel->getNoticeTab());
    // The panel owns this board as a child, so it is fetched from the panel and not looked up on
    // the hub.
    GongGao* board = panel->getNoticeBoard();
    EXPECT_FALSE(shown(board->getCloseItem()));
    pressItem(board->getNextItem());
    EXPECT_EQ(board->getPage(), 1);
    EXPECT_EQ(board->getTitleLabel()->getString(), "Title: News 2");
    // Page 1 is the last of two, where the free-standing board would swap its next button for OK;
    // the embedded one keeps the next button.
    EXPECT_FALSE(shown(board->getOkItem()));
    EXPECT_TRUE(shown(board->getNextItem()));
    EXPECT_EQ(childOf<GongGao>(panel), board);
}

}  // namespace
