// The world each run benchmark flies in: a clean engine and game state, its own stored
// settings in a temp directory, the generated resources and no sound.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "WorldReset.h"
#include "kite/kite.h"
#include "run/RunSetup.h"

namespace benchworld {

/// A fresh world drawing to `renderer`; `tag` keeps each benchmark's settings apart.
class World {
public:
    World(kite::Renderer* renderer, const std::string& tag) {
        testcommon::resetWorld();
        m_dir = std::filesystem::temp_directory_path() /
                ("sky-bench-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        kite::FileUtils::getInstance()->setResourceRoot(SKY_BENCH_RES_DIR);
        kite::FileUtils::getInstance()->setWritablePath(m_dir.string());
        kite::UserDefault::setFilePath((m_dir / "settings.txt").string());
        kite::AudioEngine::setBackendKind("null");
        kite::Director::getInstance()->setRenderer(renderer);
        kite::Clock::setEpoch(1000);
    }
    ~World() {
        testcommon::resetWorld();
        kite::Director::getInstance()->setRenderer(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

private:
    std::filesystem::path m_dir;
};

/// Steps `n` frames.
inline void frames(int n) {
    for (int i = 0; i < n; ++i)
        kite::Director::getInstance()->mainLoop(false);
}

/// Puts a level-30 run with the first craft on screen (replacing the one already there)
/// and lets it settle for two frames.
inline void startRun() {
    kite::Director* d = kite::Director::getInstance();
    runsetup::RunChoice c;
    c.actor = 0;
    c.level = 30;
    kite::Scene* scene = runsetup::prepareRun(c);
    if (d->getRunningScene())
        d->replaceScene(scene);
    else
        d->runWithScene(scene);
    frames(2);
}

}  // namespace benchworld
