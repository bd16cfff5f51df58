// Reference counting, the autorelease pool, RefPtr and retained arrays.
#include "CoreTestUtil.h"

using namespace kite;
using coretest::CoreTest;

namespace {
// Reports its own destruction through an int owned by the test, so the count can still be read
// once the object is gone. The int has to outlive the object.
class Tracked : public Ref {
public:
    explicit Tracked(int* deaths) : m_deaths(deaths) {}
    ~Tracked() override { ++*m_deaths; }
    int* m_deaths;
};

using RefTest = CoreTest;
}  // namespace

TEST_F(RefTest, AutoreleasedObjectLivesUntilTheFrameEnds) {
    int deaths = 0;
    auto* obj = new Tracked(&deaths);
    // The creator's reference passes to the pool here, so the test makes no release call of its
    // own.
    obj->autorelease();
    EXPECT_TRUE(AutoreleasePool::current().contains(obj));
    EXPECT_EQ(deaths, 0);
    // One turn of the loop ends with the pool drained. That drops the only reference, so obj must
    // not be used after this line.
    Director::getInstance()->mainLoop();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(AutoreleasePool::current().size(), 0u);
}

TEST_F(RefTest, RetainedObjectSurvivesTheDrainAndDiesAtOnceOnLastRelease) {
    int deaths = 0;
    auto* obj = new Tracked(&deaths);
    obj->autorelease();
    // The count goes from 1 to 2 here, and the drain takes back the pool's share, leaving the 1
    // checked below.
    obj->retain();
    AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(obj->getReferenceCount(), 1u);
    obj->release();
    EXPECT_EQ(deaths, 1);  // immediately, not at the end of the frame
}

TEST_F(RefTest, RefPtrOwnsOneReference) {
    int deaths = 0;
    {
        RefPtr<Tracked> p(new Tracked(&deaths));
        // RefPtr takes a reference of its own, so the count is 2 until this release. Without it
        // the object would outlive the scope and deaths would stay 0.
        p->release();  // hand the creator's reference over to p
        RefPtr<Tracked> q = p;
        EXPECT_EQ(p->getReferenceCount(), 2u);
        p = nullptr;
        EXPECT_EQ(deaths, 0);
        // A move passes q's reference on without counting up: q ends empty and the count stays 1.
        RefPtr<Tracked> r = std::move(q);
        EXPECT_FALSE(q);
        EXPECT_EQ(r->getReferenceCount(), 1u);
    }
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefTest, StackObjectCanBeRetainedAndReleasedBackWithoutDeletion) {
    int deaths = 0;
    {
        Tracked onStack(&deaths);
        // The count runs 1, 2, 1 and never reaches zero, the point at which release deletes.
        onStack.retain();
        onStack.release();
        EXPECT_EQ(onStack.getReferenceCount(), 1u);
    }
    EXPECT_EQ(deaths, 1);  // only the scope ended it
}

namespace {
// An element that removes itself (and optionally the next one down) from the array it lives in.
class SelfRemover : public Ref {
public:
    SelfRemover(RefArray* array, std::vector<int>* visited, int id, bool alsoRemoveNeighbour)
        : m_array(array), m_visited(visited), m_id(id), m_alsoNeighbour(alsoRemoveNeighbour) {}
    // The neighbour goes first, which shifts this element down a slot, so its own removal is by
    // pointer and not by i. In the test below the array holds the last reference, so nothing may
    // touch a member after the final call.
    void visit() {
        m_visited->push_back(m_id);
        int i = m_array->indexOfObject(this);
        if (m_alsoNeighbour && i > 0)
            m_array->removeObjectAtIndex(unsigned(i - 1));
        m_array->removeObject(this);
    }
    RefArray* m_array;
    std::vector<int>* m_visited;
    int m_id;
    bool m_alsoNeighbour;
};
}  // namespace

TEST_F(RefTest, ArrayWalkedBackwardsSurvivesElementsRemovingThemselvesAndOthers) {
    RefArray array;
    std::vector<int> visited;
    for (int i = 0; i < 5; ++i) {
        auto* e = new SelfRemover(&array, &visited, i, i == 3);
        array.addObject(e);
        e->release();
    }
    // The game's walk: last to first, re-checking the count each step.
    for (int i = int(array.count()) - 1; i >= 0; --i) {
        // Element 3 takes 2 with it, so at i = 2 only 0 and 1 are left and the step is skipped.
        // The walk then goes on with 1 and 0.
        if (unsigned(i) >= array.count())
            continue;
        array.at<SelfRemover>(unsigned(i))->visit();
    }
    EXPECT_EQ(array.count(), 0u);
    EXPECT_EQ(visited, (std::vector<int>{4, 3, 1, 0}));  // 2 went with 3
}

TEST_F(RefTest, ArrayRemovesFirstOccurrenceAndReleasesOnce) {
    int deaths = 0;
    auto* obj = new Tracked(&deaths);
    RefArray* array = RefArray::create();
    array->addObject(obj);
    array->addObject(obj);
    // The array holds one reference for each of the two entries, so obj lives until the second
    // removal.
    obj->release();
    EXPECT_EQ(array->count(), 2u);
    array->removeObject(obj);
    EXPECT_EQ(array->count(), 1u);
    EXPECT_TRUE(array->containsObject(obj));
    EXPECT_EQ(deaths, 0);
    array->removeObject(obj);
    EXPECT_EQ(deaths, 1);
    array->removeObject(obj);  // absent: no-op
    EXPECT_EQ(array->indexOfObject(obj), -1);
}

TEST_F(RefTest, ClockIsSimulatedAndAdvancedByTheDirector) {
    const int64_t start = Clock::nowMillis();
    // Sixty steps make one second, about 16.67 ms each. The tolerance of 1 covers rounding to
    // whole milliseconds.
    step(60);
    EXPECT_NEAR(double(Clock::nowMillis() - start), 1000.0, 1.0);
    Clock::setEpoch(1000);
    EXPECT_EQ(Clock::nowSeconds(), 1000);
    EXPECT_EQ(Clock::nowMillis(), 1000000);
}

TEST_F(RefTest, LogCaptureCollectsLevelledLines) {
    std::string sink;
    setLogCapture(&sink);
    KITE_ERROR("read root node error");
    log(LogLevel::Debug, "hidden");
    // Capture ends before sink goes out of scope, or later log lines would be written to a dead
    // string.
    setLogCapture(nullptr);
    EXPECT_EQ(sink, "[error] read root node error\n");
}

TEST_F(RefTest, ValueReadsNumbersAndFlags) {
    EXPECT_FLOAT_EQ(Value("12.5").asFloat(), 12.5f);
    // The fraction is cut off, not rounded: 12.7 gives 12.
    EXPECT_EQ(Value("12.7").asInt(), 12);
    EXPECT_TRUE(Value("true").asBool());
    EXPECT_FALSE(Value("0").asBool());
    EXPECT_TRUE(Value().isNull());
}
