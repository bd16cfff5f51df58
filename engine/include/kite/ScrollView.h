#pragma once
// A scrolling window onto a larger container node. Content outside the view rectangle is
// clipped. A touch that moves less than the tap threshold is a tap, not a drag. Dragging past
// the edges stretches with resistance when bounceable and springs back on release; a flick
// decelerates. Touch priority 0 and not swallowing unless changed. Touches are ignored while
// the view or an ancestor is hidden.
#include "kite/Layer.h"

namespace kite {

class ScrollView;

/// Told when a scroll view moves; both call-backs may be left as they are.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
    virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

enum class ScrollViewDirection { Horizontal, Vertical, Both };

class ScrollView : public Layer {
public:
    /// Points a touch may travel before it counts as a drag.
    static constexpr float kTapThreshold = 10;

    /// A view of the given size over `container` (a new empty node when null).
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);
    ~ScrollView() override;

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return m_viewSize; }
    Node* getContainer() const { return m_container; }
    void setContainer(Node* container);
    /// Size of the scrolled content (the container's content size).
    void setContainerSize(const Size& size);
    Size getContainerSize() const;
    void setDirection(ScrollViewDirection d) { m_direction = d; }
    ScrollViewDirection getDirection() const { return m_direction; }
    void setBounceable(bool on) { m_bounceable = on; }
    bool isBounceable() const { return m_bounceable; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return m_delegate; }

    /// The container's position inside the view; clamped to the bounds when not animated
    /// past them by a drag. Tells the delegate.
    void setContentOffset(const Vec2& offset);
    Vec2 getContentOffset() const;
    /// The smallest and largest offsets that keep content filling the view.
    virtual Vec2 minContainerOffset() const;
    virtual Vec2 maxContainerOffset() const;
    bool isDragging() const { return m_dragging; }
    /// True while a touch moved past the tap threshold.
    bool isTouchMoved() const { return m_touchMoved; }
    /// True when a design-space point lies inside the view rectangle.
    bool isPointInView(const Vec2& worldPoint) const;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void registerWithTouchDispatcher() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    using Node::visit;

protected:
    /// Called after every offset change (the table view lays out its cells here).
    virtual void onScroll();
    /// Whether this view and every ancestor are visible and in the running scene.
    bool isShownInTree() const;
    void relocate(float dt);
    void stopScrolling();

    Node* m_container = nullptr;  // a child, also held here
    Size m_viewSize;
    ScrollViewDirection m_direction = ScrollViewDirection::Both;
    ScrollViewDelegate* m_delegate = nullptr;
    bool m_bounceable = true;
    bool m_dragging = false;
    bool m_touchMoved = false;
    bool m_tracking = false;
    int m_touchId = -1;
    Vec2 m_velocity;
};

}  // namespace kite
