// Labels, clipping stencils, draw nodes and progress timers as the game's screens use them.
#include "RenderTestUtil.h"

using namespace kite;
using rendertest::near;
using rendertest::Rgba;

namespace {

class RenderNodeTest : public rendertest::RenderTest {
protected:
    // Lit columns (any glyph pixel) of a label drawn white on black at the window centre.
    std::vector<int> litColumns(LabelTTF* label, std::vector<int>* litRows = nullptr) {
        Scene* scene = Scene::create();
        // With the anchor at its lower left corner and the position at (100, 100), the label's own
        // column and row are the pixel's coordinates minus 100.
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(100, 100);
        scene->addChild(label);
        drawFrame(scene);
        std::vector<int> cols;
        const Size box = label->getContentSize();
        // Each column is listed once, in rising order, because the scan leaves it at the first lit
        // pixel. So front() is the leftmost lit column and back() the rightmost.
        for (int x = 100; x < 100 + int(box.width); ++x)
            for (int y = 100; y < 100 + int(box.height); ++y)
                if (pixel(x, y).r > 128) {
                    cols.push_back(x - 100);
                    break;
                }
        // The second pass swaps the loops to collect rows. They count upwards from the bottom of
        // the box, so text at the top gives high numbers.
        if (litRows)
            for (int y = 100; y < 100 + int(box.height); ++y)
                for (int x = 100; x < 100 + int(box.width); ++x)
                    if (pixel(x, y).r > 128) {
                        litRows->push_back(y - 100);
                        break;
                    }
        return cols;
    }
};

TEST_F(RenderNodeTest, TtfLabelContentIsTheRenderedTextAndFollowsTheString) {
    LabelTTF* label = LabelTTF::create("Hi", "Helvetica", 20);
    Size small = label->getContentSize();
    EXPECT_GT(small.width, 10);
    EXPECT_GT(small.height, 15);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    label->setString("Hi there, a longer line");
    EXPECT_GT(label->getContentSize().width, small.width * 4);
    EXPECT_EQ(label->getContentSize().height, small.height);
    label->setString("two\nlines");
    // Two lines come to about twice the height of one. The factor 1.8 leaves room for line
    // spacing.
    EXPECT_GT(label->getContentSize().height, small.height * 1.8f);
    label->setFontSize(40);
    // The text still has two lines and the font size has doubled, so the height is about four
    // times that of the first label. The factor 3.5 is again slack.
    EXPECT_GT(label->getContentSize().height, small.height * 3.5f);
    // An empty label still has a line's height, so layouts built on it do not collapse.
    label->setString("");
    EXPECT_GT(label->getContentSize().height, 0);
    EXPECT_EQ(label->getContentSize().width, 0);
}

TEST_F(RenderNodeTest, BoldAndUnknownFontNamesResolveToShippedFonts) {
    LabelTTF* plain = LabelTTF::create("Wide text", "Helvetica", 24);
    LabelTTF* bold = LabelTTF::create("Wide text", "HelveticaNeue-Bold", 24);
    LabelTTF* other = LabelTTF::create("Wide text", "NoSuchFont", 24);
    // The same text at the same size comes out wider, so the bold name led to a different font.
    // The unknown name measures exactly like Helvetica, which is also what the default name gives.
    EXPECT_GT(bold->getContentSize().width, plain->getContentSize().width);
    EXPECT_EQ(other->getContentSize(), plain->getContentSize());
    EXPECT_EQ(LabelTTF::create("Wide text", LabelTTF::defaultFontName(), 24)->getContentSize(),
              plain->getContentSize());
}

TEST_F(RenderNodeTest, BoxedLabelWrapsInsideTheBoxAndAligns) {
    const std::string text = "a few words that cannot fit on one line of this box";
    struct Case {
        TextHAlignment h;
        bool leftEdge, rightEdge;  // glyphs touch within 12 points of that edge
    };
    const Case cases[] = {{TextHAlignment::Left, true, false},
                          {TextHAlignment::Right, false, true},
                          {TextHAlignment::Center, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.h));
        LabelTTF* label =
            LabelTTF::create("short", "Helvetica", 18, Size(300, 150), c.h, TextVAlignment::Top);
        EXPECT_EQ(label->getContentSize(), Size(300, 150));
        std::vector<int> rows;
        std::vector<int> cols = litColumns(label, &rows);
        ASSERT_FALSE(cols.empty());
        // Columns run from 0 to 299, so the right edge zone starts above 288, which is 300 - 12.
        // Centred text touches neither zone.
        EXPECT_EQ(cols.front() < 12, c.leftEdge);
        EXPECT_EQ(cols.back() > 288, c.rightEdge);
        EXPECT_GT(rows.front(), 120);  // top aligned: the line hangs from the top
        // Each round draws its own scene, so the fixture is taken down and set up again to start
        // the next one fresh. The order leaves it set up after the last round, as the wrapped
        // label below and the framework's own TearDown need.
        TearDown();
        SetUp();
    }
    LabelTTF* wrapped = LabelTTF::create(text, "Helvetica", 18, Size(300, 150),
                                         TextHAlignment::Left, TextVAlignment::Top);
    std::vector<int> rows;
    std::vector<int> cols = litColumns(wrapped, &rows);
    ASSERT_FALSE(rows.empty());
    EXPECT_GT(rows.back() - rows.front(), 25);  // two lines: one spans less than 22
    EXPECT_LT(cols.back(), 300);
}

TEST_F(RenderNodeTest, VerticalAlignmentPlacesTheTextInTheBox) {
    const std::pair<TextVAlignment, int> cases[] = {
        {TextVAlignment::Top, 2}, {TextVAlignment::Center, 1}, {TextVAlignment::Bottom, 0}};
    for (auto [v, third] : cases) {
        SCOPED_TRACE(third);
        LabelTTF* label =
            LabelTTF::create("X", "Helvetica", 20, Size(100, 150), TextHAlignment::Center, v);
        std::vector<int> rows;
        litColumns(label, &rows);
        ASSERT_FALSE(rows.empty());
        int middle = (rows.front() + rows.back()) / 2;
        // The box is 150 high, so dividing by 50 gives the third the text sits in, counted from
        // the bottom: a middle row near 75 gives 1, and anything from 100 up gives 2.
        EXPECT_EQ(middle / 50, third);
        TearDown();
        SetUp();
    }
}

TEST_F(RenderNodeTest, ClippingStencilJoinsTheRunningTreeSoItsActionsRun) {
    Scene* scene = Scene::create();
    RefPtr<DrawNode> stencil = DrawNode::create();  // outlives the clip for the checks
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    // The action is added before the stencil is in a running tree, so it can only advance if the
    // clip passes entering the scene on to its stencil, which is no ordinary child.
    stencil->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.05f, 0.95f), ScaleTo::create(0.3f, 1.0f))));
    scene->addChild(clip);
    Director::getInstance()->runWithScene(scene);
    // Two frames at 60 a second are about 0.033 s, inside the 0.05 s shrink towards 0.95, so the
    // scale is below 1 when it is checked.
    Director::getInstance()->stepFrames(2);
    EXPECT_TRUE(stencil->isRunning());
    EXPECT_LT(stencil->getScale(), 1.0f);
    // Leaving the scene takes the stencil out; a removed clip with clean-up stops its actions.
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_EQ(stencil->getNumberOfRunningActions(), 0u);
    // A stencil set while running enters at once.
    ClippingNode* live = ClippingNode::create();
    scene->addChild(live);
    DrawNode* late = DrawNode::create();
    live->setStencil(late);
    EXPECT_TRUE(late->isRunning());
}

TEST_F(RenderNodeTest, InvertedClipHoleFollowsAScaledStencil) {
    Scene* scene = Scene::create();
    DrawNode* circle = DrawNode::create();
    std::vector<Vec2> verts;
    // The step is 2 pi / 200, so 200 points go once round a circle, here of radius 50. The last
    // point stops one step short of the first and the polygon closes the gap.
    for (int j = 0; j < 200; ++j)
        verts.push_back(Vec2(std::cos(float(j) * 0.03141593f), std::sin(float(j) * 0.03141593f)) *
                        50);
    // The border width is 0, so no outline widens the hole beyond 50. The red fill only shapes the
    // stencil and does not show in the pixels checked below.
    circle->drawPolygon(verts.data(), int(verts.size()), Color4F(1, 0, 0, 1), 0, Color4F());
    circle->setPosition(400, 240);
    ClippingNode* clip = ClippingNode::create(circle);
    clip->setInverted(true);
    clip->addChild(LayerColor::create(Color4B(0, 0, 0, 110)));
    scene->addChild(LayerColor::create(Color4B(200, 200, 200, 255)), -1);
    scene->addChild(clip);
    drawFrame(scene);
    // Black at alpha 110 over 200 leaves 200 * 145 / 255, which is 113 after the cut to int.
    const Rgba dimmed{int(200 * (255 - 110) / 255), int(200 * (255 - 110) / 255),
                      int(200 * (255 - 110) / 255), 255};
    EXPECT_TRUE(near(pixel(400, 240), {200, 200, 200, 255}));
    // Inverted, the clip hides its layer inside the circle. This point is 45 from the centre, so
    // the backdrop shows undimmed, while x 460 is 60 away and dimmed.
    EXPECT_TRUE(near(pixel(445, 240), {200, 200, 200, 255}));
    EXPECT_TRUE(near(pixel(460, 240), dimmed));
    EXPECT_TRUE(near(pixel(10, 10), dimmed));
    // Half scale makes the radius 25. The point at x 440 is 40 from the centre, inside the old
    // hole and outside the new one, so it turns dim with no change to the clip itself.
    circle->setScale(0.5f);
    drawFrame(scene);
    EXPECT_TRUE(near(pixel(400, 240), {200, 200, 200, 255}));
    EXPECT_TRUE(near(pixel(440, 240), dimmed));
}

TEST_F(RenderNodeTest, DrawNodeHitTestsItsFilledShapes) {
    DrawNode* node = DrawNode::create();
    const Vec2 box[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    node->drawPolygon(box, 4, Color4F(1, 0, 0, 1), 0, Color4F());
    node->drawDot(Vec2(50, 50), 5, Color4F(0, 1, 0, 1));
    // The 2 is a radius, not a full width: y 1.5 counts as a hit and y 3 does not. The round cap
    // reaches 2 past the end, so x 201 is still inside.
    node->drawSegment(Vec2(100, 0), Vec2(200, 0), 2, Color4F(0, 0, 1, 1));
    EXPECT_TRUE(node->containsPoint({5, 5}));
    EXPECT_TRUE(node->containsPoint({52, 52}));
    EXPECT_TRUE(node->containsPoint({150, 1.5f}));
    EXPECT_TRUE(node->containsPoint({201, 0}));  // round cap
    EXPECT_FALSE(node->containsPoint({20, 5}));
    EXPECT_FALSE(node->containsPoint({150, 3}));
    // Clearing removes the shapes from hit testing as well as from drawing.
    node->clear();
    EXPECT_FALSE(node->containsPoint({5, 5}));
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0, 0));
}

TEST_F(RenderNodeTest, ProgressTimerTintAndOpacityReachItsSprite) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    ProgressTimer* ring = ProgressTimer::create(Sprite::createWithSpriteFrameName("red.png"));
    // Tint and opacity are set on the timer but read back from its sprite, since the sprite
    // supplies the picture.
    ring->setColor(Color3B(100, 100, 100));
    ring->setOpacity(100);
    EXPECT_EQ(ring->getSprite()->getColor(), Color3B(100, 100, 100));
    EXPECT_EQ(ring->getSprite()->getOpacity(), 100);
    EXPECT_EQ(ring->getContentSize(), Size(16, 16));
    // At 100 percent the whole picture is shown. It covers 64 x 64 after scaling, so the pixel
    // read at its centre is sure to be drawn.
    ring->setPercentage(100);
    ring->setPosition(100, 100);
    ring->setScale(4);
    Scene* scene = Scene::create();
    scene->addChild(ring);
    drawFrame(scene);
    // (255, 0, 0) tinted by 100/255 at opacity 100/255 over black.
    EXPECT_TRUE(near(pixel(100, 100), {39, 0, 0, 255}, 3));
}

}  // namespace
