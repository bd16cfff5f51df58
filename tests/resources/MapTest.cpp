// special.tmx: the coin run and the heart of coins the game reads.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <set>
#include <string>

#include "ResourceFiles.h"

namespace skytest {
namespace {

// An object's position as the tests compare it, already flipped from the file's top-left origin.
struct Point {
    double x, y;  // y in game heights (bottom-left origin)
};

// Collects the objects of every group with the given name, read straight from the XML without the
// engine. With a map height of 480, a point object at y 100 comes out at 380. A name that matches
// no group gives an empty list, which the callers' minimum counts turn into a failure.
std::vector<Point> groupPoints(const tinyxml2::XMLElement* map, const char* name, double height) {
    std::vector<Point> points;
    for (const auto* group = map->FirstChildElement("objectgroup"); group;
         group = group->NextSiblingElement("objectgroup")) {
        if (group->Attribute("name", name)) {
            for (const auto* object = group->FirstChildElement("object"); object;
                 object = object->NextSiblingElement("object")) {
                // A point object has no height, so the flip is just map height - y.
                points.push_back(
                    {object->DoubleAttribute("x"),
                     height - object->DoubleAttribute("y") - object->DoubleAttribute("height")});
            }
        }
    }
    return points;
}

// Parses the map file afresh for each test. A failed assertion in SetUp keeps the test body from
// running, so the tests can use the map element without checking it.
class SpecialMap : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(doc.LoadFile((resDir() / "special.tmx").string().c_str()), tinyxml2::XML_SUCCESS);
        map = doc.FirstChildElement("map");
        ASSERT_NE(map, nullptr);
        // The file gives its height in tiles, so it is multiplied by the tile height to get the
        // value that groupPoints flips against.
        height = map->IntAttribute("height") * map->IntAttribute("tileheight");
    }
    tinyxml2::XMLDocument doc;
    // Points into doc, which owns the element, so it is valid only while doc is.
    const tinyxml2::XMLElement* map = nullptr;
    double height = 0;
};

TEST_F(SpecialMap, IsAsHighAsTheScreenWithUniqueObjectIds) {
    EXPECT_EQ(height, 480);
    EXPECT_STREQ(map->Attribute("orientation"), "orthogonal");
    std::set<int> ids;
    for (const auto* group = map->FirstChildElement("objectgroup"); group;
         group = group->NextSiblingElement("objectgroup")) {
        for (const auto* object = group->FirstChildElement("object"); object;
             object = object->NextSiblingElement("object")) {
            // Ids must be unique across all groups together, not just within one, hence the single
            // set outside both loops.
            EXPECT_TRUE(ids.insert(object->IntAttribute("id")).second);
        }
    }
    // The set is ordered, so its last element is the highest id in use, and the map's next free id
    // must lie above it.
    EXPECT_GT(map->IntAttribute("nextobjectid"), *ids.rbegin());
}

TEST_F(SpecialMap, GoldRunFillsTheSpecialSpace) {
    const auto gold = groupPoints(map, "gold", height);
    EXPECT_GE(gold.size(), 150u);
    EXPECT_LE(gold.size(), 250u);
    double first = 1e9;
    double last = 0;
    for (const Point& p : gold) {
        first = std::min(first, p.x);
        last = std::max(last, p.x);
        EXPECT_GE(p.y, 40) << p.x;
        EXPECT_LE(p.y, 440) << p.x;
    }
    // The leftmost coin must stand at exactly 274, so moving the whole run by even one point fails
    // here.
    EXPECT_EQ(first, 274) << "the first coin shows at once at the right edge";
    EXPECT_GE(last, 4500);
    EXPECT_LE(last, 5100) << "later coins would never appear";
}

TEST_F(SpecialMap, CoinsNeverOverlap) {
    // A coin is 32 points across; two closer than that read as one blot.
    for (const char* group : {"gold", "heart"}) {
        const auto points = groupPoints(map, group, height);
        for (size_t i = 0; i < points.size(); ++i) {
            // Starting at i + 1 compares each pair once and never a coin with itself.
            for (size_t j = i + 1; j < points.size(); ++j) {
                const double distance =
                    std::hypot(points[i].x - points[j].x, points[i].y - points[j].y);
                // Gold coins need two points more than their width: coins 24 apart both ways are
                // about 33.9 apart and fail. The heart's coins may overlap, down to 12 points. The
                // name is compared as a std::string because group is a plain character pointer.
                EXPECT_GE(distance, group == std::string("gold") ? 34.0 : 12.0)
                    << group << " objects at (" << points[i].x << ", " << points[i].y << ") and ("
                    << points[j].x << ", " << points[j].y << ")";
            }
        }
    }
}

// Keeps the heart inside the same box, 260 wide and 200 high, that the engine's own loader is held
// to, and bounds its number of coins from both sides.
TEST_F(SpecialMap, HeartStaysOnScreen) {
    const auto heart = groupPoints(map, "heart", height);
    EXPECT_GE(heart.size(), 24u);
    EXPECT_LE(heart.size(), 36u);
    for (const Point& p : heart) {
        EXPECT_GE(p.x, 430);
        EXPECT_LE(p.x, 690);
        EXPECT_GE(p.y, 150);
        EXPECT_LE(p.y, 350);
    }
}

}  // namespace
}  // namespace skytest
