#pragma once
// Game controllers and the keys that stand for their buttons. A host reports presses and the
// left stick here; nothing of it is a game input by itself. Registered delegates see each
// press first (newest registration first) and may take it; a press nobody takes moves the
// menu focus between the buttons of the screen on top (directions, Next/Previous), presses
// the focused button (A) or is the Back key (B); a direction held on the menus is pressed
// again after 0.4 s, then every 0.12 s. Whatever reaches the game does so as touches
// and Back presses through the director's door, so it is recorded and replayed like a finger.
// While the director shuts out host input (a replay plays), presses and the stick are dropped.
#include <memory>

#include "kite/Types.h"

namespace kite {

class Node;
class Renderer;

enum class PadButton {
    Up,
    Down,
    Left,
    Right,
    Next,      ///< Tab: the next button in reading order
    Previous,  ///< Shift+Tab
    A,
    B,
    X,
    Y,
    LeftShoulder,
    RightShoulder,
    Start,
};

/// The touch id of the taps the pad makes on buttons (the mouse is 0).
inline constexpr int kPadTapTouchId = 7;

class PadDelegate {
public:
    virtual ~PadDelegate() = default;
    /// A button went down (true) or up; return true to take it from the menu focus.
    virtual bool padButton(PadButton /*button*/, bool /*down*/) { return false; }
    /// At the start of every step while host input flows: the steering direction (stick and
    /// held direction buttons together, y up, at most length 1) and the step's seconds.
    virtual void padStep(const Vec2& /*direction*/, float /*dt*/) {}
};

/// What takes the presses no delegate took: the menus' focus, which the widgets put here.
class PadFocus {
public:
    virtual ~PadFocus() = default;
    /// A direction, Next, Previous or A that no delegate took.
    virtual void press(PadButton button) = 0;
    /// The focused node, or null when no highlight shows.
    virtual Node* focused() = 0;
    /// The highlight goes (a finger at work, a screen steering with the pad).
    virtual void hide() = 0;
    /// Forgets everything (the director's reset).
    virtual void reset() = 0;
    /// Draws the highlight over the frame.
    virtual void draw(Renderer& renderer) = 0;
};

class PadDispatcher {
public:
    PadDispatcher();
    ~PadDispatcher();
    PadDispatcher(const PadDispatcher&) = delete;
    PadDispatcher& operator=(const PadDispatcher&) = delete;

    /// Registers a delegate (retained if it is a Ref); a second add is ignored.
    void addDelegate(PadDelegate* delegate);
    /// Unregisters (and releases) a delegate at once.
    void removeDelegate(PadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const PadDelegate* delegate) const;

    /// A host's button press (true) or release.
    void button(PadButton button, bool down);
    /// A host's left stick, each axis -1..1, y up; near the centre it reads as centred. Pushed
    /// far along one axis it also presses that direction once, for the menu focus.
    void setStick(const Vec2& stick);
    /// Lets go of every held button and centres the stick (a pad unplugged, a reset).
    void releaseAll();
    bool isDown(PadButton button) const;
    /// The stick plus the held direction buttons, y up, at most length 1.
    Vec2 getDirection() const;
    /// The director's, at the start of each step: every delegate's padStep.
    void step(float dt);

    /// Taps the centre of a node as a finger would (began and ended), through the door.
    static void tap(const Node* node);
    /// Taps a design point so.
    static void tapAt(const Vec2& point);
    /// Puts the focus in place (once; the menus do it when the first is made).
    void setFocus(std::unique_ptr<PadFocus> focus);
    bool hasFocus() const;
    /// The button the focus is on (null when no highlight shows).
    Node* getFocused();
    /// The director's, after the scene: the focus highlight around the focused button.
    void drawFocus(Renderer& renderer);
    /// A finger or the mouse was used: the highlight goes until the next focus move.
    void hideFocus();
    /// Forgets the focus and every held button (the director's reset).
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace kite
