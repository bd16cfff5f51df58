#pragma once
// Helpers of the render tests: one off-screen renderer for the whole program, a temporary
// resource folder with pictures drawn by the test, and pixel reads in design coordinates.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kite/Renderer.h"
#include "kite/kite.h"

namespace rendertest {

inline constexpr int kWidth = 854, kHeight = 480;

struct Rgba {
    int r, g, b, a;
};

/// The off-screen renderer shared by every render test (a GL context is slow to make).
kite::Renderer& offscreen();

/// A fresh director drawing into the off-screen renderer, with a resource folder holding the
/// test sheet ("sheet.plist" + "sheet.png"), a digit atlas ("digits.png") and a particle
/// file ("glow.plist" over "white.png").
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs the scene and draws one frame; returns the frame's pixels.
    void drawFrame(kite::Scene* scene);
    /// The last frame's pixel under a design point.
    Rgba pixel(int x, int y) const;
    std::filesystem::path m_dir;
    std::vector<uint8_t> m_pixels;
    int m_w = 0, m_h = 0;
};

/// Expects a colour within a small tolerance (edges are filtered).
::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tolerance = 6);

/// Colour of the digit atlas cell i.
Rgba digitColor(int i);

}  // namespace rendertest
