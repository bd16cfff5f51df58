#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace assetgen {

// 64-bit FNV-1a: enough to notice that the inputs of an output changed between two builds.
class Hasher {
public:
    Hasher& add(std::string_view data) {
        for (unsigned char c : data) {
            m_state = (m_state ^ c) * 0x100000001b3ULL;
        }
        // A separator byte keeps ("ab", "c") and ("a", "bc") apart.
        m_state = (m_state ^ 0xffU) * 0x100000001b3ULL;
        return *this;
    }

    std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(m_state));
        return text;
    }

private:
    uint64_t m_state = 0xcbf29ce484222325ULL;
};

}  // namespace assetgen
