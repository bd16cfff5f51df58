/*
 * Builds the selection or store screen for one kind and swaps its row of cards in place when a tab
 * is pressed. The stored kind steers the rest: whether tabs exist, which row is built and where
 * the mark stands. Tab handlers go through switchTo, which sets the kind and calls
 * showScrollLayer, so the layer itself survives a change of store. The stage is pushed in the
 * constructor and popped in the destructor, while touch, key and menu priorities are set in
 * onEnter. Leaving sends the current choices to the server from onExit.
 */
#include "hub/BuyLayer.h"

#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/LayerStage.h"
#include "core/Notifications.h"
#include "hub/HubShop.h"
#include "hub/SkyOptionLayer.h"
#include "hub/SkyScrollLayer.h"
#include "kite/kite.h"
#include "run/FreshmanGuide.h"

using namespace kite;

namespace {

constexpr float kTabSpacing = 238;
constexpr float kTabMoveSeconds = 0.2f;
constexpr uint8_t kPressedOpacity = 100;
// The tab bar comes last but lies beneath: the mark behind the active tab, the buttons on top.
constexpr int kMarkZ = 1;
constexpr int kButtonZ = 2;

MenuItemSprite* samePictureButton(const char* frame, Ref* target, SEL_MenuHandler handler) {
    return MenuItemSprite::create(framesprite::spriteOrFallback(frame),
                                  framesprite::spriteOrFallback(frame), target, handler);
}

}  // namespace

BuyLayer* BuyLayer::BuyLayerWith(int kind) {
    auto* layer = new BuyLayer();
    // Until autorelease this function owns the layer, so a failed init deletes it directly; the
    // destructor then pops the stage the constructor pushed.
    if (!layer->initBuyLayerWith(kind)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

BuyLayer::BuyLayer() {
    if (IntStack* stack = EntityMgr::instance()->getIntStack())
        stack->push(STAGE_STORE);
}

BuyLayer::~BuyLayer() {
    if (EntityMgr* reg = EntityMgr::instanceIfAny())
        if (IntStack* stack = reg->getIntStack())
            stack->pop();
}

float BuyLayer::tabX(int kind) const {
    // Coins is the middle tab with offset 0: kind 4 lands 238 to the left of it, kind 6 238 to the
    // right. The tab menu is centred on the same 0.585 of the width, so change both together.
    return 0.585f * m_winSize.width + float(kind - kCoins) * kTabSpacing;
}

bool BuyLayer::initBuyLayerWith(int kind) {
    if (!Layer::init())
        return false;
    EntityMgr* reg = EntityMgr::instance();
    if (reg->getisFirstLogin() == 9) {
        // The step advances from 9 to 10 as the hint is shown, so opening the screen again does
        // not repeat it.
        reg->setisFirstLogin(10);
        FreshmanGuide::showOn(this, Vec2(169, 100), 1, 50);
    }
    m_kind = kind;
    m_winSize = Director::getInstance()->getWinSize();
    const float w = m_winSize.width, h = m_winSize.height;
    Sprite* back = framesprite::spriteOrFallback("slectpet_back0.jpg");
    back->setPosition(0.5f * w, 0.5f * h);
    addChild(back);
    Sprite* floor = framesprite::spriteOrFallback("slectpet_back1.png");
    floor->setPosition(0.5f * w, floor->getContentSize().height / 2);
    addChild(floor);

    if (isStore()) {
        m_tabMark = framesprite::spriteOrFallback("store_buttonback.png");
        // The mark must exist before showScrollLayer runs, since that call slides it; standing on
        // its tab already, it covers no distance the first time.
        m_tabMark->setPosition(tabX(m_kind), m_tabMark->getContentSize().height / 2);
        addChild(m_tabMark, kMarkZ);
    }
    showScrollLayer();

    Sprite* closeNormal = framesprite::spriteOrFallback("select_close.png");
    Sprite* closePressed = framesprite::spriteOrFallback("select_close.png");
    closePressed->setOpacity(kPressedOpacity);
    MenuItemSprite* close =
        MenuItemSprite::create(closeNormal, closePressed, this, sel(&BuyLayer::backPre));
    close->setPosition(0.08f * w, 0.08f * h);
    m_closeMenu = Menu::create(close);
    m_closeMenu->setPosition(0, 0);
    addChild(m_closeMenu, kButtonZ);

    if (isStore()) {
        Sprite* bar = framesprite::spriteOrFallback("store_backback.png");
        bar->setPosition(0.5f * w, bar->getContentSize().height / 2);
        addChild(bar);
        m_tabMenu = Menu::create(
            samePictureButton("store_buypowertips.png", this, sel(&BuyLayer::toBuyPower)),
            samePictureButton("store_buycoinstips.png", this, sel(&BuyLayer::toBuyCoins)),
            samePictureButton("store_buygemtips.png", this, sel(&BuyLayer::toBuyGem)));
        m_tabMenu->alignItemsHorizontallyWithPadding(100);
        m_tabMenu->setPosition(0.585f * w, bar->getPositionY() - 10);
        addChild(m_tabMenu, kButtonZ);
    }
    return true;
}

void BuyLayer::showScrollLayer() {
    // The row and hint of the previous kind are found by tag; on the first call neither exists and
    // nothing is removed.
    for (int tag : {kRowTag, kHintTag})
        if (Node* old = getChildByTag(tag))
            old->removeFromParentAndCleanup(true);
    if (SkyScrollLayer* row = SkyScrollLayer::SkyScrollLayerWith(m_kind))
        addChild(row, 0, kRowTag);
    static const char* const kHints[] = {"selectairship_tips.png", "selectpet_tips.png",
                                         "selectactor_tips.png"};
    if (m_kind >= kAirship && m_kind <= kActor) {
        // Kinds start at 1 and the table at 0: a pet, kind 2, takes entry 1, selectpet_tips.png.
        Sprite* hint = framesprite::spriteOrFallback(kHints[m_kind - kAirship]);
        hint->setPosition(0.5f * m_winSize.width, 0.07f * m_winSize.height);
        addChild(hint, 0, kHintTag);
    } else if (m_tabMark) {
        // Ending the running slide first keeps two quick tab presses from pulling the mark towards
        // different tabs; the new slide starts from where the mark stands.
        m_tabMark->stopAllActions();
        m_tabMark->runAction(MoveTo::create(
            kTabMoveSeconds, Vec2(tabX(m_kind), m_tabMark->getContentSize().height / 2)));
    }
}

void BuyLayer::switchTo(int kind) {
    m_kind = kind;
    showScrollLayer();
}

void BuyLayer::toBuyPower(Ref*) {
    switchTo(kPower);
}

void BuyLayer::toBuyCoins(Ref*) {
    switchTo(kCoins);
}

void BuyLayer::toBuyGem(Ref*) {
    // Offline the press changes nothing: kind, row and mark stay as they are.
    if (hubshop::online())
        switchTo(kGem);
}

bool BuyLayer::isWaiting() const {
    return hubshop::waiting(this) || hubshop::waiting(hubshop::hub());
}

void BuyLayer::backPre(Ref*) {
    // Closing now would drop the reply to a purchase the server has already charged.
    if (isWaiting())
        return;
    // This reference keeps the layer alive until the function returns, even though removal drops
    // the parent's.
    RefPtr<BuyLayer> self(this);
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->postNotification(notify::kClickButton);
    nc->postNotification(notify::kSelectOver);
    removeFromParentAndCleanup(true);
}

void BuyLayer::keyBackClicked() {
    IntStack* stack = EntityMgr::instance()->getIntStack();
    LayerStage top;
    // Back counts only while the store is the top stage; a panel that has pushed its own stage
    // above is not closed over from here.
    if (!stack || !stack->getStackTop(top) || top != STAGE_STORE)
        return;
    // The upgrade screen opened from a card lies over this layer: Back closes it first.
    if (auto* hub = dynamic_cast<SkyOptionLayer*>(getParent()))
        if (hub->closeUpgradeScreen())
            return;
    backPre(nullptr);
}

void BuyLayer::onEnter() {
    Layer::onEnter();
    setKeypadEnabled(true);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    m_closeMenu->setHandlerPriority(kMenuPriority, true);
    if (m_tabMenu)
        m_tabMenu->setHandlerPriority(kMenuPriority, false);
}

void BuyLayer::onExit() {
    EntityMgr* reg = EntityMgr::instance();
    if (reg->getisFirstLogin() == 13) {
        reg->setisFirstLogin(14);
        // The hint hangs under the parent because this layer is on its way out.
        FreshmanGuide::showOn(getParent(), Vec2(776, 59), 1, 50);
    }
    setTouchEnabled(false);
    const CGameParameter& save = reg->m_gameParameter;
    // The server learns the choice; offline the request fails without effect.
    reg->LoginHwnd().sendcurItemRequest(hubshop::token(), save.m_currentActor + 1,
                                        save.m_currentPet - 9, save.m_currentAirship - 19);
    Layer::onExit();
}

bool BuyLayer::touchBegan(Touch*) {
    return false;
}
