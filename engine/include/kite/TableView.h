#pragma once
// A vertical list of cells that creates only the cells in view and reuses the ones that
// scroll out. Row 0 sits at the top by default; fewer rows than fit stick to the top. A tap
// (a touch that did not scroll) on a cell tells the delegate on touch end.
#include <string>
#include <vector>

#include "kite/ScrollView.h"

namespace kite {

class TableView;

/// One row of a table; games put their content in it as children.
class TableViewCell : public Node {
public:
    static TableViewCell* create();
    /// Index of the row this cell shows (kInvalidIdx while in the reuse queue).
    unsigned getIdx() const { return m_idx; }
    void setIdx(unsigned idx) { m_idx = idx; }
    /// Cells are reused only by requests for the same identifier ("" by default).
    void setIdentifier(const std::string& id) { m_identifier = id; }
    const std::string& getIdentifier() const { return m_identifier; }
    /// Called when the cell goes back into the reuse queue.
    virtual void reset() { m_idx = kInvalidIdx; }
    static constexpr unsigned kInvalidIdx = 0xffffffffu;

private:
    unsigned m_idx = kInvalidIdx;
    std::string m_identifier;
};

/// Supplies a table's rows. Not retained by the table.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    /// Size of every cell (override tableCellSizeForIndex for rows of different heights).
    virtual Size cellSizeForTable(TableView* table) = 0;
    virtual Size tableCellSizeForIndex(TableView* table, unsigned idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    /// The cell for row idx: table->dequeueCell() when one is free, else a new cell.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

/// Told about taps on cells (and, as a scroll delegate, about scrolling). Not retained.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {
        (void)table;
        (void)cell;
    }
};

enum class TableViewVerticalFillOrder { TopDown, BottomUp };

class TableView : public ScrollView {
public:
    /// A vertical table of the given view size; call reloadData() once set up.
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool initWithViewSize(const Size& viewSize);
    ~TableView() override;

    void setDataSource(TableViewDataSource* source) { m_dataSource = source; }
    TableViewDataSource* getDataSource() const { return m_dataSource; }
    /// Sets the tap delegate, which is also the scroll delegate.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return m_tableDelegate; }
    void setVerticalFillOrder(TableViewVerticalFillOrder order);
    TableViewVerticalFillOrder getVerticalFillOrder() const { return m_fillOrder; }

    /// Asks the data source again for everything and shows row 0 at the top.
    void reloadData();
    /// A cell that left the view, ready to be refilled; null when none is free.
    TableViewCell* dequeueCell();
    /// As dequeueCell, only among cells with this identifier.
    TableViewCell* dequeueCellWithIdentifier(const std::string& identifier);
    /// The cell showing row idx, or null when that row is not in view.
    TableViewCell* cellAtIndex(unsigned idx) const;
    /// Asks the data source again for row idx (when in view).
    void updateCellAtIndex(unsigned idx);
    /// Drops row idx (the data source already has one row less); later rows move up.
    void removeCellAtIndex(unsigned idx);
    /// Adds row idx (the data source already has it); later rows move down.
    void insertCellAtIndex(unsigned idx);
    /// The cells currently shown, in no particular order.
    const std::vector<TableViewCell*>& getCellsInUse() const { return m_cellsUsed; }
    unsigned getNumberOfCells() const { return unsigned(m_offsets.size() - 1); }

    Vec2 minContainerOffset() const override;
    Vec2 maxContainerOffset() const override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

protected:
    void onScroll() override;

private:
    void updateContentSize();
    void recycle(TableViewCell* cell);
    void placeCell(TableViewCell* cell, unsigned idx);
    /// The row under a container-space y, or kInvalidIdx.
    unsigned indexFromContainerY(float y) const;
    TableViewCell* cellAtTouch(Touch* touch) const;

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_tableDelegate = nullptr;
    TableViewVerticalFillOrder m_fillOrder = TableViewVerticalFillOrder::TopDown;
    std::vector<float> m_offsets{0};          // distance from the first row's edge to row i
    std::vector<TableViewCell*> m_cellsUsed;  // retained, children of the container
    std::vector<TableViewCell*> m_cellsFree;  // retained, not in the tree
    TableViewCell* m_touchedCell = nullptr;   // highlighted during a touch (not retained)
};

}  // namespace kite
