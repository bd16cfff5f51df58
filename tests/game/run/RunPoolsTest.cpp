// The run's floating numbers, shots and short effects are used again once they are done: the
// object that comes back is the one that left, set up as a new one would be, also in the
// next run; one still on screen is never handed out twice.
#include <algorithm>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "enemies/EnemyFx.h"

using namespace kite;

namespace {

class RunPoolsTest : public runtest::RunTest {
protected:
    /// The status bar's floating number showing `text`, or null.
    static LabelAtlas* floating(const std::string& text) {
        for (Node* child : status()->getChildren()) {
            auto* label = dynamic_cast<LabelAtlas*>(child);
            if (label && label != status()->getScoreLabel() && label->getString() == text)
                return label;
        }
        return nullptr;
    }
};

TEST_F(RunPoolsTest, AFloatingNumberThatRoseAndLeftComesBackForTheNextOneAlsoInTheNextRun) {
    startRun();
    status()->addCoins(1);
    LabelAtlas* first = floating(":1");
    ASSERT_NE(first, nullptr);
    const Vec2 start = first->getPosition();
    status()->addCoins(2);  // while the first still rises: another label
    LabelAtlas* second = floating(":2");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    seconds(0.2);
    EXPECT_GT(first->getPositionY(), start.y);
    seconds(0.2);  // risen 10 points in 0.3 s, then gone
    EXPECT_EQ(floating(":1"), nullptr);
    EXPECT_EQ(floating(":2"), nullptr);

    status()->addCoins(7);
    LabelAtlas* again = floating(":7");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again == first || again == second);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->getPosition(), start);
    seconds(0.2);
    EXPECT_GT(again->getPositionY(), start.y);
    EXPECT_LT(again->getPositionY(), start.y + 10);

    // The run ends with the number still rising; the next run's first number is that label.
    startRun();
    step(2);
    status()->addGameScore(25);
    LabelAtlas* nextRun = floating(":25");
    ASSERT_NE(nextRun, nullptr);
    EXPECT_TRUE(nextRun == first || nextRun == second);
    EXPECT_EQ(nextRun->getPosition(), start);
    seconds(0.4);
    EXPECT_EQ(floating(":25"), nullptr);
}

TEST_F(RunPoolsTest, ACaughtShotComesBackShownMovingAndOfItsOwnSizeWithTheNextVolley) {
    // Level 30: the streams beside the middle one are drawn larger, so a reused shot must be
    // set back to its own size.
    startRun(0, 30);
    craft()->setM_bIsFire(false);
    seconds(1.5);  // the shots in flight leave the screen
    RefArray* shots = craft()->getM_pBulletArray();
    ASSERT_EQ(shots->count(), 0u);
    craft()->addBullet();
    ASSERT_GE(shots->count(), 1u);
    std::vector<Node*> first;
    std::vector<float> sizes;
    for (unsigned i = 0; i < shots->count(); ++i) {
        first.push_back(shots->at<Node>(i));
        sizes.push_back(shots->at<Node>(i)->getScale());
    }
    const Vec2 start = first[0]->getPosition();
    step();
    // Caught as a coin catches it: taken out, hidden, held, removed.
    RefPtr<Node> caught = craft()->takeBulletTouching(first[0]->getBoundingBox());
    ASSERT_NE(std::find(first.begin(), first.end(), caught.get()), first.end());
    caught->pauseSchedulerAndActions();
    caught->setVisible(false);
    caught->removeFromParent();
    caught = nullptr;
    seconds(1.5);  // the others fly off
    ASSERT_EQ(shots->count(), 0u);

    craft()->addBullet();
    ASSERT_EQ(shots->count(), unsigned(first.size()));
    for (unsigned i = 0; i < shots->count(); ++i) {
        Node* again = shots->at<Node>(i);
        EXPECT_NE(std::find(first.begin(), first.end(), again), first.end());
        EXPECT_TRUE(again->isVisible());
        EXPECT_FALSE(again->isSchedulerAndActionsPaused());
        EXPECT_EQ(again->getPosition(), start);
        EXPECT_FLOAT_EQ(again->getScale(), sizes[i]) << "stream " << i;
    }
    step();
    for (unsigned i = 0; i < shots->count(); ++i)
        EXPECT_GT(shots->at<Node>(i)->getPositionX(), start.x);
}

TEST_F(RunPoolsTest, AFinishedEffectStartsAgainWithItsFilesEmissionTimeAndOneStillPlayingIsLeft) {
    startRun();
    Node* parent = enemies();
    const char* file = "ParticleSystem/hurt.plist";
    ParticleSystem* first = enemyfx::burst(parent, file, Vec2(100, 100));
    ASSERT_NE(first, nullptr);
    const float fileDuration = first->getDuration();
    ASSERT_GT(fileDuration, 0.1f);
    first->setDuration(0.1f);  // as a missile's smoke shortens it
    step();
    ParticleSystem* second = enemyfx::burst(parent, file, Vec2(200, 100));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);  // the first still plays
    second->setDuration(0.1f);
    seconds(fileDuration + 3);  // both emit, their last particles die, they leave
    ASSERT_EQ(first->getParent(), nullptr);
    ASSERT_EQ(second->getParent(), nullptr);

    ParticleSystem* again = enemyfx::burst(parent, file, Vec2(300, 120));
    ASSERT_TRUE(again == first || again == second);
    EXPECT_EQ(again->getParent(), parent);
    EXPECT_EQ(again->getPosition(), Vec2(300, 120));
    EXPECT_FLOAT_EQ(again->getDuration(), fileDuration);
    EXPECT_TRUE(again->isActive());
    EXPECT_EQ(again->getParticleCount(), 0u);
    step(3);
    EXPECT_GT(again->getParticleCount(), 0u);
}

}  // namespace
