// Drawing off-screen and reading the pixels back: what the game sees on screen.
#include <SDL_image.h>

#include "RenderTestUtil.h"

using namespace kite;
using rendertest::near;
using rendertest::Rgba;

namespace {

// The colour of the backdrop layer SetUp adds, so a pixel that reads kGrey means nothing was drawn
// there or the drawing was cut away.
constexpr Rgba kGrey{40, 40, 40, 255};
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Rgba kYellow{255, 255, 0, 255}, kWhite{255, 255, 255, 255};

class RenderPixelTest : public rendertest::RenderTest {
protected:
    // The base SetUp has to run first: it empties the caches, writes the sheet into a new folder
    // and points the file lookup at it. Only then can "sheet.plist" be found. A failed ASSERT here
    // makes gtest skip the test body, so no test runs with a null m_scene.
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
        m_scene = Scene::create();
        // At z -10 the backdrop is drawn before the children added at the default z. It also costs
        // one batch, which the batching test counts.
        m_scene->addChild(LayerColor::create(Color4B(40, 40, 40, 255)), -10);
    }
    // Adds the sprite to m_scene and hands back a pointer the scene keeps alive, for further
    // changes before the draw. Position is the centre: a 16 x 16 frame at scale 2 and x 100 covers
    // x 84..116. Sprites added later at the same spot are drawn on top.
    Sprite* frameAt(const char* name, float x, float y, float scale) {
        Sprite* s = Sprite::createWithSpriteFrameName(name);
        s->setPosition(x, y);
        s->setScale(scale);
        m_scene->addChild(s);
        return s;
    }
    Scene* m_scene = nullptr;
};

TEST_F(RenderPixelTest, OneSceneShowsSpriteRotationLayerAdditiveClipAndLabel) {
    // A sprite, scaled about its centre.
    frameAt("red.png", 100, 100, 2);
    // A frame stored turned in the sheet shows upright: yellow left, blue right.
    frameAt("turned.png", 200, 100, 2);
    // The same frame turned 90 degrees clockwise: its left half goes up.
    frameAt("turned.png", 300, 100, 2)->setRotation(90);
    // Additive blending (source alpha, one): green over red gives yellow, from a sprite and
    // from a particle system.
    frameAt("red.png", 400, 100, 2);
    frameAt("green.png", 400, 100, 2)->setBlendFunc(BlendFunc::ADDITIVE);
    frameAt("red.png", 400, 200, 2);
    ParticleSystem* glow = ParticleSystem::create("glow.plist");
    ASSERT_NE(glow, nullptr);
    glow->setPosition(400, 200);
    // z 5 puts the particles after the red sprite, which was added at the default z. Additive
    // green needs the red already underneath to come out yellow.
    m_scene->addChild(glow, 5);
    // An inverted clip: a white square with a hole where the stencil is.
    ClippingNode* clip = ClippingNode::create();
    DrawNode* hole = DrawNode::create();
    // The hole spans x 530..570 and y 80..120, centred in the white layer, which covers x 500..600
    // and y 50..150. That leaves a white border to probe at (510, 60) and (590, 140).
    const Vec2 square[4] = {{530, 80}, {570, 80}, {570, 120}, {530, 120}};
    hole->drawPolygon(square, 4, Color4F(1, 0, 0, 1), 0, Color4F(0, 0, 0, 0));
    clip->setStencil(hole);
    // Inverted, the clip keeps what lies outside the stencil. Without this line only the 40 x 40
    // square would be white and the border would be grey.
    clip->setInverted(true);
    LayerColor* white = LayerColor::create(Color4B(255, 255, 255, 255), 100, 100);
    white->setPosition(500, 50);
    clip->addChild(white);
    m_scene->addChild(clip);
    // A label, tinted.
    LabelTTF* label = LabelTTF::create("HHHH", "Helvetica", 40);
    label->setColor(Color3B(0, 255, 255));
    label->setPosition(720, 100);
    m_scene->addChild(label);
    // The first draw makes the scene the running one, so the steps that follow advance its
    // emitter. stepFrames alone reads nothing back, hence the second drawFrame before the pixels
    // are checked.
    drawFrame(m_scene);
    Director::getInstance()->stepFrames(10);  // the emitter has a few particles out
    drawFrame(m_scene);

    EXPECT_TRUE(near(pixel(10, 470), kGrey));
    EXPECT_TRUE(near(pixel(100, 100), kRed));
    EXPECT_TRUE(near(pixel(120, 100), kGrey));  // 16 points scaled 2 end at 116
    EXPECT_TRUE(near(pixel(190, 100), kYellow));
    EXPECT_TRUE(near(pixel(210, 100), kBlue));
    // Design y runs up, so y 110 is the upper half of the turned sprite and y 90 the lower one. A
    // counterclockwise turn would swap the two colours.
    EXPECT_TRUE(near(pixel(300, 110), kYellow));
    EXPECT_TRUE(near(pixel(300, 90), kBlue));
    EXPECT_TRUE(near(pixel(400, 100), kYellow));
    EXPECT_TRUE(near(pixel(400, 200), kYellow));
    // The red sprite ends at x 416, so here the glow adds to the backdrop: 40 + 255 is cut off at
    // 255 in green, while red and blue stay 40.
    EXPECT_TRUE(near(pixel(418, 200), {40, 255, 40, 255}));  // beyond the sprite, in the glow
    EXPECT_TRUE(near(pixel(400, 230), kGrey));
    EXPECT_TRUE(near(pixel(510, 60), kWhite));
    EXPECT_TRUE(near(pixel(590, 140), kWhite));
    EXPECT_TRUE(near(pixel(550, 100), kGrey));  // the hole
    EXPECT_TRUE(near(pixel(650, 100), kGrey));
    // The label's glyphs are cyan and lie inside its content box, centred on its position.
    Size box = label->getContentSize();
    EXPECT_GT(box.width, 80);
    EXPECT_GT(box.height, 30);
    int cyan = 0, outside = 0;
    for (int y = 60; y < 140; ++y)
        for (int x = 640; x < 800; ++x) {
            Rgba p = pixel(x, y);
            // Grey fails on green and blue, so the backdrop never counts. A glyph edge counts when
            // mostly covered: at 80% coverage over grey, green is 0.8 * 255 + 0.2 * 40 = 212, at
            // 70% it is about 190 and is passed over.
            bool lit = p.g > 200 && p.b > 200 && p.r < 60;
            // The label is centred on (720, 100), so half its size reaches each way. The extra
            // point allows for an edge that falls between two pixels.
            bool inBox =
                std::abs(x - 720) <= box.width / 2 + 1 && std::abs(y - 100) <= box.height / 2 + 1;
            if (lit && inBox)
                ++cyan;
            if (lit && !inBox)
                ++outside;
        }
    EXPECT_GT(cyan, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderPixelTest, OpacityAndTintMultiplyTheTexture) {
    frameAt("green.png", 100, 100, 2)->setOpacity(128);
    frameAt("trimmed.png", 200, 100, 2)->setColor(Color3B(255, 0, 0));
    Sprite* flipped = frameAt("turned.png", 300, 100, 2);
    flipped->setFlipX(true);
    drawFrame(m_scene);
    // Opacity 128 is about 0.502, so green is 0.502 * 255 + 0.498 * 40 = 148, and red and blue
    // keep 0.498 * 40 = 20 of the backdrop.
    EXPECT_TRUE(near(pixel(100, 100), {20, 148, 20, 255}));
    // The trimmed frame sits by its offset (2, -2) inside its 16 x 16 box.
    EXPECT_TRUE(near(pixel(204, 96), kRed));
    // At scale 2 the offset moves the 8 x 8 picture's centre to (204, 96), so it covers x 196..212
    // and y 88..104. This point is inside the full 184..216 box but outside the picture, and would
    // be lit if the trimmed frame were centred or stretched.
    EXPECT_TRUE(near(pixel(194, 106), kGrey));
    // Unflipped, this frame has yellow on the left. The flip mirrors it about its own centre, so
    // blue is now at x 290.
    EXPECT_TRUE(near(pixel(290, 100), kBlue));
    EXPECT_TRUE(near(pixel(310, 100), kYellow));
}

TEST_F(RenderPixelTest, DigitAtlasMapsCharacterMinusFirstCharacterToCells) {
    // "9:" with first character '0': ':' is the cell after '9'. Unknown characters keep a
    // blank cell.
    LabelAtlas* label = LabelAtlas::create("9:?0", "digits.png", 10, 10, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(label->getContentSize(), Size(40, 10));
    label->setPosition(100, 100);
    label->setScale(2);
    m_scene->addChild(label);
    drawFrame(m_scene);
    // Scale pivots on the (0, 0) anchor: cells are 20 points wide from x 100.
    EXPECT_TRUE(near(pixel(110, 110), rendertest::digitColor(9)));
    EXPECT_TRUE(near(pixel(130, 110), rendertest::digitColor(10)));
    // The blank cell of '?' spans x 140..160. It still pushes the '0' on to 160..180, which the
    // next check relies on.
    EXPECT_TRUE(near(pixel(150, 110), kGrey));
    EXPECT_TRUE(near(pixel(170, 110), rendertest::digitColor(0)));
    // The content size follows the new string at once, with no frame drawn in between. It is
    // unscaled: one cell of 10 x 10 although the label's scale is 2.
    label->setString("1");
    EXPECT_EQ(label->getContentSize(), Size(10, 10));
}

TEST_F(RenderPixelTest, ProgressBarGrowsFromItsMidpointAndRadialSweepsClockwise) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithSpriteFrameName("green.png"));
    bar->setType(ProgressTimer::Type::Bar);
    // Midpoint x 0 fixes the left edge, so at 50% the bar fills x 120..200 of 120..280. With a
    // midpoint of 0.5 it would grow both ways from x 200.
    bar->setMidpoint(Vec2(0, 0.5f));
    // Only the width follows the percentage and the height stays full, y 160..320. That is why
    // points near the top (y 300) and near the bottom (y 180) are both green.
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    bar->setPosition(200, 240);
    bar->setScale(10);  // 160 x 160: x 120..280
    m_scene->addChild(bar);
    // No type is set, so this one uses the default radial sweep, clockwise from 12 o'clock. It
    // covers x 520..680 and y 160..320, and 25% is the quarter right of and above the centre.
    ProgressTimer* ring = ProgressTimer::create(Sprite::createWithSpriteFrameName("green.png"));
    ring->setPercentage(25);
    ring->setPosition(600, 240);
    ring->setScale(10);
    m_scene->addChild(ring);
    ProgressTimer* over = ProgressTimer::create(Sprite::createWithSpriteFrameName("red.png"));
    over->setType(ProgressTimer::Type::Bar);
    over->setMidpoint(Vec2(0, 0.5f));
    over->setBarChangeRate(Vec2(1, 0));
    over->setPercentage(125);  // clamped when drawn
    over->setPosition(400, 440);
    over->setScale(2);
    m_scene->addChild(over);
    drawFrame(m_scene);
    EXPECT_TRUE(near(pixel(130, 300), kGreen));
    EXPECT_TRUE(near(pixel(195, 180), kGreen));
    EXPECT_TRUE(near(pixel(210, 240), kGrey));
    EXPECT_TRUE(near(pixel(640, 280), kGreen));  // top right quarter
    EXPECT_TRUE(near(pixel(560, 280), kGrey));
    EXPECT_TRUE(near(pixel(640, 200), kGrey));
    EXPECT_TRUE(near(pixel(414, 440), kRed));
    // The full bar ends at x 416. Unclamped, 125% of its 32 points would reach x 424 and light
    // this pixel.
    EXPECT_TRUE(near(pixel(418, 440), kGrey));
    // 62.5% of the circle is 225 degrees. The point (590, 170) lies at about 188 degrees from the
    // top, so it is lit; (540, 190) lies at about 230 and is not.
    ring->setPercentage(62.5f);  // past 6 o'clock: the bottom left corner is still dark
    bar->setPercentage(0);
    drawFrame(m_scene);
    EXPECT_TRUE(near(pixel(640, 200), kGreen));
    EXPECT_TRUE(near(pixel(590, 170), kGreen));
    EXPECT_TRUE(near(pixel(540, 190), kGrey));
    EXPECT_TRUE(near(pixel(130, 300), kGrey));
}

TEST_F(RenderPixelTest, RenderTextureStoresBottomUpSoAFlippedSpriteShowsUpright) {
    LayerColor* top = LayerColor::create(Color4B(255, 0, 0, 255), 854, 240);
    top->setPosition(0, 240);
    m_scene->addChild(top);
    drawFrame(m_scene);
    // Declared outside the block so that this counted reference keeps the sprite when the pool is
    // drained and the render texture is let go.
    RefPtr<Sprite> snapshot;
    {
        RenderTexture* rt = RenderTexture::create(854, 480);
        // Between begin and end the visit draws into the texture instead of the output, which is
        // what readTargetPixels then reads.
        rt->begin();
        m_scene->visit();
        rt->end();
        std::vector<uint8_t> stored;
        ASSERT_TRUE(rendertest::offscreen().readTargetPixels(rt->getTexture(), stored));
        // Row 0 is the design bottom: grey; the last row is the red top.
        EXPECT_TRUE(near({stored[0], stored[1], stored[2], stored[3]}, kGrey));
        // Byte offset of the first pixel in the last row: 479 rows of 854 pixels, 4 bytes each.
        size_t last = size_t(479) * 854 * 4;
        EXPECT_TRUE(
            near({stored[last], stored[last + 1], stored[last + 2], stored[last + 3]}, kRed));
        std::string png = (m_dir / "snap.png").string();
        ASSERT_TRUE(rt->saveToFile(png));
        SDL_Surface* saved = IMG_Load(png.c_str());
        ASSERT_NE(saved, nullptr);
        // The decoded PNG may have another pixel layout. RGBA32 puts the bytes in memory as r, g,
        // b, a on any machine, so px can be indexed directly. The result is a second surface, and
        // both are freed.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(saved, SDL_PIXELFORMAT_RGBA32, 0);
        const auto* px = static_cast<const uint8_t*>(rgba->pixels);
        EXPECT_TRUE(near({px[0], px[1], px[2], px[3]}, kRed));  // upright: red on top
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(saved);
        snapshot = rt->getSprite();
    }
    AutoreleasePool::current().drain();  // the render texture goes; its sprite stays
    Scene* paused = Scene::create();
    // The texture's first row is the design bottom, so without the flip the red half would show at
    // the bottom.
    snapshot->setFlipY(true);
    // The tint multiplies each channel by 166 / 255: red 255 becomes 166 and grey 40 becomes 26.
    snapshot->setColor(Color3B(166, 166, 166));
    snapshot->setPosition(427, 240);
    paused->addChild(snapshot);
    drawFrame(paused);
    EXPECT_TRUE(near(pixel(427, 400), {166, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(427, 100), {26, 26, 26, 255}));
}

TEST_F(RenderPixelTest, ClipRectsRestrictAndNest) {
    Renderer& r = rendertest::offscreen();
    r.beginFrame(Color4B(0, 0, 0, 255));
    r.pushClipRect(Rect(0, 0, 200, 200));
    // Nested rectangles intersect, leaving x and y 100..200. (50, 50) is only in the outer one and
    // (250, 250) only in the inner one, so both stay black; if the inner one replaced the outer,
    // (250, 250) would be red.
    r.pushClipRect(Rect(100, 100, 200, 200));
    const Vertex v[4] = {{0, 0, 0, 0, {255, 0, 0, 255}},
                         {854, 0, 0, 0, {255, 0, 0, 255}},
                         {0, 480, 0, 0, {255, 0, 0, 255}},
                         {854, 480, 0, 0, {255, 0, 0, 255}}};
    // Two triangles that share the edge between vertices 1 and 2 and together cover the whole
    // design area, so the clip alone decides what turns red.
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    r.drawTriangles(nullptr, v, 4, idx, 6, BlendFunc::ALPHA_PREMULTIPLIED);
    r.popClipRect();
    r.pushClipRect(Rect(700, 0, 10, 10));
    r.pushClipRect(Rect(0, 300, 10, 10));  // no overlap: draws nothing
    r.drawTriangles(nullptr, v, 4, idx, 6, BlendFunc::ALPHA_PREMULTIPLIED);
    r.popClipRect();
    r.popClipRect();
    r.endFrame();
    // This test draws without drawFrame, so it has to fill m_pixels itself before pixel() is used.
    ASSERT_TRUE(r.readPixels(m_pixels, m_w, m_h));
    EXPECT_TRUE(near(pixel(150, 150), kRed));
    EXPECT_TRUE(near(pixel(50, 50), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(250, 250), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(705, 5), {0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(5, 305), {0, 0, 0, 255}));
}

TEST_F(RenderPixelTest, ConsecutiveDrawsOfOneTextureAndBlendAreOneBatch) {
    // Red and green frames come from the same sheet picture, so alternating them changes no
    // texture and all 200 sprites fit in one batch.
    for (int i = 0; i < 200; ++i)
        frameAt(i % 2 ? "red.png" : "green.png", float(i * 4 % 800), float(i % 400), 1);
    drawFrame(m_scene);
    EXPECT_EQ(rendertest::offscreen().getLastFrameBatches(), 2u);  // the layer, then sprites
    Texture2D* other = TextureCache::getInstance()->addImage("digits.png");
    // Each round draws from the digit picture and then from the sheet, so every sprite changes the
    // texture: 10 rounds give 20 batches on top of the first two.
    for (int i = 0; i < 10; ++i) {
        Sprite* s = Sprite::createWithTexture(other);
        s->setPosition(float(i * 20), 300);
        m_scene->addChild(s);
        frameAt("red.png", float(i * 20), 330, 1);
    }
    drawFrame(m_scene);
    EXPECT_EQ(rendertest::offscreen().getLastFrameBatches(), 2u + 20u);
}

TEST_F(RenderPixelTest, ScreenshotWritesTheFrameAsPng) {
    frameAt("red.png", 16, 464, 2);  // top-left corner
    drawFrame(m_scene);
    std::string png = (m_dir / "shot.png").string();
    ASSERT_TRUE(rendertest::offscreen().saveScreenshot(png));
    SDL_Surface* saved = IMG_Load(png.c_str());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->w, 854);
    EXPECT_EQ(saved->h, 480);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(saved, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    // Bytes 40..43 are pixel 10 of the first row. The sprite covers x 0..32 at the very top of the
    // design area, so red here shows the file is stored top row first.
    EXPECT_TRUE(near({px[40], px[41], px[42], px[43]}, kRed));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(saved);
    // A folder that does not exist makes the save return false; it is not created.
    EXPECT_FALSE(rendertest::offscreen().saveScreenshot((m_dir / "no/such/dir.png").string()));
}

TEST_F(RenderPixelTest, TexturesSurviveADeviceReset) {
    frameAt("red.png", 100, 100, 2);
    drawFrame(m_scene);
    // The order matters: the reload has to come after the textures are dropped and before the next
    // draw. The sprite is not rebuilt and must show its picture again through the texture it
    // already has.
    rendertest::offscreen().invalidateTextures();
    TextureCache::getInstance()->reloadAllTextures();
    drawFrame(m_scene);
    EXPECT_TRUE(near(pixel(100, 100), kRed));
}

TEST_F(RenderPixelTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    // The 16 x 16 red frame stretched to 160 x 40: corners stay 5.33 points.
    Scale9Sprite* panel = Scale9Sprite::create("red.png");
    ASSERT_NE(panel, nullptr);
    panel->setPreferredSize(Size(160, 40));
    panel->setPosition(300, 300);
    m_scene->addChild(panel);
    drawFrame(m_scene);
    EXPECT_TRUE(near(pixel(300, 300), kRed));
    // The panel covers x 220..380 and y 280..320, so this point is in the bottom left corner
    // slice, and x 385 below is just past the right edge.
    EXPECT_TRUE(near(pixel(222, 282), kRed));
    EXPECT_TRUE(near(pixel(385, 300), kGrey));
}

TEST_F(RenderPixelTest, AliasedTexturesSampleNearestAndOthersBlend) {
    const uint8_t twoTexels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    auto stretched = [&](float y, bool aliased) {
        Texture2D* tex = Texture2D::createWithRGBA(2, 1, twoTexels);
        if (aliased)
            tex->setAliasTexParameters();
        Sprite* s = Sprite::createWithTexture(tex);
        s->setScale(100);  // 200 x 100 points, x 100..300
        s->setPosition(200, y);
        m_scene->addChild(s);
    };
    stretched(300, true);
    stretched(150, false);
    drawFrame(m_scene);
    EXPECT_TRUE(near(pixel(195, 300), kRed));
    EXPECT_TRUE(near(pixel(205, 300), kGreen));
    // Texel centres lie at x 150 and 250, so x 195 is about 45% of the way to green: roughly (139,
    // 116). Nearest sampling would give no green at all, so loose limits are enough.
    Rgba blended = pixel(195, 150);
    EXPECT_GT(blended.r, 100);
    EXPECT_GT(blended.g, 20);
}

TEST_F(RenderPixelTest, DesignAreaStretchesOntoTheWholeOutput) {
    // Exact fit: half the design size on the same output draws everything twice as large.
    Director::getInstance()->setDesignResolutionSize(427, 240);
    frameAt("red.png", 213.5f, 120, 1);  // 16 x 16 points at the design centre
    drawFrame(m_scene);
    // pixel() indexes the 854 x 480 output, not the smaller design area. The sprite's 16 points
    // become 32 pixels, x 411..443, so +14 is inside and +18 is outside.
    EXPECT_TRUE(near(pixel(427, 240), kRed));
    EXPECT_TRUE(near(pixel(427 + 14, 240 + 14), kRed));
    EXPECT_TRUE(near(pixel(427 + 18, 240), kGrey));
    Director::getInstance()->setDesignResolutionSize(854, 480);
}

TEST(RenderNull, NullRendererTakesAWholeTreeAndReadsNothing) {
    Director::reset();
    std::unique_ptr<Renderer> null = createNullRenderer();
    Director::getInstance()->setRenderer(null.get());
    Scene* scene = Scene::create();
    scene->addChild(LabelTTF::create("x", "", 12));
    scene->addChild(ClippingNode::create(DrawNode::create()));
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->stepFrames(3);
    std::vector<uint8_t> px;
    // Starting at -1 shows that the failed read really sets the width to 0.
    int w = -1, h = -1;
    EXPECT_FALSE(null->readPixels(px, w, h));
    EXPECT_EQ(w, 0);
    // The director only borrows the renderer, so the tree is dropped and the pointer cleared
    // before the unique_ptr destroys it.
    Director::reset();
    Director::getInstance()->setRenderer(nullptr);
}

}  // namespace
