// The hub's menus with the keyboard and a game controller through the real window: the
// arrows move the focus to the nearest button that way, Tab walks them all, Enter or A opens
// the focused screen with the focus on it, and Escape or B comes back.
#include "PadDriver.h"
#include "hub/HubFixture.h"
#include "hub/Setting.h"

using namespace kite;
using padtest::button;
using padtest::Control;
using padtest::key;

namespace {

class PadHub : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        m_pad = std::make_unique<padtest::PadDriver>(m_null.get());
        ASSERT_TRUE(m_pad->ready()) << SDL_GetError();
        m_hub = runHub();
        step(2);
    }
    void TearDown() override {
        m_pad.reset();
        HubTest::TearDown();
    }
    static Node* focused() { return Director::getInstance()->getPadDispatcher()->getFocused(); }
    static bool inside(const Node* node, const Node* ancestor) {
        for (const Node* n = node; n; n = n->getParent())
            if (n == ancestor)
                return true;
        return false;
    }
    /// Tabs until the item has the focus; false when a whole round never reached it.
    bool tabTo(const Node* item) {
        for (int i = 0; i < 64 && focused() != item; ++i)
            m_pad->press(key(SDLK_TAB, "tab"));
        return focused() == item;
    }
    std::unique_ptr<padtest::PadDriver> m_pad;
    SkyOptionLayer* m_hub = nullptr;
};

TEST_F(PadHub, TheArrowsAndTheStickMoveTheFocusToTheNearestButtonThatWay) {
    EXPECT_EQ(focused(), nullptr);  // nothing shows before the first press
    m_pad->press(key(SDLK_RIGHT, "right"));
    ASSERT_NE(focused(), nullptr);
    EXPECT_TRUE(inside(focused(), m_hub));
    struct Move {
        Control control;
        Vec2 way;
    };
    const Move moves[] = {
        {key(SDLK_RIGHT, "right"), {1, 0}},
        {key(SDLK_DOWN, "down"), {0, -1}},
        {key(SDLK_LEFT, "left"), {-1, 0}},
        {key(SDLK_UP, "up"), {0, 1}},
        {button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "dpad right"), {1, 0}},
        {{Control::Kind::StickDown, 0, "stick down"}, {0, -1}},
        {key(SDLK_d, "d"), {1, 0}},
        {key(SDLK_w, "w"), {0, 1}},
    };
    int moved = 0;
    for (const Move& m : moves) {
        SCOPED_TRACE(m.control.name);
        Node* from = focused();
        m_pad->press(m.control);
        ASSERT_NE(focused(), nullptr);
        if (focused() == from)
            continue;  // nothing further that way
        ++moved;
        const Vec2 d = centreOf(focused()) - centreOf(from);
        EXPECT_GT(d.x * m.way.x + d.y * m.way.y, 0.0f);
    }
    EXPECT_GE(moved, 5);
}

TEST_F(PadHub, EnterOpensTheFocusedScreenAndEscapeComesBack) {
    struct Way {
        Control open, back;
    };
    const Way ways[] = {
        {key(SDLK_RETURN, "enter"), key(SDLK_ESCAPE, "escape")},
        {button(SDL_CONTROLLER_BUTTON_A, "a"), button(SDL_CONTROLLER_BUTTON_B, "b")},
    };
    Node* settings = m_hub->getBottomMenu()->getChildren().back();
    for (const Way& w : ways) {
        SCOPED_TRACE(w.open.name);
        ASSERT_TRUE(tabTo(settings));
        m_pad->press(w.open);
        m_pad->step(2);
        Setting* panel = childOf<Setting>(m_hub);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(stackTop(), STAGE_SETTING);
        // The focus went on to the panel's buttons; the hub's lie under it.
        ASSERT_NE(focused(), nullptr);
        EXPECT_TRUE(inside(focused(), panel));
        for (int i = 0; i < 10; ++i) {
            m_pad->press(key(SDLK_TAB, "tab"));
            EXPECT_TRUE(inside(focused(), panel));
        }
        m_pad->press(w.back);
        m_pad->step(2);
        EXPECT_EQ(childOf<Setting>(m_hub), nullptr);
        EXPECT_EQ(stackTop(), STAGE_HUB);
    }
}

}  // namespace
