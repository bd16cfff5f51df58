// Particles drawn off-screen: the blend pairs of particle files give the colours they mean.
#include "RenderTestUtil.h"
#include "kite/ParticleSystem.h"

namespace kite {
namespace {

using rendertest::near;
using rendertest::Rgba;

class ParticlePixelTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        m_scene = Scene::create();
        m_scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)), -10);
        LayerColor* white = LayerColor::create(Color4B(255, 255, 255, 255), 100, 100);
        white->setPosition(300, 50);
        m_scene->addChild(white, -5);
    }
    /// One still 40-point particle of a colour, blended as a particle file says.
    ParticleSystem* particleAt(float x, float y, const Color4F& color, BlendFactor src,
                               BlendFactor dst) {
        ParticleSystem* system = ParticleSystem::createWithTotalParticles(1);
        system->setTexture(TextureCache::getInstance()->addImage(KITE_TEST_FIXTURES "/spark.png"));
        system->config().life = 100;
        system->config().startSize = 40;
        system->config().startColor = system->config().endColor = color;
        system->setEmissionRate(1000);
        system->setBlendFunc(BlendFunc{src, dst});
        system->setPosition(x, y);
        m_scene->addChild(system);
        return system;
    }
    Scene* m_scene = nullptr;
};

TEST_F(ParticlePixelTest, AdditiveAndNormalPairsFromParticleFiles) {
    // (source alpha, one): half-transparent red and green add up to a dim yellow.
    particleAt(100, 100, Color4F(1, 0, 0, 0.5f), BlendFactor::SrcAlpha, BlendFactor::One);
    particleAt(200, 100, Color4F(1, 0, 0, 0.5f), BlendFactor::SrcAlpha, BlendFactor::One);
    particleAt(210, 100, Color4F(0, 1, 0, 0.5f), BlendFactor::SrcAlpha, BlendFactor::One);
    // (source alpha, one minus source alpha) over white: half blue.
    particleAt(350, 100, Color4F(0, 0, 1, 0.5f), BlendFactor::SrcAlpha,
               BlendFactor::OneMinusSrcAlpha);
    // (one, one minus source alpha), the premultiplied pair, gives the same.
    particleAt(380, 130, Color4F(0, 0, 1, 0.5f), BlendFactor::One, BlendFactor::OneMinusSrcAlpha);
    drawFrame(m_scene);

    EXPECT_TRUE(near(pixel(100, 100), {128, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(205, 100), {128, 128, 0, 255}));
    EXPECT_TRUE(near(pixel(150, 100), {0, 0, 0, 255}));  // between: nothing drawn
    EXPECT_TRUE(near(pixel(345, 90), {128, 128, 255, 255}));
    EXPECT_TRUE(near(pixel(390, 140), {128, 128, 255, 255}));
}

TEST_F(ParticlePixelTest, HiddenSystemsDrawNothing) {
    particleAt(100, 100, Color4F(1, 1, 1, 1), BlendFactor::SrcAlpha, BlendFactor::One)
        ->setVisible(false);
    drawFrame(m_scene);
    EXPECT_TRUE(near(pixel(100, 100), {0, 0, 0, 255}));
}

}  // namespace
}  // namespace kite
