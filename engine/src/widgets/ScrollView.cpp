/*
 * Shows a container node through a clipped view rectangle and scrolls it by drag, flick and spring
 * back. The container's position is the scroll offset, kept between minContainerOffset and
 * maxContainerOffset except while it bounces past an edge. touchBegan claims one finger and halts
 * running motion, touchMoved drags and records the velocity, and touchEnded schedules relocate,
 * which carries the motion on until it settles. Drag, relocate and setContentOffset each end in
 * onScroll, where TableView hooks in to refresh its rows.
 */
#include "kite/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "kite/Director.h"
#include "kite/Renderer.h"
#include "kite/Touch.h"
#include "kite/TouchDispatcher.h"
#include "widgets/WidgetUtil.h"

namespace kite {

namespace {

// Per-frame (1/60 s) factors of the flick and the spring back.
constexpr float kDeceleration = 0.95f;
// Share of the finger's movement that is applied past an edge.
constexpr float kOverscrollDamping = 0.5f;
// Per second, as relocate multiplies it by dt: at 1/60 s a step covers 0.2 of the distance left.
constexpr float kSpringRate = 12.0f;
// Compared with m_velocity, so measured in units per 1/60 s.
constexpr float kStopSpeed = 0.5f;

}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) {
        return false;
    }
    setViewSize(viewSize);
    // A null container becomes an empty node, and setContainer ignores null, so the other methods
    // use m_container unchecked after init.
    setContainer(container ? container : Node::create());
    m_swallowsTouches = false;
    setTouchEnabled(true);
    return true;
}

ScrollView::~ScrollView() {
    if (m_container) {
        m_container->release();
    }
}

void ScrollView::setViewSize(const Size& size) {
    m_viewSize = size;
    Node::setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == m_container) {
        return;
    }
    // Retained before the old container is released, which could otherwise free the new one if
    // only the old one held it.
    container->retain();
    if (m_container) {
        m_container->removeFromParentAndCleanup(true);
        m_container->release();
    }
    m_container = container;
    m_container->ignoreAnchorPointForPosition(false);
    // With the anchor in the bottom left corner, the position is that corner's place in the view
    // and can serve directly as the offset.
    m_container->setAnchorPoint(Vec2(0, 0));
    m_container->setPosition(Vec2(0, 0));
    addChild(m_container);
}

void ScrollView::setContainerSize(const Size& size) {
    m_container->setContentSize(size);
}

Size ScrollView::getContainerSize() const {
    return m_container->getContentSize();
}

// Content larger than the view may move left and down by the excess: 300 wide, after scaling, in a
// 200 wide view gives -100. Smaller content gives 0 and so cannot scroll.
Vec2 ScrollView::minContainerOffset() const {
    Size c = m_container->getContentSize();
    return Vec2(std::min(0.0f, m_viewSize.width - c.width * m_container->getScaleX()),
                std::min(0.0f, m_viewSize.height - c.height * m_container->getScaleY()));
}

Vec2 ScrollView::maxContainerOffset() const {
    return Vec2(0, 0);
}

void ScrollView::setContentOffset(const Vec2& offset) {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. Offsets out of range are cut here even when bouncing is on.
    m_container->setPosition(Vec2(std::clamp(offset.x, lo.x, std::max(lo.x, hi.x)),
                                  std::clamp(offset.y, lo.y, std::max(lo.y, hi.y))));
    onScroll();
}

Vec2 ScrollView::getContentOffset() const {
    return m_container->getPosition();
}

bool ScrollView::isPointInView(const Vec2& worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, m_viewSize.width, m_viewSize.height).containsPoint(p);
}

bool ScrollView::isShownInTree() const {
    return isShown();
}

void ScrollView::onScroll() {
    if (m_delegate) {
        m_delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority,
                                                                       m_swallowsTouches);
}

bool ScrollView::touchBegan(Touch* touch) {
    if (m_tracking || !isShownInTree() || !isPointInView(touch->getLocation())) {
        return false;
    }
    stopScrolling();
    m_tracking = true;
    m_touchId = touch->getID();
    m_touchMoved = false;
    m_dragging = false;
    m_velocity = Vec2();
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!m_tracking || touch->getID() != m_touchId) {
        return;
    }
    if (!m_touchMoved) {
        // Small jitters stay a tap. Once the threshold is passed, m_touchMoved holds for the rest
        // of the touch, even if the finger returns to its start.
        if (touch->getLocation().distance(touch->getStartLocation()) <= kTapThreshold) {
            return;
        }
        m_touchMoved = true;
        m_dragging = true;
    }
    // In the view's own space, so a scaled panel scrolls with the finger.
    Vec2 delta =
        convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    if (m_direction == ScrollViewDirection::Horizontal) {
        delta.y = 0;
    } else if (m_direction == ScrollViewDirection::Vertical) {
        delta.x = 0;
    }
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    hi = Vec2(std::max(lo.x, hi.x), std::max(lo.y, hi.y));
    Vec2 offset = getContentOffset();
    Vec2 next = offset + delta;
    // Past an edge the content follows the finger at half speed, or not at all.
    auto limit = [&](float value, float from, float min, float max) {
        if (value >= min && value <= max) {
            return value;
        }
        if (!m_bounceable) {
            return std::clamp(value, min, max);
        }
        // The whole step is halved, not just the part beyond the edge: from -4 with a maximum of
        // 0, a move of 10 ends at -4 + 5 = 1.
        return from + (value - from) * kOverscrollDamping;
    };
    next = Vec2(limit(next.x, offset.x, lo.x, hi.x), limit(next.y, offset.y, lo.y, hi.y));
    // Taken after limiting, so it is the distance the content really moved. relocate reads it as
    // movement per 1/60 s.
    m_velocity = next - offset;
    m_container->setPosition(next);
    onScroll();
}

void ScrollView::touchEnded(Touch* touch) {
    if (!m_tracking || touch->getID() != m_touchId) {
        return;
    }
    m_tracking = false;
    if (m_dragging) {
        m_dragging = false;
        schedule(static_cast<SEL_SCHEDULE>(&ScrollView::relocate), 0);
    }
}

void ScrollView::touchCancelled(Touch* touch) {
    // The qualified call keeps an override of touchEnded, such as the one reporting taps in
    // TableView, from running for a cancelled touch.
    ScrollView::touchEnded(touch);
}

void ScrollView::stopScrolling() {
    unschedule(static_cast<SEL_SCHEDULE>(&ScrollView::relocate));
}

// Coasts while the content is inside its limits and fast enough, otherwise drops the velocity and
// springs back. A bouncing flick may cross an edge in one step; the next call sees it outside and
// starts the spring.
void ScrollView::relocate(float dt) {
    float frames = dt * 60.0f;
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    hi = Vec2(std::max(lo.x, hi.x), std::max(lo.y, hi.y));
    Vec2 offset = getContentOffset();
    Vec2 target(std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y));
    bool outside = !(target == offset);
    if (m_velocity.length() > kStopSpeed && !outside) {
        Vec2 next = offset + m_velocity * frames;
        if (!m_bounceable) {
            next = Vec2(std::clamp(next.x, lo.x, hi.x), std::clamp(next.y, lo.y, hi.y));
        }
        // The power makes the slowdown independent of the frame rate: at 1/30 s frames is 2 and
        // the factor 0.95 * 0.95 = 0.9025, as after two short frames.
        m_velocity = m_velocity * std::pow(kDeceleration, frames);
        m_container->setPosition(next);
        onScroll();
        return;
    }
    m_velocity = Vec2();
    if (!outside) {
        stopScrolling();
        return;
    }
    // Spring back to the nearest edge.
    Vec2 step = (target - offset) * std::min(1.0f, kSpringRate * dt);
    Vec2 next = offset + step;
    // Steps shrink with the distance left, so the last half unit is jumped. That also makes the
    // comparison with target below exact, which ends the schedule.
    if (next.distance(target) < 0.5f) {
        next = target;
    }
    m_container->setPosition(next);
    onScroll();
    if (next == target) {
        stopScrolling();
    }
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!m_visible) {
        return;
    }
    AffineTransform toWorld = parentToWorld.concat(nodeToParentTransform());
    renderer.pushClipRect(toWorld.applyRect(Rect(0, 0, m_viewSize.width, m_viewSize.height)));
    // Takes the parent's transform, not toWorld, which already includes this node's own and serves
    // only the clip rectangle.
    Layer::visit(renderer, parentToWorld);
    renderer.popClipRect();
}

}  // namespace kite
