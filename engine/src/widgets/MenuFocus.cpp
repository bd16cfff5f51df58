/*
 * Moves a highlight over menu items for the pad and taps the focused one. Each press, and each
 * draw while the highlight is shown, asks candidates() afresh which items can be reached, so no
 * list outlives a screen change. A press first goes through reveal(), which spends it on showing a
 * hidden focus; otherwise resolve() checks the remembered item against the list and focus() stores
 * the outcome. m_item remembers the item, m_shown says whether it is highlighted, and
 * m_followPress lets the focus pass to a new screen after a tap.
 */
#include "widgets/MenuFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kite/Director.h"
#include "kite/DrawNode.h"
#include "kite/Menu.h"
#include "kite/PadDispatcher.h"
#include "kite/TouchDispatcher.h"

namespace kite {

namespace {

// Items whose centres lie this close in height read as one row.
constexpr float kRowTolerance = 8;
// Sideways distance counts this much more than distance along the pressed direction.
constexpr float kSidewaysWeight = 2;
// The highlight: a gold ring in a dark brown edge, a little outside the button.
constexpr float kRingPadding = 5;
constexpr Color4F kRingEdge{0.24f, 0.15f, 0.11f, 1};
constexpr Color4F kRingGold{1, 0.84f, 0, 1};

// What Menu::touchBegan asks of the menu before it looks at its items.
bool menuTakesTouches(const Menu* menu) {
    // Keep these checks in step with Menu::touchBegan, or the focus could land on items whose menu
    // refuses the tap. Visibility is asked through isShown(), so the loop below looks only at
    // enabled flags.
    if (!menu->isRunning() || !menu->isEnabled() || !menu->isShown())
        return false;
    for (const Node* p = menu->getParent(); p; p = p->getParent()) {
        if (auto* m = dynamic_cast<const Menu*>(p); m && !m->isEnabled())
            return false;
        if (auto* i = dynamic_cast<const MenuItem*>(p); i && !i->isEnabled())
            return false;
    }
    return true;
}

bool focusable(const Node* child) {
    auto* item = dynamic_cast<const MenuItem*>(child);
    // The same filter as Menu::itemForTouch. Children that are not menu items fail the cast and
    // are left out.
    return item && item->isVisible() && item->isEnabled();
}

bool hasFocusableItem(const Menu* menu) {
    return std::any_of(menu->getChildren().begin(), menu->getChildren().end(), focusable);
}

bool inside(const Node* node, const Node* ancestor) {
    // Starts at the node itself, so a node counts as inside itself.
    for (const Node* n = node; n; n = n->getParent()) {
        if (n == ancestor)
            return true;
    }
    return false;
}

Rect worldBox(const MenuItem* item) {
    const Size s = item->getContentSize();
    // Transforming the whole rectangle takes in the scale of the item and its ancestors. A rotated
    // item gives the upright box around it.
    return item->nodeToWorldTransform().applyRect(Rect(0, 0, s.width, s.height));
}

}  // namespace

Vec2 MenuFocus::centreOf(const MenuItem* item) {
    const Rect r = worldBox(item);
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

std::vector<MenuItem*> MenuFocus::candidates() {
    const std::vector<TouchDispatcher::Entry> entries =
        Director::getInstance()->getTouchDispatcher()->entries();
    // Runs parallel to entries, with null for anything that is not a usable menu. Keeping the
    // indexes aligned lets the steps below compare dispatch order.
    std::vector<const Menu*> menus(entries.size(), nullptr);
    for (size_t i = 0; i < entries.size(); ++i) {
        auto* menu = dynamic_cast<const Menu*>(entries[i].delegate);
        if (menu && menuTakesTouches(menu) && hasFocusableItem(menu))
            menus[i] = menu;
    }
    // A shown layer that swallows touches ahead of a menu outside it covers that menu.
    std::vector<const Node*> blockers;
    // The value entries.size() means no blocker was found.
    size_t firstBlocker = entries.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        auto* layer = dynamic_cast<const Node*>(entries[i].delegate);
        if (!layer || dynamic_cast<const Menu*>(layer) || !entries[i].swallows || !layer->isShown())
            continue;
        // Only later entries can be covered, and a menu inside the layer is not covered by it. For
        // a dialog's menu, the dialog's layer, then the screen's menu, the layer at index 1 blocks
        // the menu at index 2. One covered menu is enough to make it a blocker.
        for (size_t j = i + 1; j < entries.size(); ++j) {
            if (menus[j] && !inside(menus[j], layer)) {
                blockers.push_back(layer);
                firstBlocker = std::min(firstBlocker, i);
                break;
            }
        }
    }
    // The outermost blocker around the first one is the modal on top.
    const Node* modal = nullptr;
    if (firstBlocker < entries.size()) {
        modal = dynamic_cast<const Node*>(entries[firstBlocker].delegate);
        // Runs to the root without stopping at the first match, so the last blocker found is the
        // outermost. With a blocking panel inside a blocking dialog, the dialog's other menus
        // therefore stay reachable.
        for (const Node* p = modal->getParent(); p; p = p->getParent()) {
            if (std::find(blockers.begin(), blockers.end(), p) != blockers.end())
                modal = p;
        }
    }
    std::vector<MenuItem*> items;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Menus ahead of the first blocker are kept wherever they sit in the tree, because a touch
        // reaches them first.
        if (!menus[i] || (modal && i > firstBlocker && !inside(menus[i], modal)))
            continue;
        for (Node* child : menus[i]->getChildren()) {
            if (focusable(child))
                items.push_back(static_cast<MenuItem*>(child));
        }
    }
    // Centres are worked out once here, so the sort does not rebuild transforms at each
    // comparison.
    std::vector<std::pair<Vec2, MenuItem*>> placed;
    placed.reserve(items.size());
    for (MenuItem* item : items)
        placed.emplace_back(centreOf(item), item);
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        // y grows upwards, so the larger y comes first. Centres (200, 300) and (100, 305) differ
        // by 5 in height, within the tolerance, so x decides and the second comes first.
        if (std::fabs(a.first.y - b.first.y) > kRowTolerance)
            return a.first.y > b.first.y;
        return a.first.x < b.first.x;
    });
    for (size_t i = 0; i < placed.size(); ++i)
        items[i] = placed[i].second;
    return items;
}

MenuItem* MenuFocus::resolve(const std::vector<MenuItem*>& items) {
    // Only membership in the list counts: an item that is still alive but now hidden, disabled or
    // covered loses the focus.
    if (m_item && std::find(items.begin(), items.end(), m_item.get()) != items.end())
        return m_item;
    // m_followPress is set only after a tap. Without it, or with no items to go to, the focus is
    // dropped and hidden below.
    if (m_followPress && m_item && !items.empty()) {
        // The pressed button's screen went: the focus goes on to the next screen's first.
        m_item = items.front();
        return m_item;
    }
    m_item.reset();
    m_shown = false;
    m_followPress = false;
    return nullptr;
}

MenuItem* MenuFocus::current() {
    // Returns before resolve(), which would otherwise forget the remembered item while the focus
    // is hidden.
    if (!m_shown)
        return nullptr;
    // Not a plain getter: resolve() may move the focus on or clear it, so drawing can change the
    // state too.
    return resolve(candidates());
}

void MenuFocus::focus(MenuItem* item) {
    // Every explicit change of focus ends the follow-up of an earlier tap; null also hides the
    // highlight.
    m_item = item;
    m_shown = item != nullptr;
    m_followPress = false;
}

bool MenuFocus::reveal(const std::vector<MenuItem*>& items) {
    // False tells the caller to carry on with the press; true means the press has been used up,
    // even when there was nothing to show.
    if (m_shown)
        return false;
    // Hidden (by a finger, or never shown): the first press shows where the focus is, on the
    // button it had when that is still here, else on the first one.
    const bool kept = m_item && std::find(items.begin(), items.end(), m_item.get()) != items.end();
    focus(kept ? m_item.get() : (items.empty() ? nullptr : items.front()));
    return true;
}

void MenuFocus::move(const Vec2& direction) {
    const std::vector<MenuItem*> items = candidates();
    // Must run before resolve(), which would clear a remembered item that has gone and leave
    // nothing to tell the two cases apart.
    if (reveal(items))
        return;
    MenuItem* from = resolve(items);
    // The focused item has gone and no tap explains it, so the press starts again at the first
    // item.
    if (!from) {
        focus(items.empty() ? nullptr : items.front());
        return;
    }
    const Vec2 c = centreOf(from);
    MenuItem* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (MenuItem* item : items) {
        if (item == from)
            continue;
        const Vec2 d = centreOf(item) - c;
        // direction has length 1, so this dot product is the distance along it and the cross
        // product below is the distance to the side.
        const float along = d.x * direction.x + d.y * direction.y;
        if (along <= 1)
            continue;  // not in the pressed direction
        const float sideways = std::fabs(d.x * direction.y - d.y * direction.x);
        // The lowest score wins. Pressing Up, an item 100 above and 30 to the side scores 100 + 2
        // * 30 = 160 and loses to one 150 straight above.
        const float score = along + kSidewaysWeight * sideways;
        if (score < bestScore) {
            bestScore = score;
            best = item;
        }
    }
    // With nothing further that way the focus stays put; unlike cycle(), this does not wrap round.
    focus(best ? best : from);
}

void MenuFocus::cycle(int delta) {
    const std::vector<MenuItem*> items = candidates();
    if (reveal(items))
        return;
    MenuItem* from = resolve(items);
    // Must come before front(), back() and the modulus below, none of which works on an empty
    // list.
    if (items.empty()) {
        focus(nullptr);
        return;
    }
    if (!from) {
        focus(delta >= 0 ? items.front() : items.back());
        return;
    }
    const long n = long(items.size());
    const long at = long(std::find(items.begin(), items.end(), from) - items.begin());
    // The remainder of a negative number is negative or zero in C++, so n is added and the
    // remainder taken again. With three items, at 0 and delta -1, -1 becomes 2, the last item.
    focus(items[size_t(((at + delta) % n + n) % n)]);
}

void MenuFocus::install() {
    PadDispatcher* pad = Director::getInstance()->getPadDispatcher();
    // An existing focus is left alone, so making another menu does not lose the remembered item.
    if (!pad->hasFocus())
        pad->setFocus(std::make_unique<MenuFocus>());
}

void MenuFocus::press(PadButton button) {
    switch (button) {
        case PadButton::Up:
            // Directions are in world axes, where y points up.
            move(Vec2(0, 1));
            break;
        case PadButton::Down:
            move(Vec2(0, -1));
            break;
        case PadButton::Left:
            move(Vec2(-1, 0));
            break;
        case PadButton::Right:
            move(Vec2(1, 0));
            break;
        case PadButton::Next:
            cycle(1);
            break;
        case PadButton::Previous:
            cycle(-1);
            break;
        case PadButton::A:
            activate();
            break;
        default:
            break;
    }
}

Node* MenuFocus::focused() {
    return current();
}

void MenuFocus::activate() {
    const std::vector<MenuItem*> items = candidates();
    if (reveal(items))
        return;
    MenuItem* item = resolve(items);
    if (!item) {
        focus(items.empty() ? nullptr : items.front());
        return;
    }
    RefPtr<MenuItem> keep(item);  // its call-back may take the screen away
    PadDispatcher::tap(item);
    // Set after the tap because focus(), hide() and reset() clear it, and the call-back may lead
    // to any of them.
    m_followPress = true;
}

void MenuFocus::hide() {
    m_shown = false;
    m_followPress = false;  // the item stays remembered for the next reveal
}

void MenuFocus::reset() {
    // Unlike hide(), this forgets the item, so the next reveal starts at the first one.
    m_item.reset();
    m_shown = false;
    m_followPress = false;
}

void MenuFocus::draw(Renderer& renderer) {
    // Resolved at each draw, so the ring moves on or disappears once its item can no longer be
    // reached.
    MenuItem* item = current();
    if (!item)
        return;
    const Rect r = worldBox(item);
    const float x0 = r.origin.x - kRingPadding, y0 = r.origin.y - kRingPadding;
    const float x1 = r.origin.x + r.size.width + kRingPadding;
    const float y1 = r.origin.y + r.size.height + kRingPadding;
    // Listed in order round the box, so joining each corner to (i + 1) % 4 closes the ring. A box
    // at (100, 50) of 80 by 30 gives corners from (95, 45) to (185, 85).
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    RefPtr<DrawNode> ring(DrawNode::create());
    // The wide dark pass must come first; the narrower gold one covers its middle and leaves an
    // edge of 2 on each side.
    for (const auto& [radius, colour] : {std::pair{4.0f, kRingEdge}, std::pair{2.0f, kRingGold}}) {
        for (int i = 0; i < 4; ++i)
            ring->drawSegment(corners[i], corners[(i + 1) % 4], radius, colour);
    }
    // The corners are already world points, so no node transform is applied.
    ring->visit(renderer, AffineTransform());
}

}  // namespace kite
