/*
 * Exchanges one set of sprite sheets for another between two scenes. The scene functions store the
 * destination on the layer before it is shown, because onEnter picks the sheet list from it. From
 * there onEnter empties the caches, builds the bar and schedules loadStep, which loads the sheets,
 * then registers the animations and finally calls handOver to replace the scene.
 */
#include "hub/LoadingResources.h"

#include <array>

#include "core/AnimationManager.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "hub/ActorLevelLayer.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"
#include "run/RunSetup.h"
#include "run/SKYLayer.h"

using namespace kite;

namespace {

constexpr const char* kLoadingSheet = "loading.plist";
constexpr const char* kBackground = "loadresourcesBg.jpg";

constexpr std::array<const char*, 7> kHubSheets{
    "commonResources.plist", "mainLayerResources.plist", "mainLayerResources2.plist",
    "everyDayLogin.plist",   "jifenduihuan.plist",       "newjjc.plist",
    "searchPlayer.plist",
};

}  // namespace

Scene* LoadingResources::scene(int destination) {
    LoadingResources* layer = LoadingResources::create();
    if (!layer)
        return nullptr;
    layer->setLoadResources(destination);
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

Scene* LoadingResources::scene(int destination, int toLayer) {
    Scene* s = scene(destination);
    // The cast relies on the loading layer being the scene's first child; the other overload adds
    // nothing before it.
    if (s)
        static_cast<LoadingResources*>(s->getChildren().front())->setTolayer(toLayer);
    return s;
}

LoadingResources* LoadingResources::create() {
    return createWithInit<LoadingResources>();
}

bool LoadingResources::init() {
    if (!Layer::init())
        return false;
    m_sheetsLoaded = 0;
    return true;
}

std::vector<std::string> LoadingResources::sheetsFor(int destination) {
    std::vector<std::string> sheets;
    if (destination == kToHub) {
        sheets.assign(kHubSheets.begin(), kHubSheets.end());
    } else if (destination == kToRun) {
        sheets = runsetup::playSheets();
    }
    return sheets;
}

void LoadingResources::onEnter() {
    Layer::onEnter();
    const Size win = Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;

    // Only one side's sheets are ever held: whatever the last screen loaded goes first.
    AnimationCache::getInstance()->removeAllAnimations();
    TextureCache::getInstance()->removeAllTextures();
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    SpriteFrameCache::getInstance()->removeSpriteFrames();

    setTouchEnabled(true);
    // The loading screen's own frames went with the rest of the caches, so this sheet must be
    // loaded before the sprites below ask for them.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kLoadingSheet);

    Sprite* back = framesprite::spriteOrFallback("loadProcessBg.png");
    back->setPosition(0.5f * w, 48);
    addChild(back, 98);

    m_progressBar = ProgressTimer::create(framesprite::spriteOrFallback("loadingPrecess.png"));
    m_progressBar->setType(ProgressTimer::Type::Bar);
    // With the midpoint at the left edge and change along x only, the bar grows from left to right
    // at full height.
    m_progressBar->setMidpoint(Vec2(0, 0.5f));
    m_progressBar->setBarChangeRate(Vec2(1, 0));
    m_progressBar->setPercentage(0);
    m_progressBar->setPosition(0.5f * w, 50);
    addChild(m_progressBar, 99);

    m_caption = framesprite::spriteOrFallback("loadingword.png");
    m_caption->setPosition(0.5f * w, 80);
    addChild(m_caption, 100);

    // This picture is loaded from its own file, not from a sheet. If it cannot be loaded, the bar
    // and caption are shown without it.
    if (Sprite* picture = Sprite::create(kBackground)) {
        picture->setPosition(0.5f * w, 0.5f * h);
        addChild(picture, 0);
    }

    m_sheetList = sheetsFor(m_loadResources);
    schedule(sel(&LoadingResources::loadStep));
}

bool LoadingResources::touchBegan(Touch*) {
    return false;
}

// The counter runs two steps past the list. With the hub's seven sheets, counts 0 to 6 load one
// sheet each (the bar shows about 43% after the third), count 7 registers the animations, and
// count 8 hands over.
void LoadingResources::loadStep(float) {
    const float n = float(m_sheetList.size());
    const float c = m_sheetsLoaded;
    if (c < n) {
        // A missing sheet is the loader's to report; the next one still loads.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(m_sheetList[size_t(c)]);
        m_sheetsLoaded = c + 1;
        m_progressBar->setPercentage((c + 1) / n * 100);
        return;
    }
    m_sheetsLoaded = c + 1;
    // The animations wait until the whole list has been processed, since the caches they draw on
    // were emptied in onEnter. An empty list arrives here on the first call, which also avoids
    // dividing by zero above.
    if (c == n) {
        m_progressBar->setPercentage(100);
        if (m_loadResources == kToHub)
            AnimationManager::instance()->initAnimationMap();
        else if (m_loadResources == kToRun)
            AnimationManager::instance()->initAnimationMapGamelayer();
        return;
    }
    // Stopping the schedule first makes handOver run once, even when it returns without replacing
    // the scene.
    unschedule(sel(&LoadingResources::loadStep));
    handOver();
}

void LoadingResources::handOver() {
    Scene* next = nullptr;
    if (m_loadResources == kToHub) {
        next = Scene::create();
        SkyOptionLayer* hub = SkyOptionLayer::create();
        if (!hub)
            return;
        next->addChild(hub);
        // The character selection is opened first, then the upgrade screen for the current
        // character is laid over it. If that screen cannot be created, the selection is still
        // shown.
        if (m_toLayer == kToUpgrade) {
            hub->toSelectActor(nullptr);
            const int actor = EntityMgr::instance()->m_gameParameter.m_currentActor;
            if (ActorLevelLayer* upgrade = ActorLevelLayer::createActorLevelLayer(actor))
                hub->addChild(upgrade, kUpgradeZ, SkyOptionLayer::kUpgradeTag);
        }
    } else if (m_loadResources == kToRun) {
        next = SKYLayer::scene();
        if (!next)
            return;
        next->setTag(kRunSceneTag);
    } else {
        return;
    }
    // The loading scene stays on screen until this call, so the early returns above leave it in
    // place.
    Director::getInstance()->replaceScene(next);
}
