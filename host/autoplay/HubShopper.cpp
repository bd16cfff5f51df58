/*
 * Spends the save's gold and gems in the hub, with at most one tap or drag per look. act() first
 * books what the save has gained, then finds which panel is open and hands the look to that
 * panel's handler; true means the look was used or a reply is awaited, false that there is nothing
 * left to do here. The flags for selections, the upgrade and the shop rows remember what this
 * visit has dealt with, and newVisit() must clear them before the next. Since decisions read the
 * save afresh each time, a purchase needs no bookkeeping of its own.
 */
#include "host/autoplay/HubShopper.h"

#include "core/EntityMgr.h"
#include "host/autoplay/ScreenLook.h"
#include "hub/ActorLevelLayer.h"
#include "hub/BuyLayer.h"
#include "hub/CusTomTableViewCell.h"
#include "hub/ItemBuyCell.h"
#include "hub/ItemBuyLayer.h"
#include "hub/ItemBuyView.h"
#include "hub/PromptLayer.h"
#include "hub/SkyObject.h"
#include "hub/SkyOptionLayer.h"
#include "hub/SkyScrollLayer.h"
#include "kite/kite.h"

using namespace kite;
using autoplay::childOf;
using autoplay::shown;

namespace {

// The characters are the first entries of m_itemInfo. The number must match the size of m_levels
// and m_wasOwned in the class.
constexpr int kCharacters = 4;
/// The selections in the order the hub lists them, and their store kinds.
constexpr int kSelections[3] = {BuyLayer::kActor, BuyLayer::kPet, BuyLayer::kAirship};
/// Where a drag of a row starts: below the pictures, above the buttons.
const Vec2 kDragFrom(700, 150);
// A button whose centre lies within this distance of the left or right edge, or beyond it, is
// treated as off screen.
constexpr float kScreenMargin = 20;

CGameParameter& save() {
    return EntityMgr::instance()->m_gameParameter;
}

Vec2 centreOf(const Node* node) {
    const Size s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

// Returns null for a missing or empty menu, which tap() accepts, so callers can chain the two
// without a check.
const Node* firstItem(const Node* menu) {
    return menu && !menu->getChildren().empty() ? menu->getChildren().front() : nullptr;
}

// Having exactly the price is enough: 500 coins pay for 500.
bool affordable(int price, bool gems) {
    const CGameParameter& s = save();
    return (gems ? s.m_gemNumber : s.m_coinsNumber) >= price;
}

}  // namespace

void HubShopper::tap(const Node* node) {
    if (!node)
        return;
    const Vec2 p = centreOf(node);
    Director* d = Director::getInstance();
    d->injectTouch(int(TouchPhase::Began), 0, p);
    d->injectTouch(int(TouchPhase::Ended), 0, p);
    ++m_taps;
}

void HubShopper::drag(const Vec2& from, float dx) {
    Director* d = Director::getInstance();
    d->injectTouch(int(TouchPhase::Began), 0, from);
    // The finger moves in quarters, so a dx of -400 passes through -100, -200 and -300 before
    // -400, and the row sees a drag and not one jump. The whole gesture counts as one tap.
    for (int i = 1; i <= 4; ++i)
        d->injectTouch(int(TouchPhase::Moved), 0, from + Vec2(dx * float(i) / 4, 0));
    d->injectTouch(int(TouchPhase::Ended), 0, from + Vec2(dx, 0));
    ++m_taps;
}

void HubShopper::count() {
    // Level-ups and purchases are counted from what the save data gained since the last look;
    // items used in a run only lower the mark, and a character bought only starts its count.
    const CGameParameter& s = save();
    int owned = 0;
    for (int i = 0; i < kCharacters; ++i) {
        const ItemInfo& pilot = s.m_itemInfo[i];
        // Going from level 3 to 5 adds 2. A character not owned at the last look is passed over,
        // so the level it arrives with is not taken for an upgrade. The first look of all only
        // sets the marks.
        if (m_seen && pilot.buy && m_wasOwned[i] && pilot.level > m_levels[i])
            m_upgrades += pilot.level - m_levels[i];
        m_levels[i] = pilot.level;
        m_wasOwned[i] = pilot.buy;
    }
    // Entries below 30 are either owned or not and count 1 at most; from 30 on each entry holds a
    // stock, which counts in full.
    for (int i = 0; i < 30; ++i)
        owned += s.m_itemInfo[i].buy ? 1 : 0;
    for (int i = 30; i < CGameParameter::kItemCount; ++i)
        owned += s.m_itemInfo[i].number;
    // A total rising from 7 to 9 adds 2 purchases; a fall to 6 adds none, and later gains are
    // measured from 6.
    if (m_seen && owned > m_owned)
        m_purchases += owned - m_owned;
    m_owned = owned;
    m_seen = true;
}

bool HubShopper::canLevelUp() const {
    const CGameParameter& s = save();
    const int actor = s.m_currentActor;
    const ActorLevelLayer::Actor* row = ActorLevelLayer::actorOf(actor);
    // A character without a row in the level table cannot be levelled.
    if (!row)
        return false;
    const int level = s.m_itemInfo[actor].level;
    bool gems = false;
    const int price = ActorLevelLayer::priceOf(level, gems);
    // A level priced in gems needs the game to be online as well as enough gems; one priced in
    // gold can be bought offline too.
    return level < row->maxLevel && (!gems || EntityMgr::instance()->getIsOnline()) &&
           affordable(price, gems);
}

// Only the visit's flags are cleared. The levels and the owned total stay, so what is gained
// between two visits is still counted.
void HubShopper::newVisit() {
    m_upgradeTried = false;
    for (bool& done : m_selectionDone)
        done = false;
    for (bool& tried : m_rowTried)
        tried = false;
}

bool HubShopper::act(SkyOptionLayer* hub) {
    // Counting comes before the early returns, so a reply that has just changed the save is booked
    // whatever panel is open.
    count();
    if (hub->getChildByTag(SkyOptionLayer::kWaitTag))
        return true;  // a purchase is on its way
    if (auto* panel =
            dynamic_cast<ActorLevelLayer*>(hub->getChildByTag(SkyOptionLayer::kUpgradeTag)))
        return inUpgrade(panel);
    if (auto* store = dynamic_cast<BuyLayer*>(hub->getChildByTag(SkyOptionLayer::kStoreTag)))
        return inStore(store);
    // This is the shop shown before a run. A false from it lets the player press start.
    if (shown(hub->getStartMenu()))
        return inItemShop(hub);
    // Only from the home row: in the arena's small row the lobby lies over the buttons.
    if (!shown(hub->getWujingMenu()) || !shown(hub->getSelectMenu()) ||
        !hub->getSelectMenu()->isEnabled())
        return false;
    // The buttons must stand in the order of kSelections, because inStore() marks a selection done
    // by its index there. Opening one does not mark it, so it is opened again until its store has
    // nothing left to buy.
    const auto& items = hub->getSelectMenu()->getChildren();
    for (size_t i = 0; i < 3 && i < items.size(); ++i) {
        if (!m_selectionDone[i]) {
            tap(items[i]);
            return true;
        }
    }
    return false;
}

bool HubShopper::inUpgrade(ActorLevelLayer* panel) {
    if (panel->isWaiting())
        return true;
    // One level per look: the test is made anew with the current gold and gems, and the panel is
    // closed once the next level is out of reach or the top one is reached.
    if (canLevelUp() && shown(panel->getLevelUpMenu()))
        tap(firstItem(panel->getLevelUpMenu()));
    else
        tap(firstItem(panel->getCloseMenu()));
    return true;
}

bool HubShopper::inStore(BuyLayer* store) {
    if (store->isWaiting())
        return true;
    if (PromptLayer* prompt = childOf<PromptLayer>(store)) {
        tap(firstItem(prompt->getMenu()));  // the purchase-success message's OK
        return true;
    }
    auto* row = dynamic_cast<SkyScrollLayer*>(store->getChildByTag(BuyLayer::kRowTag));
    int selection = -1;
    for (int i = 0; i < 3; ++i)
        if (kSelections[i] == store->getKind())
            selection = i;
    if (!row || selection < 0) {
        tap(firstItem(store->getCloseMenu()));
        return true;
    }
    const CGameParameter& s = save();
    // The first card with something to do takes the look. The next look starts again from the
    // first card, with whatever money is left.
    for (SkyObject* card : row->getCards()) {
        const int item = card->getItem();
        const bool own = s.m_itemInfo[item].buy;
        // Only the current character's card leads to an upgrade, and only once a visit.
        const bool upgrade = own && store->getKind() == BuyLayer::kActor &&
                             item == s.m_currentActor && !m_upgradeTried && canLevelUp();
        // An item with code 0 is never bought, and a price in gems is paid only online.
        const SkyObject::Price price = SkyObject::priceOf(item);
        const bool buy = !own && price.code != 0 && affordable(price.charged, price.gems) &&
                         (!price.gems || EntityMgr::instance()->getIsOnline());
        const Node* button = firstItem(card->getBuyMenu());
        if (!(upgrade || buy) || !shown(button))
            continue;
        const float x = centreOf(button).x;
        // On a window 1136 wide, a button at 1200 is beyond 1116, so the row is dragged left by
        // one card. No flag is set, so the next look finds the same card again and drags on until
        // its button is in reach.
        if (x > Director::getInstance()->getWinSize().width - kScreenMargin) {
            drag(kDragFrom, -row->getCardSize().width);  // bring the card into view first
            return true;
        }
        if (x < kScreenMargin) {
            drag(kDragFrom, row->getCardSize().width);
            return true;
        }
        // Marked only now that the button is really tapped; a look spent on dragging must not use
        // the attempt up.
        m_upgradeTried = m_upgradeTried || upgrade;
        tap(button);
        return true;
    }
    // Reached when no card offers anything more, which is what lets act() move on to the next
    // selection.
    m_selectionDone[selection] = true;
    tap(firstItem(store->getCloseMenu()));
    return true;
}

bool HubShopper::inItemShop(SkyOptionLayer* hub) {
    ItemBuyLayer* shop = hub->getItemShop();
    if (!shop || !shown(shop))
        return false;
    TableView* table = shop->getView()->getTableView();
    // Row 0, the lucky coin, is left alone: its free relive leaves the run standing still
    // (the relive is posted while the death is still being told, and the background stops
    // after it), so a bot that bought it would fly no further.
    for (unsigned r = 1; r < 3; ++r) {
        if (m_rowTried[r])
            continue;
        // Marked before the offer is examined, so a row that is missing or too dear is not tried
        // again this visit either.
        m_rowTried[r] = true;
        auto* cell = dynamic_cast<CusTomTableViewCell*>(table->cellAtIndex(r));
        ItemBuyCell* offer = cell ? cell->getContentAs<ItemBuyCell>() : nullptr;
        // The false means that these offers are paid in gold, never in gems.
        if (offer && affordable(ItemBuyCell::getPriceWith(offer->getItem()), false)) {
            tap(firstItem(offer->getBuyMenu()));
            return true;
        }
    }
    return false;
}
