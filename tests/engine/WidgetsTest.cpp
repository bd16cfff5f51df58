// Edit box and slider: typed input with a character limit, focus, keys; slider values from
// touches and their call-backs; both ignore touches while hidden.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "CoreTestUtil.h"
#include "kite/EditBox.h"
#include "kite/Slider.h"

namespace kite {
namespace {

using coretest::CoreTest;

// injectTouch takes its phase as a plain int, so these have to agree with the engine's own
// numbering of touch phases.
constexpr int kBegan = 0, kMoved = 1, kEnded = 2;

// Keeps the call-backs as strings in one list, so a test can compare their order as well as their
// content. The tests put it on the stack, where it dies before TearDown runs. A box that reports
// to it must therefore have stopped editing by the end of the test, or the endEditing there would
// call a dead delegate.
class Recorder : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { events.push_back("began"); }
    void editBoxEditingDidEnd(EditBox*) override { events.push_back("ended"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        events.push_back("changed:" + text);
    }
    void editBoxReturn(EditBox*) override { events.push_back("return"); }
    std::vector<std::string> events;
};

class WidgetTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
        step();
    }
    void TearDown() override {
        // The focused box is static state that outlives a test. Left set, it would break the tests
        // that first expect input to be refused while nothing is edited.
        if (EditBox::getFocused()) {
            EditBox::getFocused()->endEditing();
        }
        CoreTest::TearDown();
    }
    // With a width of 275 and x at 427, a box cannot reach left of 152 whatever its anchor, so a
    // tap at x 100 misses it. Boxes at y 174 and y 300 are further apart than their height of 38
    // and do not overlap.
    EditBox* makeBox(const Vec2& at) {
        EditBox* box =
            EditBox::create(Size(275, 38), Scale9Sprite::create(KITE_TEST_FIXTURES "/track.png"));
        box->setPosition(at);
        box->setMaxLength(12);
        m_scene->addChild(box);
        return box;
    }
    // No step follows the touches: the tests read the result straight after, so injectTouch must
    // deliver at once.
    static void tap(float x, float y) {
        Director::getInstance()->injectTouch(kBegan, 1, Vec2(x, y));
        Director::getInstance()->injectTouch(kEnded, 1, Vec2(x, y));
    }
    Scene* m_scene = nullptr;
};

TEST_F(WidgetTest, TypingStopsAtTheCharacterLimitNotTheByteCount) {
    EditBox* box = makeBox(Vec2(427, 174));
    box->beginEditing();
    // Eleven letters and two three-byte characters: only one of them fits.
    EXPECT_TRUE(EditBox::handleTextInput("abcdefghijk"));
    // True means the box took the input, not that all of it fitted: the first character makes
    // twelve, the second is dropped.
    EXPECT_TRUE(EditBox::handleTextInput("\xe5\x90\x8d\xe5\xad\x97"));
    EXPECT_EQ(box->getText(), "abcdefghijk\xe5\x90\x8d");
    // Eleven one-byte letters and one three-byte character: 14 bytes, but 12 characters.
    EXPECT_EQ(box->getText().size(), 14u);
    EXPECT_EQ(EditBox::characterCount(box->getText()), 12u);
    EditBox::handleTextInput("z");
    EXPECT_EQ(box->getText().size(), 14u);
    // Backspace takes the whole last character.
    EXPECT_TRUE(EditBox::handleKey(EditKey::Backspace));
    EXPECT_EQ(box->getText(), "abcdefghijk");
    // New lines are not text in a one-line box.
    EditBox::handleTextInput("\n");
    // Eleven characters leave room for one more, so it is not the limit that keeps the new line
    // out.
    EXPECT_EQ(box->getText(), "abcdefghijk");
}

TEST_F(WidgetTest, WindowEventsReachOnlyABoxBeingEdited) {
    EditBox* box = makeBox(Vec2(427, 174));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "hi");
    SDL_Event backspace{};
    backspace.type = SDL_KEYDOWN;
    backspace.key.keysym.sym = SDLK_BACKSPACE;
    SDL_Event enter = backspace;
    enter.key.keysym.sym = SDLK_RETURN;
    // Not editing: Backspace stays the host's Back key.
    EXPECT_FALSE(EditBox::handleSdlEvent(backspace));
    EXPECT_FALSE(EditBox::handleSdlEvent(text));
    box->beginEditing();
    EXPECT_TRUE(EditBox::handleSdlEvent(text));
    EXPECT_TRUE(EditBox::handleSdlEvent(backspace));
    EXPECT_EQ(box->getText(), "h");
    // The keys that stand for the pad's buttons are letters while editing; F12 still shoots.
    SDL_Event letter = backspace;
    letter.key.keysym.sym = SDLK_w;
    // The key press is consumed without adding a letter; typed text arrives separately, as
    // SDL_TEXTINPUT.
    EXPECT_TRUE(EditBox::handleSdlEvent(letter));
    letter.key.keysym.sym = SDLK_F12;
    EXPECT_FALSE(EditBox::handleSdlEvent(letter));
    EXPECT_TRUE(EditBox::handleSdlEvent(enter));
    EXPECT_FALSE(box->isEditing());
}

TEST_F(WidgetTest, TextSetByCodeIsKeptWholeAndReported) {
    EditBox* box = makeBox(Vec2(427, 174));
    Recorder recorder;
    box->setDelegate(&recorder);
    // Thirteen characters against a limit of twelve: the limit holds for typing, not for setText.
    box->setText("thirteen char");
    EXPECT_EQ(box->getText(), "thirteen char");
    // ASSERT, because the next line reads the first element.
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0], "changed:thirteen char");
}

TEST_F(WidgetTest, ATapStartsEditingAndATapElsewhereEndsIt) {
    EditBox* box = makeBox(Vec2(427, 174));
    Recorder recorder;
    box->setDelegate(&recorder);
    EXPECT_FALSE(EditBox::handleTextInput("x"));  // nothing is editing yet
    tap(427, 174);
    EXPECT_TRUE(box->isEditing());
    EditBox::handleTextInput("ab");
    tap(100, 400);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"began", "changed:ab", "ended"}));

    // Return reports itself and ends editing; another box takes the focus from this one.
    recorder.events.clear();
    box->beginEditing();
    EXPECT_TRUE(EditBox::handleKey(EditKey::Return));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"began", "return", "ended"}));
    EditBox* other = makeBox(Vec2(427, 300));
    box->beginEditing();
    // Drops the "began" just recorded, so that what remains comes from losing the focus alone. The
    // other box has no delegate and adds nothing.
    recorder.events.clear();
    tap(427, 300);
    EXPECT_TRUE(other->isEditing());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"ended"}));
    EXPECT_TRUE(EditBox::handleKey(EditKey::Escape));
    EXPECT_FALSE(other->isEditing());
}

TEST_F(WidgetTest, AHiddenBoxIgnoresTapsAndLeavingTheSceneEndsEditing) {
    EditBox* box = makeBox(Vec2(427, 174));
    Recorder recorder;
    box->setDelegate(&recorder);
    box->setVisible(false);
    tap(427, 174);
    EXPECT_FALSE(box->isEditing());
    box->setVisible(true);
    tap(427, 174);
    EXPECT_TRUE(box->isEditing());
    // Leaving the parent may give up the last other reference, and the box is still read
    // afterwards.
    RefPtr<EditBox> keep(box);
    box->removeFromParent();
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(recorder.events.back(), "ended");
    EXPECT_EQ(EditBox::getFocused(), nullptr);
}

/// Claims every touch at its priority and counts them.
class CatchAll : public Layer {
public:
    static CatchAll* create() { return createWithInit<CatchAll>(); }
    bool touchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

TEST_F(WidgetTest, ARegisteredPriorityServesTheBoxBeforeACatchAll) {
    CatchAll* layer = CatchAll::create();
    // Lower numbers are served first. This one comes before the box's default, and the -999991
    // given to the box later comes before this one.
    layer->setTouchPriority(-99999);
    layer->setTouchEnabled(true);
    m_scene->addChild(layer);
    EditBox* box = makeBox(Vec2(427, 174));
    tap(427, 174);
    EXPECT_FALSE(box->isEditing());  // the layer swallowed it
    EXPECT_EQ(layer->began, 1);
    box->setTouchPriority(-999991);
    tap(427, 174);
    EXPECT_TRUE(box->isEditing());
    // Still one: the box claimed the second tap, so it never reached the layer.
    EXPECT_EQ(layer->began, 1);
}

class SliderOwner : public Node {
public:
    void changed(Ref* sender) { values.push_back(static_cast<Slider*>(sender)->getValue()); }
    std::vector<float> values;
};

TEST_F(WidgetTest, TheSliderFollowsTheFingerAndReportsEveryChange) {
    Slider* slider =
        Slider::create(KITE_TEST_FIXTURES "/track.png", KITE_TEST_FIXTURES "/track.png",
                       KITE_TEST_FIXTURES "/knob.png");
    ASSERT_NE(slider, nullptr);
    RefPtr<SliderOwner> owner(new SliderOwner());
    // The new object starts with a reference of its own; giving it up leaves the RefPtr as the
    // sole owner.
    owner->release();
    slider->setValueChangedCallback(owner.get(), sel(&SliderOwner::changed));
    slider->setAnchorPoint(Vec2(0.5f, 1));
    slider->setPosition(400, 300);  // track spans x 300..500, y 280..300
    m_scene->addChild(slider);
    slider->setValue(0.5f);
    // Setting the value from code reports too, so 0.5 heads the list compared below.
    ASSERT_EQ(owner->values.size(), 1u);

    auto* director = Director::getInstance();
    director->injectTouch(kBegan, 1, Vec2(350, 290));
    // The value is the distance along the track: (350 - 300) / 200 = 0.25.
    EXPECT_FLOAT_EQ(slider->getValue(), 0.25f);
    director->injectTouch(kMoved, 1, Vec2(450, 200));  // dragging off the track keeps following
    EXPECT_FLOAT_EQ(slider->getValue(), 0.75f);
    director->injectTouch(kMoved, 1, Vec2(900, 290));
    // x 900 would give 3.0, which is clamped to 1. Lifting the finger at the same place then adds
    // no further report.
    EXPECT_FLOAT_EQ(slider->getValue(), 1.0f);
    director->injectTouch(kEnded, 1, Vec2(900, 290));
    EXPECT_EQ(owner->values, (std::vector<float>{0.5f, 0.25f, 0.75f, 1.0f}));

    // Setting the same value again says nothing; values are clamped to the range.
    slider->setValue(1.0f);
    slider->setValue(-3);
    EXPECT_EQ(owner->values.back(), 0.0f);
    // Four values from before plus the clamped 0; a report for the repeated 1.0 would have made
    // six.
    EXPECT_EQ(owner->values.size(), 5u);

    // Outside the track, hidden or disabled: no change.
    director->injectTouch(kBegan, 1, Vec2(400, 100));
    director->injectTouch(kEnded, 1, Vec2(400, 100));
    slider->setVisible(false);
    // x 450 would give 0.75 where the value is now 0, so a touch that got through would show as a
    // sixth entry.
    director->injectTouch(kBegan, 1, Vec2(450, 290));
    director->injectTouch(kEnded, 1, Vec2(450, 290));
    // Shown again first, so that being disabled is the only thing left to stop the next touch.
    slider->setVisible(true);
    slider->setEnabled(false);
    director->injectTouch(kBegan, 1, Vec2(450, 290));
    director->injectTouch(kEnded, 1, Vec2(450, 290));
    EXPECT_EQ(owner->values.size(), 5u);
}

TEST_F(WidgetTest, ASliderWithAMissingPictureIsNull) {
    std::string log;
    setLogCapture(&log);
    EXPECT_EQ(Slider::create("voicebg.png", "voicebgup.png", "changeVoicebtn.png"), nullptr);
    // The capture points at a local string and has to be switched off before that string goes
    // away.
    setLogCapture(nullptr);
    EXPECT_NE(log.find("voicebg.png"), std::string::npos);
}

}  // namespace
}  // namespace kite
