#include "kite/RectGrid.h"

#include <algorithm>
#include <cmath>

namespace kite {

void RectGrid::reset(const Rect& area, float cell) {
    const float side = cell > 0 ? cell : 1;
    m_origin =
        Vec2(std::min(area.getMinX(), area.getMaxX()), std::min(area.getMinY(), area.getMaxY()));
    m_inverseCell = 1 / side;
    const auto count = [side](float extent) {
        const float n = std::ceil(std::fabs(extent) / side);
        return n >= 1 && n < 4096 ? int(n) : 1;
    };
    m_columns = count(area.size.width);
    m_rows = count(area.size.height);
    clear();
}

void RectGrid::clear() {
    m_boxes.clear();
    m_everywhere.clear();
    m_dirty = true;
}

// The mapping only rounds and clamps, so it keeps the order of coordinates: two boxes whose
// edges overlap share at least one cell, which is what makes the grid's answer exact.
int RectGrid::cell(float v, float origin, int count) const {
    const float f = (v - origin) * m_inverseCell;
    if (!(f >= 1))
        return 0;
    return f >= float(count - 1) ? count - 1 : int(f);
}

bool RectGrid::span(const Rect& box, Span& out) const {
    const float x0 = box.getMinX(), x1 = box.getMaxX(), y0 = box.getMinY(), y1 = box.getMaxY();
    if (std::isnan(x0) || std::isnan(x1) || std::isnan(y0) || std::isnan(y1))
        return false;
    // A negative size turns the edges round; the exact test still compares them as given, and
    // any overlap it finds lies within the turned-round span.
    out.x0 = cell(std::min(x0, x1), m_origin.x, m_columns);
    out.x1 = cell(std::max(x0, x1), m_origin.x, m_columns);
    out.y0 = cell(std::min(y0, y1), m_origin.y, m_rows);
    out.y1 = cell(std::max(y0, y1), m_origin.y, m_rows);
    return true;
}

void RectGrid::insert(const Rect& box, int id) {
    Entry e{box, id, {}};
    if (!span(box, e.cells))
        m_everywhere.push_back(uint32_t(m_boxes.size()));
    m_boxes.push_back(e);
    m_dirty = true;
}

void RectGrid::build() const {
    const size_t cells = size_t(m_columns * m_rows);
    m_start.assign(cells + 1, 0);
    for (const Entry& e : m_boxes)
        for (int y = e.cells.y0; y <= e.cells.y1; ++y)
            for (int x = e.cells.x0; x <= e.cells.x1; ++x)
                ++m_start[size_t(y * m_columns + x) + 1];
    for (size_t c = 0; c < cells; ++c)
        m_start[c + 1] += m_start[c];
    m_items.resize(m_start[cells]);
    m_fill.assign(m_start.begin(), m_start.end() - 1);
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        const Span& s = m_boxes[i].cells;
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x)
                m_items[m_fill[size_t(y * m_columns + x)]++] = uint32_t(i);
    }
    m_dirty = false;
}

}  // namespace kite
