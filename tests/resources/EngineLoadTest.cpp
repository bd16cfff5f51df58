// The resource folder read through the engine's own loaders, as the game reads it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ResourceFiles.h"
#include "TestInventory.h"
#include "kite/AudioEngine.h"
#include "kite/FileUtils.h"
#include "kite/ParticleSystem.h"
#include "kite/SpriteFrameCache.h"
#include "kite/TMXTiledMap.h"
#include "kite/TextureCache.h"

namespace skytest {
namespace {

// Loads the shipped sheets, map, particle effects and sounds through the engine's loaders and
// compares what comes out with the inventory tables or with fixed limits. Each test starts with
// the resource root set, so plain names such as "special.tmx" resolve. It ends with the frame and
// texture caches destroyed, so no test can pass on pictures that an earlier one left behind.
class EngineLoad : public ::testing::Test {
protected:
    void SetUp() override { kite::FileUtils::getInstance()->setResourceRoot(resDir().string()); }
    void TearDown() override {
        kite::SpriteFrameCache::destroyInstance();
        kite::TextureCache::destroyInstance();
    }
};

TEST_F(EngineLoad, EverySheetLoadsIntoTheFrameCacheWithItsFrames) {
    auto* cache = kite::SpriteFrameCache::getInstance();
    const auto inventory = inventoryFrames();
    for (const auto& [plist, texture] : listedSheets()) {
        SCOPED_TRACE(plist);
        // Emptying the cache first makes the count below belong to this sheet alone; otherwise the
        // frames of earlier sheets would add to it.
        cache->removeSpriteFrames();
        ASSERT_TRUE(cache->addSpriteFramesWithFile(plist));
        std::string error;
        // The sheet is read a second time by the test's own reader, which gives the engine's frame
        // count and sizes something independent to be compared with.
        const SheetInfo sheet = readSheet(resDir() / plist, error);
        ASSERT_TRUE(error.empty()) << error;
        EXPECT_EQ(cache->count(), sheet.frames.size());
        for (const auto& [frame, home] : inventory) {
            // The inventory covers the frames of all sheets, each with its home sheet, so those
            // that live elsewhere are passed over here.
            if (home != plist) {
                continue;
            }
            kite::SpriteFrame* found = cache->spriteFrameByName(frame);
            ASSERT_NE(found, nullptr) << frame;
            // What the engine reads matches what we wrote, and is a plausible picture.
            const auto& info = sheet.frames.at(frame);
            EXPECT_EQ(found->getOriginalSize().width, info.width) << frame;
            EXPECT_EQ(found->getOriginalSize().height, info.height) << frame;
            EXPECT_GE(found->getOriginalSize().width, 1) << frame;
            // No frame may be larger than 854 x 480.
            EXPECT_LE(found->getOriginalSize().width, 854) << frame;
            EXPECT_LE(found->getOriginalSize().height, 480) << frame;
        }
    }
}

TEST_F(EngineLoad, TheSpecialMapGivesCoinsOnScreenHeights) {
    kite::TMXTiledMap* map = kite::TMXTiledMap::create("special.tmx");
    ASSERT_NE(map, nullptr);
    // The retain holds the map, and with it the object groups used below, until the matching
    // release at the end of the test.
    map->retain();
    EXPECT_EQ(map->getMapSize().height * map->getTileSize().height, 480);
    kite::TMXObjectGroup* gold = map->objectGroupNamed("gold");
    kite::TMXObjectGroup* heart = map->objectGroupNamed("heart");
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(heart, nullptr);
    EXPECT_GE(gold->getObjects().size(), 150u);
    for (const kite::ValueMap& object : gold->getObjects()) {
        const float y = object.at("y").asFloat();
        // In a map 480 high this leaves at least 40 points free above and below every coin.
        EXPECT_GE(y, 40);
        EXPECT_LE(y, 440);
        EXPECT_GE(object.at("x").asFloat(), 274);
    }
    EXPECT_GE(heart->getObjects().size(), 24u);
    for (const kite::ValueMap& object : heart->getObjects()) {
        EXPECT_GE(object.at("x").asFloat(), 430);
        EXPECT_LE(object.at("x").asFloat(), 690);
        EXPECT_GE(object.at("y").asFloat(), 150);
        EXPECT_LE(object.at("y").asFloat(), 350);
    }
    map->release();
}

TEST_F(EngineLoad, EveryParticleEffectLoadsAndBehavesLikeItsUse) {
    for (const ParticleCheck& check : kParticleChecks) {
        SCOPED_TRACE(std::string(check.file));
        kite::ParticleSystem* system =
            kite::ParticleSystem::create("ParticleSystem/" + std::string(check.file) + ".plist");
        ASSERT_NE(system, nullptr);
        system->retain();
        EXPECT_NE(system->getTexture(), nullptr);
        // Run it at 60 frames a second: it must show something at once...
        constexpr float kStep = 1.0f / 60;
        unsigned most = 0;
        // The peak is kept rather than the last count, since a short burst may already have faded
        // by the thirtieth frame.
        for (int frame = 0; frame < 30; ++frame) {
            system->update(kStep);
            most = std::max(most, system->getParticleCount());
        }
        EXPECT_GE(most, 5u) << "hardly any particles in the first half second";
        // ...and a burst must be over within a few seconds, so auto-remove can take it away.
        for (int frame = 0; frame < 60 * 4; ++frame) {
            // These 240 steps follow the 30 above, so the state below is that of 4.5 simulated
            // seconds, however fast the test itself runs.
            system->update(kStep);
        }
        if (check.endless) {
            EXPECT_TRUE(system->isActive());
            EXPECT_GT(system->getParticleCount(), 0u);
        } else {
            // Both conditions matter for a burst: it has to stop emitting, and the particles it
            // already emitted have to die as well.
            EXPECT_FALSE(system->isActive());
            EXPECT_EQ(system->getParticleCount(), 0u);
        }
        system->release();
    }
}

TEST_F(EngineLoad, TheAudioLayerFindsAndOpensEverySoundByItsGameName) {
    // SDL's dummy driver lets playback run on a machine without a sound device. It is set, like
    // the backend kind, before the first getInstance.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    kite::AudioEngine::setBackendKind("sdl");
    kite::AudioEngine* audio = kite::AudioEngine::getInstance();
    // The engine is asked which backend it really has. If it is not the SDL one, names are still
    // resolved below but nothing is played.
    const bool mixer = audio->getBackendKind() == "sdl";
    for (const SoundCheck& check : kSoundChecks) {
        // The game asks for the names it was written with.
        const std::string name = std::string(check.stem) + ".mp3";
        const std::string shipped = kite::AudioEngine::resolve(name);
        EXPECT_FALSE(shipped.empty()) << name;
        // Sounds whose minimum length reaches the loop threshold are only resolved, not played as
        // effects.
        if (!mixer || check.minSeconds >= kLoopMinSeconds) {
            continue;
        }
        const unsigned id = audio->playEffect(name);
        // An id of 0 counts as a sound that did not start.
        EXPECT_NE(id, 0u) << name << " does not play";
        audio->stopEffect(id);
    }
    if (mixer) {
        audio->playBackgroundMusic("bgMusic.mp3", true);
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        audio->stopBackgroundMusic(true);
    }
    kite::AudioEngine::end();
}

}  // namespace
}  // namespace skytest
