#include "MapBuilder.h"

#include <array>
#include <cmath>
#include <sstream>

#include "FileUtil.h"
#include "Hasher.h"
#include "Stamp.h"
#include "Xml.h"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kTileSize = 32;
constexpr int kMapHeight = 480;
constexpr int kMapWidth = 5280;  // a little more than the special space ever scrolls

enum class Shape { Row, Wave, Diamond, TwinWave, Ring, Zigzag, Chevron, Block };

// One stretch of the coin run. The meaning of a, b and c depends on the shape.
struct Segment {
    Shape shape;
    double from;  // first x
    double to;    // last x
    double a;
    double b;
    double c;
};

// The coin run, left to right: an easy row to start, then ever busier figures.
constexpr std::array kGoldRun{
    Segment{Shape::Row, 274, 754, 240, 40, 0},         // y, spacing
    Segment{Shape::Wave, 840, 1480, 240, 120, 40},     // centre y, amplitude, spacing
    Segment{Shape::Diamond, 1580, 1940, 240, 160, 6},  // centre y, radius, coins per side
    Segment{Shape::TwinWave, 2040, 2680, 240, 110, 40},
    Segment{Shape::Ring, 2780, 3180, 240, 170, 22},     // centre y, radius, coins
    Segment{Shape::Zigzag, 3280, 3920, 110, 370, 40},   // low y, high y, spacing
    Segment{Shape::Chevron, 4020, 4500, 240, 180, 40},  // centre y, half height, spacing
    Segment{Shape::Block, 4600, 4980, 160, 80, 48},     // lowest row y, row gap, spacing
};

void addSegment(const Segment& s, std::vector<MapPoint>& points) {
    const double width = s.to - s.from;
    switch (s.shape) {
        case Shape::Row:
            for (double x = s.from; x <= s.to + 0.5; x += s.b) {
                points.push_back({x, s.a});
            }
            break;
        case Shape::Wave:
            for (double x = s.from; x <= s.to + 0.5; x += s.c) {
                points.push_back({x, s.a + s.b * std::sin(2 * kPi * (x - s.from) / (width / 2))});
            }
            break;
        case Shape::TwinWave:
            for (double x = s.from; x <= s.to + 0.5; x += s.c) {
                const double phase = std::sin(2 * kPi * (x - s.from) / width);
                points.push_back({x, s.a + s.b * phase});
                // Where the two waves cross, one coin serves both.
                if (std::fabs(s.b * phase) > 20) {
                    points.push_back({x, s.a - s.b * phase});
                }
            }
            break;
        case Shape::Diamond: {
            const double cx = (s.from + s.to) / 2;
            const int perSide = static_cast<int>(s.c);
            const std::array<std::array<double, 2>, 4> corners{
                {{cx - s.b, s.a}, {cx, s.a + s.b}, {cx + s.b, s.a}, {cx, s.a - s.b}}};
            for (int side = 0; side < 4; ++side) {
                const auto& p = corners[static_cast<size_t>(side)];
                const auto& q = corners[static_cast<size_t>((side + 1) % 4)];
                for (int i = 0; i < perSide; ++i) {
                    const double t = static_cast<double>(i) / perSide;
                    points.push_back({p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t});
                }
            }
            points.push_back({cx, s.a});
            break;
        }
        case Shape::Ring: {
            const double cx = (s.from + s.to) / 2;
            const int count = static_cast<int>(s.c);
            for (int i = 0; i < count; ++i) {
                const double angle = 2 * kPi * i / count;
                points.push_back({cx + s.b * std::cos(angle), s.a + s.b * std::sin(angle)});
            }
            // A small inner ring as the prize in the middle.
            for (int i = 0; i < 6; ++i) {
                const double angle = 2 * kPi * i / 6;
                points.push_back({cx + 50 * std::cos(angle), s.a + 50 * std::sin(angle)});
            }
            break;
        }
        case Shape::Zigzag: {
            const double leg = width / 4;
            for (double x = s.from; x <= s.to + 0.5; x += s.c) {
                const double t = std::fmod((x - s.from) / leg, 2.0);
                const double up = t < 1 ? t : 2 - t;
                points.push_back({x, s.a + (s.b - s.a) * up});
            }
            break;
        }
        case Shape::Chevron: {
            // Two arms meeting at the right: an arrow pointing the way the coins come from.
            for (double x = s.from; x <= s.to + 0.5; x += s.c) {
                const double t = (x - s.from) / width;
                const double offset = s.b * (1 - t);
                points.push_back({x, s.a + offset});
                if (offset > 20) {
                    points.push_back({x, s.a - offset});
                }
            }
            break;
        }
        case Shape::Block:
            for (int row = 0; row < 3; ++row) {
                for (double x = s.from; x <= s.to + 0.5; x += s.c) {
                    points.push_back({x, s.a + row * s.b});
                }
            }
            break;
    }
}

}  // namespace

std::vector<MapPoint> MapBuilder::goldPoints() {
    std::vector<MapPoint> points;
    for (const Segment& segment : kGoldRun) {
        addSegment(segment, points);
    }
    for (MapPoint& p : points) {
        p.x = std::round(p.x);
        p.y = std::round(p.y);
    }
    return points;
}

std::vector<MapPoint> MapBuilder::heartPoints() {
    // The classic heart curve, scaled into x 430..690, y 150..350 of the screen, with its
    // points spread evenly along the outline (even steps of the curve's parameter would bunch
    // them at the dip and the tip).
    constexpr int kCount = 32;
    constexpr int kSamples = 2000;
    auto curve = [](double t) {
        const double hx = 16 * std::pow(std::sin(t), 3);
        const double hy =
            13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        return MapPoint{560 + hx * 7.8, 262 + hy * 6.5};
    };
    std::vector<double> length(kSamples + 1, 0);
    MapPoint previous = curve(0);
    for (int i = 1; i <= kSamples; ++i) {
        const MapPoint p = curve(2 * kPi * i / kSamples);
        length[static_cast<size_t>(i)] =
            length[static_cast<size_t>(i - 1)] + std::hypot(p.x - previous.x, p.y - previous.y);
        previous = p;
    }
    std::vector<MapPoint> points;
    size_t sample = 0;
    for (int k = 0; k < kCount; ++k) {
        const double wanted = length.back() * k / kCount;
        while (length[sample] < wanted) {
            ++sample;
        }
        const MapPoint p = curve(2 * kPi * static_cast<double>(sample) / kSamples);
        points.push_back({std::round(p.x), std::round(p.y)});
    }
    return points;
}

std::string MapBuilder::tmx() {
    const int columns = kMapWidth / kTileSize;
    const int rows = kMapHeight / kTileSize;
    const auto gold = goldPoints();
    const auto heart = heartPoints();
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<map version=\"1.2\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\""
        << columns << "\" height=\"" << rows << "\" tilewidth=\"" << kTileSize << "\" tileheight=\""
        << kTileSize << "\" infinite=\"0\" nextlayerid=\"4\" nextobjectid=\""
        << gold.size() + heart.size() + 1 << "\">\n";
    // An empty tile layer: the map is drawn, but shows nothing.
    out << " <layer id=\"1\" name=\"sky\" width=\"" << columns << "\" height=\"" << rows
        << "\">\n  <data encoding=\"csv\">\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            out << '0' << (r == rows - 1 && c == columns - 1 ? "" : ",");
        }
        out << "\n";
    }
    out << "</data>\n </layer>\n";
    int id = 1;
    // Object positions use the format's top-left origin; the loader flips them to game heights.
    auto group = [&](int groupId, const char* name, const std::vector<MapPoint>& points) {
        out << " <objectgroup id=\"" << groupId << "\" name=\"" << name << "\">\n";
        for (const MapPoint& p : points) {
            out << "  <object id=\"" << id++ << "\" x=\"" << formatReal(p.x) << "\" y=\""
                << formatReal(kMapHeight - p.y) << "\">\n   <point/>\n  </object>\n";
        }
        out << " </objectgroup>\n";
    };
    group(2, "gold", gold);
    group(3, "heart", heart);
    out << "</map>\n";
    return out.str();
}

Report MapBuilder::run() const {
    Report report;
    const fs::path output = m_context.out / "special.tmx";
    const std::string text = tmx();
    const std::string hash = Hasher().add(m_context.toolHash).add(text).hex();
    const Stamp stamp(m_context.cache, "map");
    if (stamp.upToDate(hash, {output})) {
        return report;
    }
    report.rebuilt = true;
    writeFile(output, text);
    stamp.record(hash);
    return report;
}

}  // namespace assetgen
