#pragma once
// The node tree. A node has a transform (position, anchor, content size, scale, rotation),
// a z-order and tag, visibility, opacity and colour, children it retains, actions and timers.
// Draw order: ascending z, ties in insertion order; negative z before the parent.
#include <functional>
#include <string>
#include <vector>

#include "kite/Ref.h"
#include "kite/Selectors.h"
#include "kite/Types.h"

namespace kite {

class Action;
class Renderer;
class Touch;

/// Repeat count meaning "until unscheduled".
inline constexpr unsigned kRepeatForever = 0xfffffffe;
/// The tag of a node that has none.
inline constexpr int kInvalidTag = -1;

class Node : public Ref {
public:
    /// A plain node: anchor (0, 0), content size 0.
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // --- tree ---
    /// Adds a child at its own z-order and tag; enters it at once when this node runs.
    virtual void addChild(Node* child);
    /// Adds a child at a z-order.
    virtual void addChild(Node* child, int zOrder);
    /// Adds a child at a z-order with a tag (a child may have one parent).
    virtual void addChild(Node* child, int zOrder, int tag);
    /// Removes a child; with clean-up (the default) its actions and timers stop, recursively.
    virtual void removeChild(Node* child, bool cleanup = true);
    /// Removes the first child with the tag.
    void removeChildByTag(int tag, bool cleanup = true);
    /// Removes every child with clean-up.
    void removeAllChildren();
    /// Removes every child, cleaning each up when asked.
    void removeAllChildrenWithCleanup(bool cleanup);
    /// Removes this node from its parent, with clean-up.
    void removeFromParent();
    /// Removes this node from its parent, cleaning it up when asked.
    void removeFromParentAndCleanup(bool cleanup);
    /// The first child with the tag, or null.
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return m_children; }
    unsigned getChildrenCount() const { return static_cast<unsigned>(m_children.size()); }
    Node* getParent() const { return m_parent; }
    /// Moves a child to another z-order (last among equals).
    void reorderChild(Node* child, int zOrder);

    // --- transform (the engine reads the fields, never these virtual getters) ---
    /// Sets the position in the parent's space.
    virtual void setPosition(const Vec2& pos);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    virtual const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x);
    void setPositionY(float y);
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    /// Sets the anchor as a fraction of the content size (any value, also outside 0..1).
    virtual void setAnchorPoint(const Vec2& anchor);
    virtual const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    /// Anchor in points (anchor * content size).
    Vec2 getAnchorPointInPoints() const;
    /// Sets the unscaled size.
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return m_contentSize; }
    /// When true the position names the bottom-left corner (layers, scenes, menus), while
    /// scaling and rotation still pivot about the anchor.
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchor; }
    /// Scales x and y alike.
    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    /// Scale x (asserting nothing when x and y differ).
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    /// Rotation in degrees, positive clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    /// Sets the z-order (re-sorting the parent's children).
    virtual void setZOrder(int z);
    int getZOrder() const { return m_zOrder; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    /// Shows or hides this node and its subtree (hidden nodes keep ticking).
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    /// In the running scene, and visible along with every ancestor.
    bool isShown() const;
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    /// Attaches an object, retained until replaced or the node dies.
    void setUserObject(Ref* obj);
    Ref* getUserObject() const { return m_userObject; }

    // --- colour and opacity (multiplied down the tree when cascading is on) ---
    /// Sets this node's own opacity.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_opacity; }
    /// Opacity after multiplying the cascading ancestors' displayed opacity.
    uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    /// Sets this node's own tint (multiplied into its drawing).
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_color; }
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    /// When on, this node's displayed opacity multiplies into its children.
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    /// When on, this node's displayed colour multiplies into its children.
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    /// Recomputes displayed opacity/colour from the parent's (called by the tree).
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- geometry ---
    /// This node's content rect transformed into the parent's space (axis-aligned).
    Rect getBoundingBox() const;
    /// Maps this node's content space to its parent's (kept until a property that moves,
    /// turns, scales or resizes the node changes).
    const AffineTransform& nodeToParentTransform() const;
    /// Maps this node's content space to design space (kept until this node or an ancestor
    /// changes, or the node changes parent).
    const AffineTransform& nodeToWorldTransform() const;
    /// Maps design space to this node's content space.
    AffineTransform worldToNodeTransform() const;
    /// A design-space point in this node's content space.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    /// A content-space point in design space.
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// Node-space point relative to the anchor.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    /// The touch's location in this node's content space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    /// Marks this node as read by a cache of derived geometry (a broad phase): every change to
    /// the transform of a marked node counts in watchedTransformChanges().
    void setTransformWatched(bool watched) { m_transformWatched = watched; }
    /// How many transform changes marked nodes have seen; a cache built from marked nodes'
    /// boxes is current while this and the nodes' set stay the same.
    static uint64_t watchedTransformChanges() { return s_watchedTransformChanges; }

    // --- lifecycle ---
    /// Called when the node enters the running scene; runs the children's onEnter inside.
    virtual void onEnter();
    /// Called when the node leaves the running scene; runs the children's onExit inside.
    virtual void onExit();
    bool isRunning() const { return m_running; }
    /// Stops this node's actions and timers, and those of every descendant.
    virtual void cleanup();

    // --- actions ---
    /// Starts an action on this node; returns it.
    Action* runAction(Action* action);
    /// Stops every action of this node.
    void stopAllActions();
    /// Stops one action.
    void stopAction(Action* action);
    /// Stops the first action with the tag.
    void stopActionByTag(int tag);
    /// The first running action with the tag, or null.
    Action* getActionByTag(int tag) const;
    /// How many actions run on this node.
    unsigned getNumberOfRunningActions() const;

    // --- timers ---
    /// Calls `selector` every `interval` seconds (0 = every frame), `repeat` extra times after
    /// the first (kRepeatForever = no end), first call after `delay` (+interval).
    /// Scheduling an already scheduled selector replaces its interval, repeat and delay.
    void schedule(SEL_SCHEDULE selector, float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0);
    /// Calls `selector` once after `delay` seconds.
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    /// Stops a timer (safe inside its own call-back).
    void unschedule(SEL_SCHEDULE selector);
    /// Whether the timer is scheduled.
    bool isScheduled(SEL_SCHEDULE selector) const;
    /// Calls update(dt) every frame.
    void scheduleUpdate();
    /// Stops the per-frame update call.
    void unscheduleUpdate();
    /// The per-frame call-back of scheduleUpdate (does nothing by default).
    virtual void update(float dt);
    /// Stops every timer of this node.
    void unscheduleAllSelectors();
    /// Pauses this node's timers and actions (not its children's). Survives leaving and
    /// re-entering the scene.
    void pauseSchedulerAndActions();
    /// Resumes this node's timers and actions.
    void resumeSchedulerAndActions();
    bool isSchedulerAndActionsPaused() const { return m_explicitPaused; }

    // --- drawing ---
    /// Draws this node and its subtree (skips invisible subtrees).
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    /// Visits with the director's renderer, as if this node's parent were the world.
    void visit();
    /// Draws this node alone; `nodeToWorld` maps content space to design space.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

protected:
    void sortChildrenIfNeeded();
    /// Call after writing a field the transform reads (position, anchor, size, scale, turn).
    void transformChanged();
    /// Drops the kept world transform of this subtree (a dirty node's subtree is all dirty).
    void worldChanged();
    /// Whether timers and actions should currently run: entered and not explicitly paused.
    bool shouldTick() const { return m_running && !m_explicitPaused; }
    void updateTickState();

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    int m_zOrder = 0;
    int m_tag = kInvalidTag;
    bool m_visible = true;
    bool m_ignoreAnchor = false;
    bool m_running = false;
    bool m_explicitPaused = false;
    uint8_t m_opacity = 255, m_displayedOpacity = 255;
    Color3B m_color, m_displayedColor;
    bool m_cascadeOpacity = false, m_cascadeColor = false;
    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
    bool m_childrenDirty = false;
    unsigned m_orderOfArrival = 0;
    void* m_userData = nullptr;
    Ref* m_userObject = nullptr;

private:
    mutable AffineTransform m_toParent;
    mutable AffineTransform m_toWorld;
    mutable bool m_toParentDirty = true;
    mutable bool m_toWorldDirty = true;
    bool m_transformWatched = false;
    static uint64_t s_watchedTransformChanges;
};

}  // namespace kite
