#pragma once
// A uniform grid of axis-aligned boxes for pair tests: boxes go into the cells they cover, and a
// query tests only the boxes in the cells its own box covers, each with the exact
// Rect::intersectsRect, so the answer is the one a walk over every box gives. Boxes reaching
// past the covered area fall into its border cells; a box with a NaN edge (which intersects
// everything) is kept aside and tested by every query. The cells are laid out in flat arrays
// when the first query follows new boxes; refilling keeps the storage, so a grid refilled every
// frame allocates only while it grows.
#include <cstdint>
#include <vector>

#include "kite/Types.h"

namespace kite {

class RectGrid {
public:
    /// Empties the grid and lays `area` out in square cells of `cell` points (at least one).
    void reset(const Rect& area, float cell);
    /// Adds a box under an id; ids are the caller's (usually the index in its own array).
    void insert(const Rect& box, int id);
    /// Removes every box, keeping the layout.
    void clear();
    /// How many boxes the grid holds.
    size_t size() const { return m_boxes.size(); }

    /// The lowest id whose box intersects `box` and that `accept(id)` takes, or -1.
    template <class Accept>
    int lowest(const Rect& box, Accept&& accept) const {
        int best = -1;
        visit(box, [&](const Entry& e) {
            if ((best < 0 || e.id < best) && e.box.intersectsRect(box) && accept(e.id))
                best = e.id;
        });
        return best;
    }
    /// The highest id whose box intersects `box` and that `accept(id)` takes, or -1.
    template <class Accept>
    int highest(const Rect& box, Accept&& accept) const {
        int best = -1;
        visit(box, [&](const Entry& e) {
            if (e.id > best && e.box.intersectsRect(box) && accept(e.id))
                best = e.id;
        });
        return best;
    }
    int highest(const Rect& box) const {
        return highest(box, [](int) { return true; });
    }

private:
    struct Span {
        int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    };
    struct Entry {
        Rect box;
        int id;
        Span cells;  ///< empty for a box kept aside
    };
    /// The cells a box covers, clamped to the grid; false for a box with a NaN edge.
    bool span(const Rect& box, Span& out) const;
    int cell(float v, float origin, int count) const;
    /// Lays the cells out after boxes were added.
    void build() const;

    template <class Fn>
    void visit(const Rect& box, Fn&& fn) const {
        if (m_dirty)
            build();
        for (uint32_t i : m_everywhere)
            fn(m_boxes[i]);
        Span s;
        if (!span(box, s)) {
            // A NaN query edge intersects every box.
            for (const Entry& e : m_boxes)
                fn(e);
            return;
        }
        for (int y = s.y0; y <= s.y1; ++y) {
            for (int x = s.x0; x <= s.x1; ++x) {
                const size_t c = size_t(y * m_columns + x);
                for (uint32_t k = m_start[c]; k < m_start[c + 1]; ++k)
                    fn(m_boxes[m_items[k]]);
            }
        }
    }

    Vec2 m_origin;
    float m_inverseCell = 1;
    int m_columns = 1, m_rows = 1;
    std::vector<Entry> m_boxes;
    std::vector<uint32_t> m_everywhere;
    // Cell c holds m_items[m_start[c] .. m_start[c + 1]).
    mutable std::vector<uint32_t> m_start;
    mutable std::vector<uint32_t> m_items;
    mutable std::vector<uint32_t> m_fill;
    mutable bool m_dirty = true;
};

}  // namespace kite
