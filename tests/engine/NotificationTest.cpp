// The notification centre: synchronous, registration order, safe removal, no duplicates.
#include "CoreTestUtil.h"

using namespace kite;
using coretest::CoreTest;

namespace {
// Posts to the notification centre while observers come and go, and checks from the log who was
// called and in what order. A Watcher logs each call and its own destruction, and its flags make
// it stop observing, leave its parent or remove another node from inside the call. The fixture's
// watch creates one, hands it to a parent and registers it for "died". Where destruction matters,
// the tests leave the parent as the only owner, so that a removal takes effect in the middle of a
// post.
class Watcher : public Node {
public:
    static Watcher* create(std::vector<std::string>* log, const std::string& name) {
        auto* w = new Watcher();
        w->m_log = log;
        w->m_name = name;
        w->autorelease();
        return w;
    }
    ~Watcher() override {
        // Unregisters by itself, unlike the Forgetful nodes further down, which leave that to the
        // engine.
        NotificationCenter::getInstance()->removeAllObservers(this);
        m_log->push_back(m_name + ":dtor");
    }
    void heard(Ref* obj) {
        m_log->push_back(m_name + ":heard");
        last = obj;
        if (stopOnHear)
            NotificationCenter::getInstance()->removeObserver(this, "died");
        if (leaveOnHear) {
            // The parent's reference is gone after this, and the lines below still read members.
            // They depend on the observer being kept alive until its call returns.
            removeFromParent();
            m_log->push_back(m_name + ":after-leaving");
        }
        if (victim)
            victim->removeFromParent();
    }
    std::vector<std::string>* m_log = nullptr;
    std::string m_name;
    // Kept to compare addresses. It holds no reference, so it must not be read through once the
    // posted object is gone.
    Ref* last = nullptr;
    bool stopOnHear = false, leaveOnHear = false;
    Node* victim = nullptr;
};

class NotificationTest : public CoreTest {
protected:
    NotificationCenter* nc() { return NotificationCenter::getInstance(); }
    Watcher* watch(const std::string& name, Node* parent) {
        Watcher* w = Watcher::create(&events, name);
        parent->addChild(w);
        // Registration order is call order, so the order in which a test calls watch decides the
        // order of its log lines.
        nc()->addObserver(w, sel(&Watcher::heard), "died");
        return w;
    }
};
}  // namespace

TEST_F(NotificationTest, DeliveredSynchronouslyInRegistrationOrderWithTheObjectUntouched) {
    Node* root = Node::create();
    watch("b", root);
    Watcher* a = watch("a", root);
    Ref record;  // a reply record on the poster's stack
    nc()->postNotification("died", &record);
    EXPECT_EQ(events, (std::vector<std::string>{"b:heard", "a:heard"}));
    EXPECT_EQ(a->last, &record);
    // Still the one reference it was built with. Releasing a stack object to zero would delete
    // memory that never came from new, and a reference kept by someone would dangle once the test
    // returns.
    EXPECT_EQ(record.getReferenceCount(), 1u);
    // Nobody is registered under this name, so the log stays at two lines.
    nc()->postNotification("other");
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(NotificationTest, AddingAnExistingPairIsIgnoredSoALaterPostIsAnsweredOnce) {
    Node* root = Node::create();
    Watcher* w = watch("card", root);
    // The same observer, method and name that watch has just registered; a second entry would make
    // the count 2.
    nc()->addObserver(w, sel(&Watcher::heard), "died");
    nc()->postNotification("died");
    EXPECT_EQ(coretest::count(events, "card:heard"), 1);
}

TEST_F(NotificationTest, ObserversRemovingThemselvesOrOthersDuringAPostAreSkippedSafely) {
    Node* root = Node::create();
    root->retain();
    Watcher* first = watch("first", root);
    Watcher* second = watch("second", root);
    Watcher* third = watch("third", root);
    AutoreleasePool::current().drain();
    first->stopOnHear = true;
    second->leaveOnHear = true;  // the counting-down body leaves its parent inside the post
    second->victim = third;      // and takes another with it
    nc()->postNotification("died");
    // third was registered but destroyed before its turn, so it has no heard line. second removes
    // itself, logs, then removes third, and is destroyed last, after its own call is over.
    EXPECT_EQ(events,
              (std::vector<std::string>{"first:heard", "second:heard", "second:after-leaving",
                                        "third:dtor", "second:dtor"}));
    events.clear();
    // first is still in the tree but has stopped observing, and the other two are gone, so no one
    // answers.
    nc()->postNotification("died");
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(nc()->isObserving(first, "died"));
    root->release();
}

TEST_F(NotificationTest, ObserversAddedDuringAPostWaitForTheNextOne) {
    Node* root = Node::create();
    struct Adder : Node {
        void heard(Ref*) {
            ++calls;
            // Adds on the first call only, so the second post finds one late watcher and the count
            // stays at 1.
            if (!added) {
                added = Watcher::create(log, "late");
                addChild(added);
                NotificationCenter::getInstance()->addObserver(added, sel(&Watcher::heard), "died");
            }
        }
        std::vector<std::string>* log = nullptr;
        Watcher* added = nullptr;
        int calls = 0;
    };
    auto* adder = new Adder();
    adder->log = &events;
    root->addChild(adder);
    adder->release();
    nc()->addObserver(adder, sel(&Adder::heard), "died");
    // late joins while this post is under way and is not called; the next post reaches it.
    nc()->postNotification("died");
    EXPECT_EQ(coretest::count(events, "late:heard"), 0);
    nc()->postNotification("died");
    EXPECT_EQ(coretest::count(events, "late:heard"), 1);
    nc()->removeAllObservers(adder);
}

TEST_F(NotificationTest, CoveredAndHiddenObjectsStillObserve) {
    Scene* run = Scene::create();
    Director::getInstance()->runWithScene(run);
    Watcher* w = watch("run", run);
    // Hidden here and covered by another scene below: delivery depends on registration alone, not
    // on being visible or running.
    w->setVisible(false);
    Director::getInstance()->pushScene(Scene::create());
    step(1);
    nc()->postNotification("died");
    EXPECT_EQ(coretest::count(events, "run:heard"), 1);
}

TEST_F(NotificationTest, AnObserverDestroyedWithoutUnregisteringIsNeverCalled) {
    // A screen that forgets to stop observing: its destruction drops its entries, so the
    // next post calls nobody (and reads no freed memory).
    struct Forgetful : Node {
        // Counts through a pointer to the test's own variable, so the total can be read after the
        // node is gone.
        void heard(Ref*) { ++*calls; }
        int* calls = nullptr;
    };
    int calls = 0;
    Node* root = Node::create();
    root->retain();
    auto* gone = new Forgetful();
    gone->calls = &calls;
    root->addChild(gone);
    gone->release();
    nc()->addObserver(gone, sel(&Forgetful::heard), "died");
    nc()->addObserver(gone, sel(&Forgetful::heard), "shop");
    Watcher* stays = watch("stays", root);
    // Only the address is of use after the removal: it serves to look up entries and must not be
    // dereferenced.
    const Ref* goneAddress = gone;
    gone->removeFromParent();  // the last reference: destroyed here
    EXPECT_FALSE(nc()->isObserving(goneAddress, "died"));
    EXPECT_FALSE(nc()->isObserving(goneAddress, "shop"));
    nc()->postNotification("died");
    nc()->postNotification("shop");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(coretest::count(events, "stays:heard"), 1);
    // Entries are dropped by observer and not by name, so the other one registered for "died" is
    // untouched.
    EXPECT_TRUE(nc()->isObserving(stays, "died"));
    root->release();
}

TEST_F(NotificationTest, AnObserverDestroyedByAnEarlierObserverOfTheSamePostIsSkipped) {
    Node* root = Node::create();
    root->retain();
    struct Forgetful : Node {
        void heard(Ref*) { ++*calls; }
        int* calls = nullptr;
    };
    int calls = 0;
    // Registered ahead of the victim, so its call runs first, while the victim's turn in the same
    // post is still to come.
    Watcher* killer = watch("killer", root);
    auto* victim = new Forgetful();
    victim->calls = &calls;
    root->addChild(victim);
    victim->release();
    nc()->addObserver(victim, sel(&Forgetful::heard), "died");
    killer->victim = victim;  // removed from its parent, and so destroyed, inside the post
    AutoreleasePool::current().drain();
    nc()->postNotification("died");
    EXPECT_EQ(calls, 0);
    root->release();
}
