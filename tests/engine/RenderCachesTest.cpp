// Sheets, frames, textures and animations: what the caches hold and what survives a purge.
#include <SDL_image.h>

#include <fstream>

#include "RenderTestUtil.h"

using namespace kite;
using rendertest::near;
using rendertest::Rgba;

namespace {

class RenderCacheTest : public rendertest::RenderTest {};

TEST_F(RenderCacheTest, SheetFramesCarryRectRotationOffsetAndOriginalSize) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(SpriteFrameCache::getInstance()->count(), 4u);
    SpriteFrame* turned = SpriteFrameCache::getInstance()->spriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getRect(), Rect(32, 0, 16, 8));
    SpriteFrame* trimmed = SpriteFrameCache::getInstance()->spriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getOffset(), Vec2(2, -2));
    EXPECT_EQ(trimmed->getOriginalSize(), Size(16, 16));
    // A sprite's content is the untrimmed size, so "half its width" means the full picture.
    Sprite* s = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(RenderCacheTest, MissingFrameIsNullAndLeavesTheCacheAlone) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    // An unknown name gives null from the cache and from the sprite factory alike, so callers have
    // to check before using the result.
    EXPECT_EQ(SpriteFrameCache::getInstance()->spriteFrameByName("nope.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->count(), 4u);
    Sprite* s = Sprite::createWithSpriteFrameName("red.png");
    // A failed change reports false and leaves the sprite on the frame it had, which the next line
    // confirms.
    EXPECT_FALSE(s->setDisplayFrameWithName("nope.png"));
    EXPECT_TRUE(s->isFrameDisplayed(SpriteFrameCache::getInstance()->spriteFrameByName("red.png")));
}

TEST_F(RenderCacheTest, UnreadableSheetsFailWithoutFrames) {
    std::string log;
    setLogCapture(&log);
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("absent.plist"));
    // The text breaks off inside the frames dictionary, so the file exists but cannot be parsed.
    // The sheet before it is missing altogether.
    std::ofstream(m_dir / "broken.plist") << "<plist><dict><key>frames</key>";
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("broken.plist"));
    // This sheet is well formed, and its load fails on the image it names, which does not exist.
    // Together the three cases cover a missing file, a broken file and a missing texture.
    std::ofstream(m_dir / "notexture.plist")
        << "<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
           "<integer>2</integer><key>textureFileName</key><string>gone.png</string></dict>"
           "</dict></plist>";
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("notexture.plist"));
    setLogCapture(nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->count(), 0u);
    EXPECT_NE(log.find("absent.plist"), std::string::npos);
}

TEST_F(RenderCacheTest, LaterSheetReplacesAFrameOfTheSameName) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("replacement.plist"));
    // Both sheets define red.png. The rect now comes from the second one and the count stays at 4,
    // so the entry was replaced and not added beside the old one.
    EXPECT_EQ(SpriteFrameCache::getInstance()->spriteFrameByName("red.png")->getRect(),
              Rect(16, 0, 16, 16));
    EXPECT_EQ(SpriteFrameCache::getInstance()->count(), 4u);
}

TEST_F(RenderCacheTest, SheetTextureAndBatchFromTheSameFileAreOneTexture) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    SpriteBatchNode* batch = SpriteBatchNode::create("sheet.png", 2);
    ASSERT_NE(batch, nullptr);
    // The sheet names its image in the plist and the batch names it directly. Had each loaded its
    // own copy, the pointers would differ and the texture count would be 2.
    EXPECT_EQ(batch->getTexture(),
              SpriteFrameCache::getInstance()->spriteFrameByName("green.png")->getTexture());
    EXPECT_EQ(TextureCache::getInstance()->count(), 1u);
    // The capacity is a hint: the batch takes more children than it.
    for (int i = 0; i < 5; ++i)
        batch->addChild(Sprite::createWithSpriteFrameName("green.png"));
    EXPECT_EQ(batch->getChildrenCount(), 5u);
    // A sprite of another texture is refused.
    std::string log;
    setLogCapture(&log);
    // The refusal is not fatal: addChild logs a line and the count stays at 5.
    batch->addChild(Sprite::create("digits.png"));
    setLogCapture(nullptr);
    EXPECT_EQ(batch->getChildrenCount(), 5u);
    EXPECT_FALSE(log.empty());
}

TEST_F(RenderCacheTest, PurgingEverythingKeepsWhatLiveSpritesAndAnimationsHold) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    // The sprite and the animation are held in RefPtrs because the drain below drops the pool's
    // references. With plain pointers they could be gone before the checks.
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("red.png");
    RefPtr<Animation> anim = Animation::create();
    ASSERT_TRUE(anim->addSpriteFrameWithName("green.png"));
    ASSERT_TRUE(anim->addSpriteFrameWithName("red.png"));
    AnimationCache::getInstance()->addAnimation(anim, "28");
    // Draining now means that whatever is still alive during the purge is held by a cache or by
    // the two RefPtrs, and not merely by the pool.
    AutoreleasePool::current().drain();

    // The order a loading screen purges in: animations, unused frames, all frames, textures.
    AnimationCache::getInstance()->removeAllAnimations();
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    EXPECT_EQ(SpriteFrameCache::getInstance()->count(), 0u);
    EXPECT_EQ(TextureCache::getInstance()->count(), 0u);
    EXPECT_EQ(AnimationCache::getInstance()->animationByName("28"), nullptr);

    // The caches are empty, yet the animation still owns both frames, in the order they were
    // added: green at index 0, red at index 1.
    ASSERT_EQ(anim->getFrames().size(), 2u);
    EXPECT_EQ(anim->getFrames()[0]->getRect(), Rect(16, 0, 16, 16));
    // The sprite is given the red frame out of the purged set. A red pixel at its centre then
    // shows that the texture behind the frame is still usable, although the texture cache no
    // longer lists it.
    sprite->setDisplayFrame(anim->getFrames()[1]);
    Scene* scene = Scene::create();
    sprite->setPosition(100, 100);
    sprite->setScale(2);
    scene->addChild(sprite);
    drawFrame(scene);
    EXPECT_TRUE(near(pixel(100, 100), {255, 0, 0, 255}));
    // A new load after the purge reads the file again.
    EXPECT_NE(TextureCache::getInstance()->addImage("sheet.png"), sprite->getTexture());
}

TEST_F(RenderCacheTest, AnimationCacheAddsReplacesAndAnswersNullForUnknownNames) {
    AnimationCache* cache = AnimationCache::getInstance();
    Animation* first = Animation::create();
    Animation* second = Animation::createWithSpriteFrames({}, 0.2f, 3);
    cache->addAnimation(first, "3");
    // The same name is used twice on purpose: the later animation takes the place of the earlier
    // one, with no error and no second entry to find.
    cache->addAnimation(second, "3");
    EXPECT_EQ(cache->animationByName("3"), second);
    EXPECT_EQ(cache->animationByName("2"), nullptr);
    EXPECT_EQ(second->getLoops(), 3u);
    cache->removeAnimationByName("3");
    EXPECT_EQ(cache->animationByName("3"), nullptr);
}

TEST_F(RenderCacheTest, TextureRectOriginIsTheImageTopLeftAndSizesTheSprite) {
    // Cutting frames from a texture by rect: the green square lies at x 16, y 0.
    Texture2D* tex = TextureCache::getInstance()->addImage("sheet.png");
    ASSERT_NE(tex, nullptr);
    Sprite* s = Sprite::createWithTexture(tex, Rect(16, 0, 16, 16));
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    // Setting a new rect also resizes the sprite, here from 16 x 16 to 16 x 8. Code that lays out
    // by content size sees the change at once.
    s->setTextureRect(Rect(16, 0, 16, 8));
    EXPECT_EQ(s->getContentSize(), Size(16, 8));
    s->setPosition(200, 200);
    s->setScale(4);
    Scene* scene = Scene::create();
    scene->addChild(s);
    drawFrame(scene);
    // Scaled by 4 around its centre, the sprite covers y 184 to 216. The pixel at y 220 is
    // therefore background, whereas with the old 16 x 16 rect the square would reach y 232 and
    // that pixel would be green.
    EXPECT_TRUE(near(pixel(200, 200), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(200, 220), {0, 0, 0, 255}));  // 16 x 8 shown as 64 x 32
}

TEST_F(RenderCacheTest, JpegImagesLoadAsOpaqueTextures) {
    // Backgrounds ship as JPEG.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    // The picture is written during the test, so the load below goes through a real JPEG file. The
    // surface can be freed as soon as it is saved.
    ASSERT_EQ(IMG_SaveJPG(s, (m_dir / "bg.jpg").string().c_str(), 95), 0);
    SDL_FreeSurface(s);
    Sprite* bg = Sprite::create("bg.jpg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getContentSize(), Size(32, 16));
    bg->setPosition(100, 100);
    Scene* scene = Scene::create();
    scene->addChild(bg);
    drawFrame(scene);
    // JPEG is lossy, so the blue may come back slightly off. The tolerance of 12 allows for that,
    // while the solid blue still shows that the image was drawn opaque.
    EXPECT_TRUE(near(pixel(100, 100), {0, 0, 255, 255}, 12));
}

TEST_F(RenderCacheTest, ATextureAskedForAgainComesFromTheCacheWithoutTheDisk) {
    Texture2D* tex = TextureCache::getInstance()->addImage("sheet.png");
    ASSERT_NE(tex, nullptr);
    // The same file by another name is the one texture.
    const std::string absolute = (m_dir / "sheet.png").string();
    // The relative name and the absolute path resolve to one file, and the cache answers with the
    // same pointer for both.
    EXPECT_EQ(TextureCache::getInstance()->addImage(absolute), tex);
    // With the file renamed, neither of the next two calls could load it again. They succeed only
    // because both spellings are already known to the cache.
    std::filesystem::rename(m_dir / "sheet.png", m_dir / "moved.png");
    EXPECT_EQ(TextureCache::getInstance()->addImage("sheet.png"), tex);
    EXPECT_EQ(TextureCache::getInstance()->addImage(absolute), tex);
    // New roots may hold another file under the name: it is resolved again.
    FileUtils::getInstance()->setResourceRoot(m_dir.string());
    std::string log;
    setLogCapture(&log);
    EXPECT_EQ(TextureCache::getInstance()->addImage("sheet.png"), nullptr);
    setLogCapture(nullptr);
    EXPECT_NE(log.find("image not found: sheet.png"), std::string::npos) << log;
}

TEST_F(RenderCacheTest, MissingImagesGiveNullSpritesAndBatches) {
    std::string log;
    setLogCapture(&log);
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(SpriteBatchNode::create("missing.png"), nullptr);
    // Here the file is found but cannot be decoded, a different failure from the missing names
    // above with the same null result.
    std::ofstream(m_dir / "junk.png") << "not a picture";
    EXPECT_EQ(TextureCache::getInstance()->addImage("junk.png"), nullptr);
    setLogCapture(nullptr);
    // Failed loads leave no entry behind, so a later request does not meet a half-made texture.
    EXPECT_EQ(TextureCache::getInstance()->count(), 0u);
}

}  // namespace
