/*
 * Shows the shop's offers as a vertical table, with the layer itself acting as the table's data
 * source and delegate. The init method builds the table and fills it once; after that, each
 * item-data notification makes the table ask again for its rows.
 */
#include "hub/ItemBuyView.h"

#include "core/Notifications.h"
#include "hub/CusTomTableViewCell.h"
#include "hub/ItemBuyCell.h"
#include "kite/NotificationCenter.h"

using namespace kite;

namespace {
const Size kViewSize(328, 365);
// Three rows of 90 take 270 of the view's 365 units of height, so the whole list fits without
// scrolling.
const Size kRowSize(328, 90);
}  // namespace

ItemBuyView* ItemBuyView::create() {
    return createWithInit<ItemBuyView>();
}

ItemBuyView::ItemBuyView() {
    NotificationCenter::getInstance()->addObserver(this, sel(&ItemBuyView::refrashData),
                                                   notify::kRefreshItemData);
}

ItemBuyView::~ItemBuyView() {
    // Pairs with the registration in the constructor; without it the notification centre would go
    // on calling a deleted view.
    NotificationCenter::getInstance()->removeObserver(this, notify::kRefreshItemData);
}

bool ItemBuyView::init() {
    if (!Layer::init())
        return false;
    m_tableView = TableView::create(this, kViewSize);
    m_tableView->setDirection(ScrollViewDirection::Vertical);
    m_tableView->setVerticalFillOrder(TableViewVerticalFillOrder::TopDown);
    m_tableView->setDelegate(this);
    m_tableView->setPosition(50, 25);
    addChild(m_tableView);
    m_tableView->reloadData();
    return true;
}

void ItemBuyView::refrashData(Ref*) {
    m_tableView->reloadData();
}

Size ItemBuyView::cellSizeForTable(TableView*) {
    return kRowSize;
}

unsigned ItemBuyView::numberOfCellsInTableView(TableView*) {
    return ItemBuyCell::kRows;
}

TableViewCell* ItemBuyView::tableCellAtIndex(TableView* table, unsigned idx) {
    return CusTomTableViewCell::reuseOrCreate(table, idx, &ItemBuyCell::ItemBuyCellWith);
}

void ItemBuyView::tableCellTouched(TableView*, TableViewCell*) {
    // Only the row's buy button buys; touching the rest of a row does nothing.
}
