// The sprite sheets: well-formed plists, textures that match them, frames where the game
// looks for them.
#include <gtest/gtest.h>

#include <set>

#include "ResourceFiles.h"

namespace skytest {
namespace {

// Checks the generated sprite sheets as the game would load them. The tests take the sheet list
// and the frame inventory from the resource tables, read the plists through readSheet or the
// merged allFrames map, and compare sizes, positions and names. Most of them accept frames that
// have no art yet; only the last one insists on a full inventory. This limit applies to both the
// width and the height of a texture.
constexpr int kMaxTexture = 2048;

TEST(Sheets, EveryListedSheetHasAMatchingTexture) {
    const auto sheets = listedSheets();
    // An unreadable table gives an empty list, which would let the loop below pass without
    // checking anything. Adding or removing a row in sheets.tsv means changing this number too.
    ASSERT_EQ(sheets.size(), 25u);
    for (const auto& [plist, texture] : sheets) {
        SCOPED_TRACE(plist);
        std::string error;
        SheetInfo sheet = readSheet(resDir() / plist, error);
        ASSERT_TRUE(error.empty()) << error;
        // The texture name is relative to the plist's folder.
        EXPECT_EQ(fs::path(plist).parent_path() / sheet.textureFile, fs::path(texture));
        Image image;
        ASSERT_TRUE(loadImage(resDir() / texture, image)) << texture;
        EXPECT_EQ(image.width, sheet.width);
        EXPECT_EQ(image.height, sheet.height);
        EXPECT_LE(image.width, kMaxTexture);
        EXPECT_LE(image.height, kMaxTexture);
        // Frames lie inside the texture and keep the 2 px gap between each other.
        std::vector<FrameInfo> frames;
        for (const auto& [name, frame] : sheet.frames) {
            EXPECT_FALSE(frame.rotated) << name;
            EXPECT_GE(frame.x, 0) << name;
            EXPECT_GE(frame.y, 0) << name;
            EXPECT_LE(frame.x + frame.width, sheet.width) << name;
            EXPECT_LE(frame.y + frame.height, sheet.height) << name;
            // Only the frames already accepted are compared, so each pair is tested once.
            for (const FrameInfo& other : frames) {
                // A gap along one axis is enough. With a frame at x 0 and width 10, a neighbour at
                // x 12 passes since 0 + 10 + 2 <= 12; at x 11 it must be clear vertically instead.
                const bool apart =
                    frame.x + frame.width + 2 <= other.x || other.x + other.width + 2 <= frame.x ||
                    frame.y + frame.height + 2 <= other.y || other.y + other.height + 2 <= frame.y;
                EXPECT_TRUE(apart) << name << " overlaps or touches another frame";
            }
            frames.push_back(frame);
        }
    }
}

TEST(Sheets, BatchTexturesKeepTheirFixedNames) {
    // The coin batch and the bullet batches are made from these image names.
    std::string error;
    SheetInfo gold = readSheet(resDir() / "gold.plist", error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(gold.textureFile, "gold.png");
    for (int actor = 0; actor < 4; ++actor) {
        const std::string name = "actor" + std::to_string(actor) + "bullet";
        SheetInfo bullets = readSheet(resDir() / (name + ".plist"), error);
        ASSERT_TRUE(error.empty()) << error;
        EXPECT_EQ(bullets.textureFile, name + ".png");
    }
}

// Frames not drawn yet are passed over here. The sheet names must match as text, so frames.tsv has
// to give the path relative to the resource folder, subfolder included.
TEST(Sheets, FramesLiveInTheSheetTheGameLoads) {
    // Wherever a frame already exists, it must be in its planned sheet: elsewhere the side that
    // needs it may not have it cached.
    const auto& frames = allFrames();
    for (const auto& [frame, sheet] : inventoryFrames()) {
        auto it = frames.find(frame);
        if (it != frames.end()) {
            EXPECT_EQ(it->second.sheet, sheet) << frame;
        }
    }
}

// Reads the sheets themselves rather than allFrames, which keeps only one entry per name and so
// hides duplicates.
TEST(Sheets, NoFrameNameIsCachedTwiceOnOneSide) {
    // A second sheet with the same frame name would silently replace the first.
    const std::vector<std::string> hub{"loading.plist",
                                       "commonResources.plist",
                                       "mainLayerResources2.plist",
                                       "mainLayerResources.plist",
                                       "everyDayLogin.plist",
                                       "jifenduihuan.plist",
                                       "newjjc.plist",
                                       "searchPlayer.plist",
                                       "freshmanGuide.plist"};
    // One list for the hub and one for each of the four actors makes five sides. Names may repeat
    // across sides, for instance in actor0.plist and actor1.plist, but not within one. These lists
    // are kept by hand: a sheet left out of them is not checked for duplicates.
    std::vector<std::vector<std::string>> sides{hub};
    for (int actor = 0; actor < 4; ++actor) {
        const std::string a = std::to_string(actor);
        sides.push_back({"loading.plist", "commonResources.plist", "pet.plist", "enemy.plist",
                         "gold.plist", "gameLayerResources.plist", "mainLayerResources2.plist",
                         "machineBoss.plist", "shark.plist", "newBossTwo.plist",
                         "background/backgroundjj.plist", "actor" + a + "bullet.plist",
                         "actor" + a + ".plist", "freshmanGuide.plist"});
    }
    for (const auto& side : sides) {
        std::map<std::string, std::string> seen;
        for (const std::string& plist : side) {
            std::string error;
            SheetInfo sheet = readSheet(resDir() / plist, error);
            ASSERT_TRUE(error.empty()) << error;
            for (const auto& [name, frame] : sheet.frames) {
                // When the name is taken, emplace changes nothing and returns the existing entry,
                // so the message can name both sheets.
                auto [it, fresh] = seen.emplace(name, plist);
                EXPECT_TRUE(fresh) << name << " is in " << it->second << " and " << plist;
            }
        }
    }
}

TEST(Sheets, EveryFrameTheGameNamesExists) {
    // With art missing, this leaves the test at once, as a skip or, in strict builds, a failure.
    SKY_REQUIRE_ART();
    const auto& frames = allFrames();
    for (const auto& [frame, sheet] : inventoryFrames()) {
        auto it = frames.find(frame);
        // Stops before the iterator is used, since end() must not be dereferenced.
        ASSERT_NE(it, frames.end()) << frame << " (" << sheet << ")";
        EXPECT_GE(it->second.width, 1) << frame;
        EXPECT_GE(it->second.height, 1) << frame;
        // Both bounds are inclusive: 854 by 480 passes, 855 by 480 does not.
        EXPECT_LE(it->second.width, 854) << frame;
        EXPECT_LE(it->second.height, 480) << frame;
    }
}

}  // namespace
}  // namespace skytest
