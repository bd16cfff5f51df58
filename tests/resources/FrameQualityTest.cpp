// Checks on the pictures themselves: the sizes the layout depends on, animation that moves,
// no flat placeholders, seamless scrolling backgrounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "ResourceFiles.h"
#include "TestInventory.h"

namespace skytest {
namespace {

bool sizeOk(int actual, int wanted, SizeRule rule) {
    if (wanted < 0) {
        return true;
    }
    switch (rule) {
        case SizeRule::Exact:
            return actual == wanted;
        case SizeRule::About:
            return std::abs(actual - wanted) <= wanted * 0.3;
        case SizeRule::AtMost:
            return actual <= wanted;
        case SizeRule::AtLeast:
            return actual >= wanted;
    }
    return false;
}

// Mean absolute difference per channel between two same-sized pictures.
double difference(const Image& a, const Image& b) {
    double total = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        total += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    }
    return total / static_cast<double>(a.rgba.size());
}

TEST(Frames, SizesTheLayoutDependsOn) {
    const auto& frames = allFrames();
    for (const SizeCheck& check : kFrameSizes) {
        auto it = frames.find(std::string(check.frame));
        if (it == frames.end()) {
            continue;  // missing art is reported by Sheets.EveryFrameTheGameNamesExists
        }
        EXPECT_TRUE(sizeOk(it->second.width, check.width, check.rule))
            << check.frame << " is " << it->second.width << " wide, wanted " << check.width;
        EXPECT_TRUE(sizeOk(it->second.height, check.height, check.rule))
            << check.frame << " is " << it->second.height << " high, wanted " << check.height;
    }
}

TEST(Frames, PairsThatShareOneSize) {
    const auto& frames = allFrames();
    for (const auto& [first, second] : kSameSize) {
        auto a = frames.find(std::string(first));
        auto b = frames.find(std::string(second));
        if (a == frames.end() || b == frames.end()) {
            continue;
        }
        EXPECT_EQ(a->second.width, b->second.width) << first << " vs " << second;
        if (first.substr(0, 4) != "buff") {  // the buff icons share only their width
            EXPECT_EQ(a->second.height, b->second.height) << first << " vs " << second;
        }
    }
}

TEST(Frames, AnimationFramesDifferFromEachOther) {
    for (const Family& family : kAnimatedFamilies) {
        std::vector<Image> images;
        for (int n = family.first; n < family.first + family.count; ++n) {
            Image image;
            if (frameImage(
                    std::string(family.prefix) + std::to_string(n) + std::string(family.suffix),
                    image)) {
                images.push_back(std::move(image));
            }
        }
        if (images.size() != static_cast<size_t>(family.count)) {
            continue;  // incomplete family: reported as missing art
        }
        // Every frame is a picture of its own: no two frames of a family are the same.
        for (size_t i = 0; i < images.size(); ++i) {
            const std::string name = std::string(family.prefix) + std::to_string(family.first + i);
            ASSERT_EQ(images[i].width, images[0].width) << name;
            ASSERT_EQ(images[i].height, images[0].height) << name;
            for (size_t j = i + 1; j < images.size(); ++j) {
                EXPECT_GT(difference(images[i], images[j]), 0.05)
                    << name << " and frame " << family.first + j << " are the same picture";
            }
        }
    }
}

TEST(Frames, NoFrameIsAFlatFill) {
    for (const auto& [name, frame] : allFrames()) {
        Image image;
        ASSERT_TRUE(frameImage(name, image)) << name;
        std::set<uint32_t> colours;
        for (size_t i = 0; i < image.rgba.size() && colours.size() < 3; i += 4) {
            colours.insert(uint32_t(image.rgba[i]) | uint32_t(image.rgba[i + 1]) << 8 |
                           uint32_t(image.rgba[i + 2]) << 16 | uint32_t(image.rgba[i + 3]) << 24);
        }
        if (name == "null.png") {
            // Must show nothing, so the rank digits under it stay visible.
            for (size_t i = 3; i < image.rgba.size(); i += 4) {
                ASSERT_EQ(image.rgba[i], 0) << "null.png must be fully transparent";
            }
            continue;
        }
        EXPECT_GE(colours.size(), 3u) << name << " is a flat fill";
    }
}

double edgeDifference(const Image& image) {
    double total = 0;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* left = image.at(0, y);
        const uint8_t* right = image.at(image.width - 1, y);
        for (int c = 0; c < 4; ++c) {
            total += std::abs(int(left[c]) - int(right[c]));
        }
    }
    return total / (image.height * 4.0);
}

TEST(Frames, ScrollingBackgroundsAreSeamless) {
    // Two copies scroll side by side, so the left and right edges must meet without a seam
    // (a little room for JPEG noise).
    constexpr double kTolerance = 8;
    for (std::string_view file : kSeamlessFiles) {
        Image image;
        if (!loadImage(resDir() / std::string(file), image)) {
            continue;
        }
        EXPECT_GE(image.width, 854) << file;
        EXPECT_LE(edgeDifference(image), kTolerance) << file << " shows a seam";
    }
    for (std::string_view frame : kSeamlessFrames) {
        Image image;
        if (frameImage(std::string(frame), image)) {
            EXPECT_LE(edgeDifference(image), kTolerance) << frame << " shows a seam";
        }
    }
}

TEST(Frames, StandalonePicturesTheCodeCutsUp) {
    // The pause countdown cuts 48 x 68 rectangles at x 49, 97 and 144.
    Image countdown;
    if (loadImage(resDir() / "fhsz.png", countdown)) {
        EXPECT_GE(countdown.width, 192);
        EXPECT_GE(countdown.height, 68);
    }
    // The stamina fill replaces the lit point, cut by height.
    Image fill;
    const auto& frames = allFrames();
    auto lit = frames.find("ui_powerred.png");
    if (loadImage(resDir() / "tili.png", fill) && lit != frames.end()) {
        EXPECT_EQ(fill.width, lit->second.width);
        EXPECT_EQ(fill.height, lit->second.height);
    }
}

}  // namespace
}  // namespace skytest
