// Particle systems: the file loader, both emitter modes, duration, stop/reset, auto-remove,
// particle batches and the draw it sends.
#include <gtest/gtest.h>

#include <cmath>

#include "CoreTestUtil.h"
#include "kite/FileUtils.h"
#include "kite/Log.h"
#include "kite/ParticleSystem.h"
#include "kite/Texture2D.h"
#include "kite/TextureCache.h"

namespace kite {
namespace {

using coretest::CoreTest;

// Runs particle systems in fixed steps of a sixtieth of a second and compares counts, positions,
// sizes and draws with values worked out from their settings. Most tests call update on a system
// directly, which needs no scene; the auto-remove tests put it in a running scene and step the
// director instead. Systems come either from fixture files, whose numbers the expectations repeat,
// or from code that sets the config before the first update, since a particle takes its values
// when it is emitted.
constexpr float kStep = 1.0f / 60.0f;

// The small slack absorbs the rounding error of adding up sixtieths. A run of 0.25 s makes 15
// steps; without the slack, a sum that landed just under 0.25 would add a sixteenth.
void run(ParticleSystem* system, float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kStep) {
        system->update(kStep);
    }
}

class ParticleTest : public CoreTest {};

TEST_F(ParticleTest, TheFileLoaderReadsEveryField) {
    RefPtr<ParticleSystem> system = ParticleSystem::create(KITE_TEST_FIXTURES "/embedded.plist");
    ASSERT_TRUE(system);
    const ParticleSystem::Config& c = system->config();
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::Gravity);
    EXPECT_EQ(system->getTotalParticles(), 40u);
    EXPECT_FLOAT_EQ(system->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 40 / 0.8f);  // max particles / life span
    EXPECT_FLOAT_EQ(c.angle, 90);
    EXPECT_FLOAT_EQ(c.angleVar, 15);
    EXPECT_FLOAT_EQ(c.speed, 160);
    EXPECT_FLOAT_EQ(c.speedVar, 20);
    EXPECT_FLOAT_EQ(c.gravity.y, -300);
    EXPECT_FLOAT_EQ(c.radialAccel, 5);
    EXPECT_FLOAT_EQ(c.life, 0.8f);
    EXPECT_FLOAT_EQ(c.lifeVar, 0.2f);
    EXPECT_FLOAT_EQ(c.startSize, 14);
    EXPECT_FLOAT_EQ(c.startSizeVar, 4);
    EXPECT_FLOAT_EQ(c.endSize, -1);
    EXPECT_FLOAT_EQ(c.startColor.b, 0.7f);
    EXPECT_FLOAT_EQ(c.endColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0);
    EXPECT_FLOAT_EQ(c.endSpin, 180);
    EXPECT_FLOAT_EQ(c.sourcePosVar.x, 6);
    EXPECT_FLOAT_EQ(c.sourcePosVar.y, 3);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ADDITIVE);
    // The named file is missing, so the embedded gzip'd image is used.
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 2);
    const auto& px = system->getTexture()->getPixels();
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[3], 255);
    // A second system of the same file shares the decoded texture.
    RefPtr<ParticleSystem> again = ParticleSystem::create(KITE_TEST_FIXTURES "/embedded.plist");
    // Comparing pointers shows that it is the same texture object, not an equal copy decoded
    // again.
    EXPECT_EQ(again->getTexture(), system->getTexture());
}

TEST_F(ParticleTest, ATextureFileIsFoundBesideThePlist) {
    RefPtr<ParticleSystem> system = ParticleSystem::create(KITE_TEST_FIXTURES "/orbit.plist");
    ASSERT_TRUE(system);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::Radius);
    // The cache hands out one texture per image, so equal pointers mean the loader resolved the
    // bare file name to the fixture directory.
    EXPECT_EQ(system->getTexture(),
              TextureCache::getInstance()->addImage(KITE_TEST_FIXTURES "/spark.png"));
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
}

TEST_F(ParticleTest, BadFilesGiveNullAndALogLine) {
    struct Case {
        const char* file;
        const char* logged;
    };
    // One file does not exist and the other is there but holds a tile map, so both the missing and
    // the unusable case are covered.
    const Case cases[] = {
        {KITE_TEST_FIXTURES "/absent.plist", "not found"},
        {KITE_TEST_FIXTURES "/coins.tmx", "coins.tmx"},
    };
    for (const Case& c : cases) {
        std::string log;
        setLogCapture(&log);
        EXPECT_EQ(ParticleSystem::create(c.file), nullptr) << c.file;
        // The capture points at a string local to this loop pass, so it must be switched off
        // before the string goes out of scope.
        setLogCapture(nullptr);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

TEST_F(ParticleTest, GravityModeFollowsSpeedAndGravity) {
    RefPtr<ParticleSystem> system = ParticleSystem::createWithTotalParticles(1);
    ParticleSystem::Config& c = system->config();
    c.angle = 0;
    c.speed = 100;
    c.gravity = Vec2(0, -200);
    c.life = 10;
    c.startSize = 8;
    c.endSize = 28;
    // At 1000 a second one step is worth about 16 particles. The total of 1 caps that, so the
    // first update emits exactly one.
    system->setEmissionRate(1000);
    system->update(kStep);  // emits
    ASSERT_EQ(system->getParticleCount(), 1u);
    run(system, 1.0f);
    Vec2 p = system->getParticlePosition(0);
    const float t = 61 * kStep;  // the emitting step moves the particle too
    // One emitting step and 60 more make 61 / 60 = 1.0167 s, which puts x at 101.67.
    EXPECT_NEAR(p.x, 100 * t, 0.01f);
    // The exact fall is 100 * 1.0167 squared = 103.4. Adding gravity to the speed before each move
    // gives 200 / 3600 * (61 * 62 / 2) = 105.1, and the tolerance of 2.5 covers the difference.
    EXPECT_NEAR(p.y, -0.5f * 200 * t * t, 2.5f);  // stepped, so a little further
    // The size grows from 8 to 28 over a life of 10 s, so by 2 a second: about 10.03 here.
    EXPECT_NEAR(system->getParticleSize(0), 8 + 2 * (1 + kStep), 0.1f);
}

TEST_F(ParticleTest, RadiusModeSpiralsFromMaxToMinRadius) {
    RefPtr<ParticleSystem> system = ParticleSystem::create(KITE_TEST_FIXTURES "/orbit.plist");
    ASSERT_TRUE(system);
    // With room for just one particle, index 0 stays the same particle in both measurements.
    system->setTotalParticles(1);
    // The file emits 5 a second, so the first particle appears after about 0.2 s and is still
    // close to the starting radius when it is measured.
    run(system, 0.25f);
    ASSERT_EQ(system->getParticleCount(), 1u);
    float r0 = system->getParticlePosition(0).length();
    EXPECT_NEAR(r0, 100, 5);
    // The radius shrinks by (100 - 20) / 2 = 40 a second. The particle is slightly older than 1 s
    // by now, so it sits a little under 60, within the tolerance.
    run(system, 1.0f);  // half its life: halfway from 100 to 20
    EXPECT_NEAR(system->getParticlePosition(0).length(), 60, 5);
}

// Free particles keep their place in the world, Relative ones follow the parent but not the
// emitter, and Grouped ones follow both. The parent's 50 up is only 25 in node space because of
// its scale of 2, hence the -25 for Free.
TEST_F(ParticleTest, ThePositionTypeDecidesWhatParticlesFollow) {
    struct Case {
        ParticleSystem::PositionType type;
        Vec2 afterEmitterMoves, afterParentMoves;  // node-space particle position
    };
    // The emitter moves 100 right inside its parent, then the parent (scaled 2) 50 up.
    const Case cases[] = {
        {ParticleSystem::PositionType::Free, Vec2(-100, 0), Vec2(-100, -25)},
        {ParticleSystem::PositionType::Relative, Vec2(-100, 0), Vec2(-100, 0)},
        {ParticleSystem::PositionType::Grouped, Vec2(0, 0), Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        RefPtr<Node> parent = Node::create();
        parent->setScale(2);
        ParticleSystem* system = ParticleSystem::createWithTotalParticles(1);
        parent->addChild(system);
        system->config().life = 10;
        system->setEmissionRate(1000);
        system->setPositionType(c.type);
        system->update(kStep);
        ASSERT_EQ(system->getParticleCount(), 1u);
        // No update runs after the moves, so the new positions come from the conversion done when
        // the position is asked for.
        system->setPosition(100, 0);
        Vec2 p = system->getParticlePosition(0);
        EXPECT_NEAR(p.x, c.afterEmitterMoves.x, 1e-3f) << int(c.type);
        EXPECT_NEAR(p.y, c.afterEmitterMoves.y, 1e-3f) << int(c.type);
        parent->setPosition(0, 50);
        p = system->getParticlePosition(0);
        EXPECT_NEAR(p.x, c.afterParentMoves.x, 1e-3f) << int(c.type);
        EXPECT_NEAR(p.y, c.afterParentMoves.y, 1e-3f) << int(c.type);
    }
}

// The file emits 50 a second for 0.5 s, and a particle lives 0.8 s give or take 0.2. After 0.3 s
// about 15 are out and none can have died yet, since the shortest life is 0.6 s.
TEST_F(ParticleTest, EmissionEndsAfterTheDurationAndStopLetsParticlesFinish) {
    RefPtr<ParticleSystem> system = ParticleSystem::create(KITE_TEST_FIXTURES "/embedded.plist");
    run(system, 0.3f);
    EXPECT_TRUE(system->isActive());
    unsigned live = system->getParticleCount();
    EXPECT_GT(live, 10u);
    EXPECT_LE(live, 40u);
    run(system, 0.25f);
    EXPECT_FALSE(system->isActive());  // 0.5 s of emission
    EXPECT_GT(system->getParticleCount(), 0u);
    // The run has now lasted 1.65 s. The last particle left by about 0.5 s and lives at most 1 s,
    // so none can remain.
    run(system, 1.1f);
    EXPECT_EQ(system->getParticleCount(), 0u);

    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    run(system, 0.1f);
    EXPECT_GT(system->getParticleCount(), 0u);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    unsigned before = system->getParticleCount();
    // The particles are at most about 0.1 s old, well short of the shortest life, so this step
    // cannot end them.
    system->update(kStep);
    EXPECT_LE(system->getParticleCount(), before);  // no new ones
    EXPECT_GT(system->getParticleCount(), 0u);      // live ones finish
    // Unlike stopping, a reset throws away the live particles at once, before any further update.
    system->resetSystem();
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(ParticleTest, AutoRemoveWaitsForTheLastParticle) {
    auto* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto* holder = Node::create();
    scene->addChild(holder);
    ParticleSystem* system = ParticleSystem::create(KITE_TEST_FIXTURES "/embedded.plist");
    system->setAutoRemoveOnFinish(true);
    system->setVisible(false);  // hidden systems keep simulating
    holder->addChild(system);
    step(36);  // 0.6 s: emission over, particles alive
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    EXPECT_FALSE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 0u);
    // The holder owned the system, so the pointer may be dangling once it has been removed. From
    // here on only the holder is asked.
    step(70);  // past the longest life
    EXPECT_EQ(holder->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, AnEndlessSystemIsNeverRemoved) {
    auto* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    ParticleSystem* system = ParticleSystem::create(KITE_TEST_FIXTURES "/orbit.plist");
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system);
    // Ten seconds are five lifetimes, so births and deaths have long balanced out. The count is 5
    // * 2 = 10, or 9 between a death and the next birth.
    step(600);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_GE(system->getParticleCount(), 9u);  // 5 a second living 2 s
    EXPECT_LE(system->getParticleCount(), 10u);
    EXPECT_TRUE(system->isActive());
}

TEST_F(ParticleTest, ABatchGivesItsTextureToItsSystemsAndGrowsPastItsCapacity) {
    RefPtr<ParticleBatchNode> batch = ParticleBatchNode::create(KITE_TEST_FIXTURES "/spark.png", 1);
    ASSERT_TRUE(batch);
    // Three systems of up to 40 particles each go into a batch created with a capacity of 1. Each
    // was loaded with the texture embedded in its file, which joining the batch must replace with
    // the batch's own.
    for (int i = 0; i < 3; ++i) {
        batch->addChild(ParticleSystem::create(KITE_TEST_FIXTURES "/embedded.plist"), 9, i);
    }
    ASSERT_EQ(batch->getChildrenCount(), 3u);
    for (Node* child : batch->getChildren()) {
        EXPECT_EQ(static_cast<ParticleSystem*>(child)->getTexture(), batch->getTexture());
    }
    EXPECT_EQ(ParticleBatchNode::create("absent.png"), nullptr);
}

TEST_F(ParticleTest, DrawsOneQuadPerParticleWithPremultipliedColour) {
    coretest::RecordingRenderer renderer;
    RefPtr<ParticleSystem> system = ParticleSystem::createWithTotalParticles(3);
    system->config().life = 5;
    system->config().startColor = Color4F(1, 0.5f, 0, 0.5f);
    // Start and end colour are the same, so the particle's age has no effect on the colour checked
    // below.
    system->config().endColor = Color4F(1, 0.5f, 0, 0.5f);
    system->setEmissionRate(1000);
    system->setPosition(100, 50);
    system->update(kStep);
    ASSERT_EQ(system->getParticleCount(), 3u);
    system->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.draws.size(), 1u);  // one batch for all particles
    const auto& d = renderer.draws[0];
    EXPECT_NEAR(d.x, 100 - 5, 0.01f);  // default size 10, centred on the emitter
    EXPECT_NEAR(d.y, 50 - 5, 0.01f);
    // Alpha 0.5 * 255 = 127.5 rounds to 128. The colour is multiplied by alpha: red 1 * 0.5 gives
    // 128 too, and green 0.5 * 0.5 = 0.25 gives 63.75, so 64.
    EXPECT_EQ(d.color.a, 128);
    EXPECT_EQ(d.color.r, 128);
    EXPECT_EQ(d.color.g, 64);
    EXPECT_EQ(d.color.b, 0);
}

}  // namespace
}  // namespace kite
