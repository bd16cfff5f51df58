#pragma once
// The director runs the scene stack and the game loop. Time is the engine's: mainLoop()
// advances one fixed 1/60 s step (a window host calls it as real time accumulates; headless
// tests call it on demand). Each step: the pad's step and the queued inputs, apply a pending
// scene switch (last request wins; the old scene gets onExit and is released before the new
// one's onEnter), advance the clock, step actions then timers, draw the running scene (and
// the pad's menu focus over it), drain the autorelease pool.
// A covered (pushed-over) scene neither ticks, nor draws, nor gets input.
#include <functional>
#include <memory>
#include <vector>

#include "kite/Types.h"

namespace kite {

class ActionManager;
class KeypadDispatcher;
class PadDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

/// One input as the game receives it: a touch in design points, or the Back or Menu key.
struct InputEvent {
    enum class Kind { Touch, Back, Menu };
    Kind kind = Kind::Touch;
    int phase = 0;  ///< touches: 0 began, 1 moved, 2 ended, 3 cancelled
    int id = 0;     ///< touches: the finger
    Vec2 point;     ///< touches: design points
};

class Director {
public:
    /// The one director.
    static Director* getInstance();
    /// Releases every scene and clears timers, actions, dispatchers (tests start fresh).
    static void reset();

    /// Runs the first scene: it enters at once (later switches wait for the next step).
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the start of the next step (no transition).
    void replaceScene(Scene* scene);
    /// Covers the running scene with a new one at the start of the next step; the covered
    /// scene gets onExit (its handlers unregister) and keeps its explicit pauses.
    void pushScene(Scene* scene);
    /// Uncovers the scene below at the next step; popping the last scene ends. A pop then a
    /// replace in the same call-back frees the uncovered scene at once (it never runs again).
    void popScene();
    /// The scene that ticks, draws and gets input (the old one until a switch applies).
    Scene* getRunningScene() const;
    /// Pauses every timer and action (input still flows). Idempotent.
    void pause();
    /// Lets timers and actions run again. Idempotent.
    void resume();
    bool isPaused() const { return m_paused; }
    /// Asks the application to close: scenes are released at the next step.
    void end();
    bool hasEnded() const { return m_ended; }

    /// One fixed step of 1/60 s (or the animation interval).
    void mainLoop() { mainLoop(true); }
    /// One step; `draw` false skips drawing (a host catching up on real time).
    void mainLoop(bool draw);
    /// Runs n steps.
    void stepFrames(int n);
    /// Draws the running scene with the current renderer (mainLoop does it).
    void drawScene();

    /// The design size: (854, 480) unless set otherwise.
    Size getWinSize() const { return m_designSize; }
    Size getVisibleSize() const { return m_designSize; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    /// Sets the design size the game lays out in.
    void setDesignResolutionSize(float width, float height);
    /// The host's frame size in pixels (exact-fit stretch to the design size).
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return m_frameSize; }
    /// Letterboxed: the picture keeps the design's shape inside a frame of another shape,
    /// with bars beside or above it; otherwise it stretches over the whole frame (the
    /// default; a window turns letterboxing on).
    void setLetterboxed(bool on) { m_letterboxed = on; }
    bool isLetterboxed() const { return m_letterboxed; }
    /// Where the picture lies in a frame of this size, from its bottom-left corner.
    Rect fitInFrame(float frameWidth, float frameHeight) const;
    /// Window pixels (y down) to design points (y up); a point on a letterbox bar lies
    /// outside the design.
    Vec2 convertToGL(const Vec2& framePoint) const;
    void setAnimationInterval(double seconds) { m_interval = seconds; }
    double getAnimationInterval() const { return m_interval; }
    void setDisplayStats(bool on) { m_displayStats = on; }
    unsigned getTotalFrames() const { return m_frames; }

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    TouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return m_keypadDispatcher.get(); }
    /// Game controllers and their keys: delegates, the steering direction, the menu focus.
    PadDispatcher* getPadDispatcher() const { return m_padDispatcher.get(); }
    /// The renderer scenes are drawn with; a null renderer when none was set.
    Renderer* getRenderer() const;
    /// Draws with this renderer (not owned); null goes back to drawing nothing.
    void setRenderer(Renderer* renderer);

    // Input from the host, in window pixels (y down); tests may use the design variants.
    /// A host touch in window pixels; phase 0 began, 1 moved, 2 ended, 3 cancelled.
    void handleTouch(int phase, int id, float frameX, float frameY);
    /// A touch in design points (tests).
    void injectTouch(int phase, int id, const Vec2& designPoint);
    /// The Back key: every key-enabled layer of the running scene, oldest first.
    void handleBackKey();
    /// The Menu key, delivered like Back.
    void handleMenuKey();

    // Every input passes through one door (deliver), so that it can be watched and replayed.
    /// Delivers the input now, as the host's and the tests' calls above do.
    void deliver(const InputEvent& input);
    /// Delivers the input at the start of the next step, before anything of that step moves:
    /// what a player inside a step (a bot's timer) does lands where a host's input would.
    void queueInput(const InputEvent& input);
    /// Sees every input delivered, in order (null: none).
    void setInputObserver(std::function<void(const InputEvent&)> observer);
    /// Called at the start of every step, after that step's queued inputs were delivered.
    void setStepObserver(std::function<void()> observer);
    /// Off: the host's touches and keys (handleTouch, handleBackKey, handleMenuKey) are
    /// dropped, while deliver and queueInput still pass (a replay drives the game).
    void setHostInputEnabled(bool enabled) { m_hostInput = enabled; }
    bool isHostInputEnabled() const { return m_hostInput; }
    /// True inside mainLoop, while a step runs.
    bool isInStep() const { return m_inStep; }

private:
    Director();
    ~Director();
    void setNextScene();

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<TouchDispatcher> m_touchDispatcher;
    std::unique_ptr<KeypadDispatcher> m_keypadDispatcher;
    std::unique_ptr<PadDispatcher> m_padDispatcher;
    std::vector<Scene*> m_scenes;     // retained; back() is running (or about to be)
    Scene* m_nextScene = nullptr;     // retained; becomes the running scene at the next step
    Scene* m_runningScene = nullptr;  // retained; the scene that ticks, draws and takes input
    bool m_paused = false;
    bool m_ended = false;
    bool m_displayStats = false;
    double m_interval = 1.0 / 60.0;
    unsigned m_frames = 0;
    Size m_designSize{854, 480};
    Size m_frameSize{854, 480};
    Renderer* m_renderer = nullptr;
    std::vector<InputEvent> m_queuedInput;
    std::function<void(const InputEvent&)> m_inputObserver;
    std::function<void()> m_stepObserver;
    bool m_hostInput = true;
    bool m_letterboxed = false;
    bool m_inStep = false;
};

}  // namespace kite
