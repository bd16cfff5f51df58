// Table and scroll views: only visible rows exist, reuse, top-down fill, taps versus drags,
// clipping to the view, hidden views ignore touches.
#include <gtest/gtest.h>

#include <set>

#include "CoreTestUtil.h"
#include "kite/TableView.h"

namespace kite {
namespace {

using coretest::CoreTest;

// Drives table and scroll views with touches injected through the director, then checks which rows
// have cells, where they sit in world space and how far the content moved. Rows is data source and
// delegate at once, so one object supplies the cells, counts the requests and records the taps.
// The helper makeTable places the view at (50, 25), which is where the 25 + 365 in the expected
// heights comes from. A drag is a began, ten moves and an end; tests that check a settled position
// step the director before they read it.
constexpr int kBegan = 0, kMoved = 1, kEnded = 2;

/// A data source of `rows` rows of 328 x 90, remembering every cell it made.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Rows(unsigned rows) : m_rows(rows) {}
    Size cellSizeForTable(TableView*) override { return Size(328, 90); }
    unsigned numberOfCellsInTableView(TableView*) override { return m_rows; }
    // Asks the table for a used cell first and builds one when there is none. The content child is
    // added just once, at creation, so a reused cell already has it and needs only a new row
    // number.
    TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            auto* content = Node::create();
            cell->addChild(content, 0, 1234);
            made.insert(cell);
        }
        // The content names its row, as a game row would show a player's name.
        cell->getChildByTag(1234)->setUserData(reinterpret_cast<void*>(uintptr_t(idx) + 1));
        // Counts requests served by reused cells too, so it can grow far beyond the size of made.
        ++asked;
        return cell;
    }
    // Stores the index at the time of the tap, not the cell, because a cell can stand for another
    // row later.
    void tableCellTouched(TableView*, TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
    }
    // Tests change this after the table is built; the table shows the new count once it is
    // reloaded.
    unsigned m_rows;
    std::set<TableViewCell*> made;
    std::vector<unsigned> touched;
    int asked = 0;
};

// Undoes the +1 of tableCellAtIndex: row 0 is stored as 1, so it differs from null user data. A
// cell without user data would wrap round to the largest unsigned value.
unsigned rowShown(TableViewCell* cell) {
    return unsigned(reinterpret_cast<uintptr_t>(cell->getChildByTag(1234)->getUserData()) - 1);
}

class TableViewTest : public CoreTest {
protected:
    // Size, data source, delegate and position are all set before reloadData asks for the first
    // cells. The scene holds the table as a child, so callers do not release the result.
    TableView* makeTable(Rows& rows, const Size& size = Size(328, 365)) {
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
        step();
        TableView* table = TableView::create(&rows, size);
        table->setDelegate(&rows);
        table->setPosition(50, 25);
        m_scene->addChild(table);
        table->reloadData();
        return table;
    }
    // The touch id is fixed at 1, so successive calls are phases of one and the same touch.
    static void touch(int phase, float x, float y) {
        Director::getInstance()->injectTouch(phase, 1, Vec2(x, y));
    }
    /// Drags by dy in steps, as a finger would.
    static void drag(float x, float y, float dy) {
        touch(kBegan, x, y);
        // With dy = 250 the moves are 25 points apart, and the tenth already reaches y + dy; the
        // end then comes at the same spot and adds no distance.
        for (int i = 1; i <= 10; ++i) {
            touch(kMoved, x, y + dy * float(i) / 10);
        }
        touch(kEnded, x, y + dy);
    }
    Scene* m_scene = nullptr;
};

TEST_F(TableViewTest, RowZeroIsAtTheTopAndOnlyVisibleRowsExist) {
    Rows rows(1000);
    TableView* table = makeTable(rows);
    // 365 / 90: rows 0..4 are (partly) in view.
    EXPECT_EQ(table->getCellsInUse().size(), 5u);
    TableViewCell* first = table->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    // A cell's y grows upwards from its bottom edge, so (0, 90) is its top left corner.
    Vec2 top = first->convertToWorldSpace(Vec2(0, 90));
    EXPECT_FLOAT_EQ(top.y, 25 + 365);  // the first row's top edge is the view's top edge
    EXPECT_FLOAT_EQ(top.x, 50);
    // Row 4 covers 360 to 450 points below the top and shows 5 of them; row 5 starts at 450,
    // outside the 365 high view.
    EXPECT_EQ(table->cellAtIndex(5), nullptr);
}

TEST_F(TableViewTest, ScrollingAThousandRowsMakesAtMostTheVisibleCellsPlusTwo) {
    Rows rows(1000);
    TableView* table = makeTable(rows);
    const size_t visible = table->getCellsInUse().size();
    // The content is 1000 * 90 = 90000 high and can travel 90000 - 365 = 89635 points. The drags
    // add up to 400 * 250 = 100000, enough to reach the end.
    for (int i = 0; i < 400; ++i) {
        drag(200, 100, 250);  // content moves up: later rows come in
        step(120);
    }
    EXPECT_GT(rows.asked, 1000);
    // Five rows are visible at the start, so seven cells at most may serve all thousand rows.
    EXPECT_LE(rows.made.size(), visible + 2);
    // Every shown cell shows the row it stands for.
    for (TableViewCell* cell : table->getCellsInUse()) {
        EXPECT_EQ(rowShown(cell), cell->getIdx());
    }
    // At the end the last row's bottom edge rests on the view's bottom edge.
    TableViewCell* last = table->cellAtIndex(999);
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(last->convertToWorldSpace(Vec2()).y, 25, 0.01f);
}

TEST_F(TableViewTest, FewerRowsThanFitStickToTheTopAndDoNotScroll) {
    Rows rows(3);
    TableView* table = makeTable(rows, Size(328, 365));
    EXPECT_EQ(table->getCellsInUse().size(), 3u);
    TableViewCell* third = table->cellAtIndex(2);
    // Three rows take 270 points, so the third row's bottom edge is at 390 - 270 = 120, not at the
    // view's bottom.
    EXPECT_FLOAT_EQ(third->convertToWorldSpace(Vec2()).y, 25 + 365 - 270);
    Vec2 before = table->getContentOffset();
    drag(200, 200, -100);
    step(120);
    EXPECT_EQ(table->getContentOffset(), before);
}

TEST_F(TableViewTest, ATapTouchesTheRowButADragDoesNot) {
    Rows rows(50);
    TableView* table = makeTable(rows);
    // Row 1 spans y 25+365-180 .. 25+365-90 in the world.
    touch(kBegan, 100, 250);
    touch(kMoved, 104, 254);  // inside the tap threshold
    touch(kEnded, 104, 254);
    ASSERT_EQ(rows.touched.size(), 1u);
    EXPECT_EQ(rows.touched[0], 1u);

    // Starts in row 1 like the tap, but moves 40 points, so the list of taps must not grow.
    drag(100, 250, 40);
    EXPECT_EQ(rows.touched.size(), 1u);
    step(120);
    EXPECT_NE(table->getContentOffset(), Vec2());

    // Outside the view the table does not take the touch at all.
    touch(kBegan, 10, 10);
    touch(kEnded, 10, 10);
    EXPECT_EQ(rows.touched.size(), 1u);
}

TEST_F(TableViewTest, AHiddenAncestorMakesTheTableIgnoreTouches) {
    Rows rows(50);
    m_scene = Scene::create();
    Director::getInstance()->runWithScene(m_scene);
    step();
    auto* holder = Layer::create();
    m_scene->addChild(holder);
    TableView* table = TableView::create(&rows, Size(328, 365));
    table->setDelegate(&rows);
    holder->addChild(table);
    table->reloadData();
    // The table itself stays visible; just its parent is hidden. The same tap is repeated once the
    // parent shows again, which proves that the point does hit a row.
    holder->setVisible(false);
    touch(kBegan, 100, 300);
    touch(kEnded, 100, 300);
    EXPECT_TRUE(rows.touched.empty());
    holder->setVisible(true);
    touch(kBegan, 100, 300);
    touch(kEnded, 100, 300);
    EXPECT_EQ(rows.touched.size(), 1u);
}

TEST_F(TableViewTest, ReloadAndRemoveRefillFromTheDataSource) {
    Rows rows(10);
    TableView* table = makeTable(rows);
    drag(200, 100, 200);
    step(120);
    // The source shrinks before the removal, so its count already agrees with the 9 rows the table
    // has afterwards.
    rows.m_rows = 9;
    table->removeCellAtIndex(0);
    EXPECT_EQ(table->getNumberOfCells(), 9u);
    table->reloadData();
    EXPECT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(rowShown(table->cellAtIndex(0)), 0u);
    // The drag had moved row 0 up out of view; the reload puts its top edge back at 25 + 365 =
    // 390.
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->convertToWorldSpace(Vec2(0, 90)).y, 390);
    rows.m_rows = 0;
    table->reloadData();
    EXPECT_TRUE(table->getCellsInUse().empty());
}

TEST_F(TableViewTest, CellsAreReusedOnlyForTheirIdentifier) {
    Rows rows(1);
    TableView* table = makeTable(rows);
    TableViewCell* cell = table->cellAtIndex(0);
    cell->setIdentifier("mail");
    rows.m_rows = 0;
    // With no rows left, the reload turns the shown cell into a reusable one that keeps its
    // identifier.
    table->reloadData();
    EXPECT_EQ(table->dequeueCellWithIdentifier("rank"), nullptr);
    EXPECT_EQ(table->dequeueCellWithIdentifier("mail"), cell);
    // The cell was handed out by the line before, so nothing is left to reuse.
    EXPECT_EQ(table->dequeueCell(), nullptr);
}

/// Records the clip rectangles pushed while drawing.
class ClipRecorder : public coretest::RecordingRenderer {
public:
    void pushClipRect(const Rect& r) override { clips.push_back(r); }
    std::vector<Rect> clips;
};

TEST_F(TableViewTest, DrawingIsClippedToTheViewRectangle) {
    Rows rows(5);
    TableView* table = makeTable(rows);
    ClipRecorder renderer;
    m_scene->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.clips.size(), 1u);
    EXPECT_EQ(renderer.clips[0], Rect(50, 25, 328, 365));
    table->setScale(0.5f);  // about the view's centre
    renderer.clips.clear();
    m_scene->visit(renderer, AffineTransform::identity());
    // The centre is (214, 207.5). Half of 164 x 182.5 to the left and below gives the corner (132,
    // 116.25).
    EXPECT_EQ(renderer.clips[0], Rect(50 + 82, 25 + 91.25f, 164, 182.5f));
}

TEST_F(TableViewTest, ContentFollowsTheFingerInAScaledPanel) {
    Rows rows(50);
    TableView* table = makeTable(rows);
    table->setScale(0.5f);  // about its centre, as a panel popping in
    Vec2 before = table->getContentOffset();
    auto* director = Director::getInstance();
    director->injectTouch(kBegan, 1, Vec2(214, 207));
    director->injectTouch(kMoved, 1, Vec2(214, 227));  // past the tap threshold: drag starts
    EXPECT_FLOAT_EQ(table->getContentOffset().y - before.y, 40);  // 20 design points / 0.5
    director->injectTouch(kMoved, 1, Vec2(214, 257));
    // The whole way counts from the began point: 257 - 207 = 50 points, divided by 0.5. The
    // stretch before the drag was recognised is not lost.
    EXPECT_FLOAT_EQ(table->getContentOffset().y - before.y, 100);
    director->injectTouch(kEnded, 1, Vec2(214, 257));
}

TEST_F(TableViewTest, AScrollViewWithoutBounceStaysInItsBounds) {
    m_scene = Scene::create();
    Director::getInstance()->runWithScene(m_scene);
    step();
    ScrollView* view = ScrollView::create(Size(100, 100));
    // A container 400 high in a view 100 high can be offset from -300 to 0.
    view->setContainerSize(Size(100, 400));
    view->setDirection(ScrollViewDirection::Vertical);
    view->setBounceable(false);
    m_scene->addChild(view);
    view->setContentOffset(Vec2(0, -300));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));
    view->setContentOffset(Vec2(0, -1000));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));
    drag(50, 50, -200);
    EXPECT_EQ(view->getContentOffset().y, -300);
    drag(50, 10, 80);
    step(200);
    // Checks a range, not -220 exactly, as the view is stepped on after the finger lifts.
    EXPECT_LE(view->getContentOffset().y, 0);
    EXPECT_GT(view->getContentOffset().y, -300);
    EXPECT_EQ(view->getContentOffset().x, 0);
}

}  // namespace
}  // namespace kite
