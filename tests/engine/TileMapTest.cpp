// Tile maps: object groups in game coordinates, layers of any encoding read or skipped.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "kite/FileUtils.h"
#include "kite/Log.h"
#include "kite/Ref.h"
#include "kite/TMXTiledMap.h"

namespace kite {
namespace {

TEST(TMXTiledMap, ReadsObjectGroupsWithBottomLeftCoordinates) {
    std::string log;
    setLogCapture(&log);
    RefPtr<TMXTiledMap> map = TMXTiledMap::create(KITE_TEST_FIXTURES "/coins.tmx");
    setLogCapture(nullptr);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getMapSize(), Size(10, 15));
    EXPECT_EQ(map->getTileSize(), Size(32, 32));
    EXPECT_EQ(map->getContentSize(), Size(320, 480));
    EXPECT_EQ(map->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(map->getObjectGroups().size(), 2u);
    // Only the zstd layer is skipped, quietly at info level; nothing is an error.
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[warning]"), std::string::npos) << log;
    EXPECT_NE(log.find("zstd"), std::string::npos) << log;

    TMXObjectGroup* gold = map->objectGroupNamed("gold");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->propertyNamed("kind").asString(), "coins");
    EXPECT_TRUE(gold->propertyNamed("nothing").isNull());
    auto& objects = gold->getObjects();
    ASSERT_EQ(objects.size(), 3u);
    struct Expected {
        float x, y;
    };
    // y = map pixel height - y - object height.
    const Expected expected[] = {{274, 380}, {300.5f, 240}, {5000, 40}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(objects[i]["x"].asFloat(), expected[i].x) << i;
        EXPECT_FLOAT_EQ(objects[i]["y"].asFloat(), expected[i].y) << i;
    }
    // Custom properties join the object; its own position wins over a property named "x".
    EXPECT_EQ(objects[2]["value"].asInt(), 3);
    EXPECT_EQ(gold->objectNamed("tall")["width"].asFloat(), 20.0f);
    EXPECT_TRUE(gold->objectNamed("missing").empty());

    // A reader removes what it used; the group keeps the rest.
    objects.erase(objects.begin());
    EXPECT_EQ(map->objectGroupNamed("gold")->getObjects().size(), 2u);

    TMXObjectGroup* heart = map->objectGroupNamed("heart");
    ASSERT_NE(heart, nullptr);
    ASSERT_EQ(heart->getObjects().size(), 2u);
    // A tile object is placed by its bottom edge.
    EXPECT_FLOAT_EQ(heart->getObjects()[0]["y"].asFloat(), 150);
    EXPECT_FLOAT_EQ(heart->getObjects()[1]["y"].asFloat(), 350);
    EXPECT_EQ(heart->getObjects()[1]["points"].asString(), "0,0 10,0 5,8");
    EXPECT_EQ(map->objectGroupNamed("none"), nullptr);
}

TEST(TMXTiledMap, MissingOrBrokenFilesGiveNullAndOneLogLine) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("kite_tmx_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "broken.tmx") << "<map width='1'><objectgroup>";
    std::ofstream(dir / "other.tmx") << "<plist/>";
    const std::string cases[] = {(dir / "absent.tmx").string(), (dir / "broken.tmx").string(),
                                 (dir / "other.tmx").string()};
    for (const std::string& file : cases) {
        std::string log;
        setLogCapture(&log);
        EXPECT_EQ(TMXTiledMap::create(file), nullptr) << file;
        setLogCapture(nullptr);
        EXPECT_NE(log.find(fs::path(file).filename().string()), std::string::npos) << log;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kite
