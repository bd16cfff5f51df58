// The managers' address map against the standard hash map: the same answers through long runs
// of insertions and deletions, with keys spread out and keys crowded into a few slots (the
// deletion's back-shift across the end of the array is where an open-addressing map breaks).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <unordered_map>
#include <vector>

#include "core/PointerMap.h"

namespace kite {
namespace {

const void* addressOf(uintptr_t n) {
    return reinterpret_cast<const void*>(n);
}

struct Case {
    const char* name;
    uintptr_t stride;  // between neighbouring keys
    int keys;          // distinct keys in play
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class PointerMapTest : public ::testing::TestWithParam<Case> {};

TEST_P(PointerMapTest, AnswersAsTheStandardMapThroughInsertionsAndDeletions) {
    const Case c = GetParam();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(1, c.keys), op(0, 9);
    PointerMap<int> map;
    std::unordered_map<const void*, int> expected;
    for (int step = 0; step < 40000; ++step) {
        const void* key = addressOf(uintptr_t(pick(rng)) * c.stride);
        const int o = op(rng);
        if (o < 5) {
            map[key] = step;
            expected[key] = step;
        } else if (o < 9) {
            map.erase(key);
            expected.erase(key);
        } else if (step % 5000 == 0) {
            map.clear();
            expected.clear();
        }
        ASSERT_EQ(map.size(), expected.size()) << "step " << step;
        if (step % 97 == 0) {
            for (int k = 1; k <= c.keys; ++k) {
                const void* probe = addressOf(uintptr_t(k) * c.stride);
                const int* got = map.find(probe);
                auto it = expected.find(probe);
                ASSERT_EQ(got != nullptr, it != expected.end()) << "step " << step << " key " << k;
                if (got) {
                    ASSERT_EQ(*got, it->second) << "step " << step << " key " << k;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, PointerMapTest,
                         ::testing::Values(Case{"NodesAllocatedApart", 96, 300},
                                           Case{"ManyMoreKeysThanTheFirstArray", 16, 5000},
                                           // Multiples of 2^48 all hash to slot 0 in any array
                                           // this size: one long cluster round the end.
                                           Case{"AllInOneSlot", uintptr_t(1) << 48, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PointerMap, AValueMadeByTheIndexStartsEmptyAgainAfterItsKeyWasErased) {
    PointerMap<int> map;
    int a = 0;
    map[&a] = 5;
    map.erase(&a);
    EXPECT_EQ(map.find(&a), nullptr);
    EXPECT_EQ(map[&a], 0);
}

}  // namespace
}  // namespace kite
