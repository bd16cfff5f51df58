/*
 * Passes events of a run and its host on to the one registered listener, and drops them when there
 * is none. The listener is held as a bare pointer, so its owner must clear it before the listener
 * dies.
 */
#include "replay/RunHook.h"

#include "host/HostBridge.h"
#include "kite/Application.h"

namespace replay {

namespace {
RunListener* g_listener = nullptr;
}

void setRunListener(RunListener* listener) {
    g_listener = listener;
}

RunListener* runListener() {
    return g_listener;
}

void runBuilt() {
    if (g_listener)
        g_listener->onRunBuilt();
}

void runSettles(int score, int gold, int distance) {
    if (g_listener)
        g_listener->onSettlement(score, gold, distance);
}

// The listener hears first, so the trip is noted before the application's own reaction can change
// the run.
void moveApplication(bool background) {
    if (g_listener)
        g_listener->onBackground(background);
    kite::Application* app = kite::Application::getInstance();
    if (!app)
        return;
    if (background)
        app->applicationDidEnterBackground();
    else
        app->applicationWillEnterForeground();
}

void gemsHandedIn(bool set, int count) {
    if (g_listener)
        g_listener->onGemsHandedIn(set, count, HostBridge::inPurchase());
}

}  // namespace replay
