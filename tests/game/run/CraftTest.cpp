// The craft: its numbers from the actor table, aiming, hits and death, buffs, bullet patterns,
// damage, piercing and the hit counter.
#include <algorithm>
#include <cmath>

#include "core/Notifications.h"
#include "enemies/MonsterPumpkin.h"
#include "run/RunFixture.h"
#include "run/RunTables.h"

using runtest::RunTest;
using namespace kite;

namespace {

/// The frame names of the bullets in the run layer's batch.
std::vector<const Node*> bulletsOf(ActorSprite* a) {
    // The pointers are borrowed from the bullet array and keep its order, so a new volley stands
    // at the back. They hold no reference, so a list taken before a step can be out of date after
    // it; take a fresh one then.
    std::vector<const Node*> out;
    for (unsigned i = 0; i < a->getM_pBulletArray()->count(); ++i)
        out.push_back(a->getM_pBulletArray()->at<Node>(i));
    return out;
}

/// A pumpkin standing still at the point, in the manager's array.
MonsterPumpkin* pumpkinAt(EnemyManager* m, const Vec2& p) {
    // The actions are stopped before the position is set, since an action still running would
    // carry the pumpkin away from the point where a test aims its bullet.
    MonsterPumpkin* e = MonsterPumpkin::create();
    e->stopAllActions();
    e->setPosition(p);
    m->addEnemyChild(e);
    return e;
}

}  // namespace

// Health is the actor's base plus 20 for each level counted from one, and attack is half of the
// base plus 2 for each. Actor 2 at level 30 counts 31 steps: 1250 + 620 = 1870 health, and (140 +
// 62) * 0.5 = 101 attack.
TEST_F(RunTest, CraftNumbersFollowTheActorTableAndLevel) {
    struct Case {
        int actor, level, hp, atk;
    } cases[] = {
        {0, 1, 1000 + 2 * 20, int((120 + 2 * 2) * 0.5f)},
        {1, 0, 1100 + 20, int((120 + 2) * 0.5f)},
        {2, 30, 1250 + 31 * 20, int((140 + 31 * 2) * 0.5f)},
        {3, 70, 1400 + 71 * 20, int((150 + 71 * 2) * 0.5f)},
    };
    for (const Case& c : cases) {
        // GoogleTest wraps the whole test in a single SetUp and TearDown, so each case tears down
        // the fixture it finds and sets up a new one. The last SetUp is left for the framework's
        // own TearDown.
        TearDown();
        SetUp();
        startRun(c.actor, c.level);
        ASSERT_NE(craft(), nullptr);
        EXPECT_EQ(craft()->getHp(), c.hp) << "actor " << c.actor;
        EXPECT_EQ(craft()->getMaxHp(), c.hp);
        EXPECT_EQ(craft()->getATK(), c.atk);
        EXPECT_FLOAT_EQ(craft()->getShootSpeed(), 0.08f);
    }
}

TEST_F(RunTest, HealthExactlyZeroSurvivesAndTheNextHitKills) {
    startRun();
    apptest::Counter over(notify::kGameOver);
    ActorSprite* a = craft();
    // A hit of exactly the remaining health leaves 0, which still counts as alive; death needs a
    // value below zero. Tests that want a certain kill therefore hit for the health plus one.
    a->hitToReduceHp(a->getHp());
    EXPECT_EQ(a->getHp(), 0);
    EXPECT_FALSE(a->getIsDead());
    EXPECT_EQ(over.count, 0);
    a->hitToReduceHp(1);
    EXPECT_TRUE(a->getIsDead());
    EXPECT_FALSE(a->getM_bIsFire());
    EXPECT_EQ(over.count, 1);
    a->hitToReduceHp(100);  // the dead take no more hits
    // Still -1 and not -101: the hit of 100 was dropped before it reached the health, and no
    // second game-over notification went out.
    EXPECT_EQ(a->getHp(), -1);
    EXPECT_EQ(over.count, 1);
}

TEST_F(RunTest, ShieldTakesNoDamageAndHealingCapsAtFullHealth) {
    startRun();
    ActorSprite* a = craft();
    const int full = a->getMaxHp();
    a->bigEnergyGem();
    EXPECT_EQ(a->getHp(), full);
    // The gem has to give back at least the 300 lost here, and the line above shows that it adds
    // nothing beyond full health.
    a->hitToReduceHp(300);
    a->bigEnergyGem();
    EXPECT_EQ(a->getHp(), full);
    a->GemDefine();
    a->hitToReduceHp(300);
    EXPECT_EQ(a->getHp(), full);
    EXPECT_NE(a->getChildByTag(80), nullptr);
    // The shield and its child with tag 80 must both be gone by 10.1 seconds. The same hit of 300
    // that was swallowed before then counts in full.
    seconds(10.1);
    EXPECT_FALSE(a->getIsShielded());
    EXPECT_EQ(a->getChildByTag(80), nullptr);
    a->hitToReduceHp(300);
    EXPECT_EQ(a->getHp(), full - 300);
}

TEST_F(RunTest, TouchesLeftOfTheBarrelAndRepeatedWithin120msAreIgnored) {
    startRun();
    ActorSprite* a = craft();
    Director* d = Director::getInstance();
    // The first argument of injectTouch is the phase, 0 for begin, 1 for move and 2 for end, and
    // the second is the touch's id. Ten points left of the barrel, neither begin nor end may turn
    // it.
    const Vec2 b = a->getCannonBarrel()->getPosition();
    d->injectTouch(0, 1, Vec2(b.x - 10, 400));
    d->injectTouch(2, 1, Vec2(b.x - 10, 400));
    EXPECT_FLOAT_EQ(a->getCannonBarrel()->getRotation(), 0);

    // Ten frames are about 167 ms, past the 120 ms window, so the next touch-begin cannot be
    // refused as a repeat.
    step(10);
    d->injectTouch(0, 1, Vec2(b.x + 300, b.y + 100));
    d->injectTouch(2, 1, Vec2(b.x + 300, b.y + 100));
    const float up = a->getCannonBarrel()->getRotation();
    EXPECT_LT(up, 0);  // the engine turns clockwise for positive angles: aiming up is negative
    // The expected angle carries the touch's slope, 100 up over 300 across, out to a point half a
    // barrel width beyond x = 854. The rise is taken over all of aimX but the run only from the
    // barrel, so the result is steeper than the line to the touch. With aimX 900 and the barrel at
    // 100, say, it is atan(300 / 800), about 20.6 degrees, against 18.4. The factor 57.29578 turns
    // radians into degrees.
    const float aimX = 854 + a->getCannonBarrel()->getContentSize().width / 2;
    EXPECT_NEAR(up, -std::atan(aimX * 100.0f / 300.0f / (aimX - b.x)) * 57.29578f, 0.01f);

    // A second touch-begin 3 frames (50 ms) later is refused, with its move and end.
    step(3);
    d->injectTouch(0, 2, Vec2(b.x + 300, b.y - 100));
    d->injectTouch(1, 2, Vec2(b.x + 300, b.y - 100));
    d->injectTouch(2, 2, Vec2(b.x + 300, b.y - 100));
    EXPECT_FLOAT_EQ(a->getCannonBarrel()->getRotation(), up);
    // By now 11 frames, about 183 ms, have passed since the accepted touch and 8 frames, about 133
    // ms, since the refused one, so the third touch is taken and aims below the barrel.
    step(8);
    d->injectTouch(0, 3, Vec2(b.x + 300, b.y - 100));
    d->injectTouch(2, 3, Vec2(b.x + 300, b.y - 100));
    EXPECT_GT(a->getCannonBarrel()->getRotation(), 0);
}

TEST_F(RunTest, BulletPatternsFollowTheLevelRatio) {
    struct Case {
        int actor, level;
        bool powerUp;
        std::vector<std::string> frames;
    } cases[] = {
        {0, 0, false, {"bullet0_0.png"}},
        {0, 1, false, {"bullet0_1.png"}},
        {0, 2, false, {"bullet0_2.png", "bullet0_1.png", "bullet0_1.png"}},
        {1, 9, false, {"bullet1_3.png", "bullet1_2.png", "bullet1_1.png"}},
        {2, 36, false, {"bullet2_5.png", "bullet2_4.png", "bullet2_3.png"}},
        {0, 25, false, {"bullet0_6.png", "bullet0_5.png", "bullet0_1.png"}},
        {3, 70, false, {"bullet3_6.png", "bullet3_5.png", "bullet3_3.png"}},
        {0, 15, true, {"bullet0_6.png", "bullet0_5.png", "bullet0_3.png"}},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        startRun(c.actor, c.level);
        ActorSprite* a = craft();
        // With its own firing off, the craft adds no bullets between the two counts below, and the
        // difference belongs to the one addBullet call.
        a->setM_bIsFire(false);
        if (c.powerUp)
            a->DevilBlood();
        // The level ratio selects the row. A negative picture is an empty slot and gives no
        // bullet, so a row yields one or three names in these cases. The powered-up level 15 case
        // reaches pictures 6, 5 and 3, the same as level 70 without the buff.
        const runtables::BulletPattern& row = runtables::patternFor(a->levelRatio());
        std::vector<std::string> names;
        for (int p : row.picture)
            if (p >= 0)
                names.push_back("bullet" + std::to_string(c.actor) + "_" + std::to_string(p) +
                                ".png");
        EXPECT_EQ(names, c.frames) << "actor " << c.actor << " level " << c.level;
        const unsigned before = a->getM_pBulletArray()->count();
        a->addBullet();
        EXPECT_EQ(a->getM_pBulletArray()->count() - before, c.frames.size());
        // Bullets sit in the run layer's batch of the actor's bullet image.
        EXPECT_EQ(bulletsOf(a).back()->getParent(), reg()->getSKYLayer()->getBulletBatchNode());
    }
}

TEST_F(RunTest, TopPatternBulletsGrowAndPowerUpDoublesThem) {
    startRun(0, 30);
    ActorSprite* a = craft();
    a->setM_bIsFire(false);
    // One volley at level 30 holds three bullets whose scale rises from 1.0 through 1.5 to 2.1 in
    // the order they were added.
    a->addBullet();
    std::vector<const Node*> b = bulletsOf(a);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_FLOAT_EQ(b[0]->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(b[1]->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(b[2]->getScale(), 2.1f);
    a->DevilBlood();
    a->addBullet();
    step(4);
    b = bulletsOf(a);
    ASSERT_GE(b.size(), 4u);
    // Index 3 is the first bullet of the second volley, provided the three of the first are still
    // in the array after four frames. Its scale was 1.0 without the buff and is 2.0 with it.
    EXPECT_NEAR(bulletsOf(a)[3]->getScale(), 2.0f, 1e-4);
}

TEST_F(RunTest, LowLevelsDealTripleDamage) {
    // Levels 0 and 1 get the factor 3, levels 2 and 3 the plain attack. Actor 0 at level 1 has an
    // attack of 62 and so deals 186 a bullet.
    struct Case {
        int actor, level, factor;
    } cases[] = {{0, 1, 3}, {0, 0, 3}, {1, 1, 3}, {0, 2, 1}, {3, 3, 1}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        startRun(c.actor, c.level);
        EXPECT_EQ(craft()->bulletDamage(), c.factor * craft()->getATK())
            << "actor " << c.actor << " level " << c.level;
    }
}

TEST_F(RunTest, ABulletHitsOnceUnlessItPierces) {
    startRun(0, 10);
    ActorSprite* a = craft();
    a->setM_bIsFire(false);
    EnemyManager* m = enemies();
    ASSERT_NE(m, nullptr);
    m->pauseEnemy();  // no waves of its own
    const Vec2 muzzle = a->getCannonBarrel()->getPosition();
    MonsterPumpkin* first = pumpkinAt(m, Vec2(muzzle.x + 200, muzzle.y - 5));
    // A million points of health keep the target alive, so the drop in health measures the damage.
    // A float still holds whole numbers exactly at this size, which lets the difference be
    // compared with bulletDamage().
    first->setM_overplusHP(1e6f);
    first->setM_HP(1e6f);
    a->addBulletStep2(1, "bullet0_1.png");
    const float start = first->getM_overplusHP();
    seconds(0.5);
    EXPECT_LT(first->getM_overplusHP(), start);
    // One bullet takes its damage exactly once although it overlaps the target for more than a
    // moment; a second hit would double the difference. The spent bullet must also have left the
    // array.
    const float once = start - first->getM_overplusHP();
    EXPECT_FLOAT_EQ(once, float(a->bulletDamage()));
    EXPECT_EQ(a->getM_pBulletArray()->count(), 0u);

    a->GoldBless();
    ASSERT_EQ(a->getWeaponBuff(), 2);
    // This pumpkin stands 200 points behind the first on the same line of fire, so a bullet can
    // reach it only by passing through the first. Both must lose health to the one shot.
    MonsterPumpkin* second = pumpkinAt(m, Vec2(muzzle.x + 400, muzzle.y - 5));
    second->setM_overplusHP(1e6f);
    second->setM_HP(1e6f);
    const float firstBefore = first->getM_overplusHP();
    a->addBulletStep2(1, "bullet0_1.png");
    seconds(0.6);
    EXPECT_LT(first->getM_overplusHP(), firstBefore);
    EXPECT_LT(second->getM_overplusHP(), 1e6f);
}

TEST_F(RunTest, HitCounterCountsAndResetsAfter121ms) {
    startRun(0, 10);
    ActorSprite* a = craft();
    a->setM_bIsFire(false);
    enemies()->pauseEnemy();
    const Vec2 muzzle = a->getCannonBarrel()->getPosition();
    MonsterPumpkin* target = pumpkinAt(enemies(), Vec2(muzzle.x + 150, muzzle.y - 5));
    target->setM_overplusHP(1e6f);
    target->setM_HP(1e6f);
    // One bullet every 4 frames (67 ms): each hit follows the last within 121 ms.
    for (int i = 0; i < 6; ++i) {
        a->addBulletStep2(1, "bullet0_1.png");
        step(4);
    }
    // The count is read right after the sixth bullet's own four frames, so that bullet must
    // already have crossed the 150 points to the target.
    EXPECT_EQ(a->getCombCount(), 6);
    step(12);  // 200 ms without a hit
    EXPECT_EQ(a->getCombCount(), 0);
    a->addBulletStep2(1, "bullet0_1.png");
    step(4);
    EXPECT_EQ(a->getCombCount(), 1);
}

TEST_F(RunTest, HitCounterShowsTheFiftyPictureOnce) {
    startRun();
    ActorSprite* a = craft();
    SKYLayer* run = reg()->getSKYLayer();
    // The picture is a direct child of the run layer, so the child count shows it: one more at the
    // fiftieth hit, no further one at the next, and back to the old count within a second.
    const unsigned before = run->getChildrenCount();
    for (int i = 0; i < 49; ++i)
        a->addComb();
    EXPECT_EQ(run->getChildrenCount(), before);
    a->addComb();
    EXPECT_EQ(run->getChildrenCount(), before + 1);
    a->addComb();
    EXPECT_EQ(run->getChildrenCount(), before + 1);
    seconds(1);
    EXPECT_EQ(run->getChildrenCount(), before);
}

TEST_F(RunTest, WeaponBuffsDoNotStack) {
    startRun();
    ActorSprite* a = craft();
    // Buff 1 comes from DevilBlood with child tag 300, buff 2 from GoldBless with tag 310.
    // Whichever is running first keeps the slot, and the other call is ignored without even adding
    // its child. Once the buff has run out, the slot is free for either.
    a->DevilBlood();
    EXPECT_EQ(a->getWeaponBuff(), 1);
    a->GoldBless();
    EXPECT_EQ(a->getWeaponBuff(), 1);
    EXPECT_EQ(a->getChildByTag(310), nullptr);
    seconds(10.1);
    EXPECT_EQ(a->getWeaponBuff(), 0);
    EXPECT_EQ(a->getChildByTag(300), nullptr);
    a->GoldBless();
    EXPECT_EQ(a->getWeaponBuff(), 2);
    a->DevilBlood();
    EXPECT_EQ(a->getWeaponBuff(), 2);
    EXPECT_EQ(a->getChildByTag(300), nullptr);
}

TEST_F(RunTest, SprintIgnoresASecondCallAndEndsWithFiringAgain) {
    startRun();
    ActorSprite* a = craft();
    a->superGem(2);
    EXPECT_TRUE(a->getIsSprinting());
    EXPECT_FALSE(a->getM_bIsFire());
    EXPECT_TRUE(enemies()->m_isCrazy);
    EXPECT_EQ(bg()->getSpeedScale(), 5);
    seconds(1);
    // Had this call replaced or extended the sprint, it would still be running at the check 1.1
    // seconds later. The first call's two seconds are over by then.
    a->superGem(10);
    seconds(1.1);
    EXPECT_FALSE(a->getIsSprinting());
    EXPECT_TRUE(a->getM_bIsFire());
    EXPECT_FALSE(enemies()->m_isCrazy);
    EXPECT_EQ(bg()->getSpeedScale(), 1);
    EXPECT_EQ(a->getChildByTag(290), nullptr);
}

TEST_F(RunTest, MoreHealthLuckyCoinRaisesFullHealthByFivePercent) {
    startRun(0, 1, 12);
    // Actor 0 at level 1 has 1000 + 2 * 20 = 1040 health, which the lucky kind 12 raises to 1092.
    // The run starts with that raised value already full.
    EXPECT_EQ(craft()->getMaxHp(), int(1040 * 1.05));
    EXPECT_EQ(craft()->getHp(), craft()->getMaxHp());
}

TEST_F(RunTest, ReliveRestoresHealthAndStrikesTheEnemies) {
    startRun();
    ActorSprite* a = craft();
    EnemyManager* m = enemies();
    m->pauseEnemy();
    MonsterPumpkin* e = pumpkinAt(m, Vec2(600, 200));
    // The strike on relive may take the pumpkin out of the manager's array. The extra reference
    // keeps it readable for the health check and is given back at the end.
    e->retain();
    a->hitToReduceHp(a->getHp() + 1);
    ASSERT_TRUE(a->getIsDead());
    NotificationCenter::getInstance()->postNotification(notify::kRelive);
    EXPECT_FALSE(a->getIsDead());
    EXPECT_EQ(a->getHp(), a->getMaxHp());
    EXPECT_TRUE(a->getM_bIsFire());
    EXPECT_LT(e->getM_overplusHP(), e->getM_HP());
    e->release();
}

TEST_F(RunTest, DeathSprintEndsInAnotherDeathAfterFiveSeconds) {
    startRun();
    ActorSprite* a = craft();
    apptest::Counter over(notify::kGameOver);
    a->hitToReduceHp(a->getHp() + 1);
    // The flag has to be set before the relive is posted: it turns that relive into a sprint,
    // during which touches are off.
    a->setChongciEnable(true);
    NotificationCenter::getInstance()->postNotification(notify::kRelive);
    EXPECT_TRUE(a->getIsSprinting());
    EXPECT_FALSE(a->getIsTouchEnable());
    seconds(5.1);
    EXPECT_TRUE(a->getIsDead());
    // The sprint's end kills with health at exactly 0, a value that a hit would survive. The
    // second game-over comes from this death, the first from the hit above.
    EXPECT_EQ(a->getHp(), 0);
    EXPECT_EQ(over.count, 2);
}

TEST_F(RunTest, GunSoundPlaysUnlessBossMusicHoldsItBack) {
    startRun(2, 1);
    seconds(0.5);
    const auto shots = [] {
        std::vector<std::string> e = effects();
        return std::count(e.begin(), e.end(), std::string("music/gun2.mp3"));
    };
    const long before = shots();
    // At 0.08 seconds a shot, half a second holds about six shots, so more than three is a loose
    // lower bound.
    EXPECT_GT(before, 3);
    // The sound is held back for one second: the check at 0.9 seconds finds no new shot, the one
    // at 1.2 seconds does.
    reg()->getSKYLayer()->setisBossPlayMusicFalseDelay(1);
    seconds(0.9);
    EXPECT_EQ(shots(), before);
    seconds(0.3);
    EXPECT_GT(shots(), before);
}
