/*
 * Keeps a global pointer to the application object constructed last, without owning it.
 */
#include "kite/Application.h"

#include "kite/Log.h"

namespace kite {

namespace {
Application* g_application = nullptr;
}  // namespace

Application::Application() {
    if (g_application)
        KITE_WARN("a second application object replaces the first");
    g_application = this;
}

Application::~Application() {
    // A replaced application must not clear the pointer to its successor.
    if (g_application == this)
        g_application = nullptr;
}

Application* Application::getInstance() {
    return g_application;
}

}  // namespace kite
