/*
 * Feeds a scrolling table from the login object's ranking list. The table asks for the row count
 * and then for cells, and each cell wraps a RankingCell that finds its entry through the static
 * entryAt. Both go through rowCount, so the table and its rows agree on where the list ends. A
 * refresh notification reloads the table.
 */
#include "arena/RankingView.h"

#include <algorithm>

#include "arena/RankingCell.h"
#include "core/EntityMgr.h"
#include "core/Notifications.h"
#include "kite/kite.h"

using namespace kite;

namespace {

constexpr int kOwnListRows = 10;

}  // namespace

RankingView* RankingView::createWith(int kind) {
    auto* view = new RankingView();
    if (!view->initWith(kind)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

RankingView::RankingView() {
    NotificationCenter::getInstance()->addObserver(this, sel(&RankingView::refashData),
                                                   notify::kRefreshData);
}

RankingView::~RankingView() {
    // Also runs when createWith deletes a view whose init failed, so the constructor's
    // registration never outlives the view.
    NotificationCenter::getInstance()->removeObserver(this, notify::kRefreshData);
}

bool RankingView::initWith(int kind) {
    if (!Layer::init())
        return false;
    m_kind = kind;
    m_tableView = TableView::create(this, Size(kViewWidth, kViewHeight));
    if (!m_tableView)
        return false;
    m_tableView->setDelegate(this);
    m_tableView->setDirection(ScrollViewDirection::Vertical);
    m_tableView->setVerticalFillOrder(TableViewVerticalFillOrder::TopDown);
    addChild(m_tableView);
    // Comes after the kind is stored, since the row count and the cells depend on it.
    m_tableView->reloadData();
    return true;
}

void RankingView::refashData(Ref*) {
    m_tableView->reloadData();
}

const UserAthleticsInfo* RankingView::entryAt(int kind, int index) {
    const std::vector<UserAthleticsInfo>& list = EntityMgr::instance()->LoginHwnd().m_rankList;
    if (index < 0 || index >= rowCount(kind) || size_t(index) >= list.size())
        return nullptr;
    // Points into the list itself, so use it at once and don't keep it across a change of the
    // list.
    return &list[size_t(index)];
}

int RankingView::rowCount(int kind) {
    const Login& login = EntityMgr::instance()->LoginHwnd();
    if (kind == kWorldKind)
        return int(login.m_rankList.size());
    const int rank = login.m_myInfo.m_rank;
    // With 50 entries, rank 4 gives 4 rows and rank 11 gives none; rank 8 with 5 entries gives 5.
    return rank <= kOwnListRows ? std::min(rank, int(login.m_rankList.size())) : 0;
}

Size RankingView::cellSizeForTable(TableView*) {
    return Size(RankingCell::kWidth, RankingCell::kHeight);
}

unsigned RankingView::numberOfCellsInTableView(TableView*) {
    // A negative rank makes rowCount negative; without the clamp the conversion to unsigned would
    // give a huge count.
    return unsigned(std::max(rowCount(m_kind), 0));
}

TableViewCell* RankingView::tableCellAtIndex(TableView* table, unsigned idx) {
    if (TableViewCell* reused = table->dequeueCell()) {
        // The row is found by the tag it was added with below; its kind needs no update, as this
        // table makes rows of one kind.
        if (auto* row = dynamic_cast<RankingCell*>(reused->getChildByTag(kCellTag)))
            row->initAgain(int(idx));
        return reused;
    }
    TableViewCell* cell = TableViewCell::create();
    if (RankingCell* row = RankingCell::ceateWithIndex(int(idx), m_kind))
        cell->addChild(row, 0, kCellTag);
    return cell;
}

void RankingView::tableCellTouched(TableView*, TableViewCell*) {}
