#pragma once

#include <string>
#include <vector>

#include "Context.h"
#include "Report.h"

namespace assetgen {

struct MapPoint {
    double x;  // from the map's left edge
    double y;  // game height, measured from the bottom
};

// Writes special.tmx: the coin run of the special space ("gold") and the heart of coins a
// fallen boss scatters ("heart"), as point objects of a 480-point-high map.
class MapBuilder {
public:
    explicit MapBuilder(const Context& context) : m_context(context) {}

    Report run() const;

    static std::vector<MapPoint> goldPoints();
    static std::vector<MapPoint> heartPoints();
    static std::string tmx();

private:
    const Context& m_context;
};

}  // namespace assetgen
