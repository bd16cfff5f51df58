/*
 * Builds one card of the hub's store or selection rows and answers its presses. The kind and index
 * given at creation decide the rest: itemOf turns them into an item number, and the tables supply
 * a price or a package. A selection card lets an owned item be chosen and an unowned one be
 * bought, through the server or, offline, from the saved wallet; both ways end in purchased. A
 * store card requests a package or starts a recharge. Cards stay in step through notifications and
 * share the saved game parameters.
 */
#include "hub/SkyObject.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "host/HostBridge.h"
#include "hub/ActorLevelLayer.h"
#include "hub/HubShop.h"
#include "hub/LoadingResources.h"
#include "hub/PromptLayer.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"

using namespace kite;

namespace {

const Color3B kTextColour(43, 40, 83);
constexpr int kPromptZ = 999;
// Item numbers are grouped in tens: pet 2 is item 12 and airship 1 is item 21.
constexpr int kFirstPet = 10;
constexpr int kFirstAirship = 20;
/// Cards 0 to 3 of characters and pets show one; card 4 is a "not yet" picture.
constexpr int kShownThings = 4;

// Ties an item number to its price. The last field of the price is the purchase code sent to the
// server, which differs from the item number: item 11 is bought with code 4.
struct PricedItem {
    int item;
    SkyObject::Price price;
};
// Pet 1 is shown at 78888 and charged 80000: the server charges the same.
constexpr std::array<PricedItem, 8> kPrices{{
    {1, {66666, 66666, false, 1}},
    {2, {350, 320, true, 2}},
    {3, {688, 680, true, 3}},
    {11, {78888, 80000, false, 4}},
    {12, {320, 320, true, 5}},
    {13, {460, 460, true, 6}},
    {21, {80000, 80000, false, 7}},
    {22, {680, 680, true, 8}},
}};

// Each entry is amount, gems and purchase code: the first gives 10 power for 22 gems under code
// 16.
constexpr std::array<SkyObject::Package, 3> kPowerPackages{
    {{10, 22, 16}, {20, 42, 17}, {50, 88, 18}}};
constexpr std::array<SkyObject::Package, 3> kCoinPackages{
    {{2500, 28, 19}, {10000, 98, 20}, {50000, 488, 21}}};
/// The prices of the first three tiers with SIM kind 2.
constexpr std::array<int, 3> kSimTwoPrices{2, 10, 30};

// The atlas pictures begin with the cell for '0'. In ASCII ':' follows '9', so the ":" that
// buildStore puts before an amount draws the cell right after the digits.
LabelAtlas* digits(const std::string& text, const char* atlas, int w, int h) {
    return LabelAtlas::create(text, atlas, w, h, '0');
}

}  // namespace

SkyObject* SkyObject::SkyObjectWith(int kind, int index) {
    auto* card = new SkyObject();
    // A failed card is deleted before autorelease, and its destructor takes back the observers
    // that the constructor added.
    if (!card->initSkyObjectWith(kind, index)) {
        delete card;
        return nullptr;
    }
    card->autorelease();
    return card;
}

// The observers are registered before anything is built and for store cards too, so the handlers
// must cope with parts that do not exist: refrshStatue checks the kind, setLevelLine checks the
// label.
SkyObject::SkyObject() : m_pending(this, sel(&SkyObject::onBuyResult)) {
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->addObserver(this, sel(&SkyObject::refrshStatue), notify::kSelectActor);
    nc->addObserver(this, sel(&SkyObject::refashLv), notify::kActorLevelRefresh);
}

SkyObject::~SkyObject() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->removeObserver(this, notify::kSelectActor);
    nc->removeObserver(this, notify::kActorLevelRefresh);
}

// Store kinds have no item and give -1, which owned reports as not owned and priceOf finds in no
// entry.
int SkyObject::itemOf(int kind, int index) {
    switch (kind) {
        case kActor:
            return index;
        case kPet:
            return kFirstPet + index;
        case kAirship:
            return kFirstAirship + index;
        default:
            return -1;
    }
}

SkyObject::Price SkyObject::priceOf(int item) {
    for (const PricedItem& p : kPrices)
        if (p.item == item)
            return p.price;
    // Stands for an item without an entry. priceButton recognises something not for sale by a
    // purchase code of 0.
    return Price();
}

SkyObject::Package SkyObject::packageOf(int kind, int index) {
    if (index < 0 || index >= 3)
        return {0, 0, 0};
    if (kind == kPower)
        return kPowerPackages[size_t(index)];
    if (kind == kCoins)
        return kCoinPackages[size_t(index)];
    return {0, 0, 0};
}

int SkyObject::rechargeTierOf(int index) {
    // The dearest tier stands first.
    const int first = EntityMgr::instance()->getSimCardKind() == 0 ? 4 : 2;
    // With SIM kind 0, cards 0, 1 and 2 map to tiers 4, 3 and 2; with any other kind to 2, 1 and
    // 0. The clamp keeps further cards on tier 0, so the result is never a negative array index.
    return std::max(first - index, 0);
}

// The press handlers work with this pair, while owned, inUse and the builders use m_kind and
// m_index. initSkyObjectWith gives both pairs the same values.
void SkyObject::setType(int kind, int index) {
    m_type = kind;
    m_typeIndex = index;
}

bool SkyObject::owned() const {
    const int item = itemOf(m_kind, m_index);
    // The range is tested first, so neither the -1 of a store card nor a number past the saved
    // table is used as an index.
    return item >= 0 && item < CGameParameter::kItemCount && hubshop::save().m_itemInfo[item].buy;
}

bool SkyObject::inUse() const {
    // The save keeps item numbers, not card indexes: pet 2 is in use when m_currentPet is 12.
    const CGameParameter& save = hubshop::save();
    const int item = itemOf(m_kind, m_index);
    switch (m_kind) {
        case kActor:
            return save.m_currentActor == item;
        case kPet:
            return save.m_currentPet == item;
        case kAirship:
            return save.m_currentAirship == item;
        default:
            return false;
    }
}

bool SkyObject::initSkyObjectWith(int kind, int index) {
    // The order of the kinds matters: kAirship is the lowest and kGem the highest, and those above
    // kActor get the store background.
    if (kind < kAirship || kind > kGem || index < 0)
        return false;
    if (!framesprite::initOrFallback(*this,
                                     kind > kActor ? "store_itemback.png" : "select_iconback0.png"))
        return false;
    m_kind = kind;
    m_index = index;
    setType(kind, index);
    if (isSelection())
        buildSelection();
    else
        buildStore();
    return true;
}

// Both states show the same picture, each with its own sprite. The menu lies at the card's origin,
// so `at` is in card coordinates; it is returned so that the caller can set its priority.
Menu* SkyObject::pictureButton(const char* frame, float scale, const Vec2& at) {
    MenuItemSprite* item = MenuItemSprite::create(framesprite::spriteOrFallback(frame),
                                                  framesprite::spriteOrFallback(frame), this,
                                                  sel(&SkyObject::clickButton));
    item->setScale(scale);
    item->setPosition(at);
    Menu* menu = Menu::create(item);
    menu->setPosition(0, 0);
    addChild(menu);
    return menu;
}

void SkyObject::addLabel(const char* key, const Vec2& at, int z) {
    LabelTTF* label =
        LabelTTF::create(ConfigMgr::instance()->text(key), LabelTTF::defaultFontName(), 20);
    label->setColor(kTextColour);
    label->setPosition(at);
    addChild(label, z);
}

void SkyObject::buildSelection() {
    const Size c = getContentSize();
    const float cw = c.width, ch = c.height;
    m_selectMark = framesprite::spriteOrFallback("select_select.png");
    m_selectMark->setPosition(0.9f * cw, 0.9f * ch);
    m_selectMark->setVisible(false);
    addChild(m_selectMark, 1);
    // refrshStatue makes the same two changes later. A new card has to do it here, since it did
    // not hear the selection made before it existed.
    if (inUse()) {
        setDisplayFrame(framesprite::frameOrFallback("select_iconback1.png"));
        m_selectMark->setVisible(true);
    }

    char key[32];
    const bool shown = m_index < kShownThings;
    if (m_kind == kAirship) {
        if (m_index == 0) {
            Sprite* ship = framesprite::spriteOrFallback("selectairship_airshipicon0.png");
            ship->setPosition(0.45f * cw, 0.55f * ch);
            addChild(ship);
            addLabel("airshipname0", Vec2(0.45f * cw, 0.17f * ch));
        } else {
            m_pictureMenu =
                pictureButton("selectairship_airshipicon1.png", 1.0f, Vec2(0.46f * cw, 0.55f * ch));
        }
    } else if (m_kind == kPet) {
        if (shown) {
            std::snprintf(key, sizeof key, "mainscene_pet%d.png", m_index);
            m_pictureMenu = pictureButton(key, 1.0f, Vec2(0.45f * cw, 0.55f * ch));
            m_pictureMenu->setHandlerPriority(kMenuPriority, true);
            std::snprintf(key, sizeof key, "petname%d", m_index);
            addLabel(key, Vec2(0.5f * cw, 0.93f * ch));
            std::snprintf(key, sizeof key, "petdis%d", m_index);
            addLabel(key, Vec2(0.5f * cw, 0.17f * ch));
        } else {
            Sprite* pet = framesprite::spriteOrFallback("selectpet_peticon1.png");
            pet->setPosition(0.45f * cw, 0.55f * ch);
            addChild(pet);
        }
    } else if (shown) {
        std::snprintf(key, sizeof key, "mainscene_actor%d.png", m_index);
        m_pictureMenu = pictureButton(key, 0.7f, Vec2(0.5f * cw, 0.68f * ch));
        m_pictureMenu->setHandlerPriority(kMenuPriority, true);
        // Created empty and filled by setLevelLine, which also rewrites it after a purchase and a
        // level change.
        m_nameLabel = LabelTTF::create("", LabelTTF::defaultFontName(), 20);
        m_nameLabel->setColor(kTextColour);
        m_nameLabel->setPosition(0.5f * cw, 0.93f * ch);
        addChild(m_nameLabel, 1, kNameTag);
        setLevelLine();
        std::snprintf(key, sizeof key, "skillname%d", m_index);
        addLabel(key, Vec2(0.45f * cw, 0.17f * ch));
    } else {
        Sprite* actor = framesprite::spriteOrFallback("selectactor_actoricon1.png");
        actor->setPosition(0.45f * cw, 0.55f * ch);
        addChild(actor);
    }

    // The button is made for owned items too; showOwned then takes away what an owned card does
    // not need. Price and icon are drawn over it at z 2.
    MenuItemSprite* buy = MenuItemSprite::create(
        framesprite::spriteOrFallback("select_buyback0.png"),
        framesprite::spriteOrFallback("select_buyback1.png"), this, sel(&SkyObject::priceButton));
    buy->setPosition(0.5f * cw, 0);
    m_buyMenu = Menu::create(buy);
    m_buyMenu->setPosition(0, 0);
    m_buyMenu->setHandlerPriority(kMenuPriority, true);
    addChild(m_buyMenu, 1);

    if (m_kind == kActor) {
        // Only character cards get this tip, and showOwned tells them from pets and airships by
        // its presence.
        m_levelUpTip = framesprite::spriteOrFallback("select_leveluptips.png");
        m_levelUpTip->setPosition(0.5f * cw, 0);
        m_levelUpTip->setVisible(false);
        addChild(m_levelUpTip, 2);
    }
    const Price price = priceOf(itemOf(m_kind, m_index));
    m_priceLabel = digits(std::to_string(price.shown), "priceNumber.png", 22, 21);
    // Anchored at its left edge, the number grows to the right, away from the currency icon,
    // however many digits it has.
    m_priceLabel->setAnchorPoint(Vec2(0, 0.5f));
    m_priceLabel->setPosition(0.37f * cw, 0);
    addChild(m_priceLabel, 2);
    m_priceIcon = framesprite::spriteOrFallback(price.gems ? "ui_gemicon.png" : "ui_coinsicon.png");
    m_priceIcon->setPosition(0.22f * cw, 0);
    addChild(m_priceIcon, 2);

    // Has to come after the price label, the icon and the tip are made, because showOwned changes
    // all of them.
    if (owned())
        showOwned();
    // The limit of four shown cards concerns characters and pets only, so airships are left out of
    // this test.
    if (!shown && m_kind != kAirship)
        m_buyMenu->setVisible(false);
}

void SkyObject::buildStore() {
    const Size c = getContentSize();
    const float cw = c.width, ch = c.height;
    Sprite* pressed = framesprite::spriteOrFallback("store_itemback.png");
    // The pressed state is the same picture darkened, each colour channel scaled to 100/255.
    pressed->setColor(Color3B(100, 100, 100));
    MenuItemSprite* card =
        MenuItemSprite::create(framesprite::spriteOrFallback("store_itemback.png"), pressed, this,
                               sel(&SkyObject::clickButton));
    card->setPosition(0.5f * cw, 0.5f * ch);
    m_buyMenu = Menu::create(card);
    m_buyMenu->setPosition(0, 0);
    m_buyMenu->setHandlerPriority(kMenuPriority, true);
    addChild(m_buyMenu);

    static const char* const kIcons[] = {"store_buypowericon.png", "store_buycoinsicon.png",
                                         "store_buygemicon.png"};
    // The icons must stand in the order of the kinds from kPower to kGem, as the kind itself picks
    // the entry.
    Sprite* icon = framesprite::spriteOrFallback(kIcons[m_kind - kPower]);
    icon->setPosition(0.5f * cw, 0.7f * ch);
    addChild(icon);

    int amount = 0, price = 0;
    if (m_kind == kGem) {
        EntityMgr* reg = EntityMgr::instance();
        // The prices are copied into the card, so a press charges the price that was displayed
        // even if the registry changes later. With SIM kind 2 only tiers 0 to 2 have a price, and
        // rechargeTierOf stays within them for that kind.
        const bool simTwo = reg->getSimCardKind() == 2;
        for (int t = 0; t < 6; ++t)
            m_rechargePrice[t] =
                simTwo ? (t < 3 ? kSimTwoPrices[size_t(t)] : 0) : reg->m_rechargeRmb[t];
        const int tier = rechargeTierOf(m_index);
        price = m_rechargePrice[tier];
        // Ten gems for each unit of the price plus the tier's gift: a price of 30 with a gift of
        // 20 gives 320.
        amount = price * 10 + reg->m_rechargeGiveDiamond[tier];
    } else {
        const Package p = packageOf(m_kind, m_index);
        amount = p.amount;
        price = p.gems;
    }
    LabelAtlas* amountLabel = digits(":" + std::to_string(amount), "buynumber.png", 30, 34);
    amountLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    amountLabel->setPosition(0.5f * cw, 0.35f * ch + 11);
    addChild(amountLabel);
    m_priceLabel = digits(std::to_string(price), "priceNumber.png", 22, 21);
    m_priceLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_priceLabel->setPosition(0.5f * cw, 0.16f * ch);
    addChild(m_priceLabel);
    if (m_kind == kGem) {
        m_priceIcon = framesprite::spriteOrFallback("store_buypays.png");
        m_priceIcon->setPosition(0.2f * cw, 0.18f * ch - 4);
    } else {
        m_priceIcon = framesprite::spriteOrFallback("ui_gemicon.png");
        m_priceIcon->setPosition(0.2f * cw, 0.18f * ch);
    }
    addChild(m_priceIcon);
}

void SkyObject::setLevelLine() {
    // Pets, airships, store cards and characters not yet shown have no such label, yet they are
    // called here as well.
    if (!m_nameLabel)
        return;
    char key[32], line[96];
    std::snprintf(key, sizeof key, "actorname%d", m_index);
    // The index can be used directly because a character's item number equals its card index.
    std::snprintf(line, sizeof line, "Lv.%d%s", hubshop::save().m_itemInfo[m_index].level,
                  ConfigMgr::instance()->text(key));
    m_nameLabel->setString(line);
}

void SkyObject::showOwned() {
    m_priceLabel->setVisible(false);
    m_priceIcon->setVisible(false);
    // An owned character keeps its button, since pressing it now opens the upgrade panel. For pets
    // and airships nothing is left to buy, so theirs disappears.
    if (m_levelUpTip)
        m_levelUpTip->setVisible(true);
    else
        m_buyMenu->setVisible(false);
}

Node* SkyObject::storeLayer() const {
    // The store is two levels up, with the row in between. A card that is not attached that deep
    // gives null.
    return getParent() ? getParent()->getParent() : nullptr;
}

void SkyObject::clickButton(Ref*) {
    EntityMgr* reg = EntityMgr::instance();
    // While the move flag is set, a press does nothing but clear it; the next press acts again.
    if (reg->getIsmove()) {
        reg->setIsmove(false);
        return;
    }
    CGameParameter& save = hubshop::save();
    if (isSelection()) {
        if (!owned())
            return;
        const int item = itemOf(m_type, m_typeIndex);
        if (m_type == kAirship)
            save.m_currentAirship = item;
        else if (m_type == kPet)
            save.m_currentPet = item;
        else
            save.m_currentActor = item;
        // This card and the others redraw themselves in refrshStatue, so the previous choice loses
        // its mark without being looked up here.
        NotificationCenter::getInstance()->postNotification(notify::kSelectActor);
        return;
    }
    // A recharge is handed on with the user, the price and the gift; neither the save nor the wait
    // overlay is touched here.
    if (m_type == kGem) {
        const int tier = rechargeTierOf(m_typeIndex);
        m_chargePrice = m_rechargePrice[tier];
        messageRechange(reg->getUserInfo().m_uid, m_chargePrice, reg->m_rechargeGiveDiamond[tier]);
        return;
    }
    Node* hub = hubshop::hub();
    // The reply goes to the hub; a second press meanwhile would buy twice.
    if (hubshop::waiting(hub))
        return;
    const Package package = packageOf(m_type, m_typeIndex);
    // The gems are only compared here, not taken; having exactly the price is enough.
    if (save.m_gemNumber >= package.gems) {
        // The overlay goes up before the request, because the waiting test above is what holds
        // back a second one.
        hubshop::showWait(hub);
        reg->LoginHwnd().sendBuyItemRequest(hubshop::token(), package.code);
    } else if (Node* store = storeLayer()) {
        if (PromptLayer* lack = PromptLayer::createPromptLayerWith(PROMPT_LACK_GEMS))
            store->addChild(lack, kPromptZ);
    }
}

// One button with two uses: it opens the upgrade panel for an owned character and buys an unowned
// item. Move flag, ownership, sale, open request and funds are checked in that order before
// anything is sent or taken.
void SkyObject::priceButton(Ref*) {
    EntityMgr* reg = EntityMgr::instance();
    if (reg->getIsmove()) {
        reg->setIsmove(false);
        return;
    }
    Node* store = storeLayer();
    const int item = itemOf(m_type, m_typeIndex);
    if (owned()) {
        // The hub is the store's parent. Looking for the tag keeps a second upgrade panel from
        // opening over the first.
        auto* hub = dynamic_cast<SkyOptionLayer*>(store ? store->getParent() : nullptr);
        // Over the store, where its catch-all takes the touches meant for the panel.
        if (m_type == kActor && hub && !hub->getChildByTag(SkyOptionLayer::kUpgradeTag)) {
            if (ActorLevelLayer* upgrade = ActorLevelLayer::createActorLevelLayer(item))
                hub->addChild(upgrade, LoadingResources::kUpgradeZ, SkyOptionLayer::kUpgradeTag);
        }
        return;
    }
    const Price price = priceOf(item);
    if (price.code == 0)
        return;  // not for sale
    // Both conditions are needed: once the overlay is gone, a request that got no answer no longer
    // blocks the card.
    if (m_pending.count() > 0 && hubshop::waiting(store))
        return;
    CGameParameter& save = hubshop::save();
    // A reference, so the offline deduction below goes straight into the right currency of the
    // save.
    int& wallet = price.gems ? save.m_gemNumber : save.m_coinsNumber;
    // The charged price decides, not the shown one: with 79000 coins, pet 1 is refused although
    // its card says 78888.
    if (wallet < price.charged) {
        hubshop::postLack(price.gems ? hubshop::kLackGems : hubshop::kLackGold, price.code);
        return;
    }
    // Online nothing is deducted here, since the reply brings the new balances. Offline the price
    // is taken at once and the purchase ends within this call.
    if (hubshop::online()) {
        // Noted before sending, because onBuyResult drops a reply that this card is not waiting
        // for.
        m_pending.sent();
        hubshop::showWait(store);
        reg->LoginHwnd().sendBuyItemRequest(hubshop::token(), price.code);
        return;
    }
    wallet -= price.charged;
    purchased();
}

// The common end of online and offline purchases. The wallet must be up to date before the call,
// because the money notification is posted from here.
void SkyObject::purchased() {
    CGameParameter& save = hubshop::save();
    ItemInfo& entry = save.m_itemInfo[itemOf(m_type, m_typeIndex)];
    entry.buy = true;
    // A bought item has at least level 1; a higher level already in the save is kept.
    entry.level = std::max(entry.level, 1);
    hubshop::keepOffline();
    setLevelLine();
    NotificationCenter::getInstance()->postNotification(notify::kRefreshMoney);
    if (Node* store = storeLayer())
        if (PromptLayer* done = PromptLayer::createPromptLayerWith(PROMPT_BUY_SUCCESS))
            store->addChild(done, kPromptZ);
    showOwned();
}

void SkyObject::onBuyResult(Ref* object) {
    // A null or foreign object fails the cast and is ignored. The pending count is asked last in
    // the test below, so a reply about another item does not use it up.
    auto* result = dynamic_cast<BuyItemData*>(object);
    // Every card and shop row hears every purchase: only the reply to this card's item is ours.
    if (!result || result->m_itemId != priceOf(getItem()).code || !m_pending.answered())
        return;
    // Keeps the card alive to the end of this call, even if a notification handler below removes
    // it from its row.
    RefPtr<SkyObject> self(this);
    hubshop::hideWait(storeLayer());
    if (result->m_ret != hubshop::kBuyOk) {
        // The server refused what the card thought affordable: the hub says why.
        NotificationCenter::getInstance()->postNotification(notify::kBuyItemFail, result);
        return;
    }
    CGameParameter& save = hubshop::save();
    // The server's balances replace the local ones instead of the price being subtracted, so any
    // difference between the two is settled here.
    save.m_coinsNumber = result->m_ugold;
    save.m_gemNumber = result->m_diamond;
    purchased();
}

void SkyObject::refrshStatue(Ref*) {
    // Store cards observe the selection too but have no mark and keep their own background.
    if (!isSelection())
        return;
    const bool current = inUse();
    setDisplayFrame(
        framesprite::frameOrFallback(current ? "select_iconback1.png" : "select_iconback0.png"));
    m_selectMark->setVisible(current);
}

void SkyObject::refashLv(Ref*) {
    setLevelLine();
}

void SkyObject::onEnter() {
    Sprite::onEnter();
    // Registered only while the card is on stage; onExit takes it out again, so the dispatcher
    // keeps no card that has left.
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void SkyObject::onExit() {
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    Sprite::onExit();
}

bool SkyObject::touchBegan(Touch*) {
    // Nothing beneath the row receives a touch.
    return true;
}
