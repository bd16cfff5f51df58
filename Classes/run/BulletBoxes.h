#pragma once
// The craft's bullets' boxes in a grid over the screen, for the pickups' catch test. Every
// pickup asks once per step; instead of asking every bullet for its box each time, the boxes
// are gathered once and kept until a bullet is added or removed or any bullet moves, turns or
// scales (the bullets are watched nodes), which is about once per frame.
#include <cstdint>

#include "kite/RectGrid.h"
#include "kite/Types.h"

namespace kite {
class RefArray;
}

class BulletBoxes {
public:
    /// The highest index in `bullets` of a bullet whose bounding box meets `box`, or -1: the
    /// bullet that a walk from the last bullet to the first meets first.
    int lastTouching(const kite::RefArray& bullets, const kite::Rect& box);
    /// Forgets the boxes (the array was replaced).
    void forget() { m_array = nullptr; }

private:
    void gather(const kite::RefArray& bullets);

    kite::RectGrid m_grid;
    const kite::RefArray* m_array = nullptr;
    uint64_t m_version = 0;
    uint64_t m_moves = 0;
};
