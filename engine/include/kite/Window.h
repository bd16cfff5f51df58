#pragma once
// The desktop window a host runs the director in: 854 x 480 by default, resizable, F11 for
// full screen, the design area stretched to fit (exact fit). The mouse acts as one touch,
// Escape and Backspace as the Back key. Game controllers (plugged in at any time, read
// through the standard mapping) and the keys that stand for their buttons go to the
// director's pad dispatcher. Losing focus or being minimised is reported as going to the
// background; the loop steps the director in fixed steps as real time passes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kite/Renderer.h"

struct SDL_Window;
struct _SDL_GameController;
union SDL_Event;

namespace kite {

class SdlRenderer;

class Window {
public:
    struct Options {
        std::string title = "kite";
        int width = 854, height = 480;
        bool fullscreen = false;
    };
    /// Opens the window and its renderer, and makes it the director's renderer; null (logged)
    /// when SDL cannot.
    static std::unique_ptr<Window> create(const Options& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Steps the director until the window closes or the director ends.
    void run();
    /// Handles the pending events; false once the window was asked to close.
    bool pollEvents();
    /// Runs as many fixed steps as the real time since the last call covers (at most a few);
    /// when none is due yet, sleeps until one is.
    void stepRealTime();
    void setFullscreen(bool on);
    /// Saves the last frame drawn as "screenshot-N.png" in the writable folder (the next
    /// free N; F12 does it); the path, or empty when nothing was saved.
    std::string saveScreenshot();
    bool isFullscreen() const { return m_fullscreen; }

    /// Called with true on focus loss or minimise, false when the window comes back.
    void setBackgroundHandler(std::function<void(bool background)> handler);
    /// Called when the window is asked to close (the default ends the director).
    void setCloseHandler(std::function<void()> handler);
    /// Sees every SDL event first; returning true consumes it (text input of edit boxes).
    void setEventHook(std::function<bool(const SDL_Event&)> hook);

    Renderer& getRenderer();
    /// The drawing area's size in pixels.
    void getOutputSize(int& width, int& height) const;
    SDL_Window* getSdlWindow() const { return m_window; }
    /// The game controllers open now.
    size_t getControllerCount() const { return m_controllers.size(); }

private:
    Window() = default;
    void handleEvent(const SDL_Event& e);
    void updateFrameSize();
    void setBackground(bool background);
    void openController(int deviceIndex);
    void closeController(int instanceId);
    void handleKey(const SDL_Event& e);

    SDL_Window* m_window = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
    std::function<void(bool)> m_backgroundHandler;
    std::function<void()> m_closeHandler;
    std::function<bool(const SDL_Event&)> m_eventHook;
    bool m_fullscreen = false;
    bool m_closed = false;
    bool m_background = false;
    bool m_mouseDown = false;
    std::vector<_SDL_GameController*> m_controllers;
    float m_stickX = 0, m_stickY = 0;
    uint64_t m_lastCounter = 0;
    double m_accumulated = 0;
};

}  // namespace kite
