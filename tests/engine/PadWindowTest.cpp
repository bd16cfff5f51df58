// Game controllers and keys through the real SDL back end: a virtual controller plugged into
// SDL (standard mapping) and synthetic key events reach the pad dispatcher as its buttons and
// stick; unplugging lets go of what the pad held.
#include <SDL.h>

#include <algorithm>

#include "RenderTestUtil.h"
#include "kite/Window.h"
#include "kite/kite.h"

using namespace kite;

namespace {

// Plugs a virtual controller into SDL and pushes key events, then checks what a real Window makes
// of them at the pad dispatcher. Each test changes SDL's state or queues an event, calls
// pollEvents, and then reads the dispatcher and the delegate's log, so a poll has to stand between
// an input and its check. The delegate takes every button it is offered, and the log holds one
// signed button number for each press or release, such as "+3" and then "-3".
struct Seen : PadDelegate {
    std::vector<std::string> log;
    bool padButton(PadButton b, bool down) override {
        log.push_back((down ? "+" : "-") + std::to_string(int(b)));
        return true;
    }
};

// The event starts zeroed, so the repeat count is 0 and the scancode is unknown. The window has
// only the keycode and the modifiers to go by.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

class PadWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        rendertest::offscreen();
        // The off-screen window never has the input focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        m_window = Window::create(Window::Options());
        ASSERT_NE(m_window, nullptr);
        // Creating the window queues events of its own. They are dropped here so that the first
        // poll of a test handles just what the test caused.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        pad()->addDelegate(&m_seen);
    }
    void TearDown() override {
        // A negative index means that no controller was plugged in or that the test detached it
        // already, so it is not detached twice.
        if (m_device >= 0)
            SDL_JoystickDetachVirtual(m_device);
        // The fixture is destroyed after TearDown, so m_seen is still a valid delegate if closing
        // the window sends releases.
        m_window.reset();
        Director::reset();
    }
    static PadDispatcher* pad() { return Director::getInstance()->getPadDispatcher(); }
    // SDL_PushEvent wants a non-const pointer, hence the copy. It returns 1 when the event was
    // queued and 0 when a filter dropped it. A failed ASSERT leaves this helper only, not the
    // calling test.
    void push(const SDL_Event& e) {
        SDL_Event copy = e;
        ASSERT_EQ(SDL_PushEvent(&copy), 1);
    }
    /// Plugs in a virtual controller and returns its joystick once the window opened it.
    SDL_Joystick* plugIn() {
        // No hats are asked for: the D-pad comes as four of the controller buttons. The result is
        // a device index, negative on failure.
        m_device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                             SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(m_device, 0) << SDL_GetError();
        m_window->pollEvents();
        EXPECT_EQ(m_window->getControllerCount(), 1u);
        // SDL finds a joystick by instance id only while it is open, so this gives null unless the
        // poll above made the window open the device.
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(m_device));
    }
    std::unique_ptr<Window> m_window;
    Seen m_seen;
    int m_device = -1;
};

TEST_F(PadWindowTest, AControllerPluggedInDrivesThePadAndLetsGoWhenUnplugged) {
    SDL_Joystick* j = plugIn();
    ASSERT_NE(j, nullptr);
    struct Case {
        SDL_GameControllerButton sdl;
        PadButton button;
    };
    // B and Back share one pad button. Each case releases its button before the next one presses,
    // so the two never overlap.
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, PadButton::A},
        {SDL_CONTROLLER_BUTTON_B, PadButton::B},
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::B},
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
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.sdl));
        m_seen.log.clear();
        // SDL only stores the new state here; the event appears when the joysticks are next
        // updated, which happens within the poll.
        SDL_JoystickSetVirtualButton(j, c.sdl, 1);
        m_window->pollEvents();
        EXPECT_TRUE(pad()->isDown(c.button));
        SDL_JoystickSetVirtualButton(j, c.sdl, 0);
        m_window->pollEvents();
        const std::string n = std::to_string(int(c.button));
        EXPECT_EQ(m_seen.log, (std::vector<std::string>{"+" + n, "-" + n}));
    }
    // The left stick, y up; held with a button when the pad goes away.
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // SDL's stick axis grows downwards, so the lowest value means fully up and must arrive as a
    // positive y.
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    m_window->pollEvents();
    // Fully right and up would be (1, 1) with a length of 1.414. The direction is brought to
    // length 1, so each part is 1 / 1.414 = 0.7071.
    EXPECT_NEAR(pad()->getDirection().x, 0.7071f, 1e-3f);
    EXPECT_NEAR(pad()->getDirection().y, 0.7071f, 1e-3f);
    EXPECT_TRUE(pad()->isDown(PadButton::A));
    SDL_JoystickDetachVirtual(m_device);
    // Cleared at once, so that TearDown leaves the detached device alone even if a later check
    // fails.
    m_device = -1;
    m_window->pollEvents();
    EXPECT_EQ(m_window->getControllerCount(), 0u);
    EXPECT_EQ(pad()->getDirection(), Vec2(0, 0));
    EXPECT_FALSE(pad()->isDown(PadButton::A));
}

TEST_F(PadWindowTest, KeysStandForTheButtons) {
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        PadButton button;
    };
    // Tab is the one key listed twice: Shift alone decides between Next and Previous.
    const Case cases[] = {
        {SDLK_UP, 0, PadButton::Up},
        {SDLK_w, 0, PadButton::Up},
        {SDLK_DOWN, 0, PadButton::Down},
        {SDLK_s, 0, PadButton::Down},
        {SDLK_LEFT, 0, PadButton::Left},
        {SDLK_a, 0, PadButton::Left},
        {SDLK_RIGHT, 0, PadButton::Right},
        {SDLK_d, 0, PadButton::Right},
        {SDLK_TAB, 0, PadButton::Next},
        {SDLK_TAB, KMOD_LSHIFT, PadButton::Previous},
        {SDLK_RETURN, 0, PadButton::A},
        {SDLK_KP_ENTER, 0, PadButton::A},
        {SDLK_SPACE, 0, PadButton::A},
        {SDLK_e, 0, PadButton::X},
        {SDLK_q, 0, PadButton::Y},
        {SDLK_1, 0, PadButton::LeftShoulder},
        {SDLK_2, 0, PadButton::RightShoulder},
        {SDLK_p, 0, PadButton::Start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        m_seen.log.clear();
        push(keyEvent(SDL_KEYDOWN, c.key, c.mod));
        m_window->pollEvents();
        EXPECT_TRUE(pad()->isDown(c.button));
        push(keyEvent(SDL_KEYUP, c.key, c.mod));
        m_window->pollEvents();
        const std::string n = std::to_string(int(c.button));
        EXPECT_EQ(m_seen.log, (std::vector<std::string>{"+" + n, "-" + n}));
    }
    // Held keys let go when the window loses the focus (their releases never come).
    push(keyEvent(SDL_KEYDOWN, SDLK_RIGHT));
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The key press and the loss of focus wait in the same queue and are handled in that order by
    // one poll.
    push(lost);
    m_window->pollEvents();
    EXPECT_FALSE(pad()->isDown(PadButton::Right));
    // Escape stays the Back key, and no button.
    m_seen.log.clear();
    // The delegate logs every button offered to it, so a log that stays empty shows that Escape
    // was not sent as one.
    push(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    m_window->pollEvents();
    EXPECT_TRUE(m_seen.log.empty());
}

}  // namespace
