#pragma once
// One line per message on stderr. Callers pass only endpoint names, uids and codes: never
// tokens, device ids or phone numbers.

#include <string_view>

namespace skyserver {

class Log {
public:
    static void info(std::string_view message);
    static void error(std::string_view message);
};

}  // namespace skyserver
