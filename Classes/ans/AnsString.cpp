#include "ans/AnsString.h"

#include <cstdio>

namespace ans {

std::string AnsString::int2String(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

std::string AnsString::trim(const std::string& text) {
    std::string copy = text;
    trim(copy);
    return copy;
}

void AnsString::trim(std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    const size_t last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
}

int AnsCString::string2Int(const std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    const size_t stop = negative ? 1 : 0;
    // Unsigned arithmetic: an over-long text wraps instead of overflowing into undefined
    // behaviour; the game only ever hands it short numbers.
    unsigned acc = 0;
    unsigned power = 1;
    for (size_t i = text.size(); i > stop; --i) {
        const int digit = static_cast<unsigned char>(text[i - 1]) - '0';
        acc += static_cast<unsigned>(digit) * power;
        power *= 10u;
    }
    return static_cast<int>(negative ? 0u - acc : acc);
}

void AnsCString::copyTruncated(char* buffer, size_t size, const std::string& text) {
    if (size == 0)
        return;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    if (n < text.size()) {
        // Step back over continuation bytes (10xxxxxx) so the cut lands on a character start.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    text.copy(buffer, n);
    buffer[n] = '\0';
}

}  // namespace ans
