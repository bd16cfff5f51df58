#pragma once
// What the hub's buying screens share: the save data, the hub's wait overlay, the purchase
// result posted when gold or gems run short, and the item slots and server codes kept in one
// table each, so that a card, a shop row and the upgrade screen read the same numbers.
#include "core/CGameParameter.h"
#include "kite/Node.h"
#include "kite/Selectors.h"

namespace hubshop {

/// The wait overlay's tag on the hub and on the store layer.
inline constexpr int kWaitTag = 10086;
inline constexpr int kWaitZ = 999;
inline constexpr int kBuyOk = 49;
inline constexpr int kLackGold = 47;
inline constexpr int kLackGems = 96;

CGameParameter& save();
bool online();
/// The login token every request after login carries.
std::string token();
/// The hub of the registry, or null.
kite::Node* hub();
/// Whether the node has a wait overlay child (a request of its screen is on its way).
bool waiting(const kite::Node* node, int tag = kWaitTag);
/// Adds a wait overlay with an empty text to the node.
void showWait(kite::Node* node, int z = kWaitZ, int tag = kWaitTag);
/// Removes the node's wait overlay if it is still there (it may have timed out and gone).
void hideWait(kite::Node* node, int tag = kWaitTag);
/// Posts "MSG_UI_ANS_BUYITEMFAIL" with a purchase result of the code: the hub offers a store.
void postLack(int code, int itemId = 0);
/// Writes an offline purchase through at once, so that a crash cannot take it back.
void keepOffline();

/// The purchases a card or shop row has sent and not yet seen answered. While any is pending
/// its owner observes "MSG_BUYITEMDONE"; it stops when none is left and when it is destroyed.
class PendingPurchases {
public:
    PendingPurchases(kite::Ref* owner, kite::SEL_CallFuncO onReply);
    ~PendingPurchases();
    PendingPurchases(const PendingPurchases&) = delete;
    PendingPurchases& operator=(const PendingPurchases&) = delete;
    /// One more request sent.
    void sent();
    /// One reply taken; false (and nothing changes) when none was pending.
    bool answered();
    int count() const { return m_count; }

private:
    void observe(bool on);
    kite::Ref* m_owner;
    kite::SEL_CallFuncO m_onReply;
    int m_count = 0;
};

}  // namespace hubshop
