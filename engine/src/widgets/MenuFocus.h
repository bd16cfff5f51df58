#pragma once
// Where the pad's focus may go and where it is: the visible, enabled items of the menus that
// take touches on the screen on top. A layer that swallows touches ahead of menus outside it
// is a modal on top: then only the menus inside the outermost such layer count, with those a
// touch meets before it. The focus remembers its item while the item stays one of these.
#include <vector>

#include "kite/PadDispatcher.h"
#include "kite/Ref.h"
#include "kite/Types.h"

namespace kite {

class MenuItem;
class Renderer;

class MenuFocus : public PadFocus {
public:
    /// Puts a focus in the director's pad dispatcher unless it has one (the first menu made
    /// does it: where there are menus, the pad moves over them).
    static void install();
    /// The items the focus may go to now, in reading order (rows top to bottom, then left to
    /// right).
    static std::vector<MenuItem*> candidates();
    /// An item's centre in design points.
    static Vec2 centreOf(const MenuItem* item);

    /// The focused item, or null (nothing shown). A press that made its screen go moves the
    /// focus to the first button of the next screen.
    MenuItem* current();
    void press(PadButton button) override;
    Node* focused() override;
    /// Moves to the nearest item in the direction (first item when none was focused).
    void move(const Vec2& direction);
    /// Moves to the next (delta 1) or previous (-1) item in reading order, round the ends.
    void cycle(int delta);
    /// Taps the focused item through the door (focuses the first item when none was).
    void activate();
    void hide() override;
    void reset() override;
    void draw(Renderer& renderer) override;

private:
    MenuItem* resolve(const std::vector<MenuItem*>& items);
    bool reveal(const std::vector<MenuItem*>& items);
    void focus(MenuItem* item);

    RefPtr<MenuItem> m_item;
    bool m_shown = false;
    bool m_followPress = false;
};

}  // namespace kite
