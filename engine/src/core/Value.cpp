/*
 * Reads the stored text as a number or truth value on each call; text without a leading number
 * gives 0.
 */
#include "kite/Value.h"

#include <strings.h>
#include <cstdlib>

namespace kite {

float Value::asFloat() const {
    return std::strtof(m_text.c_str(), nullptr);
}

int Value::asInt() const {
    // "12.7" reads as 12, as a float value truncated would.
    return static_cast<int>(std::strtod(m_text.c_str(), nullptr));
}

bool Value::asBool() const {
    if (m_text.empty())
        return false;
    if (strcasecmp(m_text.c_str(), "true") == 0 || strcasecmp(m_text.c_str(), "yes") == 0) {
        return true;
    }
    // "0.5" is true here although asInt() gives 0; "no" parses as 0, so false.
    return std::strtod(m_text.c_str(), nullptr) != 0;
}

}  // namespace kite
