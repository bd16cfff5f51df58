#pragma once
// One finger (or the mouse). Locations are design points (y up); view locations are design
// points with y down, as the host window sees them.
#include <cstdint>

#include "kite/Ref.h"
#include "kite/Types.h"

namespace kite {

class Touch : public Ref {
public:
    int getID() const { return m_id; }
    /// Current location in design points, y up.
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    /// Current location with y down (0 at the top of the design area).
    Vec2 getLocationInView() const;
    Vec2 getPreviousLocationInView() const;
    Vec2 getStartLocationInView() const;
    Vec2 getDelta() const { return m_location - m_previous; }
    /// Sets the location (the dispatcher and tests); the first call also sets the start.
    void setTouchInfo(int id, const Vec2& location);

private:
    int m_id = 0;
    bool m_started = false;
    Vec2 m_location, m_previous, m_start;
};

}  // namespace kite
