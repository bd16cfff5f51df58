#pragma once
// A player's controller and keyboard for the game tests: a real window under the off-screen
// video driver with a virtual game controller plugged into SDL, and synthetic key events.
// Everything reaches the game through the window's event handling, as a player's would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "kite/Window.h"
#include "kite/kite.h"

namespace padtest {

/// One control a player holds: a key, a controller button, or the left stick pushed.
struct Control {
    enum class Kind { Key, Button, StickUp, StickDown };
    Kind kind = Kind::Key;
    int code = 0;  ///< the SDL key or controller button
    const char* name = "";
};

inline Control key(SDL_Keycode k, const char* name) {
    return {Control::Kind::Key, int(k), name};
}
inline Control button(SDL_GameControllerButton b, const char* name) {
    return {Control::Kind::Button, int(b), name};
}

class PadDriver {
public:
    /// Opens the window (drawing with `renderer` afterwards, so that the tests draw cheaply)
    /// and plugs in the controller.
    explicit PadDriver(kite::Renderer* renderer) {
        // The off-screen window never has the input focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver leaks at start-up (outside our code); sanitized runs draw in software
        // (the environment outranks the window's own choice of renderer).
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
#endif
        m_window = kite::Window::create(kite::Window::Options());
        if (!m_window)
            return;
        kite::Director::getInstance()->setRenderer(renderer);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        m_device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                             SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        m_window->pollEvents();
        m_stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(m_device));
    }
    ~PadDriver() {
        if (m_device >= 0)
            SDL_JoystickDetachVirtual(m_device);
        if (m_window)
            m_window->pollEvents();
        m_window.reset();
    }
    PadDriver(const PadDriver&) = delete;
    PadDriver& operator=(const PadDriver&) = delete;

    bool ready() const {
        return m_window && m_stick && m_window->getControllerCount() == 1;
    }

    /// Holds (true) or lets go of the control; the window reads it at once.
    void hold(const Control& c, bool down) {
        switch (c.kind) {
            case Control::Kind::Key: {
                SDL_Event e{};
                e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
                e.key.keysym.sym = SDL_Keycode(c.code);
                SDL_PushEvent(&e);
                break;
            }
            case Control::Kind::Button:
                SDL_JoystickSetVirtualButton(m_stick, c.code, down ? 1 : 0);
                break;
            case Control::Kind::StickUp:
            case Control::Kind::StickDown: {
                const Sint16 far = c.kind == Control::Kind::StickUp ? -32768 : 32767;
                SDL_JoystickSetVirtualAxis(m_stick, SDL_CONTROLLER_AXIS_LEFTY, down ? far : 0);
                break;
            }
        }
        m_window->pollEvents();
    }
    /// Presses and lets go at once.
    void press(const Control& c) {
        hold(c, true);
        hold(c, false);
    }
    /// Holds the control for the steps given, then lets go and steps once more.
    void holdFor(const Control& c, int steps) {
        hold(c, true);
        step(steps);
        hold(c, false);
        step(1);
    }
    /// Steps the director, reading the window's events before each step as a window host does.
    void step(int steps) {
        for (int i = 0; i < steps; ++i) {
            m_window->pollEvents();
            kite::Director::getInstance()->mainLoop();
        }
    }
    kite::Window& window() {
        return *m_window;
    }

private:
    std::unique_ptr<kite::Window> m_window;
    SDL_Joystick* m_stick = nullptr;
    int m_device = -1;
};

}  // namespace padtest
