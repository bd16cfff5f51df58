/*
 * Shows the rows of a data source in a vertical scroll view, holding cells only for the rows in
 * view. updateContentSize adds the row heights up in m_offsets, which placement, scroll limits,
 * hit tests and the visible range all read, so it must run whenever rows change. onScroll, reached
 * from drags, flicks and setContentOffset, recycles rows that left and asks the data source for
 * missing ones. The used and free lists each own one reference to every cell they hold.
 */
#include "kite/TableView.h"

#include <algorithm>

#include "kite/Log.h"
#include "kite/Touch.h"

namespace kite {

TableViewCell* TableViewCell::create() {
    return createWithInit<TableViewCell>();
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* table = new TableView();
    if (!table->initWithViewSize(viewSize)) {
        delete table;
        return nullptr;
    }
    // No rows are requested here; they come with reloadData.
    table->m_dataSource = dataSource;
    table->autorelease();
    return table;
}

bool TableView::initWithViewSize(const Size& viewSize) {
    if (!ScrollView::initWithViewSize(viewSize, nullptr)) {
        return false;
    }
    setDirection(ScrollViewDirection::Vertical);
    return true;
}

TableView::~TableView() {
    for (TableViewCell* cell : m_cellsUsed) {
        cell->release();
    }
    for (TableViewCell* cell : m_cellsFree) {
        cell->release();
    }
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    m_tableDelegate = delegate;
    // One object receives both the row events and the plain scroll events.
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(TableViewVerticalFillOrder order) {
    if (m_fillOrder != order) {
        m_fillOrder = order;
        if (!m_cellsUsed.empty()) {
            reloadData();
        }
    }
}

void TableView::updateContentSize() {
    unsigned n = m_dataSource ? m_dataSource->numberOfCellsInTableView(this) : 0;
    // Holds the running sum of heights: rows of 40, 60 and 50 give 0, 40, 100, 150, and row i
    // spans entries i to i + 1. The extra entry keeps back() valid with no rows.
    m_offsets.assign(n + 1, 0.0f);
    float width = m_viewSize.width;
    for (unsigned i = 0; i < n; ++i) {
        Size s = m_dataSource->tableCellSizeForIndex(this, i);
        m_offsets[i + 1] = m_offsets[i] + s.height;
        width = std::max(width, s.width);
    }
    setContainerSize(Size(width, m_offsets.back()));
}

// Top-down, y is not capped at 0: a 300 high view with 200 of rows gives 100 here and in
// maxContainerOffset, which pins the rows to the top. With 500 of rows the range is -200 to 0.
Vec2 TableView::minContainerOffset() const {
    float total = m_offsets.back();
    float y = m_viewSize.height - total;
    return Vec2(std::min(0.0f, m_viewSize.width - getContainerSize().width),
                m_fillOrder == TableViewVerticalFillOrder::TopDown ? y : std::min(0.0f, y));
}

Vec2 TableView::maxContainerOffset() const {
    float total = m_offsets.back();
    // Top-down rows that do not fill the view stay at its top.
    float y = m_fillOrder == TableViewVerticalFillOrder::TopDown
                  ? std::max(0.0f, m_viewSize.height - total)
                  : 0.0f;
    return Vec2(0, y);
}

// Container y grows upwards, so top-down positions count back from the total. With heights 40, 60
// and 50, row 0 has its bottom at 150 - 40 = 110 and row 2 at 0; in the other order row 0 is at 0.
void TableView::placeCell(TableViewCell* cell, unsigned idx) {
    float total = m_offsets.back();
    float bottom = m_fillOrder == TableViewVerticalFillOrder::TopDown ? total - m_offsets[idx + 1]
                                                                      : m_offsets[idx];
    cell->setIdx(idx);
    cell->ignoreAnchorPointForPosition(false);
    cell->setAnchorPoint(Vec2(0, 0));
    cell->setPosition(Vec2(0, bottom));
    cell->setContentSize(Size(getContainerSize().width, m_offsets[idx + 1] - m_offsets[idx]));
}

unsigned TableView::indexFromContainerY(float y) const {
    float total = m_offsets.back();
    float d = m_fillOrder == TableViewVerticalFillOrder::TopDown ? total - y : y;
    if (d < 0 || d >= total) {
        return TableViewCell::kInvalidIdx;
    }
    // Finds the first offset beyond d; the row begins one entry earlier. With offsets 0, 40, 100,
    // 150, d = 40 finds 100 and gives row 1, so a shared edge belongs to the later row.
    auto it = std::upper_bound(m_offsets.begin(), m_offsets.end(), d);
    return unsigned(it - m_offsets.begin()) - 1;
}

// Moves a showing cell to the free list and ignores one that is not in use. The cell leaves the
// used list and m_touchedCell before the delegate hears of it, and is reset only afterwards, so
// the delegate still sees its index and content.
void TableView::recycle(TableViewCell* cell) {
    auto it = std::find(m_cellsUsed.begin(), m_cellsUsed.end(), cell);
    if (it == m_cellsUsed.end()) {
        return;
    }
    m_cellsUsed.erase(it);
    if (m_touchedCell == cell) {
        m_touchedCell = nullptr;
    }
    if (m_tableDelegate) {
        m_tableDelegate->tableCellWillRecycle(this, cell);
    }
    // Clean-up stops what the row ran; the data source starts it again when refilling.
    cell->removeFromParentAndCleanup(true);
    cell->reset();
    m_cellsFree.push_back(cell);  // keeps the reference the used list held
}

TableViewCell* TableView::dequeueCell() {
    if (m_cellsFree.empty()) {
        return nullptr;
    }
    // Takes the cell that has been free longest, whatever its identifier.
    TableViewCell* cell = m_cellsFree.front();
    m_cellsFree.erase(m_cellsFree.begin());
    cell->autorelease();  // the caller hands it back through tableCellAtIndex
    return cell;
}

TableViewCell* TableView::dequeueCellWithIdentifier(const std::string& identifier) {
    for (auto it = m_cellsFree.begin(); it != m_cellsFree.end(); ++it) {
        if ((*it)->getIdentifier() == identifier) {
            TableViewCell* cell = *it;
            m_cellsFree.erase(it);
            cell->autorelease();
            return cell;
        }
    }
    return nullptr;
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    for (TableViewCell* cell : m_cellsUsed) {
        if (cell->getIdx() == idx) {
            return cell;
        }
    }
    return nullptr;
}

void TableView::reloadData() {
    // Walks a copy, because recycle erases from m_cellsUsed.
    for (TableViewCell* cell : std::vector<TableViewCell*>(m_cellsUsed)) {
        recycle(cell);
    }
    updateContentSize();
    // The start of the list is the lowest offset top-down and the highest one otherwise. With a
    // 300 high view and 500 of rows, top-down starts at -200, which puts the container's top edge
    // at the view's top.
    Vec2 top = m_fillOrder == TableViewVerticalFillOrder::TopDown ? minContainerOffset()
                                                                  : maxContainerOffset();
    stopScrolling();
    // Runs onScroll, which fills the emptied view.
    setContentOffset(Vec2(0, top.y));
}

void TableView::updateCellAtIndex(unsigned idx) {
    if (TableViewCell* cell = cellAtIndex(idx)) {
        recycle(cell);
    }
    // Finds the row missing and requests it again. Heights are not read again here, so a changed
    // one needs reloadData.
    onScroll();
}

// Call after the data source has dropped the row, because updateContentSize asks it for the new
// count and heights.
void TableView::removeCellAtIndex(unsigned idx) {
    if (idx >= getNumberOfCells()) {
        return;
    }
    if (TableViewCell* cell = cellAtIndex(idx)) {
        recycle(cell);
    }
    for (TableViewCell* cell : m_cellsUsed) {
        // Later rows keep their cells under a lower index: after removing row 2, the cell of row 3
        // becomes row 2 without a refill.
        if (cell->getIdx() > idx) {
            cell->setIdx(cell->getIdx() - 1);
        }
    }
    updateContentSize();
    // Applies the same offset again to clamp it to the new limits and to refill through onScroll.
    setContentOffset(getContentOffset());
}

// Call after the data source has added the row. Cells from idx on move up by one, leaving a gap
// that onScroll fills if it is in view.
void TableView::insertCellAtIndex(unsigned idx) {
    for (TableViewCell* cell : m_cellsUsed) {
        if (cell->getIdx() >= idx) {
            cell->setIdx(cell->getIdx() + 1);
        }
    }
    updateContentSize();
    setContentOffset(getContentOffset());
}

void TableView::onScroll() {
    unsigned n = getNumberOfCells();
    if (n == 0 || !m_dataSource) {
        for (TableViewCell* cell : std::vector<TableViewCell*>(m_cellsUsed)) {
            recycle(cell);
        }
        ScrollView::onScroll();
        return;
    }
    // The visible band of the container, as distances from the first row's edge.
    float total = m_offsets.back();
    // With an offset of -200 and a 300 high view the band is 200 to 500; top-down with a total of
    // 500 it becomes distances 0 to 300.
    float yLow = -getContentOffset().y, yHigh = yLow + m_viewSize.height;
    float dLow = yLow, dHigh = yHigh;
    if (m_fillOrder == TableViewVerticalFillOrder::TopDown) {
        dLow = total - yHigh;
        dHigh = total - yLow;
    }
    // Searches the rows' far edges, so a row ending exactly at dLow is left out. A band past the
    // last row gives first == n, and nothing is filled.
    auto firstIt = std::upper_bound(m_offsets.begin() + 1, m_offsets.end(), dLow);
    unsigned first = unsigned(firstIt - m_offsets.begin()) - 1;
    // Searches the rows' near edges, so a row starting exactly at dHigh is left out: with offsets
    // 0, 40, 100, 150 and dHigh = 100, last is 1.
    auto lastIt = std::lower_bound(m_offsets.begin(), m_offsets.end() - 1, dHigh);
    unsigned last = lastIt == m_offsets.begin() ? 0 : unsigned(lastIt - m_offsets.begin()) - 1;
    last = std::min(last, n - 1);

    // Rows that left the view go back to the queue first, so refills can reuse them.
    for (TableViewCell* cell : std::vector<TableViewCell*>(m_cellsUsed)) {
        if (cell->getIdx() < first || cell->getIdx() > last || cell->getIdx() >= n) {
            recycle(cell);
        }
    }
    // Rows that stay may have a new index, and top-down positions shift whenever the total
    // changes.
    for (TableViewCell* cell : m_cellsUsed) {
        placeCell(cell, cell->getIdx());
    }
    for (unsigned i = first; i <= last && first < n; ++i) {
        if (cellAtIndex(i)) {
            continue;
        }
        TableViewCell* cell = m_dataSource->tableCellAtIndex(this, i);
        if (!cell) {
            KITE_WARN("table view: no cell for row %u", i);
            // The row stays missing, so the next onScroll asks for it again.
            continue;
        }
        if (std::find(m_cellsUsed.begin(), m_cellsUsed.end(), cell) != m_cellsUsed.end()) {
            continue;  // a data source handed out a row that is still showing
        }
        // The used list's own reference; a dequeued cell has only its autoreleased one left.
        cell->retain();
        m_cellsUsed.push_back(cell);
        placeCell(cell, i);
        if (cell->getParent() != m_container) {
            cell->removeFromParentAndCleanup(false);
            m_container->addChild(cell);
        }
    }
    ScrollView::onScroll();
}

TableViewCell* TableView::cellAtTouch(Touch* touch) const {
    Vec2 p = m_container->convertToNodeSpace(touch->getLocation());
    if (p.x < 0 || p.x > getContainerSize().width) {
        return nullptr;
    }
    unsigned idx = indexFromContainerY(p.y);
    return idx == TableViewCell::kInvalidIdx ? nullptr : cellAtIndex(idx);
}

bool TableView::touchBegan(Touch* touch) {
    if (!ScrollView::touchBegan(touch)) {
        return false;
    }
    m_touchedCell = cellAtTouch(touch);
    if (m_touchedCell && m_tableDelegate) {
        m_tableDelegate->tableCellHighlight(this, m_touchedCell);
    }
    return true;
}

void TableView::touchMoved(Touch* touch) {
    ScrollView::touchMoved(touch);
    // Checked after the base call, whose onScroll may have recycled the touched cell and cleared
    // m_touchedCell. A drag ends the highlight once and rules out a tap.
    if (m_touchMoved && m_touchedCell) {
        TableViewCell* cell = m_touchedCell;
        m_touchedCell = nullptr;
        if (m_tableDelegate) {
            m_tableDelegate->tableCellUnhighlight(this, cell);
        }
    }
}

void TableView::touchEnded(Touch* touch) {
    if (!m_tracking || touch->getID() != m_touchId) {
        return;
    }
    RefPtr<TableView> keepAlive(this);  // the delegate may remove the table
    TableViewCell* cell = m_touchedCell;
    m_touchedCell = nullptr;
    bool tap = !m_touchMoved && cell;
    ScrollView::touchEnded(touch);
    // The pressed cell must still be under the finger, as the rows may have changed during the
    // press.
    if (tap && m_tableDelegate && cellAtTouch(touch) == cell) {
        // Either delegate call may reload the table and release the cell.
        RefPtr<TableViewCell> keepCell(cell);
        m_tableDelegate->tableCellUnhighlight(this, cell);
        m_tableDelegate->tableCellTouched(this, cell);
    }
}

void TableView::touchCancelled(Touch* touch) {
    if (m_touchedCell && m_tableDelegate) {
        m_tableDelegate->tableCellUnhighlight(this, m_touchedCell);
    }
    m_touchedCell = nullptr;
    ScrollView::touchCancelled(touch);
}

}  // namespace kite
