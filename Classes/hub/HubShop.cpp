/*
 * Gives the buying screens short access to the registry's save data, login token and hub, and
 * handles the wait overlay by its tag, so that no screen keeps a pointer to it. PendingPurchases
 * ties the observing of purchase replies to a count of requests sent.
 */
#include "hub/HubShop.h"

#include "core/EntityMgr.h"
#include "core/Notifications.h"
#include "hub/LoadingLayer.h"
#include "hub/SkyOptionLayer.h"
#include "kite/NotificationCenter.h"

namespace hubshop {

CGameParameter& save() {
    return EntityMgr::instance()->m_gameParameter;
}

bool online() {
    return EntityMgr::instance()->getIsOnline();
}

std::string token() {
    return EntityMgr::instance()->getUserInfo().m_utoken;
}

kite::Node* hub() {
    return EntityMgr::instance()->getG_skyOptionLayer();
}

bool waiting(const kite::Node* node, int tag) {
    return node && node->getChildByTag(tag) != nullptr;
}

void showWait(kite::Node* node, int z, int tag) {
    if (!node)
        return;
    if (LoadingLayer* wait = LoadingLayer::createWith(""))
        node->addChild(wait, z, tag);
}

void hideWait(kite::Node* node, int tag) {
    if (kite::Node* wait = node ? node->getChildByTag(tag) : nullptr)
        wait->removeFromParentAndCleanup(true);
}

// The result lives on this stack frame, so an observer must not keep the pointer after its call.
void postLack(int code, int itemId) {
    BuyItemData result;
    result.m_ret = code;
    result.m_itemId = itemId;
    kite::NotificationCenter::getInstance()->postNotification(notify::kBuyItemFail, &result);
}

void keepOffline() {
    if (!online())
        save().SaveGameData();
}

PendingPurchases::PendingPurchases(kite::Ref* owner, kite::SEL_CallFuncO onReply)
    : m_owner(owner), m_onReply(onReply) {}

PendingPurchases::~PendingPurchases() {
    if (m_count > 0)
        observe(false);
}

void PendingPurchases::observe(bool on) {
    kite::NotificationCenter* nc = kite::NotificationCenter::getInstance();
    if (on)
        nc->addObserver(m_owner, m_onReply, notify::kBuyItemDone);
    else
        nc->removeObserver(m_owner, notify::kBuyItemDone);
}

// Only the step from 0 to 1 registers; a second request while one is pending must not add the
// observer again.
void PendingPurchases::sent() {
    if (m_count++ == 0)
        observe(true);
}

// With two pending, the first reply leaves 1 and keeps observing; the second leaves 0 and stops
// it.
bool PendingPurchases::answered() {
    if (m_count == 0)
        return false;
    if (--m_count == 0)
        observe(false);
    return true;
}

}  // namespace hubshop
