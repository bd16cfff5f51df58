#pragma once
// What a player name may be: shown to every other player, so only printable UTF-8 text.

#include <string>
#include <string_view>

namespace skyserver {

class NameRules {
public:
    /// 1-12 bytes of valid UTF-8 without control or invisible formatting characters, not
    /// only spaces, and not of the reserved default form "pilot<digits>".
    static bool acceptable(std::string_view name);
    static bool validUtf8(std::string_view text);
    /// The longest prefix of at most maxBytes that ends on a character boundary.
    static std::string truncateUtf8(std::string_view text, size_t maxBytes);
};

}  // namespace skyserver
