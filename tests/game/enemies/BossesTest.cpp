// Bosses and special attackers, each driven through its life on the headless director with a
// scripted player that shoots at what the bullets may hit.
#include "enemies/Boss.h"
#include "enemies/BossBrother.h"
#include "enemies/EnemiesFixture.h"
#include "enemies/FlyLittleMachine.h"
#include "enemies/Gold.h"
#include "enemies/HuaFeiDian.h"
#include "enemies/MachineBomb.h"
#include "enemies/MachineBoss.h"
#include "enemies/MachineMissile.h"
#include "enemies/Missile.h"
#include "enemies/MonkeyBoss.h"
#include "enemies/SharkBomb.h"
#include "enemies/SharkBoss.h"
#include "enemies/SharkBossGear.h"
#include "enemies/StrengthClose.h"
#include "run/EnemyBridge.h"
#include "run/FreshmanGuide.h"

using namespace enemiestest;

namespace {

/// One shot of the scripted player at the middle of the enemy's collision box.
bool shootAt(EnemyModel* enemy, int damage) {
    // The shot is a 2 by 2 square in the centre of the collision box, well inside its edges. It
    // goes through the same hit test as the bullets, unlike a direct hurt() call, so it also
    // checks that the enemy can be hit.
    const kite::Rect r = enemy->collisionRect();
    const kite::Vec2 mid(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    return enemybridge::hitFirstEnemy(kite::Rect(mid.x - 1, mid.y - 1, 2, 2), damage, mid);
}

}  // namespace

// Helpers for the boss tests: one brings a boss on stage through its warning, the other hurts it
// until it leaves its parent.
class BossTest : public EnemiesTest {
protected:
    /// The boss that the warning at the distance brings, 4 s later.
    template <class T>
    T* bossAfterWarning(int distance = 3000) {
        reach(distance);
        EXPECT_NE(enemies()->getChildByTag(enemytables::kWarningTag), nullptr);
        // A little over the 4 s of the warning, so that its end and the boss's entry have both
        // happened whatever the frame rounding.
        seconds(4.05);
        EXPECT_EQ(enemies()->getChildByTag(enemytables::kWarningTag), nullptr);
        auto found = enemiesOf<T>();
        // Null when no enemy of the wanted type came, so callers must check the result before they
        // use it.
        return found.empty() ? nullptr : found.front();
    }
    /// Hits until the enemy falls or the shots run out; true when it fell.
    static bool shootDown(EnemyModel* enemy, int damage, int shots) {
        // The fall takes the enemy off its parent, which may drop the last reference; the hold
        // keeps getParent() valid in the loop and in the return.
        kite::RefPtr<EnemyModel> hold(enemy);
        for (int i = 0; i < shots && enemy->getParent(); ++i)
            enemy->hurt(damage, kite::Vec2(0, 0));
        return enemy->getParent() == nullptr;
    }
};

TEST_F(BossTest, FirstBossIsBossAndHoldsTheDistanceUntilItsFallGivesAHeart) {
    EnemyManager* m = startHeldRun();
    // With no phone credit to give, no token may appear at the fall, which is checked below.
    reg()->setBossHuaFeidian(0);
    Boss* boss = bossAfterWarning<Boss>();
    ASSERT_NE(boss, nullptr);
    // A search by type also finds derived classes, so the cast makes sure this is not the monkey
    // variant.
    EXPECT_EQ(dynamic_cast<MonkeyBoss*>(boss), nullptr);
    EXPECT_EQ(boss->getTag(), enemytables::kBossTag);
    EXPECT_EQ(m->m_bossCount, 1);
    EXPECT_TRUE(bg()->getIsBoos());
    EXPECT_EQ(countEffect("music/BOSS1.1.mp3"), 1);
    EXPECT_TRUE(reg()->getisBossEffectPlay());  // the boss's sound holds the others back
    seconds(1.2);
    EXPECT_TRUE(boss->isFiring());
    EXPECT_FLOAT_EQ(boss->getM_HP(), 12740.0f);

    const unsigned pickups = pickupCount();
    const int score = status()->getGameScore();
    // Up to 40000 damage against 12740 health. The loop stops as soon as the boss is gone, so the
    // spare shots do no harm.
    EXPECT_TRUE(shootDown(boss, 2000, 20));
    EXPECT_FALSE(m->m_bossOnStage);
    EXPECT_FALSE(bg()->getIsBoos());
    EXPECT_EQ(countEffect("music/BOSS1.2.mp3"), 1);
    EXPECT_GT(pickupCount(), pickups + 10);  // the heart of coins
    EXPECT_TRUE(childrenOf<HuaFeiDian>(reg()->getSKYLayer()).empty());
    // The boss's own kill scores nothing; its flying gun's kill scores 100 only.
    EXPECT_LE(status()->getGameScore() - score, 100 * int(enemiesOf<BossBrother>().size()));
}

TEST_F(BossTest, WoundedBossCallsOneFlyingGunThenAnotherFiveSecondsAfterEachLoss) {
    startHeldRun();
    Boss* boss = bossAfterWarning<Boss>();
    ASSERT_NE(boss, nullptr);
    seconds(1.1);
    // Of 12740 health this leaves 11740, about 92 %, which is too much to call the gun. The next
    // 2000 leave 9740, about 76 %.
    boss->hurt(1000, kite::Vec2(0, 0));
    step(2);
    EXPECT_TRUE(enemiesOf<BossBrother>().empty());
    boss->hurt(2000, kite::Vec2(0, 0));  // below 80 %
    // The call is noted within the hit itself, while the gun is looked for two frames later.
    EXPECT_TRUE(boss->flyGunCalled());
    step(2);
    ASSERT_EQ(enemiesOf<BossBrother>().size(), 1u);
    boss->hurt(100, kite::Vec2(0, 0));
    step(2);
    EXPECT_EQ(enemiesOf<BossBrother>().size(), 1u);  // called once only
    BossBrother* gun = enemiesOf<BossBrother>().front();
    const int score = status()->getGameScore();
    gun->hurt(100000, kite::Vec2(0, 0));
    EXPECT_EQ(status()->getGameScore(), score + 100);
    EXPECT_EQ(pickupCount(), 0u);
    // The two waits bracket the five seconds: no gun after 4.8 s, a new one by 5.2 s.
    seconds(4.8);
    EXPECT_TRUE(enemiesOf<BossBrother>().empty());
    seconds(0.4);
    EXPECT_EQ(enemiesOf<BossBrother>().size(), 1u);
}

TEST_F(BossTest, BossFallingInCrazyModeGivesNoHeart) {
    EnemyManager* m = startHeldRun();
    Boss* boss = bossAfterWarning<Boss>();
    ASSERT_NE(boss, nullptr);
    // Set after the entry, so the boss arrives as usual and just its fall happens in crazy mode.
    // The mode takes away the coins, not the end of the boss state.
    m->m_isCrazy = true;
    EXPECT_TRUE(shootDown(boss, 20000, 1));
    EXPECT_EQ(pickupCount(), 0u);
    EXPECT_FALSE(m->m_bossOnStage);
}

TEST_F(BossTest, PhoneCreditTokenShowsOnceWhenTheBossFalls) {
    startHeldRun();
    reg()->setBossHuaFeidian(5);
    Boss* boss = bossAfterWarning<Boss>();
    ASSERT_NE(boss, nullptr);
    // A wound alone must not bring the token; it belongs to the fall.
    boss->hurt(1000, kite::Vec2(0, 0));
    EXPECT_TRUE(childrenOf<HuaFeiDian>(reg()->getSKYLayer()).empty());
    EXPECT_TRUE(shootDown(boss, 20000, 1));
    EXPECT_EQ(childrenOf<HuaFeiDian>(reg()->getSKYLayer()).size(), 1u);
    seconds(4.2);
    EXPECT_TRUE(childrenOf<HuaFeiDian>(reg()->getSKYLayer()).empty());
}

TEST_F(BossTest, MissileStrikesAtTheEndOfItsPathUnlessShotDown) {
    startHeldRun();
    Boss* boss = bossAfterWarning<Boss>();
    ASSERT_NE(boss, nullptr);
    // Stops the boss's own fire, so that the health lost below can come from the two missiles made
    // by hand.
    boss->unschedule(kite::sel(&Boss::addNewBullet));
    boss->setGunAngle(0);
    boss->addMissile(nullptr);
    boss->addMissile(nullptr);
    auto missiles = enemiesOf<Missile>();
    ASSERT_EQ(missiles.size(), 2u);
    // With the gun at angle 0 the path ends at two thirds of the 854 wide screen, about x 569, and
    // 100 below the boss.
    EXPECT_FLOAT_EQ(missiles[0]->getTargetPoint().x, 854.0f * 2 / 3);
    EXPECT_FLOAT_EQ(missiles[0]->getTargetPoint().y, boss->getPositionY() - 100);
    const int attack = missiles[0]->getAttack();
    // Health and score are noted before anything flies: one missile will strike, the other is shot
    // down, and neither may change the score.
    const int hp = craft()->getHp();
    const int score = status()->getGameScore();
    step();
    EXPECT_TRUE(shootAt(missiles[1], 100000));
    EXPECT_EQ(enemiesOf<Missile>().size(), 1u);
    seconds(3.2);
    EXPECT_TRUE(enemiesOf<Missile>().empty());
    // One attack is taken for two missiles, though both explode, as the count of the sound shows.
    EXPECT_EQ(craft()->getHp(), hp - attack);
    EXPECT_EQ(status()->getGameScore(), score);
    EXPECT_EQ(countEffect("explodeEffect.mp3"), 2);
}

TEST_F(BossTest, MachineBossSplitsAndOnlyTheLastFallEndsIt) {
    EnemyManager* m = startHeldRun();
    // The forced choice has to be made before the warning distance is reached, because the warning
    // brings the boss.
    EnemyManager::setForcedBoss(enemytables::kDrawMachine);
    reg()->setBossHuaFeidian(0);
    MachineBoss* first = bossAfterWarning<MachineBoss>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m->m_bossCount, 1);
    EXPECT_EQ(m->machineBossCount, 1);
    seconds(1.1);
    // Takes 55 % of the full health in one hit, which brings both the split and the flying
    // machine. The second body is looked for about a second later.
    first->hurt(int(first->getM_HP() * 0.55f), kite::Vec2(0, 0));
    EXPECT_TRUE(first->getm_haveSplit());
    EXPECT_TRUE(first->flyMachineCalled());
    seconds(1.1);
    auto bodies = enemiesOf<MachineBoss>();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(m->m_bossCount, 1);  // the half is not a new boss
    EXPECT_EQ(m->machineBossCount, 2);
    // The order in the array is not relied on: the half is whichever body is not the first.
    MachineBoss* half = bodies[0] == first ? bodies[1] : bodies[0];
    // The half starts with half of the first body's full health, not half of what the first has
    // left.
    EXPECT_FLOAT_EQ(half->getM_overplusHP(), first->getM_HP() / 2);

    // While the other body lives, a fall is not final: the half leaves the enemy array and counts
    // down with a child tagged 33, and the boss state goes on. After about 5 s it is back with
    // full health.
    half->hurt(100000, kite::Vec2(0, 0));
    EXPECT_TRUE(half->isCountingDown());
    EXPECT_NE(half->getChildByTag(33), nullptr);
    EXPECT_EQ(enemiesOf<MachineBoss>().size(), 1u);
    EXPECT_TRUE(m->m_bossOnStage);
    seconds(5.1);
    EXPECT_FALSE(half->isCountingDown());
    EXPECT_EQ(half->getChildByTag(33), nullptr);
    EXPECT_FLOAT_EQ(half->getM_overplusHP(), half->getM_HP());
    EXPECT_EQ(enemiesOf<MachineBoss>().size(), 2u);

    // The first body falls and counts down; the half then falls for good, taking it along.
    kite::RefPtr<MachineBoss> holdFirst(first), holdHalf(half);
    first->hurt(100000, kite::Vec2(0, 0));
    EXPECT_TRUE(first->isCountingDown());
    // Counted after the first body's fall, so the heart measured below belongs to the final one.
    const unsigned pickups = pickupCount();
    half->hurt(100000, kite::Vec2(0, 0));
    EXPECT_EQ(half->getParent(), nullptr);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_TRUE(first->getHaveBaogold());
    EXPECT_FALSE(m->m_bossOnStage);
    EXPECT_FALSE(bg()->getIsBoos());
    EXPECT_EQ(m->machineBossCount, 0);
    const unsigned heart = pickupCount() - pickups;
    EXPECT_GT(heart, 10u);
    seconds(0.1);
    EXPECT_EQ(pickupCount() - pickups, heart);  // no second heart
}

TEST_F(BossTest, FlyingMachineComesBackWhileTheMachineBossLives) {
    EnemyManager* m = startHeldRun();
    EnemyManager::setForcedBoss(enemytables::kDrawMachine);
    MachineBoss* boss = bossAfterWarning<MachineBoss>();
    ASSERT_NE(boss, nullptr);
    seconds(1.1);
    // A quarter of the health is enough to call the flying machine.
    boss->hurt(int(boss->getM_HP() * 0.25f), kite::Vec2(0, 0));
    ASSERT_EQ(enemiesOf<FlyLittleMachine>().size(), 1u);
    FlyLittleMachine* fly = enemiesOf<FlyLittleMachine>().front();
    seconds(1.1);
    fly->hurt(100000, kite::Vec2(0, 0));
    // Shot down while its boss lives, it is moved past the right edge at 854 with full health
    // instead of being removed. About 10 s later it is back on screen and firing.
    EXPECT_GT(fly->getPositionX(), 854.0f);
    EXPECT_FLOAT_EQ(fly->getM_overplusHP(), fly->getM_HP());
    seconds(10.2);
    EXPECT_LT(fly->getPositionX(), 854.0f);
    EXPECT_TRUE(fly->isFiring());
    kite::RefPtr<FlyLittleMachine> hold(fly);
    m->m_isCrazy = true;  // no heart; the boss falls at once
    boss->hurt(1000000, kite::Vec2(0, 0));
    m->m_isCrazy = false;
    // With no machine body left, the next kill removes the flying machine for good.
    EXPECT_EQ(m->machineBossCount, 0);
    fly->hurt(100000, kite::Vec2(0, 0));
    EXPECT_EQ(fly->getParent(), nullptr);
}

TEST_F(BossTest, SharkBodyIgnoresShotsOutsideTheWeakPoint) {
    EnemyManager* m = startHeldRun();
    EnemyManager::setForcedBoss(enemytables::kDrawShark);
    SharkBoss* shark = bossAfterWarning<SharkBoss>();
    ASSERT_NE(shark, nullptr);
    EXPECT_EQ(shark->getZOrder(), 2);
    EXPECT_TRUE(shark->getSmokeSprite()->isVisible());
    seconds(1.1);
    ASSERT_NE(shark->getWeakPoint(), nullptr);
    // The shark's collision box is its weak point, not its picture.
    const kite::Rect weak = shark->collisionRect();
    // A shot at the body's far side, clear of every weak place.
    const kite::Vec2 body(shark->getPositionX() + 150, shark->getPositionY() - 120);
    // Guards the test itself: if the point lay in the weak box, the missed shot below would prove
    // nothing.
    EXPECT_FALSE(weak.containsPoint(body));
    const float before = shark->getM_overplusHP();
    EXPECT_FALSE(enemybridge::hitFirstEnemy(kite::Rect(body.x, body.y, 2, 2), 500, body));
    EXPECT_FLOAT_EQ(shark->getM_overplusHP(), before);
    EXPECT_TRUE(shootAt(shark, 500));
    EXPECT_FLOAT_EQ(shark->getM_overplusHP(), before - 500);
    seconds(4.0);
    EXPECT_FALSE(enemiesOf<SharkBossGear>().empty());  // gears join the array at once
    EXPECT_TRUE(shootDown(shark, 20000, 1));
    EXPECT_FALSE(m->m_bossOnStage);
    EXPECT_EQ(countEffect("music/BOSS2.2.mp3"), 1);
}

TEST_F(BossTest, CrocodileShipHasNoExhaustSmoke) {
    startHeldRun();
    EnemyManager::setForcedBoss(enemytables::kDrawCrocodile);
    SharkBoss* croc = bossAfterWarning<SharkBoss>();
    ASSERT_NE(croc, nullptr);
    // The crocodile ship is the same class as the shark; its kind and the hidden smoke tell them
    // apart.
    EXPECT_EQ(croc->getBossKind(), 2);
    EXPECT_FALSE(croc->getSmokeSprite()->isVisible());
}

TEST_F(BossTest, SharkBombHitsOnlyWhenItReachesTheLeftTenth) {
    startHeldRun();
    const int hp = craft()->getHp();
    auto* low = spawn(SharkBomb::createWith(kite::Vec2(700, 60), 20));
    auto* far = spawn(SharkBomb::createWith(kite::Vec2(200, 300), 45));
    // Read now, because the bomb may be freed once it leaves the stage. The left tenth ends at x
    // 85.4, and this bomb starts at x 200.
    const int attack = far->getAttack();
    (void)low;
    seconds(2.0);
    EXPECT_TRUE(enemiesOf<SharkBomb>().empty());
    // Both bombs are gone, but the craft has lost a single attack.
    EXPECT_EQ(craft()->getHp(), hp - attack);
}

TEST_F(BossTest, RusherReachingTheLeftTenthHitsOnceWithoutReward) {
    startHeldRun();
    auto* lion = spawn(StrengthClose::create());
    const int hp = craft()->getHp();
    const int attack = lion->getAttack();
    seconds(10.2);
    EXPECT_TRUE(enemiesOf<StrengthClose>().empty());
    // Exactly one attack is lost over the whole crossing, so reaching the edge may not hit again
    // in later frames.
    EXPECT_EQ(craft()->getHp(), hp - attack);
    EXPECT_EQ(pickupCount(), 0u);
}

// One row of the suite below: the number given to setForcedBoss and the two sounds to expect. A
// null entry sound leaves that check out.
struct BossLife {
    int draw;
    const char* entrySound;
    const char* fallSound;
};

class EveryBossTest : public BossTest, public ::testing::WithParamInterface<BossLife> {};

TEST_P(EveryBossTest, ComesAfterTheWarningAndFallsToAScriptedPlayer) {
    const BossLife life = GetParam();
    // Chosen before the run starts, since here the choice also brings the warning early, without
    // any distance flown.
    EnemyManager::setForcedBoss(life.draw);
    startRun();
    EnemyManager* m = enemies();
    // The playtest choice starts the warning 1 s into the run.
    seconds(1.05);
    ASSERT_TRUE(m->m_bossOnStage);
    EXPECT_NE(m->getChildByTag(enemytables::kWarningTag), nullptr);
    // The distance stands still from the warning on; it is compared again during the fight and
    // after the fall.
    const int frozen = bg()->getDistance();
    seconds(4.0);
    EXPECT_EQ(bg()->getDistance(), frozen);
    EXPECT_EQ(m->m_bossCount, 1);
    if (life.entrySound) {
        EXPECT_EQ(countEffect(life.entrySound), 1);
    }
    seconds(1.2);
    // The scripted player fires at every box it may hit until the boss state ends.
    // Small shots, so that the machine boss has the time to split before it falls.
    for (int frame = 0; frame < 6000 && m->m_bossOnStage; ++frame) {
        kite::RefArray* a = m->getEnemyArray();
        // Walks backwards and checks the count again, because one shot can remove several entries.
        // If four of five fall at i = 4, the steps 3, 2 and 1 are skipped and 0 is still served.
        for (unsigned i = a->count(); i-- > 0;) {
            if (i < a->count())
                shootAt(a->at<EnemyModel>(i), 60);
        }
        step();
    }
    EXPECT_FALSE(m->m_bossOnStage);
    EXPECT_FALSE(bg()->getIsBoos());
    if (life.draw == enemytables::kDrawMachine) {
        EXPECT_GE(countEffect(life.fallSound), 2);  // a half fell before the last one
    } else {
        EXPECT_EQ(countEffect(life.fallSound), 1);
    }
    EXPECT_GT(pickupCount(), 10u);  // the heart of coins
    seconds(1.0);
    // One second after the fall the distance must be growing again.
    EXPECT_GT(bg()->getDistance(), frozen);
}

INSTANTIATE_TEST_SUITE_P(Draws, EveryBossTest,
                         ::testing::Values(BossLife{0, "music/BOSS1.1.mp3", "music/BOSS1.2.mp3"},
                                           BossLife{1, "music/BOSS2.1.mp3", "music/BOSS2.2.mp3"},
                                           BossLife{2, nullptr, "music/BOSS3.2.mp3"},
                                           BossLife{3, "music/BOSS2.1.mp3", "music/BOSS2.2.mp3"},
                                           BossLife{4, "music/BOSS1.1.mp3", "music/BOSS1.2.mp3"}));

TEST_F(BossTest, GuideStepSixBringsABossEvery1700AndItsFirstBossCallsTheGuide) {
    EnemyManager* m = startHeldRun();
    reg()->setisFirstLogin(6);
    // At guide step 6 the boss is due at 1700 already, not at 3000 as in the other tests.
    reach(1700);
    EXPECT_TRUE(m->m_bossOnStage);
    Boss* boss = nullptr;
    seconds(4.05);
    ASSERT_FALSE(enemiesOf<Boss>().empty());
    boss = enemiesOf<Boss>().front();
    // The guide does not come with the boss's entry: the step is still 6 here and turns 7 during
    // the next 2.1 s.
    EXPECT_EQ(reg()->getisFirstLogin(), 6);
    seconds(2.1);
    EXPECT_EQ(reg()->getisFirstLogin(), 7);  // the guide to the bomb skill came up
    EXPECT_FALSE(childrenOf<FreshmanGuide>(reg()->getSKYLayer()).empty());
    for (FreshmanGuide* guide : childrenOf<FreshmanGuide>(reg()->getSKYLayer()))
        guide->removeFromParent();
    m->resumePause();  // as the guide's tap does
    EXPECT_TRUE(shootDown(boss, 20000, 1));
    // A second boss of the run does not call the guide again.
    reg()->setisFirstLogin(6);
    reach(3000);
    // Covers the 4 s warning and the 2.1 s after which the first boss had called the guide.
    seconds(6.2);
    EXPECT_EQ(m->m_bossCount, 2);
    EXPECT_EQ(reg()->getisFirstLogin(), 6);
}

TEST_F(BossTest, MachineBombsAndMissilesStrikeUnlessShotDown) {
    startHeldRun();
    const int hp = craft()->getHp();
    auto* bomb = spawn(MachineBomb::createWith(kite::Vec2(700, 300), kite::Vec2(100, 200)));
    auto* missile = spawn(MachineMissile::create());
    missile->setPosition(700, 200);
    auto* downed = spawn(MachineMissile::create());
    downed->setPosition(700, 100);
    // The third missile is left out of the sum because it is shot down before it can strike.
    const int damage = bomb->getAttack() + missile->getAttack();
    step();
    downed->hurt(100000, kite::Vec2(0, 0));
    seconds(2.1);
    EXPECT_EQ(enemyCount(), 0u);
    EXPECT_EQ(craft()->getHp(), hp - damage);
}

namespace {

/// A node's box on the screen.
kite::Rect screenBox(const kite::Node* node) {
    // The bounding box is in the parent's coordinates, so both corners are converted through the
    // parent to let positions and scales further up count. The node must have a parent.
    const kite::Rect box = node->getBoundingBox();
    const kite::Node* parent = node->getParent();
    const kite::Vec2 lo = parent->convertToWorldSpace(kite::Vec2(box.getMinX(), box.getMinY()));
    const kite::Vec2 hi = parent->convertToWorldSpace(kite::Vec2(box.getMaxX(), box.getMaxY()));
    return kite::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

/// The shown parts of the status bar that something drawn over them would hide.
std::vector<kite::Rect> statusBoxes(const kite::Node* status) {
    std::vector<kite::Rect> boxes;
    // Looks at direct children alone and skips hidden ones and those without width, which cover
    // nothing.
    for (const kite::Node* child : status->getChildren())
        if (child->isVisible() && child->getContentSize().width > 0)
            boxes.push_back(screenBox(child));
    return boxes;
}

/// The level label and health bar of every boss body on stage.
std::vector<const kite::Node*> bossMarks(EnemyManager* m) {
    std::vector<const kite::Node*> marks;
    kite::RefArray* a = m->getEnemyArray();
    for (unsigned i = 0; i < a->count(); ++i) {
        auto* e = dynamic_cast<EnemyModel*>(a->objectAtIndex(i));
        if (!e)
            continue;
        for (const kite::Node* child : e->getChildren()) {
            const auto* label = dynamic_cast<const kite::LabelTTF*>(child);
            // A search from position 0 finds "Lv" just at the very start of the text, so other
            // labels are passed over. An enemy without such a label adds no marks, even if it has
            // a health bar.
            if (!label || label->getString().rfind("Lv", 0) != 0)
                continue;
            marks.push_back(label);  // a boss body: its label and its bar
            if (e->getHpBar() && e->getHpBar()->isVisible())
                marks.push_back(e->getHpBar());
        }
    }
    return marks;
}

}  // namespace

TEST_F(BossTest, EveryBossKeepsItsLevelAndHealthBarClearOfTheStatusBar) {
    // The label and bar stand above each body; the body's picture must leave them room below
    // the status bar's rows, also while it hovers and after the machine boss splits.
    const auto clearOfStatus = [&](const char* when) {
        const std::vector<const kite::Node*> marks = bossMarks(enemies());
        // An empty list would let the loops below pass without checking anything. The ASSERT
        // leaves just this lambda, so the test goes on to its next sample.
        ASSERT_FALSE(marks.empty()) << when;
        for (const kite::Node* mark : marks)
            for (const kite::Rect& s : statusBoxes(status()))
                EXPECT_FALSE(screenBox(mark).intersectsRect(s))
                    << when << ": a mark at y " << screenBox(mark).getMinY() << " to "
                    << screenBox(mark).getMaxY() << " under a status box at y " << s.getMinY();
    };
    for (int kind : {enemytables::kDrawBoss, enemytables::kDrawShark, enemytables::kDrawMachine,
                     enemytables::kDrawCrocodile, enemytables::kDrawMonkey}) {
        // Adds the boss kind to each failure message within this round.
        SCOPED_TRACE(kind);
        startHeldRun();
        EnemyManager::setForcedBoss(kind);
        EnemyModel* boss = bossAfterWarning<EnemyModel>();
        ASSERT_NE(boss, nullptr);
        // Samples every tenth of a second for 4 s, so that a mark which touches the status bar at
        // one point of the hover is caught.
        for (int i = 0; i < 40; ++i) {  // its entry and four seconds of hovering
            seconds(0.1);
            clearOfStatus("on stage");
        }
        if (kind == enemytables::kDrawMachine) {
            // The same 55 % hit as in the split test, so the second body's marks are checked too
            // as it moves to its place.
            boss->hurt(int(boss->getM_HP() * 0.55f), kite::Vec2(0, 0));
            for (int i = 0; i < 40; ++i) {
                seconds(0.1);
                clearOfStatus("split");
            }
        }
        // The next kind must not meet this one's enemies or distance. The renderer is set after
        // the reset, so the next round draws with the fixture's own again.
        apptest::resetWorld();
        kite::Director::getInstance()->setRenderer(m_null.get());
    }
}
