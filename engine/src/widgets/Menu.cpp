/*
 * Builds a layer of items, lays them out around its origin and turns a touch into a highlight and
 * then an activation. One touch is followed at a time: touchBegan starts it, touchMoved shifts the
 * highlight, and touchEnded, touchCancelled or onExit finishes it. m_tracking says whether a touch
 * is being followed and m_selectedItem is the highlighted item, held as a bare pointer that is
 * looked up among the children again before each later use. The priority and swallow flag are
 * stored first and read when the menu registers with the touch dispatcher.
 */
#include "kite/Menu.h"

#include "core/KeepAlive.h"
#include "kite/Director.h"
#include "kite/Touch.h"
#include "kite/TouchDispatcher.h"
#include "widgets/MenuFocus.h"

namespace kite {

namespace {
constexpr float kDefaultPadding = 5;
}  // namespace

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithItem(MenuItem* item) {
    // A null item gives an empty menu, not a null result.
    return item ? createWithArray({item}) : createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    // On failure the menu has not been autoreleased yet, so it is deleted directly.
    if (!m->initWithArray(items)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init())
        return false;
    // Gives the pad a focus as soon as any menu exists; later menus find it already there.
    MenuFocus::install();
    // Positioned by its bottom-left corner at (0, 0): items are placed in window points.
    setPosition(0, 0);
    m_touchPriority = kMenuHandlerPriority;
    m_swallowsTouches = true;
    m_touchEnabled = true;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // Null entries use up no z value: {a, null, b} gives a 0 and b 1.
    int z = 0;
    for (MenuItem* item : items) {
        if (item)
            addChild(item, z++);
    }
    return true;
}

void Menu::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority,
                                                                       m_swallowsTouches);
}

void Menu::setHandlerPriority(int priority) {
    // Changes the priority alone and keeps the current swallow setting.
    setHandlerPriority(priority, m_swallowsTouches);
}

void Menu::setHandlerPriority(int priority, bool swallows) {
    // Stored even when the menu is not running, so the next registration uses the new values.
    m_touchPriority = priority;
    m_swallowsTouches = swallows;
    // Remove and add: the menu becomes the newest at its priority, ahead of a catch-all
    // registered before it.
    if (m_touchEnabled && m_running) {
        Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
        registerWithTouchDispatcher();
    }
}

void Menu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(kDefaultPadding);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at minus one padding cancels the gap added after the last item. Heights 40 and 20
    // with padding 5 give -5 + 45 + 25 = 65.
    float height = -padding;
    for (Node* c : m_children)
        height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : m_children) {
        const float h = c->getContentSize().height * c->getScaleY();
        // setPosition places the anchor, so the half height assumes a centred one, as MenuItem
        // sets. With heights 40 and 20 and padding 5, y starts at 32.5 and the items land at 12.5
        // and -22.5, first child on top.
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(kDefaultPadding);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Same sum as for the vertical layout, going left to right: widths 100 and 60 with padding 5
    // give 165, and centres at -32.5 and 52.5.
    float width = -padding;
    for (Node* c : m_children)
        width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (Node* c : m_children) {
        const float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    const Vec2 p = touch->getLocation();
    // Goes backwards so that, where items overlap, the later child wins. Hidden and disabled items
    // are passed over and do not stop an item beneath them from being hit.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        // The full transform: scaled menus and items hit where they are drawn.
        const Vec2 local = item->convertToNodeSpace(p);
        const Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // While one touch is followed, a second one is refused, so m_selectedItem belongs to a single
    // touch.
    if (m_tracking || !m_visible || !m_enabled)
        return false;
    // A hidden or disabled ancestor hides the menu from touches too.
    for (Node* p = m_parent; p; p = p->getParent()) {
        if (!p->isVisible())
            return false;
        if (auto* m = dynamic_cast<Menu*>(p); m && !m->isEnabled())
            return false;
        if (auto* i = dynamic_cast<MenuItem*>(p); i && !i->isEnabled())
            return false;
    }
    m_selectedItem = itemForTouch(touch);
    if (!m_selectedItem)
        return false;
    m_tracking = true;
    m_selectedItem->selected();
    return true;
}

namespace {
// The selected item may have been removed from the menu since it was selected.
MenuItem* stillChild(const std::vector<Node*>& children, MenuItem* item) {
    // Compares addresses only and never reads through item, which may already be destroyed.
    for (Node* c : children) {
        if (c == item)
            return item;
    }
    return nullptr;
}
}  // namespace

void Menu::touchMoved(Touch* touch) {
    if (!m_tracking)
        return;
    // Must come before any call on m_selectedItem: if the item has left the menu this becomes null
    // and unselected() is skipped.
    m_selectedItem = stillChild(m_children, m_selectedItem);
    MenuItem* item = itemForTouch(touch);
    // Also covers a finger moving over empty space, where both are null.
    if (item == m_selectedItem)
        return;
    if (m_selectedItem)
        m_selectedItem->unselected();
    m_selectedItem = item;
    if (m_selectedItem)
        m_selectedItem->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (!m_tracking)
        return;
    // Cleared before the item's call-back runs, so a call-back that makes the menu exit finds no
    // touch left to finish.
    m_tracking = false;
    m_selectedItem = stillChild(m_children, m_selectedItem);
    // The item under the finger at the end is the one activated.
    MenuItem* item = itemForTouch(touch);
    // The two differ when the finger ends somewhere touchMoved has not reported; the old highlight
    // then has to be removed here.
    if (m_selectedItem && m_selectedItem != item)
        m_selectedItem->unselected();
    m_selectedItem = nullptr;
    if (!item)
        return;
    KeepAlive keepItem(item);  // its call-back may empty the menu
    // Comes before activate() because a toggle swaps its shown item there. No member of the menu
    // is used after the call-back, which may have destroyed it.
    item->unselected();
    item->activate();
}

void Menu::touchCancelled(Touch*) {
    if (!m_tracking)
        return;
    m_tracking = false;
    m_selectedItem = stillChild(m_children, m_selectedItem);
    if (m_selectedItem)
        m_selectedItem->unselected();
    m_selectedItem = nullptr;
}

void Menu::onExit() {
    // Ends the touch here as a cancel would. If m_tracking stayed set, touchBegan would refuse
    // every touch after the menu is shown again.
    if (m_tracking) {
        m_tracking = false;
        m_selectedItem = stillChild(m_children, m_selectedItem);
        if (m_selectedItem)
            m_selectedItem->unselected();
        m_selectedItem = nullptr;
    }
    Layer::onExit();
}

}  // namespace kite
