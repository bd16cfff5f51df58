/*
 * Implements the scene tree: ownership of children, cached transforms, inherited colour and
 * opacity, entering and leaving the running scene, and drawing. A parent holds one reference to
 * each child, taken in addChild and given back on removal or destruction. Setters only mark
 * transforms dirty, and the matrices are rebuilt when next asked for, whereas displayed colour and
 * opacity are pushed down the tree at once. Timers and actions live in the director's scheduler
 * and action manager, keyed by node, and are paused or resumed through updateTickState. Drawing
 * starts at visit, which sorts the children if needed and draws in z order.
 */
#include "kite/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kite/Action.h"
#include "kite/Director.h"
#include "kite/Log.h"
#include "kite/Renderer.h"
#include "kite/Scheduler.h"
#include "kite/Touch.h"

namespace kite {

namespace {
// Global arrival counter: ties in z keep insertion order.
unsigned g_nextArrival = 1;

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actionManager() {
    return Director::getInstance()->getActionManager();
}

// The children as they are now, each held for the walk: a call-back may change the list.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
    return {children.begin(), children.end()};
}
}  // namespace

uint64_t Node::s_watchedTransformChanges = 0;

Node* Node::create() {
    return createWithInit<Node>();
}

Node::Node() = default;

Node::~Node() {
    // Nothing outlives the node: its timers and actions go with it.
    scheduler()->unscheduleAllForTarget(this);
    actionManager()->removeAllActionsFromTarget(this);
    // The list is emptied first, so nothing reached from a child's release can find half-released
    // children in it. Children that others still hold live on, with no pointer back to this node.
    std::vector<Node*> children;
    children.swap(m_children);
    for (Node* c : children) {
        c->m_parent = nullptr;
        c->release();
    }
    if (m_userObject)
        m_userObject->release();
}

// ---- tree ----

void Node::addChild(Node* child) {
    addChild(child, child ? child->m_zOrder : 0);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->m_tag : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        KITE_ERROR("addChild: null child");
        return;
    }
    // A child is refused, not moved: it must leave its old parent first, and a refused call
    // changes nothing.
    if (child->m_parent) {
        KITE_MISUSE("addChild: the child already has a parent");
        return;
    }
    if (child == this) {
        KITE_MISUSE("addChild: a node cannot be its own child");
        return;
    }
    child->retain();
    child->m_zOrder = zOrder;
    child->m_tag = tag;
    child->m_orderOfArrival = g_nextArrival++;
    child->m_parent = this;
    // A matrix cached while the child was a root, or under another parent, no longer holds here.
    child->worldChanged();
    m_children.push_back(child);
    m_childrenDirty = true;
    // A parent that does not cascade counts as 255 and white, the values that leave the child's
    // own unchanged.
    child->updateDisplayedOpacity(m_cascadeOpacity ? m_displayedOpacity : 255);
    child->updateDisplayedColor(m_cascadeColor ? m_displayedColor : Color3B::WHITE);
    // This comes last, so the child's onEnter finds it in the list with its parent and displayed
    // values set. Under a parent that is not running, the child enters later, with the parent.
    if (m_running)
        child->onEnter();
}

// Removes a direct child only. With cleanup false its timers and actions are kept, merely paused
// by onExit, so the node can be added again and carry on.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this)
        return;
    // The child leaves while it still has its parent and its place in the list, so its onExit can
    // reach both.
    if (child->m_running)
        child->onExit();
    if (cleanup)
        child->cleanup();
    // onExit may have changed the list: look the child up again.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // A nested removal has already dropped the list's reference; releasing again would be one too
    // many.
    if (it == m_children.end())
        return;
    m_children.erase(it);
    child->m_parent = nullptr;
    child->worldChanged();
    // Must be the last use of child, since this may destroy it.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        KITE_WARN("removeChildByTag: no child with tag %d", tag);
    }
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // The children are taken out before any call-back runs, so an onExit that adds or removes
    // children works on the new list and leaves this walk alone.
    children.swap(m_children);
    for (Node* c : children) {
        if (c->m_running)
            c->onExit();
        if (cleanup)
            c->cleanup();
        c->m_parent = nullptr;
        c->worldChanged();
    }
    // Released in a second pass, so the list's references keep all the siblings alive until the
    // last of them has exited.
    for (Node* c : children)
        c->release();
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent)
        m_parent->removeChild(this, cleanup);
}

// Looks at direct children only. With duplicate tags the first in the current list order wins, and
// that order can change with the next sort.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : m_children) {
        if (c->m_tag == tag)
            return c;
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this)
        return;
    child->m_zOrder = zOrder;
    // A fresh arrival number puts the child last among those of equal z. With A and B both at 0,
    // reorderChild(A, 0) makes A draw after B.
    child->m_orderOfArrival = g_nextArrival++;
    m_childrenDirty = true;
}

void Node::sortChildrenIfNeeded() {
    // The order is settled when the node is drawn, so many adds or reorders between two frames
    // cost one sort.
    if (!m_childrenDirty)
        return;
    std::stable_sort(m_children.begin(), m_children.end(), [](const Node* a, const Node* b) {
        if (a->m_zOrder != b->m_zOrder)
            return a->m_zOrder < b->m_zOrder;
        return a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_childrenDirty = false;
}

// ---- transform ----

void Node::transformChanged() {
    m_toParentDirty = true;
    // Counts changes to a watched node's own fields, even when the same value is set again. A move
    // of an ancestor goes through worldChanged alone and is not counted.
    if (m_transformWatched)
        ++s_watchedTransformChanges;
    worldChanged();
}

void Node::worldChanged() {
    // A dirty node's whole subtree is dirty already, because nodeToWorldTransform cleans the
    // ancestors before the node itself. Stopping here therefore misses nothing, and repeated moves
    // between two reads cost one walk.
    if (m_toWorldDirty)
        return;
    m_toWorldDirty = true;
    for (Node* c : m_children)
        c->worldChanged();
}

void Node::setPosition(const Vec2& pos) {
    m_position = pos;
    transformChanged();
}
void Node::setPositionX(float x) {
    setPosition(Vec2(x, m_position.y));
}
void Node::setPositionY(float y) {
    setPosition(Vec2(m_position.x, y));
}
void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
    transformChanged();
}
Vec2 Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}
void Node::setContentSize(const Size& size) {
    m_contentSize = size;
    // The size matters to the matrix because the anchor is a fraction of it.
    transformChanged();
}
void Node::ignoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchor = ignore;
    transformChanged();
}
void Node::setScale(float s) {
    setScaleX(s);
    setScaleY(s);
}
void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}
void Node::setScaleX(float sx) {
    m_scaleX = sx;
    transformChanged();
}
void Node::setScaleY(float sy) {
    m_scaleY = sy;
    transformChanged();
}
void Node::setRotation(float degrees) {
    m_rotation = degrees;
    transformChanged();
}
void Node::setZOrder(int z) {
    // The parent must do it, so that its list is marked for sorting. Without a parent the value is
    // kept for addChild(child) to use.
    if (m_parent) {
        m_parent->reorderChild(this, z);
    } else {
        m_zOrder = z;
    }
}
// True only if the node is running and neither it nor any ancestor is hidden, since visit skips
// the whole subtree of a hidden node.
bool Node::isShown() const {
    if (!m_running)
        return false;
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible())
            return false;
    }
    return true;
}

void Node::setVisible(bool visible) {
    m_visible = visible;
}
void Node::setUserObject(Ref* obj) {
    // Retain comes before release, so setting the same object again cannot destroy it in between.
    if (obj)
        obj->retain();
    if (m_userObject)
        m_userObject->release();
    m_userObject = obj;
}

// ---- colour and opacity ----

void Node::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
    updateDisplayedOpacity(m_parent && m_parent->m_cascadeOpacity ? m_parent->m_displayedOpacity
                                                                  : 255);
}

void Node::setColor(const Color3B& color) {
    m_color = color;
    updateDisplayedColor(m_parent && m_parent->m_cascadeColor ? m_parent->m_displayedColor
                                                              : Color3B::WHITE);
}

void Node::setCascadeOpacityEnabled(bool on) {
    m_cascadeOpacity = on;
    for (Node* c : m_children)
        c->updateDisplayedOpacity(on ? m_displayedOpacity : 255);
}

void Node::setCascadeColorEnabled(bool on) {
    m_cascadeColor = on;
    for (Node* c : m_children)
        c->updateDisplayedColor(on ? m_displayedColor : Color3B::WHITE);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The division rounds down: 128 under a parent showing 128 gives 16384 / 255 = 64. A parent at
    // 255 leaves the value exact.
    m_displayedOpacity = static_cast<uint8_t>(unsigned(m_opacity) * parentOpacity / 255);
    // Without cascading the children do not depend on this node's value, so the walk stops here.
    if (m_cascadeOpacity) {
        for (Node* c : m_children)
            c->updateDisplayedOpacity(m_displayedOpacity);
    }
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    m_displayedColor = Color3B(static_cast<uint8_t>(unsigned(m_color.r) * parentColor.r / 255),
                               static_cast<uint8_t>(unsigned(m_color.g) * parentColor.g / 255),
                               static_cast<uint8_t>(unsigned(m_color.b) * parentColor.b / 255));
    if (m_cascadeColor) {
        for (Node* c : m_children)
            c->updateDisplayedColor(m_displayedColor);
    }
}

// ---- geometry ----

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

const AffineTransform& Node::nodeToParentTransform() const {
    if (!m_toParentDirty)
        return m_toParent;
    // Reads the fields, never the virtual getters: a subclass may reuse getPosition for
    // something else.
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 pos = m_position;
    // Shifting by the anchor makes the position mean the lower-left corner of the unscaled,
    // unrotated node.
    if (m_ignoreAnchor)
        pos = pos + anchor;
    float c = 1, s = 0;
    if (m_rotation != 0) {
        // Clockwise degrees: a negative angle in the y-up maths sense.
        const float rad = -m_rotation * std::numbers::pi_v<float> / 180.0f;
        c = std::cos(rad);
        s = std::sin(rad);
    }
    AffineTransform& t = m_toParent;
    t.a = c * m_scaleX;
    t.b = s * m_scaleX;
    t.c = -s * m_scaleY;
    t.d = c * m_scaleY;
    // Chosen so that the anchor lands on pos. With size 100 x 50, anchor (0.5, 0.5), scale 2 and
    // position (200, 100), the anchor is (50, 25) and the offset is 200 - 100 = 100 and 100 - 50 =
    // 50; the point (50, 25) then maps to (200, 100).
    t.tx = pos.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pos.y - (t.b * anchor.x + t.d * anchor.y);
    m_toParentDirty = false;
    return t;
}

const AffineTransform& Node::nodeToWorldTransform() const {
    if (!m_toWorldDirty)
        return m_toWorld;
    // From the root down, as visit() composes it, so a kept parent's transform serves all of
    // its children.
    m_toWorld = m_parent ? m_parent->nodeToWorldTransform().concat(nodeToParentTransform())
                         : nodeToParentTransform();
    m_toWorldDirty = false;
    return m_toWorld;
}

AffineTransform Node::worldToNodeTransform() const {
    // The inverse is not cached; converting many points is cheaper with one copy of this result.
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measured from the anchor: a world point exactly on it gives (0, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

// ---- lifecycle ----

void Node::onEnter() {
    // Set before the walk, so a child added by a call-back is entered by addChild itself.
    m_running = true;
    for (const RefPtr<Node>& c : snapshot(m_children)) {
        // A call-back may have removed this child, or removed and added it again, in which case it
        // has entered already.
        if (c->m_parent == this && !c->m_running)
            c->onEnter();
    }
    updateTickState();
}

void Node::onExit() {
    // Cleared first, so a child added during the walk is not entered into a scene this node is
    // leaving.
    m_running = false;
    updateTickState();
    for (const RefPtr<Node>& c : snapshot(m_children)) {
        if (c->m_parent == this && c->m_running)
            c->onExit();
    }
}

// Drops the timers and actions of the whole subtree for good, unlike the pause in onExit.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    for (const RefPtr<Node>& c : snapshot(m_children)) {
        if (c->m_parent == this)
            c->cleanup();
    }
}

void Node::updateTickState() {
    if (shouldTick()) {
        scheduler()->resumeTarget(this);
        actionManager()->resumeTarget(this);
    } else {
        scheduler()->pauseTarget(this);
        actionManager()->pauseTarget(this);
    }
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) {
        KITE_ERROR("runAction: null action");
        return nullptr;
    }
    // The last argument uses the same test as updateTickState, so an action given to a node that
    // is not ticking waits until that method resumes it.
    actionManager()->addAction(action, this, !shouldTick());
    return action;
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    actionManager()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actionManager()->getActionByTag(tag, this);
}
unsigned Node::getNumberOfRunningActions() const {
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- timers ----

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    scheduler()->schedule(selector, this, interval, repeat, delay, !shouldTick());
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    schedule(selector, 0, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    scheduler()->unschedule(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return scheduler()->isScheduled(selector, this);
}

void Node::scheduleUpdate() {
    // unscheduleUpdate must name the same selector, as the scheduler looks the timer up by
    // selector and target.
    schedule(static_cast<SEL_SCHEDULE>(&Node::update), 0);
}

void Node::unscheduleUpdate() {
    unschedule(static_cast<SEL_SCHEDULE>(&Node::update));
}

void Node::update(float) {}

void Node::unscheduleAllSelectors() {
    scheduler()->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    // Kept in a flag of its own, apart from m_running, so both reasons to stand still go through
    // the one test in updateTickState.
    m_explicitPaused = true;
    updateTickState();
}

void Node::resumeSchedulerAndActions() {
    m_explicitPaused = false;
    updateTickState();
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!m_visible)
        return;
    const AffineTransform world = parentToWorld.concat(nodeToParentTransform());
    // Must come before the loops: the split below relies on negative z coming first. Children at
    // -1, 0 and 3 draw as -1, this node, 0, 3.
    sortChildrenIfNeeded();
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_zOrder < 0; ++i) {
        m_children[i]->visit(renderer, world);
    }
    draw(renderer, world);
    for (; i < m_children.size(); ++i)
        m_children[i]->visit(renderer, world);
}

void Node::visit() {
    // Draws this node as a root: its own transform counts, its ancestors' do not. Without a
    // renderer nothing happens.
    if (Renderer* r = Director::getInstance()->getRenderer())
        visit(*r, AffineTransform());
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace kite
