// The grid broad phase against the walk over every box it replaces: the same lowest and
// highest id for every query, with boxes inside, across and outside the covered area, turned
// round by a negative size, touching only at an edge, infinite or with a NaN edge.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "kite/RectGrid.h"

namespace kite {
namespace {

struct Boxes {
    std::vector<Rect> boxes;
    int lowest(const Rect& q, const std::vector<bool>& dead) const {
        for (size_t i = 0; i < boxes.size(); ++i)
            if (!dead[i] && q.intersectsRect(boxes[i]))
                return int(i);
        return -1;
    }
    int highest(const Rect& q) const {
        for (size_t i = boxes.size(); i-- > 0;)
            if (boxes[i].intersectsRect(q))
                return int(i);
        return -1;
    }
};

Rect randomBox(std::mt19937& rng) {
    std::uniform_real_distribution<float> pos(-200, 1100), size(-30, 120);
    std::uniform_int_distribution<int> odd(0, 40);
    const float inf = std::numeric_limits<float>::infinity();
    switch (odd(rng)) {
        case 0:
            return Rect(std::nanf(""), pos(rng), size(rng), size(rng));
        case 1:
            return Rect(pos(rng), pos(rng), inf, size(rng));
        case 2:
            return Rect(-inf, pos(rng), inf, size(rng));  // a NaN right edge
        case 3:
            return Rect(pos(rng), pos(rng), 0, 0);
        default:
            return Rect(pos(rng), pos(rng) * 0.5f, size(rng), size(rng));
    }
}

}  // namespace

TEST(RectGrid, AnswersAsTheWalkOverEveryBoxDoes) {
    std::mt19937 rng(20);
    RectGrid grid;
    for (int round = 0; round < 40; ++round) {
        grid.reset(Rect(0, 0, 854, 480), round % 2 ? 64.0f : 17.5f);
        Boxes all;
        std::vector<bool> dead;
        const int n = 1 + round * 5;
        for (int i = 0; i < n; ++i) {
            all.boxes.push_back(randomBox(rng));
            dead.push_back(rng() % 5 == 0);
            grid.insert(all.boxes.back(), i);
        }
        for (int q = 0; q < 200; ++q) {
            const Rect box = randomBox(rng);
            ASSERT_EQ(grid.highest(box), all.highest(box)) << round << " " << q;
            ASSERT_EQ(grid.lowest(box, [&](int id) { return !dead[size_t(id)]; }),
                      all.lowest(box, dead))
                << round << " " << q;
        }
    }
}

TEST(RectGrid, BoxesTouchingAtAnEdgeOrBeyondTheAreaAreFound) {
    RectGrid grid;
    grid.reset(Rect(0, 0, 100, 100), 10);
    grid.insert(Rect(20, 20, 10, 10), 0);    // right edge at x = 30
    grid.insert(Rect(500, -400, 5, 5), 1);   // far outside: a border cell
    grid.insert(Rect(60, 60, -20, -20), 2);  // turned round: spans 40..60 the other way
    EXPECT_EQ(grid.highest(Rect(30, 25, 5, 1)), 0);
    EXPECT_EQ(grid.highest(Rect(30.001f, 25, 5, 1)), -1);
    EXPECT_EQ(grid.highest(Rect(502, -398, 1, 1)), 1);
    EXPECT_EQ(grid.highest(Rect(-50, -50, 1, 1)), -1);
    EXPECT_EQ(Rect(60, 60, -20, -20).intersectsRect(Rect(50, 50, 1, 1)),
              grid.highest(Rect(50, 50, 1, 1)) == 2);
    grid.clear();
    EXPECT_EQ(grid.size(), 0u);
    EXPECT_EQ(grid.highest(Rect(20, 20, 10, 10)), -1);
}

}  // namespace kite
