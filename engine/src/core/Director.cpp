/*
 * Runs the game in fixed steps and owns the scene stack, the timers, the actions and the input
 * dispatchers. Scene requests change the stack at once but only note the scene to show in
 * m_nextScene; the next mainLoop makes the switch, so a scene is not torn down in the middle of
 * its own callbacks. The stack, m_runningScene and m_nextScene each hold their own reference to a
 * scene. Host input is converted to design coordinates and passes through deliver, as do injected
 * and queued events.
 */
#include "kite/Director.h"

#include <algorithm>
#include <utility>

#include "kite/Action.h"
#include "kite/Clock.h"
#include "kite/KeypadDispatcher.h"
#include "kite/Log.h"
#include "kite/PadDispatcher.h"
#include "kite/Ref.h"
#include "kite/Renderer.h"
#include "kite/Scene.h"
#include "kite/Scheduler.h"
#include "kite/TouchDispatcher.h"

namespace kite {

namespace {
// Made on first use and shared, so drawing works without a renderer being set.
Renderer* nullRenderer() {
    static std::unique_ptr<Renderer> r = createNullRenderer();
    return r.get();
}
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still find their scheduler.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_touchDispatcher(std::make_unique<TouchDispatcher>()),
      m_keypadDispatcher(std::make_unique<KeypadDispatcher>()),
      m_padDispatcher(std::make_unique<PadDispatcher>()) {}

Director::~Director() = default;

// Puts the single instance back to its starting state, since it is never destroyed and would
// otherwise carry state from one run to the next.
void Director::reset() {
    Director* d = getInstance();
    if (d->m_runningScene) {
        Scene* s = d->m_runningScene;
        // Cleared before the scene's callbacks run, so that code asking for the running scene no
        // longer finds the one that is leaving.
        d->m_runningScene = nullptr;
        if (s->isRunning())
            s->onExit();
        s->cleanup();
        s->release();
    }
    std::vector<Scene*> scenes;
    // The stack is emptied before the releases, so a destructor that reaches back to the director
    // sees no half-released scenes.
    scenes.swap(d->m_scenes);
    for (Scene* s : scenes)
        s->release();
    if (d->m_nextScene) {
        d->m_nextScene->release();
        d->m_nextScene = nullptr;
    }
    d->m_touchDispatcher->removeAllDelegates();
    d->m_keypadDispatcher->removeAllDelegates();
    d->m_padDispatcher->reset();
    // Drained before timers and actions are cleared, so that anything a destructor still schedules
    // is removed too.
    AutoreleasePool::current().drain();
    d->m_scheduler->unscheduleAll();
    d->m_scheduler->setTimeScale(1);
    d->m_actionManager->removeAllActions();
    d->m_touchDispatcher->setDispatchEvents(true);
    d->m_paused = false;
    d->m_ended = false;
    d->m_displayStats = false;
    d->m_interval = 1.0 / 60.0;
    d->m_frames = 0;
    d->m_designSize = Size(854, 480);
    d->m_frameSize = Size(854, 480);
    d->m_renderer = nullptr;
    d->m_queuedInput.clear();
    d->m_inputObserver = nullptr;
    d->m_stepObserver = nullptr;
    d->m_hostInput = true;
    d->m_letterboxed = false;
    d->m_inStep = false;
    Clock::reset();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        KITE_ERROR("runWithScene: null scene");
        return;
    }
    if (m_runningScene || !m_scenes.empty()) {
        KITE_WARN("runWithScene with a scene already running: replacing it");
        replaceScene(scene);
        return;
    }
    // The first scene enters at once.
    scene->retain();
    m_scenes.push_back(scene);
    scene->retain();
    // Takes the second of the two references; the first belongs to the stack.
    m_runningScene = scene;
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        KITE_ERROR("replaceScene: null scene");
        return;
    }
    if (m_scenes.empty()) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    Scene* dropped = m_scenes.back();
    // Only the top of the stack is exchanged; the scenes beneath stay.
    m_scenes.back() = scene;
    scene->retain();
    if (m_nextScene)
        m_nextScene->release();
    // The latest request wins: an earlier scene still waiting loses only this reference and
    // survives if the stack holds it.
    m_nextScene = scene;
    // A scene dropped without running again (pop, then replace) goes now.
    dropped->release();
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        KITE_ERROR("pushScene: null scene");
        return;
    }
    if (m_scenes.empty()) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    // The covered scene stays on the stack, which is how setNextScene knows not to clean it up.
    m_scenes.push_back(scene);
    scene->retain();
    if (m_nextScene)
        m_nextScene->release();
    m_nextScene = scene;
}

void Director::popScene() {
    if (m_scenes.empty())
        return;
    if (m_scenes.size() == 1) {
        // Popping the last scene ends the director; the scene itself leaves in the next mainLoop.
        end();
        return;
    }
    Scene* popped = m_scenes.back();
    m_scenes.pop_back();
    Scene* below = m_scenes.back();
    below->retain();
    if (m_nextScene)
        m_nextScene->release();
    m_nextScene = below;
    // If the popped scene is the running one, m_runningScene still holds it until the switch.
    popped->release();
}

Scene* Director::getRunningScene() const {
    return m_runningScene;
}

void Director::pause() {
    m_paused = true;
}

void Director::resume() {
    m_paused = false;
}

void Director::end() {
    m_ended = true;
}

// Needs m_nextScene to be set, which mainLoop checks before calling.
void Director::setNextScene() {
    Scene* next = m_nextScene;
    m_nextScene = nullptr;
    // A push followed by a pop within one step leads back to the running scene. It neither exits
    // nor enters again, and just the request's reference is dropped.
    if (next == m_runningScene) {
        next->release();
        return;
    }
    // The old scene leaves (and is released) before the new one enters.
    if (Scene* old = m_runningScene) {
        // While the old scene exits there is no running scene.
        m_runningScene = nullptr;
        if (old->isRunning())
            old->onExit();
        // Covered scenes keep their timers and actions; a scene that left the stack (popped
        // or replaced, whatever order the requests came in) is cleaned up.
        if (std::find(m_scenes.begin(), m_scenes.end(), old) == m_scenes.end())
            old->cleanup();
        old->release();
    }
    m_runningScene = next;  // takes m_nextScene's reference
    if (!next->isRunning())
        next->onEnter();
}

// Performs one step: pad, queued input, step observer, scene switch, clock, actions and timers,
// drawing. After end it closes the scenes instead, and further calls do nothing until reset.
void Director::mainLoop(bool draw) {
    if (m_ended) {
        if (m_runningScene || !m_scenes.empty() || m_nextScene) {
            // Closing: every scene leaves and goes.
            if (m_nextScene) {
                m_nextScene->release();
                m_nextScene = nullptr;
            }
            if (Scene* s = m_runningScene) {
                m_runningScene = nullptr;
                if (s->isRunning())
                    s->onExit();
                s->cleanup();
                s->release();
            }
            std::vector<Scene*> scenes;
            scenes.swap(m_scenes);
            for (Scene* s : scenes)
                s->release();
            AutoreleasePool::current().drain();
        }
        return;
    }
    m_inStep = true;
    // What the pad steers this step (a virtual finger) moves before anything else.
    m_padDispatcher->step(static_cast<float>(m_interval));
    // Inputs queued during the last step arrive where a host's input between steps would.
    std::vector<InputEvent> queued;
    // Swapped out first, so input queued by a handler during delivery waits for the next step and
    // cannot change the list being walked.
    queued.swap(m_queuedInput);
    for (const InputEvent& input : queued)
        deliver(input);
    if (m_stepObserver)
        m_stepObserver();
    if (m_nextScene)
        setNextScene();
    const float dt = static_cast<float>(m_interval);
    // The clock moves on even while paused; only actions and timers stand still.
    Clock::advance(m_interval);
    if (!m_paused) {
        // Actions step before timers.
        m_actionManager->update(dt * m_scheduler->getTimeScale());
        // Gets the plain step, while the actions above get the scaled one: at 1/60 s and a time
        // scale of 2 they advance by 1/30 s.
        m_scheduler->update(dt);
    }
    if (draw)
        drawScene();
    // Comes last, so objects autoreleased during the step live through its drawing.
    AutoreleasePool::current().drain();
    ++m_frames;
    m_inStep = false;
}

void Director::stepFrames(int n) {
    // Runs every step even after end(): the step after end() releases the scenes.
    for (int i = 0; i < n; ++i)
        mainLoop();
}

void Director::drawScene() {
    Renderer* r = getRenderer();
    r->beginFrame(Color4B(0, 0, 0, 255));
    if (m_runningScene)
        m_runningScene->visit(*r, AffineTransform());
    m_padDispatcher->drawFocus(*r);
    r->endFrame();
}

void Director::setDesignResolutionSize(float width, float height) {
    m_designSize = Size(width, height);
}

void Director::setFrameSize(float width, float height) {
    m_frameSize = Size(width, height);
}

// Gives the rectangle the design area fills: the whole frame, or the largest centred one of the
// same shape when letterboxed. For an 854 x 480 design in a 1708 x 1200 frame the scale is min(2,
// 2.5) = 2, giving 1708 x 960 with bars of 120 above and below.
Rect Director::fitInFrame(float frameWidth, float frameHeight) const {
    if (!m_letterboxed || m_designSize.width <= 0 || m_designSize.height <= 0)
        return {0, 0, frameWidth, frameHeight};
    const float scale =
        std::min(frameWidth / m_designSize.width, frameHeight / m_designSize.height);
    const float w = m_designSize.width * scale, h = m_designSize.height * scale;
    return {(frameWidth - w) / 2, (frameHeight - h) / 2, w, h};
}

// Frame y runs down from the top and design y up from the bottom, hence the flip. In that
// letterboxed frame (854, 600) becomes ((854 - 0) / 2, (1200 - 600 - 120) / 2) = (427, 240), the
// middle of the design. Points in the bars fall outside the design area.
Vec2 Director::convertToGL(const Vec2& framePoint) const {
    const Rect r = fitInFrame(m_frameSize.width, m_frameSize.height);
    const float sx = r.size.width > 0 ? m_designSize.width / r.size.width : 1;
    const float sy = r.size.height > 0 ? m_designSize.height / r.size.height : 1;
    return {(framePoint.x - r.origin.x) * sx,
            (m_frameSize.height - framePoint.y - r.origin.y) * sy};
}

Renderer* Director::getRenderer() const {
    return m_renderer ? m_renderer : nullRenderer();
}

// The renderer is not owned and must stay alive while set; null returns to the null renderer.
void Director::setRenderer(Renderer* renderer) {
    m_renderer = renderer;
}

void Director::handleTouch(int phase, int id, float frameX, float frameY) {
    if (!m_hostInput)
        return;
    // A finger or the mouse at work: the pad's highlight steps aside.
    m_padDispatcher->hideFocus();
    injectTouch(phase, id, convertToGL(Vec2(frameX, frameY)));
}

// Takes design coordinates and ignores m_hostInput, so scripted touches still arrive when the
// host's are shut off.
void Director::injectTouch(int phase, int id, const Vec2& designPoint) {
    InputEvent input;
    input.phase = phase;
    input.id = id;
    input.point = designPoint;
    deliver(input);
}

void Director::handleBackKey() {
    if (m_hostInput)
        deliver({InputEvent::Kind::Back, 0, 0, {}});
}

void Director::handleMenuKey() {
    if (m_hostInput)
        deliver({InputEvent::Kind::Menu, 0, 0, {}});
}

void Director::deliver(const InputEvent& input) {
    // Rejected before the observer sees it, and before the cast to TouchPhase, which needs 0 to 3.
    if (input.kind == InputEvent::Kind::Touch && (input.phase < 0 || input.phase > 3)) {
        KITE_ERROR("injectTouch: unknown phase %d", input.phase);
        return;
    }
    // Told before the dispatch, so it sees an input ahead of whatever that input triggers.
    if (m_inputObserver)
        m_inputObserver(input);
    switch (input.kind) {
        case InputEvent::Kind::Touch:
            m_touchDispatcher->dispatch(static_cast<TouchPhase>(input.phase), input.id,
                                        input.point);
            break;
        case InputEvent::Kind::Back:
            m_keypadDispatcher->dispatchBack();
            break;
        case InputEvent::Kind::Menu:
            m_keypadDispatcher->dispatchMenu();
            break;
    }
}

// Held until the next mainLoop, which delivers the events in the order they were queued.
void Director::queueInput(const InputEvent& input) {
    m_queuedInput.push_back(input);
}

void Director::setInputObserver(std::function<void(const InputEvent&)> observer) {
    m_inputObserver = std::move(observer);
}

void Director::setStepObserver(std::function<void()> observer) {
    m_stepObserver = std::move(observer);
}

}  // namespace kite
