/*
 * Builds a small world for each render test and turns its frames into colours that can be
 * compared. SetUp clears the engine's shared state, paints the pictures into a folder of the
 * test's own and attaches the one renderer that lives for the whole program. drawFrame then runs a
 * scene for one step and stores the output in m_pixels, which pixel() reads until the next draw.
 * TearDown drops the scene and caches before it deletes the folder.
 */
#include "RenderTestUtil.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace rendertest {

namespace fs = std::filesystem;

namespace {

// 11 cells in rows of 4 need 3 rows; the twelfth place stays transparent.
constexpr int kDigitCells = 11, kDigitCols = 4, kDigitCell = 10;

// Fills x0..x1 and y0..y1 without the end values, so neighbouring rectangles can share a border
// number. The rectangle must lie inside the picture and the channels in 0..255, as they are
// narrowed to bytes.
void fill(std::vector<uint8_t>& px, int w, int x0, int y0, int x1, int y1, Rgba c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = uint8_t(c.a);
        }
}

void writeSheet(const fs::path& dir) {
    // Matches sheet.plist: red and green squares, the quarter-turned frame (its left half
    // yellow, its right half blue, as shown) and an 8 x 8 white trimmed frame.
    const int w = 64, h = 32;
    std::vector<uint8_t> px(size_t(w * h * 4), 0);
    fill(px, w, 0, 0, 16, 16, {255, 0, 0, 255});
    fill(px, w, 16, 0, 32, 16, {0, 255, 0, 255});
    fill(px, w, 32, 0, 40, 8, {255, 255, 0, 255});
    fill(px, w, 32, 8, 40, 16, {0, 0, 255, 255});
    fill(px, w, 48, 0, 56, 8, {255, 255, 255, 255});
    ASSERT_TRUE(kite::savePng((dir / "sheet.png").string(), px, w, h));
    std::vector<uint8_t> white(16 * 16 * 4, 255);
    ASSERT_TRUE(kite::savePng((dir / "white.png").string(), white, 16, 16));
    // copy_file throws when the target exists, so the folder has to be empty, as SetUp leaves it.
    for (const char* plist : {"sheet.plist", "replacement.plist", "glow.plist"})
        fs::copy_file(fs::path(KITE_TEST_FIXTURES) / "render" / plist, dir / plist);

    const int dw = kDigitCols * kDigitCell, dh = 3 * kDigitCell;
    std::vector<uint8_t> digits(size_t(dw * dh * 4), 0);
    for (int i = 0; i < kDigitCells; ++i) {
        // Cells run left to right, then down: cell 9 is column 1, row 2, at (10, 20).
        int cx = (i % kDigitCols) * kDigitCell, cy = (i / kDigitCols) * kDigitCell;
        fill(digits, dw, cx, cy, cx + kDigitCell, cy + kDigitCell, digitColor(i));
    }
    ASSERT_TRUE(kite::savePng((dir / "digits.png").string(), digits, dw, dh));
}

}  // namespace

Rgba digitColor(int i) {
    // Neighbouring cells differ by 20 in red and green, well over the default tolerance of near().
    // Cell 9 is (210, 70, 220) and cell 10 is (230, 50, 20). Values stay within a byte up to i =
    // 11.
    return {20 * i + 30, 250 - 20 * i, (i % 2) * 200 + 20, 255};
}

kite::Renderer& offscreen() {
    // Closed with SDL at exit, so nothing is left behind.
    struct Holder {
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver leaks at start-up (outside our code); sanitized runs draw in software.
        bool software = setenv("SDL_RENDER_DRIVER", "software", 0) == 0 &&
                        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0) == 0;
#endif
        std::unique_ptr<kite::Renderer> renderer = kite::createOffscreenRenderer(kWidth, kHeight);
        // The order matters: the director lets go of its scene and renderer first, then the
        // renderer is destroyed, and SDL shuts down last because the renderer was made on it.
        ~Holder() {
            kite::Director::reset();
            kite::Director::getInstance()->setRenderer(nullptr);
            renderer.reset();
            SDL_Quit();
        }
    };
    static Holder holder;
    if (!holder.renderer)
        std::abort();
    return *holder.renderer;
}

void RenderTest::SetUp() {
    kite::Director::reset();
    kite::SpriteFrameCache::destroyInstance();
    kite::AnimationCache::destroyInstance();
    kite::TextureCache::destroyInstance();
    // The process id and test name keep test programs running at the same time out of each other's
    // folders.
    m_dir = fs::temp_directory_path() /
            ("kite-render-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    writeSheet(m_dir);
    kite::FileUtils::getInstance()->setResourceRoot(m_dir.string());
    kite::Director::getInstance()->setRenderer(&offscreen());
}

void RenderTest::TearDown() {
    kite::Director::reset();
    kite::SpriteFrameCache::destroyInstance();
    kite::AnimationCache::destroyInstance();
    kite::TextureCache::destroyInstance();
    fs::remove_all(m_dir);
}

void RenderTest::drawFrame(kite::Scene* scene) {
    kite::Director* d = kite::Director::getInstance();
    if (!d->getRunningScene())
        d->runWithScene(scene);
    else if (d->getRunningScene() != scene)
        d->replaceScene(scene);
    d->stepFrames(1);
    ASSERT_TRUE(offscreen().readPixels(m_pixels, m_w, m_h));
    // pixel() computes its offsets from kWidth and kHeight, so a frame of another size would be
    // read at the wrong places.
    ASSERT_EQ(m_w, kWidth);
    ASSERT_EQ(m_h, kHeight);
}

// Needs a stored frame, x in 0..853 and y in 0..479. For (100, 100) the row is 480 - 1 - 100 =
// 379.
Rgba RenderTest::pixel(int x, int y) const {
    // Design y runs up; rows run down.
    const uint8_t* p = &m_pixels[(size_t(kHeight - 1 - y) * size_t(kWidth) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tolerance) {
    // Channels are compared one by one and the limit is inclusive: with tolerance 6 a difference
    // of 6 passes and 7 fails.
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
        return ::testing::AssertionFailure()
               << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a << "), want ("
               << want.r << ", " << want.g << ", " << want.b << ", " << want.a << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace rendertest
