// The shared table cell of the item shop and the mail list: its row content sits at the cell's
// lower left under tag 1234 and survives reuse, so a reused cell is refilled, never rebuilt.
#include <set>

#include "AppFixture.h"
#include "hub/CusTomTableViewCell.h"

namespace {

/// A row's content: a node that remembers which row it shows.
class RowContent : public kite::Node {
public:
    static RowContent* create() { return kite::createWithInit<RowContent>(); }
    unsigned row = 0;
};

/// Twelve rows of 328 x 90, each a CusTomTableViewCell holding one RowContent.
class Rows : public kite::TableViewDataSource {
public:
    kite::Size cellSizeForTable(kite::TableView*) override { return kite::Size(328, 90); }
    unsigned numberOfCellsInTableView(kite::TableView*) override { return 12; }
    kite::TableViewCell* tableCellAtIndex(kite::TableView* table, unsigned idx) override {
        auto* cell = dynamic_cast<CusTomTableViewCell*>(table->dequeueCell());
        if (!cell) {
            RowContent* content = RowContent::create();
            content->setContentSize(kite::Size(328, 90));
            content->setAnchorPoint(kite::Vec2(0.5f, 0.5f));
            cell = CusTomTableViewCell::createWith(content);
            made.insert(cell);
        }
        cell->getContentAs<RowContent>()->row = idx;
        return cell;
    }
    std::set<kite::TableViewCell*> made;
};

class TableCell : public apptest::AppTest {};

TEST_F(TableCell, ContentSitsAtTheLowerLeftUnderItsTagAndIsRefilledOnReuse) {
    Rows rows;
    kite::Scene* scene = runScene();
    kite::TableView* table = kite::TableView::create(&rows, kite::Size(328, 365));
    table->setPosition(50, 25);
    scene->addChild(table);
    table->reloadData();

    kite::TableViewCell* top = table->cellAtIndex(0);
    ASSERT_NE(top, nullptr);
    kite::Node* content = top->getChildByTag(CusTomTableViewCell::kContentTag);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getAnchorPoint(), kite::Vec2(0, 0));
    EXPECT_EQ(content->getPosition(), kite::Vec2(0, 0));
    // The row fills the top of the view: its content's corners are the cell's.
    EXPECT_EQ(content->convertToWorldSpace(kite::Vec2(0, 90)), kite::Vec2(50, 25 + 365));

    // Scroll to the bottom: rows leave the view and their cells come back for new rows.
    table->setContentOffset(table->maxContainerOffset());
    EXPECT_LT(rows.made.size(), 12u);
    for (kite::TableViewCell* cell : table->getCellsInUse()) {
        auto* custom = dynamic_cast<CusTomTableViewCell*>(cell);
        ASSERT_NE(custom, nullptr);
        ASSERT_NE(custom->getContentAs<RowContent>(), nullptr);
        EXPECT_EQ(custom->getContentAs<RowContent>()->row, cell->getIdx());
    }
    ASSERT_NE(table->cellAtIndex(11), nullptr);
}

TEST_F(TableCell, ACellWithoutContentOrOfAnotherKindAnswersNull) {
    CusTomTableViewCell* empty = CusTomTableViewCell::createWith(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContent(), nullptr);
    CusTomTableViewCell* plain = CusTomTableViewCell::createWith(kite::Node::create());
    EXPECT_EQ(plain->getContentAs<RowContent>(), nullptr);
    EXPECT_NE(plain->getContent(), nullptr);
}

}  // namespace
