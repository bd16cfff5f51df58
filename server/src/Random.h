#pragma once
// The game's random draws (lottery, boss charges, opponent choice). Seedable so that runs can
// be repeated; never used for tokens, which come from the operating system (Token.h).

#include <cstdint>
#include <mutex>
#include <optional>
#include <random>

namespace skyserver {

class Random {
public:
    explicit Random(std::optional<uint64_t> seed);
    /// Uniform in [0, bound).
    uint64_t below(uint64_t bound);

private:
    std::mutex m_mutex;
    std::mt19937_64 m_engine;
};

}  // namespace skyserver
