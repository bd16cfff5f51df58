// A run played with a game controller and the keyboard through the real window: each key or
// button does what its on-screen counterpart does (the finger aims, the skill and boost
// buttons are tapped, Start pauses and resumes), and a run played so replays the same.
#include <filesystem>
#include <fstream>

#include "PadDriver.h"
#include "ProgramRun.h"
#include "hub/PromptLayer.h"
#include "replay/ReplayRecorder.h"
#include "run/FreshmanGuide.h"
#include "run/GamePauseLayer.h"
#include "run/RunEndFixture.h"
#include "run/RunPad.h"

#ifndef SKY_BINARY
#error "SKY_BINARY must name the built desktop program"
#endif

using namespace kite;
using padtest::button;
using padtest::Control;
using padtest::key;

namespace {

// Aims holds the finger where it is, while AimsUp and AimsDown also move it. Pauses checks the
// opening of the menu only; PausesAndResumes presses the same control again to leave it.
enum class Action { AimsUp, AimsDown, Aims, Skill, WeaponBoost, Heal, PausesAndResumes, Pauses };

struct Case {
    Control control;
    Action action;
};

// The names become test names once other characters are turned into underscores, so they have to
// stay different after that: "dpad up" gives dpad_up, and a second "dpad-up" would collide.
const Case kCases[] = {
    {{Control::Kind::StickUp, 0, "stick up"}, Action::AimsUp},
    {{Control::Kind::StickDown, 0, "stick down"}, Action::AimsDown},
    {button(SDL_CONTROLLER_BUTTON_DPAD_UP, "dpad up"), Action::AimsUp},
    {button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, "dpad down"), Action::AimsDown},
    {key(SDLK_UP, "up"), Action::AimsUp},
    {key(SDLK_w, "w"), Action::AimsUp},
    {key(SDLK_DOWN, "down"), Action::AimsDown},
    {key(SDLK_s, "s"), Action::AimsDown},
    {button(SDL_CONTROLLER_BUTTON_A, "a"), Action::Aims},
    {key(SDLK_SPACE, "space"), Action::Aims},
    {key(SDLK_RETURN, "enter"), Action::Aims},
    {button(SDL_CONTROLLER_BUTTON_X, "x"), Action::Skill},
    {key(SDLK_e, "e"), Action::Skill},
    {button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "left shoulder"), Action::WeaponBoost},
    {key(SDLK_1, "1"), Action::WeaponBoost},
    {button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "right shoulder"), Action::Heal},
    {key(SDLK_2, "2"), Action::Heal},
    {button(SDL_CONTROLLER_BUTTON_START, "start"), Action::PausesAndResumes},
    {key(SDLK_p, "p"), Action::PausesAndResumes},
    {button(SDL_CONTROLLER_BUTTON_B, "b"), Action::Pauses},
    {key(SDLK_ESCAPE, "escape"), Action::Pauses},
};

// Drives the real input path through PadDriver and records the touches the Director delivers, so a
// test can compare a key press with the finger it stands for.
class PadRun : public runendtest::RunEndTest, public ::testing::WithParamInterface<Case> {
protected:
    // The base comes first because it provides m_null, which the driver takes as a raw pointer.
    // The observer captures `this` and so must not outlive the fixture.
    void SetUp() override {
        RunEndTest::SetUp();
        m_pad = std::make_unique<padtest::PadDriver>(m_null.get());
        ASSERT_TRUE(m_pad->ready()) << SDL_GetError();
        Director::getInstance()->setInputObserver([this](const InputEvent& e) {
            if (e.kind == InputEvent::Kind::Touch)
                m_touches.push_back(e);
        });
    }
    // Undone in reverse: the observer goes before the members it writes to, and the driver before
    // the base that owns what it points at.
    void TearDown() override {
        Director::getInstance()->setInputObserver(nullptr);
        m_pad.reset();
        RunEndTest::TearDown();
    }
    /// Where the cannon aims for a finger at p (the craft's own rule).
    static float aimFor(const Vec2& p) {
        // Extends the line from the barrel through the finger by a horizontal distance aimX. With
        // a barrel at (100, 200) and 40 wide and a finger at (300, 250), aimX is 874 and the
        // result 200 + 874 * 50 / 200 = 418.5. The finger must not be straight above or below the
        // barrel, as its horizontal distance is the divisor.
        const Vec2 b = craft()->getCannonBarrel()->getPosition();
        const float aimX = 854 + craft()->getCannonBarrel()->getContentSize().width / 2;
        return b.y + aimX * (p.y - b.y) / (p.x - b.x);
    }
    /// The touches of one id delivered since the last call, as "phase@x,y".
    std::vector<InputEvent> touchesOf(int id) {
        // Empties the whole record, not just the touches of this id, so asking for a second id
        // right afterwards finds nothing.
        std::vector<InputEvent> out;
        for (const InputEvent& e : m_touches)
            if (e.id == id)
                out.push_back(e);
        m_touches.clear();
        return out;
    }
    std::unique_ptr<padtest::PadDriver> m_pad;
    std::vector<InputEvent> m_touches;
};

// Each case starts from a fresh run. The half second lets the craft become steerable, which the
// assertion checks first, since the controls mean something else while it is not.
TEST_P(PadRun, TheControlDoesWhatItsOnScreenCounterpartDoes) {
    const Case& c = GetParam();
    startRun();
    seconds(0.5);
    ASSERT_TRUE(craft()->getIsTouchEnable());
    RunPad* pad = run()->getPad();
    const Vec2 start = pad->getFinger();
    // Touches from the start of the run are dropped, so the exact counts below cover the control
    // alone.
    m_touches.clear();
    switch (c.action) {
        case Action::AimsUp:
        case Action::AimsDown: {
            m_pad->hold(c.control, true);
            m_pad->step(15);
            EXPECT_TRUE(pad->isFingerDown());
            const Vec2 at = pad->getFinger();
            // 15 steps at the finger's speed, straight up or down.
            const float moved = RunPad::kFingerSpeed * 15 / 60;
            EXPECT_NEAR(at.y - start.y, c.action == Action::AimsUp ? moved : -moved, 0.5f);
            EXPECT_FLOAT_EQ(at.x, start.x);
            EXPECT_NEAR(craft()->getAimPoint().y, aimFor(at), 0.01f);
            m_pad->hold(c.control, false);
            // The release takes effect in the next step, so one has to pass before the finger
            // counts as lifted.
            m_pad->step(1);
            EXPECT_FALSE(pad->isFingerDown());
            const std::vector<InputEvent> t = touchesOf(RunPad::kFingerId);
            ASSERT_EQ(t.size(), 17u);  // began, 15 moves, ended
            EXPECT_EQ(t.front().phase, int(TouchPhase::Began));
            EXPECT_EQ(t.back().phase, int(TouchPhase::Ended));
            break;
        }
        case Action::Aims: {
            m_pad->holdFor(c.control, 5);
            EXPECT_EQ(pad->getFinger(), start);  // held in place
            EXPECT_NEAR(craft()->getAimPoint().y, aimFor(start), 0.01f);
            const std::vector<InputEvent> t = touchesOf(RunPad::kFingerId);
            // Began and Ended only: a finger that stays in place sends no moves, however long it
            // is held.
            ASSERT_EQ(t.size(), 2u);
            EXPECT_EQ(t[0].phase, int(TouchPhase::Began));
            EXPECT_EQ(t[0].point, start);
            EXPECT_EQ(t[1].phase, int(TouchPhase::Ended));
            break;
        }
        case Action::Skill: {
            // Readiness is the proof that the skill fired, so it has to be true before the press.
            ASSERT_TRUE(reg()->getSkySkill()->getIsSkillReady());
            m_pad->press(c.control);
            EXPECT_FALSE(reg()->getSkySkill()->getIsSkillReady());
            const std::vector<InputEvent> t = touchesOf(kPadTapTouchId);
            ASSERT_EQ(t.size(), 2u);  // a tap on the skill button
            EXPECT_EQ(t[0].point,
                      centreOf(reg()->getSkySkill()->getSkillMenu()->getChildren().front()));
            break;
        }
        case Action::WeaponBoost:
        case Action::Heal: {
            // Boosts are paid in gems and need the online flag. 100 gems are plenty for either
            // one, so the press books the boost and does not lead to a purchase.
            reg()->setIsOnline(true);
            reg()->m_gameParameter.m_gemNumber = 100;
            m_pad->press(c.control);
            const bool weapon = c.action == Action::WeaponBoost;
            // Both counters are checked in both cases, so swapped shoulder buttons would fail.
            EXPECT_EQ(run()->getWapenUpCount(), weapon ? 1 : 0);
            EXPECT_EQ(run()->getAddHpCount(), weapon ? 0 : 1);
            EXPECT_EQ(touchesOf(kPadTapTouchId).size(), 2u);
            reg()->setIsOnline(false);
            break;
        }
        case Action::PausesAndResumes:
        case Action::Pauses: {
            // Kept because the pause menu runs in a scene of its own; the resume has to bring back
            // this very scene and not a new run.
            Scene* runScene = running();
            m_pad->press(c.control);
            m_pad->step(2);
            ASSERT_NE(pauseMenu(), nullptr);
            EXPECT_TRUE(run()->getIsPauseMenuOpen());
            if (c.action == Action::Pauses)
                break;
            m_pad->press(c.control);
            EXPECT_TRUE(pauseMenu()->isCountingDown());
            // Five steps more than the countdown takes: for three seconds, 180 + 5.
            m_pad->step(int(GamePauseLayer::kCountdownSeconds * 60) + 5);
            EXPECT_EQ(running(), runScene);
            EXPECT_FALSE(run()->getIsPauseMenuOpen());
            // Steering works again after the pause.
            m_pad->holdFor({Control::Kind::StickUp, 0, "stick"}, 3);
            EXPECT_GT(pad->getFinger().y, start.y);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, PadRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string n = info.param.control.name;
                             // Test names may hold only letters, digits and underscores, so "left
                             // shoulder" becomes left_shoulder. The cast is needed because
                             // isalnum() is undefined for negative char values.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// With the relive offer up, the same key that steers in flight has to move the focus between
// buttons, and the finger must stay up.
TEST_F(PadRun, WhileTheCraftCannotFlyTheDirectionsMoveTheFocusOverTheDialog) {
    startRun();
    seconds(0.5);
    // Set before the kill, because the offer is decided at the moment of death.
    reg()->setIsOnline(true);  // online, a death offers the relive
    kill();
    seconds(0.5);
    ASSERT_NE(reliveOffer(), nullptr);
    m_pad->press(key(SDLK_DOWN, "down"));
    Node* focused = Director::getInstance()->getPadDispatcher()->getFocused();
    ASSERT_NE(focused, nullptr);
    // The dialog is the modal on top: its buttons only.
    bool inDialog = false;
    // Climbs from the focused node to the root; meeting the dialog on the way proves that the
    // focus is inside it.
    for (Node* n = focused; n; n = n->getParent())
        inDialog |= n == reliveOffer();
    EXPECT_TRUE(inDialog);
    EXPECT_FALSE(run()->getPad()->isFingerDown());
}

// The mark is laid over the skill button so that one press of Enter shows both effects: the mark
// goes and the skill is spent.
TEST_F(PadRun, EnterTapsTheGuideMarkAndReachesTheControlUnderIt) {
    startRun();
    seconds(0.5);
    Node* skill = reg()->getSkySkill()->getSkillMenu()->getChildren().front();
    FreshmanGuide* mark = FreshmanGuide::showOn(run(), centreOf(skill), 1, 40);
    ASSERT_NE(mark, nullptr);
    m_pad->press(key(SDLK_RIGHT, "right"));  // nothing to move to while the mark is up
    EXPECT_EQ(Director::getInstance()->getPadDispatcher()->getFocused(), nullptr);
    // The arrow key neither moved a focus nor closed the mark, so what follows is Enter's doing
    // alone.
    EXPECT_EQ(childOf<FreshmanGuide>(run()), mark);
    m_pad->press(key(SDLK_RETURN, "enter"));
    EXPECT_EQ(childOf<FreshmanGuide>(run()), nullptr);
    EXPECT_FALSE(reg()->getSkySkill()->getIsSkillReady());
}

// Records a run steered by pad and keyboard, then lets the built program play the file in a
// process of its own and compares the results it prints with those recorded.
TEST_F(PadRun, ARunPlayedWithThePadReplaysTheSame) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the replay runs the whole program";
#endif
    const std::filesystem::path file = m_dir / "pad.bin";
    {
        // Created before the run starts so that the run is recorded from its beginning. The block
        // ends its life before the file is read back.
        ReplayRecorder recorder(file.string());
        startRun();
        m_pad->step(30);
        const Control stickUp{Control::Kind::StickUp, 0, "stick up"};
        const Control stickDown{Control::Kind::StickDown, 0, "stick down"};
        for (int i = 0; i < 6; ++i) {
            // Even rounds go up and odd ones down, each 7 steps longer than the last: 20, 27, 34,
            // 41, 48 and 55. The craft so sweeps the screen unevenly, with 40 steps of steady aim
            // after each move.
            m_pad->holdFor(i % 2 ? stickDown : stickUp, 20 + 7 * i);
            m_pad->holdFor(button(SDL_CONTROLLER_BUTTON_A, "a"), 40);
        }
        m_pad->press(button(SDL_CONTROLLER_BUTTON_X, "x"));
        m_pad->step(60);
        m_pad->press(button(SDL_CONTROLLER_BUTTON_START, "start"));
        m_pad->step(30);
        m_pad->press(key(SDLK_p, "p"));
        // Four seconds outlast the countdown, so the next hold steers the resumed run and not the
        // pause menu.
        m_pad->step(4 * 60);
        m_pad->holdFor(key(SDLK_UP, "up"), 30);
        m_pad->step(120);
        ASSERT_TRUE(recorder.finish()) << recorder.error();
        ASSERT_EQ(recorder.file().runs.size(), 1u);
    }
    replay::File recorded;
    std::string error;
    ASSERT_TRUE(replay::load(file.string(), recorded, error)) << error;
    const replay::RunEnd& end = recorded.runs[0].end;
    // Guards against an empty match: a run without kills, or with hardly any input, could agree
    // with its replay without proving much.
    EXPECT_GT(end.kills, 0);
    EXPECT_GT(recorded.runs[0].inputs.size(), 200u);
    const testcommon::ProgramOutput o = testcommon::runProgram(
        {SKY_BINARY, "--headless", "--replay", file.string()}, (m_dir / "err.txt").string());
    ASSERT_EQ(o.exitCode(), 0) << apptest::readFile(m_dir / "err.txt");
    const std::string line = o.lastLine();
    for (const auto& [name, value] : {std::pair<const char*, int>{"distance", end.distance},
                                      {"score", end.score},
                                      {"coins", end.coins},
                                      {"kills", end.kills}})
        EXPECT_NE(line.find(std::string(name) + "=" + std::to_string(value) + " "),
                  std::string::npos)
            << name << " in " << line;
}

}  // namespace
