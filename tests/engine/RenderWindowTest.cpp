// The desktop window layer: SDL events become touches in design points, the Back key and
// background reports; real time becomes fixed director steps.
#include <SDL.h>
#include <unistd.h>

#include <filesystem>

#include "RenderTestUtil.h"
#include "kite/Window.h"
#include "kite/kite.h"

using namespace kite;

namespace {

// Writes down the input it receives as short strings in order, so a test can compare the whole
// sequence at once, including that nothing extra arrived.
class InputLayer : public Layer {
public:
    static InputLayer* create() { return createWithInit<InputLayer>(); }
    // Returning true claims the touch, so its moves and its end are delivered here too.
    bool touchBegan(Touch* t) override {
        log.push_back("began " + where(t));
        return true;
    }
    void touchMoved(Touch* t) override { log.push_back("moved " + where(t)); }
    void touchEnded(Touch* t) override { log.push_back("ended " + where(t)); }
    void keyBackClicked() override { log.push_back("back"); }
    std::vector<std::string> log;

private:
    // Rounds to whole points, so small float errors from the scaling do not show up in the
    // compared text.
    static std::string where(Touch* t) {
        return std::to_string(int(std::lround(t->getLocation().x))) + "," +
               std::to_string(int(std::lround(t->getLocation().y)));
    }
};

// SDL_PushEvent takes a pointer to a non-const event, hence the copy. It returns 1 when the event
// is queued, 0 when it is filtered out and a negative value on an error.
void push(const SDL_Event& e) {
    SDL_Event copy = e;
    ASSERT_EQ(SDL_PushEvent(&copy), 1);
}

// Coordinates are window pixels with y running down from the top, as SDL reports them.
SDL_Event mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

class RenderWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        rendertest::offscreen();  // video is up under the off-screen driver
        Window::Options options;
        options.width = 1708;  // twice the design size: touches must shrink by half
        options.height = 960;
        m_window = Window::create(options);
        ASSERT_NE(m_window, nullptr);
        // Opening a window queues events of its own. They are dropped here so that the tests see
        // just what they push, which the hook test's count of 2 depends on.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        m_layer = InputLayer::create();
        m_layer->setTouchEnabled(true);
        m_layer->setKeypadEnabled(true);
        Scene* scene = Scene::create();
        scene->addChild(m_layer);
        Director::getInstance()->runWithScene(scene);
        // One step with the scene running comes before any event is sent, so the layer is in place
        // to receive input.
        Director::getInstance()->stepFrames(1);
    }
    void TearDown() override {
        m_window.reset();
        Director::reset();
    }
    std::unique_ptr<Window> m_window;
    // Borrowed: the scene keeps the layer alive, and it is gone after the director's reset in
    // TearDown.
    InputLayer* m_layer = nullptr;
};

TEST_F(RenderWindowTest, MouseIsOneTouchStretchedOntoTheDesign) {
    EXPECT_EQ(Director::getInstance()->getFrameSize(), Size(1708, 960));
    // 960 - 100 means 100 pixels above the bottom edge. Halved and turned bottom-up, (200, 860)
    // becomes the design point (100, 50).
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 960 - 100));
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 400;
    move.motion.y = 960 - 300;
    push(move);
    push(mouseButton(SDL_MOUSEBUTTONUP, 400, 960 - 300));
    push(move);  // a move with no button down is no touch
    EXPECT_TRUE(m_window->pollEvents());
    EXPECT_EQ(m_layer->log,
              (std::vector<std::string>{"began 100,50", "moved 200,150", "ended 200,150"}));
}

TEST_F(RenderWindowTest, EscapeAndBackspaceAreTheBackKey) {
    push(key(SDLK_ESCAPE));
    push(key(SDLK_BACKSPACE));
    // An ordinary key, to show that it leaves no entry in the log.
    push(key(SDLK_a));
    m_window->pollEvents();
    EXPECT_EQ(m_layer->log, (std::vector<std::string>{"back", "back"}));
}

TEST_F(RenderWindowTest, F12SavesTheFrameInTheWritableFolderWithoutOverwriting) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kite-shot-" + std::to_string(::getpid()));
    // The folder is removed and not made again in this test, so finding the files also shows that
    // it gets created along the way.
    std::filesystem::remove_all(dir);
    FileUtils::getInstance()->setWritablePath(dir.string());
    Director::getInstance()->mainLoop(true);
    push(key(SDLK_F12));
    m_window->pollEvents();
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "screenshot-1.png"));
    // screenshot-1.png is still there, so this one has to take the next free number.
    push(key(SDLK_F12));
    m_window->pollEvents();
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "screenshot-2.png"));
    EXPECT_GT(std::filesystem::file_size(dir / "screenshot-1.png"), 0u);
    EXPECT_TRUE(m_layer->log.empty());  // no input for the game
    std::filesystem::remove_all(dir);
}

TEST_F(RenderWindowTest, FocusLossAndMinimiseReportTheBackgroundOnce) {
    std::vector<bool> reports;
    m_window->setBackgroundHandler([&](bool background) { reports.push_back(background); });
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    m_window->pollEvents();
    // Four events give two reports, because the handler is called on a change only: minimising
    // after the focus loss adds nothing, and neither does gaining focus after the restore.
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

TEST_F(RenderWindowTest, ClosingReportsAndEndsTheDirectorByDefault) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // pollEvents returns false once the quit event is handled, which tells the caller's loop to
    // stop.
    EXPECT_FALSE(m_window->pollEvents());
    EXPECT_TRUE(Director::getInstance()->hasEnded());
}

TEST_F(RenderWindowTest, EventHookSeesEventsFirstAndMayConsumeThem) {
    int seen = 0;
    m_window->setEventHook([&](const SDL_Event& e) {
        ++seen;
        // True consumes the event, so Escape never reaches the layer as "back", while the mouse
        // press passes through and starts a touch.
        return e.type == SDL_KEYDOWN;
    });
    push(key(SDLK_ESCAPE));
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    m_window->pollEvents();
    EXPECT_EQ(seen, 2);
    ASSERT_EQ(m_layer->log.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // coordinates open.
    EXPECT_EQ(m_layer->log[0].rfind("began", 0), 0u);
}

TEST_F(RenderWindowTest, RealTimeBecomesWholeFixedSteps) {
    // SetUp has already stepped a frame, so the steps are counted as a difference.
    unsigned before = Director::getInstance()->getTotalFrames();
    m_window->stepRealTime();  // starts the count
    SDL_Delay(60);             // about 3.6 steps of 1/60 s
    m_window->stepRealTime();
    unsigned steps = Director::getInstance()->getTotalFrames() - before;
    // 60 ms at 60 steps a second is 3.6, and only whole steps run, so at least 3. SDL_Delay may
    // sleep longer than asked, so the upper limit leaves some room.
    EXPECT_GE(steps, 3u);
    EXPECT_LE(steps, 5u);  // a catch-up is capped
}

}  // namespace
