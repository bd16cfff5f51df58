#include "app/AppDelegate.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/AnimationManager.h"
#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "kite/AudioEngine.h"
#include "kite/Clock.h"
#include "kite/Director.h"
#include "kite/FileUtils.h"
#include "kite/Layer.h"
#include "kite/Log.h"
#include "kite/Scene.h"
#include "net/HttpProxy.h"
#include "run/SKYLayer.h"
#include "server/LoadingProcedure.h"

namespace {

constexpr float kDesignWidth = 854;
constexpr float kDesignHeight = 480;
constexpr double kAnimationInterval = 0.016666666666666666;

kite::Layer* createFirstLayer() {
    return LoadingProcedure::create();
}

void createUnfreeMarker() {
    std::string path = kite::FileUtils::getInstance()->getWritablePath();
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += AppDelegate::kUnfreeFile;
    if (std::FILE* f = std::fopen(path.c_str(), "w"))
        std::fclose(f);
    else
        KITE_ERROR("cannot create %s", path.c_str());
}

}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    // The engine's clock is the one time source, so a host's fixed seed replaces this one.
    srand48(static_cast<long>(kite::Clock::nowSeconds()));
    kite::Director* director = kite::Director::getInstance();
    // The design area is stretched to the whole frame (exact fit), as on the phone.
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight);
    director->setDisplayStats(false);
    director->setAnimationInterval(kAnimationInterval);

    kite::Scene* scene = kite::Scene::create();
    scene->addChild(createFirstLayer());
    director->runWithScene(scene);

    net::HttpProxy::instance()->run();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    kite::Director* director = kite::Director::getInstance();
    kite::Scene* running = director->getRunningScene();
    if (running && running->getTag() == kRunSceneTag) {
        // A run on screen: its pause menu is up when the player comes back.
        if (auto* run = dynamic_cast<SKYLayer*>(running->getChildByTag(kRunLayerTag)))
            run->gamePause(nullptr);
    }
    director->pause();
    kite::AudioEngine::getInstance()->pauseBackgroundMusic();
    kite::AudioEngine::getInstance()->pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
    kite::Director::getInstance()->resume();
    kite::AudioEngine::getInstance()->resumeBackgroundMusic();
    kite::AudioEngine::getInstance()->resumeAllEffects();
}

AppDelegate::~AppDelegate() {
    // The scenes go first: their layers clear their registry entries and the hub saves the
    // player's progress while the registry still holds it.
    kite::Director::reset();
    kite::AudioEngine::end();
    ConfigMgr::destroyInstance();
    EntityMgr::destroyInstance();
    net::HttpProxy::destroyInstance();
    AnimationManager::destroyInstance();
    kite::Director::getInstance()->end();
    createUnfreeMarker();
}
