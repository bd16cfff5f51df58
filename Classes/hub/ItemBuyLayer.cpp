/*
 * Lays out the item shop: background, title, the view with the rows, and a back button above them.
 * The layer does not remove itself; leaving is announced by notification and is refused while the
 * hub shows its wait overlay.
 */
#include "hub/ItemBuyLayer.h"

#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "hub/HubShop.h"
#include "hub/ItemBuyView.h"
#include "kite/Menu.h"
#include "kite/NotificationCenter.h"

using namespace kite;

namespace {
constexpr float kLeft = 45;
constexpr float kBottom = 20;
}  // namespace

ItemBuyLayer* ItemBuyLayer::create() {
    return createWithInit<ItemBuyLayer>();
}

bool ItemBuyLayer::init() {
    if (!Layer::init())
        return false;
    Sprite* back = framesprite::spriteOrFallback("else_itembuyback.png");
    back->setAnchorPoint(Vec2(0, 0));
    back->setPosition(kLeft, kBottom);
    addChild(back);
    const Size b = back->getContentSize();

    Sprite* title = framesprite::spriteOrFallback("buy_tips.png");
    // Centred on the background, whose left edge is at kLeft. The background's top is at its
    // height plus 20, so with + 12 the title's top edge sits 8 below it.
    title->setPosition(b.width / 2 + kLeft, b.height - title->getContentSize().height / 2 + 12);
    addChild(title);

    m_view = ItemBuyView::create();
    addChild(m_view);

    MenuItemSprite* backButton =
        framesprite::dimmedButton("else_backpre.png", this, sel(&ItemBuyLayer::backPre));
    const Size s = backButton->getContentSize();
    // The + 20 equals kBottom, which puts the button's corner exactly on the background's top left
    // corner.
    backButton->setPosition(s.width / 2 + kLeft, b.height - s.height / 2 + 20);
    m_backMenu = Menu::create(backButton);
    m_backMenu->setPosition(0, 0);
    addChild(m_backMenu, 25);
    return true;
}

void ItemBuyLayer::backPre(Ref*) {
    // Leaving now would drop the reply to a purchase the server has already charged.
    if (hubshop::waiting(hubshop::hub()))
        return;
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->postNotification(notify::kClickButton);
    nc->postNotification(notify::kCancelItem);
}
