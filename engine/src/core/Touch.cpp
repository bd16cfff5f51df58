/*
 * Keeps a touch's start, previous and current points, and converts them on request by flipping y
 * against the window height.
 */
#include "kite/Touch.h"

#include "kite/Director.h"

namespace kite {

namespace {
Vec2 toView(const Vec2& p) {
    // With a height of 320, y = 100 becomes 220.
    return {p.x, Director::getInstance()->getWinSize().height - p.y};
}
}  // namespace

Vec2 Touch::getLocationInView() const {
    return toView(m_location);
}
Vec2 Touch::getPreviousLocationInView() const {
    return toView(m_previous);
}
Vec2 Touch::getStartLocationInView() const {
    return toView(m_start);
}

void Touch::setTouchInfo(int id, const Vec2& location) {
    m_id = id;
    // Only the first call sets the start point.
    if (!m_started) {
        m_started = true;
        m_start = m_previous = m_location = location;
        return;
    }
    m_previous = m_location;
    m_location = location;
}

}  // namespace kite
