// A table view drawn off-screen: rows show only inside the view rectangle.
#include "RenderTestUtil.h"
#include "kite/TableView.h"

namespace kite {
namespace {

using rendertest::near;

/// Rows of 200 x 50, alternately red and green, each a colour layer.
class ColourRows : public TableViewDataSource {
public:
    Size cellSizeForTable(TableView*) override { return Size(200, 50); }
    unsigned numberOfCellsInTableView(TableView*) override { return 100; }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            cell->addChild(LayerColor::create(Color4B(0, 0, 0, 255), 200, 50), 0, 1234);
        }
        auto* layer = static_cast<LayerColor*>(cell->getChildByTag(1234));
        layer->setColor(idx % 2 ? Color3B(0, 255, 0) : Color3B(255, 0, 0));
        return cell;
    }
};

class TableViewPixelTest : public rendertest::RenderTest {};

TEST_F(TableViewPixelTest, RowsAreClippedToTheView) {
    ColourRows rows;
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)), -10);
    TableView* table = TableView::create(&rows, Size(200, 120));
    table->setPosition(100, 100);  // view spans y 100..220: rows 0, 1 and part of 2
    scene->addChild(table);
    table->reloadData();
    drawFrame(scene);
    EXPECT_TRUE(near(pixel(150, 210), {255, 0, 0, 255}));  // row 0 at the top
    EXPECT_TRUE(near(pixel(150, 160), {0, 255, 0, 255}));  // row 1
    EXPECT_TRUE(near(pixel(150, 105), {255, 0, 0, 255}));  // row 2, cut by the bottom edge
    EXPECT_TRUE(near(pixel(150, 95), {0, 0, 255, 255}));   // below the view: nothing
    EXPECT_TRUE(near(pixel(150, 225), {0, 0, 255, 255}));  // above the view
    EXPECT_TRUE(near(pixel(305, 160), {0, 0, 255, 255}));  // right of it
}

}  // namespace
}  // namespace kite
