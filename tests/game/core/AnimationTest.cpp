// The animation registry and the grouped sprites.
#include <set>

#include "AppFixture.h"
#include "core/GroupSprite.h"

namespace {

using apptest::AppTest;

// Checks that animations are built from numbered frames, with the close frame standing in for
// missing ones, and that grouped sprites lay out their text or their icon and price.
// AnimationManager builds an animation on request, but finds one by key only after an init call
// has registered it: the hub's call brings three, the game layer's the rest. The frames a test
// needs are added or loaded into the shared frame cache first, and frameName turns a frame back
// into its name by comparing pointers.
std::string frameName(kite::SpriteFrame* frame) {
    for (const char* name : {"ui_comb0.png", "ui_guanb0.png"}) {
        if (kite::SpriteFrameCache::getInstance()->spriteFrameByName(name) == frame)
            return name;
    }
    return "?";
}

TEST_F(AppTest, MissingFramesFallBackToTheCloseFrame) {
    addFrame("ui_comb0.png");
    addFrame("ui_guanb0.png");
    kite::Animation* a =
        AnimationManager::instance()->createAnimationByNameAndCount("ui_comb", 4, 0.2f);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getFrames().size(), 4u);
    EXPECT_EQ(frameName(a->getFrames()[0]), "ui_comb0.png");
    // Of ui_comb0 to ui_comb3 the first alone was added, so the other three fall back.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(frameName(a->getFrames()[i]), "ui_guanb0.png");
    EXPECT_FLOAT_EQ(a->getDelayPerUnit(), 0.2f);
    // Each missing name is reported once, however often it is asked for.
    AnimationManager::instance()->createAnimationByNameAndCount("ui_comb", 4, 0.2f);
    EXPECT_EQ(countInLog("ui_comb1.png"), 1) << m_log;
}

TEST_F(AppTest, KeysAreRegisteredOnlyBySetAndOnlyTheTwentyFive) {
    addFrame("ui_guanb0.png");  // no sheet is loaded: every frame falls back
    AnimationManager* m = AnimationManager::instance();
    EXPECT_EQ(m->getAnimation(ANIM_WARNING), nullptr);
    m->initAnimationMap();
    std::set<int> hub;
    for (const auto& e : AnimationManager::kEntries) {
        if (m->getAnimation(e.key))
            hub.insert(e.key);
    }
    EXPECT_EQ(hub, (std::set<int>{28, 29, 30}));
    m->initAnimationMapGamelayer();
    for (const auto& e : AnimationManager::kEntries) {
        kite::Animation* a = m->getAnimation(e.key);
        ASSERT_NE(a, nullptr) << e.key;
        EXPECT_EQ(a->getFrames().size(), size_t(e.frames)) << e.key;
        EXPECT_FLOAT_EQ(a->getDelayPerUnit(), e.delay) << e.key;
        // The same object also sits in the engine's cache, under the key's number as text, such as
        // 28.
        EXPECT_EQ(kite::AnimationCache::getInstance()->animationByName(std::to_string(e.key)), a);
    }
    // Numbers that no entry uses; the cast gets them past the enum's type.
    for (int unused : {2, 5, 7, 20})
        EXPECT_EQ(m->getAnimation(static_cast<AnimationKey>(unused)), nullptr) << unused;
}

TEST_F(AppTest, TheLoadingSpinnerUsesTheShippedFrames) {
    ASSERT_TRUE(kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("loading.plist"));
    kite::Animation* a =
        AnimationManager::instance()->createAnimationByNameAndCount("loading", 8, 0.2f);
    kite::SpriteFrameCache* cache = kite::SpriteFrameCache::getInstance();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(a->getFrames()[i],
                  cache->spriteFrameByName("loading" + std::to_string(i) + ".png"));
    // Frames that fall back are logged as missing, so none was replaced here.
    EXPECT_EQ(countInLog("missing"), 0) << m_log;
}

TEST_F(AppTest, TextGroupSpriteCarriesACentredCaption) {
    addFrame("button.png", 100, 40);
    GroupSprite* s = GroupSprite::GroupSpriteWith("button.png", "Go", GROUP_SPRITE_TEXT);
    ASSERT_NE(s, nullptr);
    kite::LabelTTF* label = s->getTextLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Go");
    EXPECT_FLOAT_EQ(label->getFontSize(), 18);
    // The centre of the 100 by 40 frame.
    EXPECT_EQ(label->getPosition(), kite::Vec2(50, 20));
    s->setTextContent("Stop");
    s->setTextSize(24);
    s->setTextColor(10, 20, 30);
    s->setTextPosition(0.25f, 0.75f);
    EXPECT_EQ(label->getString(), "Stop");
    EXPECT_FLOAT_EQ(label->getFontSize(), 24);
    EXPECT_EQ(label->getColor(), kite::Color3B(10, 20, 30));
    // Fractions of the frame: 0.25 of 100 and 0.75 of 40.
    EXPECT_EQ(label->getPosition(), kite::Vec2(25, 30));
    // Moving the text leaves the relative position at its default; it takes the value passed at
    // creation, as below.
    EXPECT_EQ(s->getRelativePos(), kite::Vec2(0, 0));
    GroupSprite* placed =
        GroupSprite::GroupSpriteWith("button.png", "x", GROUP_SPRITE_TEXT, kite::Vec2(3, 4), "");
    EXPECT_EQ(placed->getRelativePos(), kite::Vec2(3, 4));
}

TEST_F(AppTest, BoostGroupSpritesShowIconAndPriceAndIgnoreText) {
    ASSERT_TRUE(
        kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameLayerResources.plist"));
    const struct {
        GorupSpriteType kind;
        const char* price;
        // Fractions of the sprite's width, not points.
        float gemX, priceX;
    } cases[] = {{GROUP_SPRITE_WAPENUP, "5", 0.4f, 0.56f},
                 {GROUP_SPRITE_ADDHP, "20", 0.38f, 0.54f}};
    for (const auto& c : cases) {
        GroupSprite* s = GroupSprite::GroupSpriteWith("gameitempriceback.png", "ignored", c.kind);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getTextLabel(), nullptr);
        const float w = s->getContentSize().width;
        const auto& children = s->getChildren();
        // The order matters here: the children at heights 45 and 20, then the gem, then the price.
        ASSERT_EQ(children.size(), 4u);
        EXPECT_EQ(children[0]->getPosition(), kite::Vec2(w / 2, 45));
        EXPECT_EQ(children[1]->getPosition(), kite::Vec2(w / 2, 20));
        EXPECT_FLOAT_EQ(children[2]->getPositionX(), c.gemX * w);
        auto* price = dynamic_cast<kite::LabelAtlas*>(children[3]);
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->getString(), c.price);
        EXPECT_FLOAT_EQ(price->getPositionX(), c.priceX * w);
        EXPECT_FLOAT_EQ(price->getPositionY(), 7);
        // There is no text label for these kinds, so the call must neither create one nor touch
        // the price.
        s->setTextContent("changed");
        EXPECT_EQ(s->getChildren().size(), 4u);
        EXPECT_EQ(price->getString(), c.price);
    }
}

TEST_F(AppTest, GroupSpriteOfAMissingFrameShowsTheCloseFrame) {
    addFrame("ui_guanb0.png", 12, 10);
    GroupSprite* s = GroupSprite::GroupSpriteWith("no-such-frame.png", "t", GROUP_SPRITE_TEXT);
    ASSERT_NE(s, nullptr);
    // The size of the close frame, which shows that it was used.
    EXPECT_EQ(s->getContentSize(), kite::Size(12, 10));
}

}  // namespace
