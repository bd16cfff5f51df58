/*
 * Shows the server client's mail list as a table and turns a touch on a rewarded row into a claim.
 * The table asks for row count and cells through its callbacks, and the count is read from the
 * shared list at that moment, so no second copy can go stale. A claim sets m_pending, sends the
 * request and puts up the wait overlay; the reply notification undoes both, tells the player the
 * outcome and reloads the rows on success.
 */
#include "hub/EmailScorllLayer.h"

#include "core/EntityMgr.h"
#include "core/Notifications.h"
#include "hub/CusTomTableViewCell.h"
#include "hub/EmailCell.h"
#include "hub/PanelKit.h"
#include "kite/kite.h"

using namespace kite;

namespace {

const Size kViewSize(774, 400);
const Size kRowSize(745, 100);
constexpr int kRewardClaimed = 92;

std::vector<MailInfo>& mails() {
    return EntityMgr::instance()->LoginHwnd().m_mailList;
}

}  // namespace

EmailScorllLayer* EmailScorllLayer::EmailScorllLayerWith(int count) {
    auto* list = new EmailScorllLayer();
    if (!list->intEmailScorllLayerWith(count)) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

EmailScorllLayer::EmailScorllLayer() {
    // Registered here and not in the init method, so that the destructor's removal has its match
    // even when init fails and the list is deleted.
    NotificationCenter::getInstance()->addObserver(
        this, sel(&EmailScorllLayer::getSystemRewardDone), notify::kGetSystemRewardInfo);
}

EmailScorllLayer::~EmailScorllLayer() {
    NotificationCenter::getInstance()->removeObserver(this, notify::kGetSystemRewardInfo);
}

bool EmailScorllLayer::intEmailScorllLayerWith(int) {
    if (!Layer::init())
        return false;
    m_tableView = TableView::create(this, kViewSize);
    m_tableView->setDirection(ScrollViewDirection::Vertical);
    m_tableView->setVerticalFillOrder(TableViewVerticalFillOrder::TopDown);
    m_tableView->setDelegate(this);
    m_tableView->setPosition(50, 0);
    m_tableView->setTouchPriority(kTablePriority);
    addChild(m_tableView);
    m_tableView->reloadData();
    return true;
}

Size EmailScorllLayer::cellSizeForTable(TableView*) {
    return kRowSize;
}

unsigned EmailScorllLayer::numberOfCellsInTableView(TableView*) {
    return unsigned(mails().size());
}

TableViewCell* EmailScorllLayer::tableCellAtIndex(TableView* table, unsigned idx) {
    return CusTomTableViewCell::reuseOrCreate(table, idx, &EmailCell::EmailCellWith);
}

void EmailScorllLayer::tableCellTouched(TableView*, TableViewCell* cell) {
    if (cell)
        claimRow(cell->getIdx());
}

void EmailScorllLayer::claimRow(unsigned index) {
    // An index is good only for the list as it is now: a list of 3 mails accepts 0 to 2, and an
    // empty one refuses every row.
    if (m_pending || index >= mails().size())
        return;
    const MailInfo& mail = mails()[index];
    if (mail.m_hasReward != 1)
        return;  // a mail without a reward only shows its text
    m_selectedMail = int(index);
    // Set before the request goes out, because getSystemRewardDone drops any reply that finds no
    // claim pending.
    m_pending = true;
    EntityMgr* reg = EntityMgr::instance();
    reg->LoginHwnd().sendMailRewardRequest(reg->getUserInfo().m_utoken, mail.m_id);
    panelkit::showWait(this, kWaitZ);
}

void EmailScorllLayer::getSystemRewardDone(Ref* object) {
    if (!m_pending)
        return;
    m_pending = false;
    panelkit::removeWait(this);
    const auto* reply = static_cast<const ConfigInfo*>(object);
    // The null test must come first, as the later ones read the reply. On failure the list is not
    // reloaded and the row can be touched again.
    if (!reply || !reply->m_ok || reply->m_ret != kRewardClaimed) {
        panelkit::showMessage(this, "getRewardFAIL");
        return;
    }
    panelkit::showMessage(this, "getRewardSucceed");
    // The reply's handler took every copy of the mail out already; the rows follow the list.
    m_tableView->reloadData();
}
