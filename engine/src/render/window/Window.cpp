/*
 * Owns the SDL window and its renderer and connects them to the Director. run alternates between
 * pollEvents, which passes the queued SDL events through handleEvent to the touch, key and pad
 * handling, and stepRealTime, which turns elapsed time into fixed steps of the director's main
 * loop. Touch positions are in window units, so a size change has to reach updateFrameSize. create
 * installs the renderer in the Director, and the destructor takes it out again.
 */
#include "kite/Window.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "kite/Director.h"
#include "kite/FileUtils.h"
#include "kite/Log.h"
#include "kite/PadDispatcher.h"
#include "kite/TextureCache.h"
#include "kite/TouchDispatcher.h"
#include "render/backend/SdlRenderer.h"

namespace kite {

namespace {
// After a stall (debugger, dragging the window) the game does not race to catch up.
constexpr int kMaxStepsPerCall = 5;
constexpr int kMaxScreenshots = 9999;
// The mouse uses one touch id for press, drag and release, so the three belong to the same touch.
constexpr int kMouseTouchId = 0;

struct KeyButton {
    SDL_Keycode key;
    PadButton button;
};
// The keys that stand for a controller's buttons (Escape and Backspace are the Back key).
constexpr KeyButton kKeyButtons[] = {
    {SDLK_UP, PadButton::Up},
    {SDLK_w, PadButton::Up},
    {SDLK_DOWN, PadButton::Down},
    {SDLK_s, PadButton::Down},
    {SDLK_LEFT, PadButton::Left},
    {SDLK_a, PadButton::Left},
    {SDLK_RIGHT, PadButton::Right},
    {SDLK_d, PadButton::Right},
    {SDLK_RETURN, PadButton::A},
    {SDLK_KP_ENTER, PadButton::A},
    {SDLK_SPACE, PadButton::A},
    {SDLK_e, PadButton::X},
    {SDLK_q, PadButton::Y},
    {SDLK_1, PadButton::LeftShoulder},
    {SDLK_2, PadButton::RightShoulder},
    {SDLK_p, PadButton::Start},
};

struct ControllerButton {
    SDL_GameControllerButton sdl;
    PadButton button;
};
// Two entries may name the same PadButton, as B and Back do here; handleEvent sends each press and
// release through this table.
constexpr ControllerButton kControllerButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::B},  // the pad's own Back (or Select) button
    {SDL_CONTROLLER_BUTTON_X, PadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::Right},
};

float axisValue(Sint16 v) {
    // SDL axes run from -32768 to 32767, so the lowest value would give slightly less than -1
    // without the clamp; 16384 gives about 0.5.
    return std::max(-1.0f, float(v) / 32767.0f);
}

PadDispatcher* pad() {
    return Director::getInstance()->getPadDispatcher();
}
}  // namespace

// Returns null when the video subsystem, the window or the renderer fails. Leaving early destroys
// the half-built Window, so the destructor has to cope with a missing m_window or m_renderer.
std::unique_ptr<Window> Window::create(const Options& options) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        KITE_ERROR("cannot start SDL video: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    w->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!w->m_window) {
        KITE_ERROR("cannot open a window: %s", SDL_GetError());
        return nullptr;
    }
    w->m_renderer = SdlRenderer::createForWindow(w->m_window);
    if (!w->m_renderer)
        return nullptr;
    Director* director = Director::getInstance();
    director->setRenderer(w->m_renderer.get());
    if (options.fullscreen)
        w->setFullscreen(true);
    // Resized to another shape, the picture keeps its own with bars beside or above it.
    Director::getInstance()->setLetterboxed(true);
    // Needed for a windowed start, and when full screen was refused: setFullscreen updates the
    // frame size only on success.
    w->updateFrameSize();
    // The default close action; setCloseHandler replaces it. pollEvents reports the closing either
    // way through m_closed.
    w->m_closeHandler = [] { Director::getInstance()->end(); };
    // Controllers are welcome but not needed: without the subsystem the keys still work.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        KITE_WARN("window: no game controllers (%s)", SDL_GetError());
    return w;
}

Window::~Window() {
    for (SDL_GameController* c : m_controllers)
        SDL_GameControllerClose(c);
    pad()->releaseAll();
    Director::getInstance()->setLetterboxed(false);
    // Another renderer may have been installed since, and that one stays.
    if (Director::getInstance()->getRenderer() == m_renderer.get())
        Director::getInstance()->setRenderer(nullptr);
    // The renderer goes before the SDL window it draws into.
    m_renderer.reset();
    if (m_window)
        SDL_DestroyWindow(m_window);
}

Renderer& Window::getRenderer() {
    return *m_renderer;
}

// Size as the renderer reports it. With SDL_WINDOW_ALLOW_HIGHDPI it can be larger than the window
// size that updateFrameSize uses.
void Window::getOutputSize(int& width, int& height) const {
    m_renderer->getOutputSize(width, height);
}

void Window::setBackgroundHandler(std::function<void(bool)> handler) {
    m_backgroundHandler = std::move(handler);
}

void Window::setCloseHandler(std::function<void()> handler) {
    m_closeHandler = std::move(handler);
}

// The hook sees each event first; returning true keeps it from everything else in handleEvent,
// even quitting and resizing.
void Window::setEventHook(std::function<bool(const SDL_Event&)> hook) {
    m_eventHook = std::move(hook);
}

void Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        KITE_WARN("cannot switch full screen: %s", SDL_GetError());
        return;
    }
    // Changed only after SDL agreed, so F11 toggles from the mode really in use.
    m_fullscreen = on;
    updateFrameSize();
}

void Window::updateFrameSize() {
    // Touches arrive in window coordinates; the director stretches them onto the design.
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    // A size with a zero side is ignored, and the director keeps its last frame size.
    if (w > 0 && h > 0)
        Director::getInstance()->setFrameSize(float(w), float(h));
}

void Window::setBackground(bool background) {
    // Losing focus and being minimized can both be reported for one change; the handler is called
    // only when the state flips.
    if (background == m_background)
        return;
    m_background = background;
    // Keys released while the window is away never arrive: nothing stays held.
    if (background)
        pad()->releaseAll();
    if (m_backgroundHandler)
        m_backgroundHandler(background);
}

void Window::handleEvent(const SDL_Event& e) {
    if (m_eventHook && m_eventHook(e))
        return;
    Director* director = Director::getInstance();
    switch (e.type) {
        case SDL_QUIT:
            m_closed = true;
            if (m_closeHandler)
                m_closeHandler();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    updateFrameSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    setBackground(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    setBackground(false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    // SDL may follow the closing of the last window with SDL_QUIT, so a close
                    // handler has to accept a second call.
                    m_closed = true;
                    if (m_closeHandler)
                        m_closeHandler();
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The device dropped its textures: upload them again on the next draw.
            m_renderer->invalidateTextures();
            TextureCache::getInstance()->reloadAllTextures();
            break;
        case SDL_CONTROLLERDEVICEADDED:
            openController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            for (const ControllerButton& b : kControllerButtons) {
                if (b.sdl == e.cbutton.button)
                    pad()->button(b.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            // An event carries one axis, so the other is remembered and the pad gets the full
            // vector: moving only X keeps the last Y.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                m_stickX = axisValue(e.caxis.value);
            } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                m_stickY = -axisValue(e.caxis.value);  // SDL's y grows downwards
            } else {
                break;
            }
            pad()->setStick(Vec2(m_stickX, m_stickY));
            break;
        case SDL_KEYUP:
            handleKey(e);
            break;
        case SDL_KEYDOWN:
            // Repeats are dropped, so holding F11 does not keep flipping the mode and a held key
            // presses its button once.
            if (e.key.repeat)
                break;
            handleKey(e);
            if (e.key.keysym.sym == SDLK_F11)
                setFullscreen(!m_fullscreen);
            if (e.key.keysym.sym == SDLK_F12)
                saveScreenshot();
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                e.key.keysym.sym == SDLK_AC_BACK)
                director->handleBackKey();
            if (e.key.keysym.sym == SDLK_MENU)
                director->handleMenuKey();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL derives from a finger are left out, as are the other mouse
            // buttons.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
                break;
            m_mouseDown = true;
            director->handleTouch(int(TouchPhase::Began), kMouseTouchId, float(e.button.x),
                                  float(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Only a drag counts as touch movement; hovering with no accepted press is ignored.
            if (!m_mouseDown || e.motion.which == SDL_TOUCH_MOUSEID)
                break;
            director->handleTouch(int(TouchPhase::Moved), kMouseTouchId, float(e.motion.x),
                                  float(e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !m_mouseDown)
                break;
            m_mouseDown = false;
            director->handleTouch(int(TouchPhase::Ended), kMouseTouchId, float(e.button.x),
                                  float(e.button.y));
            break;
        default:
            break;
    }
}

void Window::handleKey(const SDL_Event& e) {
    const bool down = e.type == SDL_KEYDOWN;
    const SDL_Keycode key = e.key.keysym.sym;
    if (key == SDLK_TAB) {
        const bool back = down && (e.key.keysym.mod & KMOD_SHIFT);
        // Shift may have changed since the press, so a release lets go of both: Shift+Tab presses
        // Previous, and when Tab comes up Previous and Next are both released.
        if (!down)
            pad()->button(PadButton::Previous, false);
        pad()->button(back ? PadButton::Previous : PadButton::Next, down);
        return;
    }
    for (const KeyButton& k : kKeyButtons) {
        if (k.key == key)
            pad()->button(k.button, down);
    }
}

// Adding is reported with a device index, which can shift as pads come and go, while removal is
// reported with the lasting instance id that closeController compares.
void Window::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex))
        return;
    // Already open (SDL reports the pads present at start-up as added too).
    if (SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex)))
        return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        KITE_WARN("window: cannot open game controller %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    m_controllers.push_back(c);
    const char* name = SDL_GameControllerName(c);
    KITE_LOG("window: game controller \"%s\" plugged in", name ? name : "?");
}

void Window::closeController(int instanceId) {
    for (auto it = m_controllers.begin(); it != m_controllers.end(); ++it) {
        SDL_Joystick* j = SDL_GameControllerGetJoystick(*it);
        if (j && SDL_JoystickInstanceID(j) == instanceId) {
            SDL_GameControllerClose(*it);
            m_controllers.erase(it);
            // What that pad held lets go; the stick comes back to rest.
            m_stickX = m_stickY = 0;
            pad()->releaseAll();
            KITE_LOG("window: game controller unplugged");
            return;
        }
    }
}

// Returns the path written, or an empty string. Numbers are tried from 1, so gaps are filled: with
// 1 and 3 present the next is 2.
std::string Window::saveScreenshot() {
    // The next free number: earlier pictures are never overwritten.
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    for (int n = 1; n <= kMaxScreenshots; ++n) {
        const std::string path = folder + "screenshot-" + std::to_string(n) + ".png";
        std::error_code ec;
        if (std::filesystem::exists(path, ec))
            continue;
        if (!m_renderer->saveScreenshot(path))
            return "";
        KITE_LOG("window: screenshot saved as %s", path.c_str());
        return path;
    }
    KITE_WARN("window: %d screenshots in %s already; none saved", kMaxScreenshots, folder.c_str());
    return "";
}

bool Window::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handleEvent(e);
    return !m_closed;
}

// Adds the time since the last call and runs as many whole steps as fit; the rest carries over. At
// 1/60 s per step, 0.04 s gives 2 steps and leaves about 0.0067 s.
void Window::stepRealTime() {
    const uint64_t now = SDL_GetPerformanceCounter();
    // 0 marks the first call, which then counts no elapsed time.
    if (m_lastCounter == 0)
        m_lastCounter = now;
    m_accumulated += double(now - m_lastCounter) / double(SDL_GetPerformanceFrequency());
    m_lastCounter = now;
    Director* director = Director::getInstance();
    const double step = director->getAnimationInterval();
    int steps = int(m_accumulated / step);
    if (steps > kMaxStepsPerCall) {
        steps = kMaxStepsPerCall;
        // Drops the excess: a one-second stall at 1/60 s is about 60 steps, of which 5 run and the
        // others are forgotten, so later calls do not have to make them up.
        m_accumulated = steps * step;
    }
    // Only the last step of a catch-up is drawn: nobody sees the others.
    for (int i = 0; i < steps && !director->hasEnded(); ++i) {
        director->mainLoop(i == steps - 1);
        m_accumulated -= step;
    }
    // With no step due, sleep off the wait instead of spinning a core on the event queue.
    const double left = step - m_accumulated;
    // Waking a millisecond early leaves room for a late timer: 12.5 ms left sleeps 11. The 2 ms
    // threshold also keeps the unsigned subtraction above zero.
    if (steps == 0 && left > 0.002)
        SDL_Delay(Uint32(left * 1000) - 1);
}

// Ends when the window is closed or the director has ended. If a custom close handler does not end
// the director, the final step below is skipped.
void Window::run() {
    Director* director = Director::getInstance();
    while (pollEvents() && !director->hasEnded())
        stepRealTime();
    // One more step lets the director release its scenes after end().
    if (director->hasEnded())
        director->mainLoop();
}

}  // namespace kite
