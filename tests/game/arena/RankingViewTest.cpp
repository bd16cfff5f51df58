// The ranking: where the player's own record goes, the rows and their medals, numbers and
// backgrounds, and rows that stay right when the table reuses them.
#include "arena/ArenaFixture.h"
#include "arena/RankingCell.h"
#include "arena/RankingView.h"
#include "core/Notifications.h"

namespace {

using arenatest::Ranked;

// Feeds ranking replies to Login and checks where the player's own record ends up and what the
// table's rows then show. deliverRanking fills Login's list, which show puts on screen in a
// RankingView; row then picks the cell of one entry. The sprite sheets and the list have to be in
// place before the view is shown, since the rows draw from both.
class Ranking : public arenatest::ArenaTest {
protected:
    RankingView* show() {
        RankingView* view = RankingView::createWith(RankingView::kWorldKind);
        runScene(view);
        return view;
    }
    static RankingCell* row(RankingView* view, unsigned idx) {
        kite::TableViewCell* cell = view->getTableView()->cellAtIndex(idx);
        return cell ? dynamic_cast<RankingCell*>(cell->getChildByTag(RankingView::kCellTag))
                    : nullptr;
    }
    static std::string frameOf(const kite::Sprite* sprite) {
        for (const char* name : {"newmypaimingbg.png", "newplayerpaimingbg.png", "goldMedal.png",
                                 "silverMedal.png", "copperMedal.png", "null.png"})
            if (sprite->isFrameDisplayed(
                    kite::SpriteFrameCache::getInstance()->spriteFrameByName(name)))
                return name;
        return "?";
    }
    // Records fall by 100 from 10000 and levels rise by 1 from 10. myPlace counts from 0, so 4
    // makes the player fifth with 9600 points; the default -1 leaves the player out.
    static std::vector<Ranked> players(int n, int myPlace = -1) {
        std::vector<Ranked> list;
        for (int i = 0; i < n; ++i) {
            const bool me = i == myPlace;
            list.push_back({me ? kMyUid : 100 + i, me ? "me" : "p", 10000 - 100 * i, 1 + i % 4,
                            1 + (i + 1) % 4, 10 + i});
        }
        return list;
    }
};

TEST_F(Ranking, ThePlayerIsPlacedByTheLastEntryRule) {
    const struct {
        const char* what;
        std::vector<Ranked> list;
        int myRecord;
        int rank;
        size_t size;
    } cases[] = {
        {"empty list", {}, 500, 0, 1},
        {"below the last", {{1, "a", 900}, {2, "b", 800}}, 700, 0, 3},
        {"equal to the last, not listed", {{1, "a", 900}, {2, "b", 800}}, 800, 0, 3},
        {"listed", {{1, "a", 900}, {kMyUid, "me", 850}, {2, "b", 800}}, 850, 2, 3},
        {"listed twice", {{kMyUid, "me", 950}, {1, "a", 900}, {kMyUid, "me", 900}}, 950, 3, 3},
    };
    // A listed player takes the 1-based place of the last entry with their uid, so being listed
    // twice gives 3, not 1. A player not listed, at or below the last record, gets rank 0 and is
    // added at the end, which makes the list one longer. A reply replaces the former list;
    // otherwise the sizes would grow from case to case.
    for (const auto& c : cases) {
        deliverRanking(rankingReply(c.list, c.myRecord, 10));
        EXPECT_EQ(login().m_myInfo.m_rank, c.rank) << c.what;
        ASSERT_EQ(login().m_rankList.size(), c.size) << c.what;
        if (c.rank == 0) {
            EXPECT_EQ(login().m_rankList.back().m_uid, kMyUid) << c.what;
        }
    }
}

TEST_F(Ranking, TwelveRowsWithThePlayerFifth) {
    loadHubSheets();
    save().m_currentActor = 0;
    // The list gives the player level 10 + 4 = 14, so the 21 in the row can come from the save
    // data alone.
    save().m_itemInfo[0].level = 21;
    deliverRanking(rankingReply(players(12, 4), 9600, 10));
    RankingView* view = show();
    ASSERT_EQ(view->getTableView()->getNumberOfCells(), 12u);
    const char* medals[] = {"goldMedal.png", "silverMedal.png", "copperMedal.png"};
    for (unsigned i = 0; i < 3; ++i) {
        ASSERT_NE(row(view, i), nullptr);
        EXPECT_EQ(frameOf(row(view, i)->getMedal()), medals[i]);
    }
    RankingCell* fourth = row(view, 3);
    EXPECT_EQ(frameOf(fourth->getMedal()), "null.png");
    EXPECT_TRUE(fourth->getRankNumber()->isVisible());
    EXPECT_EQ(fourth->getRankNumber()->getString(), "4");
    EXPECT_EQ(frameOf(fourth->getBackground()), "newplayerpaimingbg.png");
    EXPECT_EQ(fourth->getLevelNumber()->getString(), "13");

    RankingCell* mine = row(view, 4);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(frameOf(mine->getBackground()), "newmypaimingbg.png");
    EXPECT_FALSE(mine->getRankNumber()->isVisible());
    EXPECT_EQ(mine->getLevelNumber()->getString(), "21");  // the save data's, not the list's
    EXPECT_EQ(mine->getNameLabel()->getString(), "me");
    EXPECT_EQ(mine->getRecordNumber()->getString(), "9600");
    EXPECT_FALSE(mine->getChallengeMenu()->isVisible());
}

TEST_F(Ranking, ReusedRowsShowTheirOwnEntry) {
    loadHubSheets();
    std::vector<Ranked> list;
    // Names alternate, heads change with each row and pets with every second one, so a row still
    // showing its former entry is likely to stand out. The player, with a record of 0, is added as
    // the forty-first.
    for (int i = 0; i < 40; ++i)
        list.push_back({200 + i, i % 2 ? "odd" : "even", 20000 - i, 1 + i % 4, 1 + (i / 2) % 4});
    deliverRanking(rankingReply(list, 0, 10));
    RankingView* view = show();
    kite::TableView* table = view->getTableView();
    // Jumps back and forth, so that cells are taken over by entries both further on and further
    // back.
    for (float y : {-900.0f, -2000.0f, -400.0f, -2700.0f, 0.0f}) {
        table->setContentOffset(kite::Vec2(0, table->minContainerOffset().y - y));
        ASSERT_FALSE(table->getCellsInUse().empty());
        for (kite::TableViewCell* cell : table->getCellsInUse()) {
            const auto* r = dynamic_cast<RankingCell*>(cell->getChildByTag(RankingView::kCellTag));
            ASSERT_NE(r, nullptr);
            const unsigned idx = cell->getIdx();
            const UserAthleticsInfo& e = login().m_rankList[idx];
            EXPECT_EQ(r->getIndex(), int(idx));
            EXPECT_EQ(r->getNameLabel()->getString(), e.m_id) << idx;
            EXPECT_EQ(r->getRankNumber()->getString(), std::to_string(idx + 1));
            EXPECT_EQ(r->getRankNumber()->isVisible(), e.m_uid != kMyUid) << idx;
            char head[32], pet[32];
            // Roles and pets count from 1 in the list and from 0 in the picture names: role 1 is
            // newActorhead0.png.
            std::snprintf(head, sizeof head, "newActorhead%d.png", e.m_curRole - 1);
            std::snprintf(pet, sizeof pet, "newLittlePet%d.png", e.m_curPet - 1);
            auto* cache = kite::SpriteFrameCache::getInstance();
            EXPECT_TRUE(r->getHead()->isFrameDisplayed(cache->spriteFrameByName(head))) << idx;
            EXPECT_TRUE(r->getPet()->isFrameDisplayed(cache->spriteFrameByName(pet))) << idx;
            // A cell that held one of the first three has to lose its medal when reused.
            if (idx >= 3) {
                EXPECT_EQ(frameOf(r->getMedal()), "null.png") << idx;
            }
        }
    }
}

TEST_F(Ranking, ANameChangeShowsInThePlayersRow) {
    loadHubSheets();
    deliverRanking(rankingReply(players(3), 0, 10));
    RankingView* view = show();
    ASSERT_EQ(view->getTableView()->getNumberOfCells(), 4u);
    // The player stands last, added below the three others. The changed entry reaches the row
    // through the notification that follows.
    login().m_rankList.back().setId("newname");
    kite::NotificationCenter::getInstance()->postNotification(notify::kRefreshData);
    ASSERT_NE(row(view, 3), nullptr);
    EXPECT_EQ(row(view, 3)->getNameLabel()->getString(), "newname");
}

}  // namespace
