/*
 * Keeps the one application object and turns the host's surface and shutdown calls into its
 * launch, a texture reload or its destruction.
 */
#include "app/AppEntry.h"

#include "app/AppDelegate.h"
#include "core/Notifications.h"
#include "kite/Director.h"
#include "kite/NotificationCenter.h"
#include "kite/Renderer.h"
#include "kite/TextureCache.h"

namespace app {

namespace {
AppDelegate* g_app = nullptr;
}

void surfaceCreated(int width, int height) {
    kite::Director* director = kite::Director::getInstance();
    if (!g_app) {
        // The launch lays its design area over the frame, so the size comes first.
        director->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        g_app = new AppDelegate();
        g_app->applicationDidFinishLaunching();
        return;
    }
    // The context was lost and made again: the device copies of the textures are gone.
    if (kite::Renderer* renderer = director->getRenderer())
        renderer->invalidateTextures();
    kite::TextureCache::getInstance()->reloadAllTextures();
    kite::NotificationCenter::getInstance()->postNotification(notify::kComeToForeground);
}

bool isLaunched() {
    return g_app != nullptr;
}

void shutdown() {
    AppDelegate* app = g_app;
    // Cleared before the delete, so isLaunched() is already false while the destructor runs.
    g_app = nullptr;
    delete app;
}

}  // namespace app
