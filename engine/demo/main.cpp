// kite-demo: the engine on its own. In a window by default; off-screen with --offscreen,
// stepping --frames N and writing --screenshot F.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "DemoArt.h"
#include "DemoLayer.h"
#include "kite/Renderer.h"
#include "kite/Window.h"
#include "kite/kite.h"

namespace {

struct Options {
    bool offscreen = false;
    // 0 means no limit in a window; off-screen, parse turns it into 120.
    int frames = 0;
    std::string screenshot;
    std::string resources = KITE_DEMO_RES;
};

// Fails on an unknown word, and also on an option whose value is missing: a trailing --frames has
// hasValue false and falls through to the usage text. main then exits with 2.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--offscreen") {
            o.offscreen = true;
        } else if (a == "--frames" && hasValue) {
            // atoi yields 0 for text that is not a number, which then counts as no limit given.
            // The ++i steps over the value so that it is not read as an option.
            o.frames = std::atoi(argv[++i]);
        } else if (a == "--screenshot" && hasValue) {
            o.screenshot = argv[++i];
        } else if (a == "--resources" && hasValue) {
            o.resources = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: kite-demo [--offscreen] [--frames N] [--screenshot FILE.png] "
                         "[--resources DIR]\n");
            return false;
        }
    }
    // stepFrames needs a finite count, as there is no window to close off-screen.
    if (o.offscreen && o.frames <= 0)
        o.frames = 120;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o))
        return 2;
    namespace fs = std::filesystem;
    // The process id gives runs going on at the same time separate folders.
    fs::path art = fs::temp_directory_path() / ("kite-demo-" + std::to_string(::getpid()));
    fs::create_directories(art);
    if (!demo::writeArt(art.string())) {
        std::fprintf(stderr, "kite-demo: cannot write its pictures to %s\n", art.c_str());
        return 1;
    }
    kite::FileUtils::getInstance()->setResourceRoot(o.resources);
    // Order matters: the art folder must be searchable before balls.plist is loaded, and the
    // frames must be loaded before DemoLayer::scene() asks for them by name.
    kite::FileUtils::getInstance()->addSearchPath(art.string());
    kite::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("balls.plist");

    kite::Director* director = kite::Director::getInstance();
    int rc = 0;
    if (o.offscreen) {
        auto renderer = kite::createOffscreenRenderer(854, 480);
        if (!renderer)
            return 1;
        director->setRenderer(renderer.get());
        director->runWithScene(demo::DemoLayer::scene());
        director->stepFrames(o.frames);
        // A failed screenshot only sets the exit code, so the clean-up below still runs.
        if (!o.screenshot.empty() && !renderer->saveScreenshot(o.screenshot))
            rc = 1;
        std::printf("kite-demo: %d frames off-screen (%s), %u batches in the last\n", o.frames,
                    renderer->getDriverName().c_str(), renderer->getLastFrameBatches());
        kite::Director::reset();
        // The director was given a raw pointer, and the renderer is destroyed at the end of this
        // block, so the pointer is cleared first.
        director->setRenderer(nullptr);
    } else {
        kite::Window::Options wo;
        wo.title = "kite demo";
        auto window = kite::Window::create(wo);
        if (!window)
            return 1;
        director->runWithScene(demo::DemoLayer::scene());
        if (o.frames > 0) {
            // A bounded windowed run (CI under Xvfb): N steps as fast as events allow.
            for (int i = 0; i < o.frames && window->pollEvents(); ++i)
                director->mainLoop();
            if (!o.screenshot.empty() && !window->getRenderer().saveScreenshot(o.screenshot))
                rc = 1;
        } else {
            // Without a frame count the window runs its own loop, and --screenshot has no effect.
            window->run();
        }
        kite::Director::reset();
    }
    // The pictures are needed only while the demo runs, so the folder goes once the director has
    // been reset.
    fs::remove_all(art);
    kite::SpriteFrameCache::destroyInstance();
    kite::TextureCache::destroyInstance();
    SDL_Quit();
    return rc;
}
