// Particle plists: the keys the particle system reads, our textures, bursts that end.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ResourceFiles.h"
#include "TestInventory.h"

namespace skytest {
namespace {

// Checks the particle plists listed in kParticleChecks and the images they draw with. The first
// test reads each plist into a key-to-text map, requires the keys in this list, then loads the
// named texture and tests the numbers. The second opens three texture images directly and samples
// their pixels. A key added here becomes mandatory for each listed effect; only its presence is
// tested, so an empty value still counts as there.
constexpr const char* kRequiredKeys[] = {"maxParticles",
                                         "duration",
                                         "emitterType",
                                         "angle",
                                         "angleVariance",
                                         "speed",
                                         "speedVariance",
                                         "gravityx",
                                         "gravityy",
                                         "radialAcceleration",
                                         "tangentialAcceleration",
                                         "particleLifespan",
                                         "particleLifespanVariance",
                                         "startParticleSize",
                                         "startParticleSizeVariance",
                                         "finishParticleSize",
                                         "finishParticleSizeVariance",
                                         "startColorRed",
                                         "startColorGreen",
                                         "startColorBlue",
                                         "startColorAlpha",
                                         "startColorVarianceRed",
                                         "startColorVarianceGreen",
                                         "startColorVarianceBlue",
                                         "startColorVarianceAlpha",
                                         "finishColorRed",
                                         "finishColorGreen",
                                         "finishColorBlue",
                                         "finishColorAlpha",
                                         "rotationStart",
                                         "rotationEnd",
                                         "sourcePositionVariancex",
                                         "sourcePositionVariancey",
                                         "maxRadius",
                                         "minRadius",
                                         "rotatePerSecond",
                                         "blendFuncSource",
                                         "blendFuncDestination",
                                         "textureFileName"};

// A parse error or an unreadable texture trips an ASSERT, which ends the whole test: effects later
// in kParticleChecks are then not looked at until that one is mended.
TEST(Particles, EveryEffectIsComplete) {
    for (const ParticleCheck& check : kParticleChecks) {
        SCOPED_TRACE(std::string(check.file));
        const fs::path plist = resDir() / "ParticleSystem" / (std::string(check.file) + ".plist");
        std::string error;
        const auto values = readParticlePlist(plist, error);
        ASSERT_TRUE(error.empty()) << error;
        // EXPECT lets the loop go on, so one run names the missing keys together. The at() calls
        // below throw on an absent key, so a key they read belongs in kRequiredKeys to be named
        // first.
        for (const char* key : kRequiredKeys) {
            EXPECT_TRUE(values.count(key)) << "missing " << key;
        }
        const std::string texture = values.at("textureFileName");
        // An empty texture in the table leaves the choice of image open. The image must still load
        // from the plist's own folder.
        if (!check.texture.empty()) {
            EXPECT_EQ(texture, check.texture) << "a batched effect must use its batch's texture";
        }
        Image image;
        ASSERT_TRUE(loadImage(plist.parent_path() / texture, image)) << texture;
        EXPECT_LE(image.width, 64);
        // atof gives 0 for text that is not a number, so a blank duration fails either branch: 0
        // is neither -1 nor above 0. A burst of 0.4 passes, one of 1.5 does not.
        const double duration = std::atof(values.at("duration").c_str());
        if (check.endless) {
            EXPECT_EQ(duration, -1) << "runs until the game stops it";
        } else {
            EXPECT_GT(duration, 0) << "a burst must end so it can remove itself";
            EXPECT_LE(duration, 1.0);
        }
        EXPECT_GT(std::atoi(values.at("maxParticles").c_str()), 0);
        EXPECT_GT(std::atof(values.at("particleLifespan").c_str()), 0);
        const int source = std::atoi(values.at("blendFuncSource").c_str());
        const int destination = std::atoi(values.at("blendFuncDestination").c_str());
        // Source and destination are tested separately, so four pairs pass: 770/1, 770/771, 1/1
        // and 1/771. Text that is not a number reads as 0 and fails.
        EXPECT_TRUE(source == 770 || source == 1) << source;
        EXPECT_TRUE(destination == 1 || destination == 771) << destination;
    }
}

TEST(Particles, BatchTexturesAreSoftWhiteShapes) {
    // White, so each effect tints them; soft, so the edge of a particle never shows.
    for (const char* name : {"tu1.png", "tu4.png", "tu11.png"}) {
        Image image;
        ASSERT_TRUE(loadImage(resDir() / "ParticleSystem" / name, image)) << name;
        EXPECT_EQ(image.width, 32) << name;
        EXPECT_EQ(image.height, 32) << name;
        // In a 32 by 32 image this pixel starts at byte (16 * 32 + 16) * 4 = 2112. Index 0 is red
        // and index 3 is alpha.
        const uint8_t* centre = image.at(16, 16);
        EXPECT_GT(centre[3], 200) << name;
        EXPECT_GT(centre[0], 240) << name;
        EXPECT_LT(image.at(0, 0)[3], 16) << name;
    }
}

}  // namespace
}  // namespace skytest
