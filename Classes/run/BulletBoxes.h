#pragma once
// The craft's bullets' boxes in a grid over the screen, for the pickups' catch test. Every
// pickup asks once per step; instead of asking every bullet for its box each time, the boxes
// are gathered once and kept until a bullet is added or any bullet moves, turns or scales
// (the bullets are watched nodes), which is about once per frame. A bullet a pickup catches
// goes out through take(), which keeps the boxes of the others.
#include <cstdint>
#include <vector>

#include "kite/RectGrid.h"
#include "kite/Types.h"

namespace kite {
class Node;
class RefArray;
}  // namespace kite

class BulletBoxes {
public:
    /// The last bullet in `bullets` whose bounding box meets `box`, or null: the bullet that a
    /// walk from the last bullet to the first meets first.
    kite::Node* lastTouching(const kite::RefArray& bullets, const kite::Rect& box);
    /// Takes the bullet lastTouching just answered out of `bullets`.
    void take(kite::RefArray& bullets, kite::Node* bullet);
    /// Forgets the boxes (the array was replaced).
    void forget() { m_array = nullptr; }

private:
    bool current(const kite::RefArray& bullets) const;
    void gather(const kite::RefArray& bullets);

    kite::RectGrid m_grid;
    // The bullets as gathered, by their place then; a taken one is null.
    std::vector<kite::Node*> m_bullets;
    const kite::RefArray* m_array = nullptr;
    uint64_t m_version = 0;
    uint64_t m_moves = 0;
    int m_lastFound = -1;
};
