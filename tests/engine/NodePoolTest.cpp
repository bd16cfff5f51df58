// The pool hands a node out again only once nothing else has it: each thing that still holds a
// node (a parent, an action, a timer, another owner) keeps it from being reused.
#include <functional>

#include "CoreTestUtil.h"

using namespace kite;
using coretest::CoreTest;

namespace {

class Ticker : public Node {
public:
    static Ticker* create() { return createWithInit<Ticker>(); }
    void tick(float) {}
};

struct Holder {
    const char* name;
    std::function<void(Ticker*, Node* scene)> hold;     // makes something hold the node
    std::function<void(Ticker*, Node* scene)> release;  // lets it go again
};

const Holder kHolders[] = {
    {"AParent", [](Ticker* n, Node* scene) { scene->addChild(n); },
     [](Ticker* n, Node*) { n->removeFromParent(); }},
    {"AnAction", [](Ticker* n, Node*) { n->runAction(MoveBy::create(5, Vec2(1, 1))); },
     [](Ticker* n, Node*) { n->stopAllActions(); }},
    {"ATimer", [](Ticker* n, Node*) { n->schedule(sel(&Ticker::tick), 1); },
     [](Ticker* n, Node*) { n->unschedule(sel(&Ticker::tick)); }},
    {"AnotherOwner", [](Ticker* n, Node*) { n->retain(); }, [](Ticker* n, Node*) { n->release(); }},
};

class NodePoolHolderTest : public CoreTest, public ::testing::WithParamInterface<Holder> {};

TEST_P(NodePoolHolderTest, ANodeStillHeldIsNotHandedOutAndIsOnceLetGo) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    NodePool<Ticker> pool;
    Ticker* node = Ticker::create();
    pool.keep(node);
    step();  // the creation's own reference goes with the frame
    ASSERT_EQ(pool.take(), node);

    GetParam().hold(node, scene);
    step();
    EXPECT_EQ(pool.take(), nullptr);
    GetParam().release(node, scene);
    step();
    EXPECT_EQ(pool.take(), node);
}

INSTANTIATE_TEST_SUITE_P(Holders, NodePoolHolderTest, ::testing::ValuesIn(kHolders),
                         [](const auto& info) { return std::string(info.param.name); });

class NodePoolTest : public CoreTest {};

TEST_F(NodePoolTest, ANodeMadeThisFrameWaitsForItsCreationReferenceToGo) {
    NodePool<Node> pool;
    pool.keep(Node::create());
    EXPECT_EQ(pool.take(), nullptr);
    step();
    EXPECT_NE(pool.take(), nullptr);
}

TEST_F(NodePoolTest, FreeNodesComeBackInTurnAndABusyPoolGrows) {
    NodePool<Node> pool;
    Node* a = Node::create();
    Node* b = Node::create();
    pool.keep(a);
    pool.keep(b);
    step();
    EXPECT_EQ(pool.take(), a);
    EXPECT_EQ(pool.take(), b);
    EXPECT_EQ(pool.take(), a);
    Node* parent = Node::create();
    parent->addChild(a);
    parent->addChild(b);
    EXPECT_EQ(pool.take(), nullptr);  // both busy: the caller makes a third and keeps it
    pool.keep(Node::create());
    EXPECT_EQ(pool.size(), 3u);
}

}  // namespace
