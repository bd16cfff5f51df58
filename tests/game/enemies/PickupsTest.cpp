// Pickups: coins drifting, caught by shots and flying to the player, the capped coin bursts,
// power-up bubbles, and the special space's coin map.
#include "enemies/EnemiesFixture.h"
#include "enemies/Gold.h"
#include "enemies/MonsterPumpkin.h"
#include "enemies/RecoverHPProp.h"
#include "enemies/Silver.h"
#include "enemies/SuperRemote.h"

using namespace enemiestest;

namespace {

/// A coin drifting from the point, as the special space lays them.
template <class T>
T* driftingCoin(EnemyManager* m, const kite::Vec2& at) {
    T* coin = T::createBare();
    // The position goes on the coin's sprite, not on the coin node; the other tests place and read
    // pickups through that sprite too.
    coin->getM_sprite()->setPosition(at);
    coin->beginMove(nullptr);
    m->addChild(coin);
    return coin;
}

/// A bullet of the craft's, standing at the point.
kite::Sprite* bulletAt(EnemyManager* m, const kite::Vec2& at) {
    kite::Sprite* bullet = kite::Sprite::create();
    // The sprite is created without a picture, so it is given its size here. Centred on the point,
    // it reaches 10 units each way: a bullet at x 598 spans 588 to 608 and covers a coin at 600.
    bullet->setContentSize(kite::Size(20, 20));
    bullet->setAnchorPoint(kite::Vec2(0.5f, 0.5f));
    bullet->setPosition(at);
    m->addChild(bullet);
    EntityMgr::instance()->getActorSprite()->getM_pBulletArray()->addObject(bullet);
    return bullet;
}

}  // namespace

TEST_F(EnemiesTest, CoinOffTheLeftEdgeGoesSilently) {
    EnemyManager* m = startHeldRun();
    // Ten units from the edge, the coin drifts out well within the half second. Leaving the screen
    // must remove it without the count, sound or burst of a collected coin.
    driftingCoin<Gold>(m, kite::Vec2(10, 240));
    const int coins = status()->getTimeCoins();
    seconds(0.5);
    EXPECT_EQ(pickupCount(), 0u);
    EXPECT_EQ(status()->getTimeCoins(), coins);
    EXPECT_EQ(countEffect("music/goldeffect.mp3"), 0);
    EXPECT_EQ(m->getGoldHitParticleBatchNode()->getChildrenCount(), 0u);
}

TEST_F(EnemiesTest, OneBulletCollectsOneDriftingPickupAndIsUsedUp) {
    EnemyManager* m = startHeldRun();
    driftingCoin<Gold>(m, kite::Vec2(600, 300));
    // Both coins stand on one point, so the bullet touches them together. It must be spent on the
    // first: one coin counted, one sound, one pickup left.
    driftingCoin<Gold>(m, kite::Vec2(600, 300));
    kite::Sprite* bullet = bulletAt(m, kite::Vec2(598, 300));
    const int coins = status()->getTimeCoins();
    step(2);
    EXPECT_EQ(status()->getTimeCoins(), coins + 1);
    EXPECT_EQ(pickupCount(), 1u);
    EXPECT_FALSE(craft()->getM_pBulletArray()->containsObject(bullet));
    EXPECT_EQ(countEffect("music/goldeffect.mp3"), 1);
}

TEST_F(EnemiesTest, DroppedCoinFliesToThePlayerAndCounts) {
    EnemyManager* m = startHeldRun();
    Gold* coin = Gold::createBare();
    coin->getM_sprite()->setPosition(700, 400);
    coin->moveToHero(nullptr);
    m->addChild(coin);
    const int coins = status()->getTimeCoins();
    // The flight is checked from both sides: it takes more than 0.5 s and is over by 1.5 s, and
    // the coin counts on arrival.
    seconds(0.5);
    EXPECT_EQ(pickupCount(), 1u);  // still on its way
    seconds(1.0);
    EXPECT_EQ(pickupCount(), 0u);
    EXPECT_EQ(status()->getTimeCoins(), coins + 1);
}

TEST_F(EnemiesTest, FifthCoinInOneWindowCountsWithoutABurst) {
    EnemyManager* m = startHeldRun();
    step();  // the 0.9 s window has just begun
    const int coins = status()->getTimeCoins();
    // Calling effecting() directly collects each coin without a bullet. The cap limits the bursts
    // and not the money, so five coins give five to the count but four particle children.
    for (int i = 0; i < 5; ++i)
        driftingCoin<Gold>(m, kite::Vec2(500, 100 + 40 * i))->effecting();
    EXPECT_EQ(status()->getTimeCoins(), coins + 5);
    EXPECT_EQ(m->getGoldHitParticleBatchNode()->getChildrenCount(), 4u);
    // 0.95 s outlasts the 0.9 s window, so the hit counter starts afresh and the next coin makes
    // it 1 instead of 6.
    seconds(0.95);
    driftingCoin<Gold>(m, kite::Vec2(500, 100))->effecting();
    EXPECT_EQ(m->m_goldHitCount, 1);
}

TEST_F(EnemiesTest, SilverSoundsOverTheBossSoundGoldDoesNot) {
    EnemyManager* m = startHeldRun();
    reg()->setisBossEffectPlay(true);
    const int score = status()->getGameScore();
    driftingCoin<Silver>(m, kite::Vec2(500, 200))->effecting();
    driftingCoin<Gold>(m, kite::Vec2(500, 300))->effecting();
    EXPECT_EQ(countEffect("music/slivereffect.mp3"), 1);
    EXPECT_EQ(countEffect("music/goldeffect.mp3"), 0);
    EXPECT_EQ(status()->getGameScore(), score + 100);
}

TEST_F(EnemiesTest, ShotBubbleFliesToThePlayerThenAppliesItsPower) {
    EnemyManager* m = startHeldRun();
    auto* bubble = new RecoverHPProp(PROPKIND_GEM_DEFINE);
    kite::RefPtr<RecoverHPProp> hold(bubble);
    // Creation gives one reference and the holder adds a second; this release leaves the holder as
    // the bubble's owner. The bubble can then still be examined after the manager has dropped it.
    bubble->release();
    bubble->init();
    bubble->getM_sprite()->setPosition(600, 240);
    bubble->beginMove(nullptr);
    m->addChild(bubble);
    bulletAt(m, kite::Vec2(595, 240));
    step(2);
    // The shot alone grants nothing: after two steps the bubble is still a pickup on its way, and
    // the shield comes when it reaches the craft.
    EXPECT_FALSE(craft()->getIsShielded());
    EXPECT_EQ(pickupCount(), 1u);
    seconds(1.5);
    EXPECT_TRUE(craft()->getIsShielded());
    EXPECT_EQ(pickupCount(), 0u);
    EXPECT_EQ(bubble->getPaopaoSprite()->getParent(), nullptr);
}

TEST_F(EnemiesTest, InCrazyModeABubbleAppliesAtOnce) {
    EnemyManager* m = startHeldRun();
    m->m_isCrazy = true;
    auto* bubble = new RecoverHPProp(PROPKIND_GEM_DEFINE);
    bubble->autorelease();
    bubble->init();
    m->addChild(bubble);
    bubble->effecting();
    EXPECT_TRUE(craft()->getIsShielded());
    EXPECT_EQ(pickupCount(), 0u);
}

TEST_F(EnemiesTest, SuperGemBubbleDuringABossOnlyShowsItsEffect) {
    EnemyManager* m = startHeldRun();
    m->m_bossOnStage = true;
    m->m_isCrazy = true;  // apply at once
    auto* bubble = new RecoverHPProp(PROPKIND_SUPER_GEM);
    bubble->autorelease();
    bubble->init();
    m->addChild(bubble);
    // Counted after the bubble was added, so its own nodes are included in the number that must
    // fall.
    const unsigned children = m->getChildrenCount();
    bubble->effecting();
    EXPECT_FALSE(craft()->getIsSprinting());
    // The bubble's picture, its ball and itself went; the "usingprop" effect came.
    EXPECT_EQ(m->getChildrenCount(), children - 3 + 1);
}

TEST_F(EnemiesTest, SpecialSpaceKillsMonstersWithoutScoreAndRainsMapCoins) {
    EnemyManager* m = startHeldRun();
    reach(400);
    seconds(1.0);
    spawn(SuperRemote::create());
    ASSERT_GT(enemyCount(), 0u);
    const int score = status()->getGameScore();
    m->enterSpecialSpace();
    EXPECT_EQ(enemyCount(), 0u);
    EXPECT_TRUE(childrenOf<EnemyModel>(m).empty());
    // Were the wave timer left running, it would go on releasing monsters into the special space.
    EXPECT_FALSE(m->isScheduled(kite::sel(&EnemyManager::addNormalEnemy)));
    EXPECT_EQ(status()->getGameScore(), score);
    ASSERT_NE(m->m_specialMap, nullptr);
    ASSERT_FALSE(m->m_goldSpots.empty());
    const size_t objects = m->m_goldSpots.size();
    seconds(2.0);
    EXPECT_GT(pickupCount(), 0u);
    // Spots leave the list as their coins are laid, so a shorter list shows that the map is being
    // used up.
    EXPECT_LT(m->m_goldSpots.size(), objects);
    m->exitSpecialSpace();
    EXPECT_EQ(pickupCount(), 0u);
    EXPECT_EQ(m->m_specialMap, nullptr);
    EXPECT_FALSE(m->isScheduled(kite::sel(&EnemyManager::addWelfare)));
}
