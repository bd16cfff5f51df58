// The node tree: draw order, tags, transforms, cascade, lifecycle hooks.
#include <cmath>
#include <functional>
#include <vector>

#include "CoreTestUtil.h"

using namespace kite;
using coretest::CoreTest;
using coretest::LogNode;

namespace {
using NodeTest = CoreTest;
using NodeDeathTest = CoreTest;

// Builds small node trees and checks how drawing order, lookup, transforms, opacity and colour,
// and the enter, exit and destruction hooks behave as the trees change. For draw order each square
// carries its id in the red channel, and a recording renderer gives the reds back in the order
// drawn. The transform tests read a result, change something and read again, so that a kept value
// which was not refreshed shows up. The lifetime tests depend on who holds a node: a new one is
// also held by the autorelease pool until that drains or a frame is stepped.
LayerColor* square(uint8_t id, int z = 0) {
    LayerColor* l = LayerColor::create(Color4B(id, 0, 0, 255), 10, 10);
    l->setZOrder(z);
    return l;
}

// Visits the tree once and turns each recorded draw back into the id that square stored. Ids have
// to fit in 0 to 255, and a node that draws nothing leaves no entry.
std::vector<int> drawOrder(Node* root) {
    coretest::RecordingRenderer r;
    root->visit(r, AffineTransform());
    std::vector<int> ids;
    for (const auto& d : r.draws)
        ids.push_back(d.color.r);
    return ids;
}
}  // namespace

TEST_F(NodeTest, DrawsInAscendingZWithTiesInInsertionOrderAndNegativeZBeforeTheParent) {
    LayerColor* root = square(100);
    root->addChild(square(1), 5);
    root->addChild(square(2), -1);
    root->addChild(square(3), 0);
    root->addChild(square(4), 5);
    // Far above the other values but still within a 32-bit int, so it must sort last and not wrap
    // round or be clipped.
    root->addChild(square(5), 1410065407);
    // 2 has z -1 and so comes before the root, 100. Then 3 at z 0, then 1 and 4, which share z 5
    // and keep the order in which they were added.
    EXPECT_EQ(drawOrder(root), (std::vector<int>{2, 100, 3, 1, 4, 5}));
    Node* hidden = square(6);
    hidden->setVisible(false);
    // 7 is itself visible; it is missing from the draws only because its parent is hidden.
    hidden->addChild(square(7));
    root->addChild(hidden, 2);
    std::vector<int> order = drawOrder(root);
    EXPECT_EQ(std::count(order.begin(), order.end(), 6), 0);
    EXPECT_EQ(std::count(order.begin(), order.end(), 7), 0);  // the subtree is skipped
}

TEST_F(NodeTest, TagsFindTheFirstChildAndDuplicatesAreLegal) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    root->addChild(a, 0, 1234);
    root->addChild(b, 0, 1234);
    EXPECT_EQ(root->getChildByTag(1234), a);
    // Takes away the first match only. b has the same tag, so it becomes the answer to the next
    // lookup and keeps its parent.
    root->removeChildByTag(1234);
    EXPECT_EQ(root->getChildByTag(1234), b);
    EXPECT_EQ(root->getChildByTag(99), nullptr);
    EXPECT_EQ(b->getParent(), root);
}

TEST_F(NodeTest, RotationIsClockwiseInDegrees) {
    Node* n = Node::create();
    n->setRotation(90);
    // With y pointing up, a point 10 to the right turns clockwise to 10 below, (0, -10). A
    // counter-clockwise turn would give (0, 10).
    const Vec2 p = n->convertToWorldSpace(Vec2(10, 0));
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, -10, 1e-4);
}

TEST_F(NodeTest, LayersArePlacedByTheirCornerButScaleAboutTheirCentre) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(854, 480));
    layer->setScale(0.5f);
    // The centre stays put; the corner moves in by a quarter of the window.
    const Vec2 centre = layer->convertToWorldSpace(Vec2(427, 240));
    EXPECT_NEAR(centre.x, 427, 1e-3);
    EXPECT_NEAR(centre.y, 240, 1e-3);
    // The corner lies 427 and 240 from the centre, and half of that remains: 427 - 213.5 = 213.5
    // and 240 - 120 = 120.
    const Vec2 corner = layer->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(corner.x, 213.5f, 1e-3);
    EXPECT_NEAR(corner.y, 120, 1e-3);
    layer->setScale(1);
    // The position names the lower-left corner. If the layer were placed by its centre, the box
    // would start at 100 - 427 = -327.
    layer->setPosition(100, 50);
    EXPECT_EQ(layer->getBoundingBox(), Rect(100, 50, 854, 480));
}

TEST_F(NodeTest, AnchorsOutsideTheUnitRangeAndBoundingBoxInParentSpace) {
    Node* parent = Node::create();
    parent->setPosition(1000, 1000);  // must not show up: the box is in the parent's space
    Node* n = Node::create();
    parent->addChild(n);
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(-0.0555556f, -0.0555556f));
    n->setScale(0.9f);
    const Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 5.0f, 1e-3);  // 100 x 0.0555556 x 0.9
    EXPECT_NEAR(box.size.width, 90, 1e-3);
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setScale(1);
    n->setRotation(90);
    n->setPosition(0, 0);
    // The box stays upright and encloses the turned corners, so a quarter turn of a 100 x 50 node
    // swaps its sides.
    const Rect turned = n->getBoundingBox();
    EXPECT_NEAR(turned.size.width, 50, 1e-3);
    EXPECT_NEAR(turned.size.height, 100, 1e-3);
}

TEST_F(NodeTest, ConversionsRoundTrip) {
    Node* a = Node::create();
    a->setPosition(50, 60);
    // Uneven scale combined with rotation makes the order of the steps matter, so going back needs
    // the inverse of the whole parent chain and not of each value by itself.
    a->setScale(2, 3);
    a->setRotation(30);
    Node* b = Node::create();
    b->setPosition(7, 8);
    b->setContentSize(Size(20, 20));
    b->setAnchorPoint(Vec2(0.5f, 0.5f));
    a->addChild(b);
    const Vec2 w = b->convertToWorldSpace(Vec2(3, 4));
    const Vec2 back = b->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 3, 1e-3);
    EXPECT_NEAR(back.y, 4, 1e-3);
    // Measured from the anchor, which for a 20 x 20 node anchored at its middle is (10, 10): 3 -
    // 10 = -7 and 4 - 10 = -6.
    const Vec2 ar = b->convertToNodeSpaceAR(w);
    EXPECT_NEAR(ar.x, -7, 1e-3);
    EXPECT_NEAR(ar.y, -6, 1e-3);
}

namespace {
// Overrides getPosition for something else, as a guide layer does; the engine must not care.
class OwnPosition : public Node {
public:
    const Vec2& getPosition() const override { return m_guide; }
    // Neither override touches the base class's own position, which therefore stays at the origin
    // whatever is set here.
    void setPosition(const Vec2& p) override { m_guide = p; }
    Vec2 m_guide{300, 300};
};
}  // namespace

TEST_F(NodeTest, TransformsReadThePositionFieldNotTheVirtualGetter) {
    auto* n = new OwnPosition();
    n->setPosition(Vec2(500, 500));
    // The point comes back unmoved. A transform that asked the virtual getter would give (501,
    // 501).
    EXPECT_EQ(n->convertToWorldSpace(Vec2(1, 1)), Vec2(1, 1));
    n->release();
}

TEST_F(NodeTest, TheKeptTransformFollowsEveryPropertyThatMovesTheNode) {
    struct Change {
        const char* what;
        std::function<void(Node*)> apply;
    };
    const std::vector<Change> changes = {
        {"position", [](Node* n) { n->setPosition(7, -3); }},
        {"position x", [](Node* n) { n->setPositionX(11); }},
        {"position y", [](Node* n) { n->setPositionY(13); }},
        {"anchor", [](Node* n) { n->setAnchorPoint(Vec2(0.25f, 1)); }},
        {"size", [](Node* n) { n->setContentSize(Size(40, 8)); }},
        {"scale", [](Node* n) { n->setScale(2); }},
        {"scale x", [](Node* n) { n->setScaleX(3); }},
        {"scale y", [](Node* n) { n->setScaleY(3); }},
        {"rotation", [](Node* n) { n->setRotation(33); }},
        {"corner placement", [](Node* n) { n->ignoreAnchorPointForPosition(true); }},
    };
    for (const Change& c : changes) {
        Node* n = Node::create();
        n->setContentSize(Size(20, 10));
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Reading the box here makes the node compute its transform before the change. Without
        // this read nothing stale could be left for the check below to catch.
        const Rect before = n->getBoundingBox();
        c.apply(n);
        // A fresh node with the same properties computes the transform from scratch.
        Node* fresh = Node::create();
        fresh->setPosition(n->getPosition());
        fresh->setAnchorPoint(n->getAnchorPoint());
        fresh->setContentSize(n->getContentSize());
        fresh->setScaleX(n->getScaleX());
        fresh->setScaleY(n->getScaleY());
        fresh->setRotation(n->getRotation());
        fresh->ignoreAnchorPointForPosition(n->isIgnoreAnchorPointForPosition());
        // Exact equality is fair here, because both nodes run the same arithmetic on the same
        // values.
        EXPECT_EQ(n->getBoundingBox(), fresh->getBoundingBox()) << c.what;
        // Guards the comparison above: a change that left the box where it was would pass even
        // with a stale transform.
        EXPECT_FALSE(n->getBoundingBox() == before) << c.what;
    }
}

TEST_F(NodeTest, TheKeptWorldTransformFollowsAncestorsAndANewParent) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    leaf->setPosition(1, 2);
    EXPECT_EQ(leaf->convertToWorldSpace(Vec2()), Vec2(1, 2));
    root->setPosition(100, 0);
    EXPECT_EQ(leaf->convertToWorldSpace(Vec2()), Vec2(101, 2));
    mid->setScale(2);
    // mid now doubles the leaf's offset: 100 + 2 x 1 = 102 and 0 + 2 x 2 = 4. The leaf itself was
    // not touched, so the change has to reach it from above.
    EXPECT_EQ(leaf->convertToWorldSpace(Vec2()), Vec2(102, 4));
    // Asked again with nothing changed: the same answer from the kept transform.
    EXPECT_EQ(leaf->convertToWorldSpace(Vec2()), Vec2(102, 4));
    Node* other = Node::create();
    other->setPosition(0, 50);
    // A reference of the test's own, so that leaving mid cannot destroy the leaf before it gets
    // its new parent.
    RefPtr<Node> hold(leaf);
    mid->removeChild(leaf);
    // With no parent, world space is the leaf's own position; the shares of root and mid must drop
    // out at once.
    EXPECT_EQ(leaf->convertToWorldSpace(Vec2()), Vec2(1, 2));
    other->addChild(leaf);
    EXPECT_EQ(leaf->convertToWorldSpace(Vec2()), Vec2(1, 52));
    // The leaf keeps its direct parent and gains a grandparent, so a check of the parent alone
    // would miss this. The sum is 100 + 0 + 1 = 101 and 0 + 50 + 2 = 52.
    root->addChild(other);
    EXPECT_EQ(leaf->convertToWorldSpace(Vec2()), Vec2(101, 52));
}

TEST_F(NodeTest, OnlyWatchedNodesCountTheirTransformChanges) {
    Node* watched = Node::create();
    Node* plain = Node::create();
    watched->setTransformWatched(true);
    // The counter belongs to the class and not to a node, so only its growth from this point means
    // anything.
    const uint64_t start = Node::watchedTransformChanges();
    plain->setPosition(5, 5);
    plain->setRotation(10);
    EXPECT_EQ(Node::watchedTransformChanges(), start);
    watched->setPosition(5, 5);
    watched->setScale(2, 3);
    // One change for the position and two for the scale, whose x and y count separately.
    EXPECT_EQ(Node::watchedTransformChanges(), start + 3);
    watched->setTransformWatched(false);
    watched->setPosition(0, 0);
    EXPECT_EQ(Node::watchedTransformChanges(), start + 3);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
    Node* menu = Node::create();
    menu->setCascadeOpacityEnabled(true);
    Node* item = Node::create();
    item->setCascadeOpacityEnabled(true);
    Node* image = Node::create();
    item->addChild(image);
    menu->addChild(item);
    menu->setOpacity(127);
    EXPECT_EQ(image->getDisplayedOpacity(), 127);
    item->setOpacity(127);
    EXPECT_EQ(image->getDisplayedOpacity(), 63);
    // Cascading alters only the displayed value; the opacity set on the image itself is still
    // full.
    EXPECT_EQ(image->getOpacity(), 255);
    Node* plain = Node::create();
    Node* child = Node::create();
    plain->addChild(child);
    plain->setOpacity(10);
    // Opacity cascading was not switched on for plain, so its 10 stops there. Colour has a switch
    // of its own, turned on next.
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    plain->setCascadeColorEnabled(true);
    plain->setColor(Color3B(100, 100, 100));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(100, 100, 100));
}

namespace {
// Logs on both sides of the base call. The child's enter line falls between the two, so code
// placed after Node::onEnter in an override can count on its children having entered.
class ReRegister : public LogNode {
public:
    void onEnter() override {
        m_log->push_back("before-base");
        Node::onEnter();
        m_log->push_back("after-base");
    }
};
}  // namespace

TEST_F(NodeTest, OnEnterRunsTheChildrensInsideTheBaseCallAndAddingToARunningParentEntersAtOnce) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto* parent = new ReRegister();
    parent->autorelease();
    parent->m_log = &events;
    // The parent is not running yet, so the child does not enter here but when the parent joins
    // the scene below.
    parent->addChild(LogNode::create(&events, "child"));
    scene->addChild(parent);
    EXPECT_EQ(events, (std::vector<std::string>{"before-base", "child:enter", "after-base"}));
    events.clear();
    LogNode* late = LogNode::create(&events, "late");
    parent->addChild(late);
    EXPECT_EQ(events, (std::vector<std::string>{"late:enter"}));
    EXPECT_TRUE(late->isRunning());
    events.clear();
    late->removeFromParent();
    EXPECT_EQ(events, (std::vector<std::string>{"late:exit"}));
}

TEST_F(NodeTest, RemovalDestroysAtOnceWhenNothingElseHolds) {
    Node* parent = Node::create();
    // Keeps the parent through the drain, which would otherwise destroy it and the child with it
    // before the removal is tried.
    parent->retain();
    LogNode* child = LogNode::create(&events, "child");
    parent->addChild(child);
    // Takes away the pool's hold on the child, leaving the parent's reference as the last one.
    AutoreleasePool::current().drain();
    child->removeFromParent();
    EXPECT_EQ(coretest::count(events, "child:dtor"), 1);
    parent->release();
}

TEST_F(NodeTest, ADestroyedNodeLeavesNoTimerOrActionBehind) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    LogNode* n = LogNode::create(&events, "n");
    scene->addChild(n);
    n->schedule(sel(&LogNode::tick), 0.1f);
    n->runAction(MoveBy::create(1, Vec2(1, 1)));
    n->removeFromParentAndCleanup(false);  // no clean-up: the destructor has to do it
    // The frames let the pool drop its reference to the node, and would give a leftover timer or
    // action time to run. One dtor line and no tick show that neither survived the node.
    step(30);
    EXPECT_EQ(coretest::count(events, "n:dtor"), 1);
    EXPECT_EQ(coretest::count(events, "n:tick"), 0);
}

TEST_F(NodeTest, AChildCannotHaveTwoParents) {
    if (misuseAborts())
        GTEST_SKIP() << "this build stops at the misuse instead (NodeDeathTest shows it)";
    std::string logText;
    // The capture writes into a local string, so it is switched off again as soon as the calls
    // under test are done.
    setLogCapture(&logText);
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(c);
    b->addChild(c);
    setLogCapture(nullptr);
    // The refused call changes neither side: c stays with its first parent and b gains no child.
    EXPECT_EQ(c->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_NE(logText.find("already has a parent"), std::string::npos);
}

// Misuse of the engine stops a debug build at the faulty call; release builds refuse it and log
// (AChildCannotHaveTwoParents above).
TEST_F(NodeDeathTest, AddingAChildThatHasAParentStopsADebugBuild) {
    if (!misuseAborts())
        GTEST_SKIP() << "release builds refuse the call and log it instead";
    // In this style the child process starts the test binary afresh instead of going on from a
    // bare fork, which is unreliable once the process has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(c);
    // The abort happens in a child process, so the nodes here are unchanged and the next check can
    // use them again.
    EXPECT_DEATH(b->addChild(c), "misuse.*addChild: the child already has a parent");
    EXPECT_DEATH(a->addChild(a), "misuse.*addChild: a node cannot be its own child");
}
