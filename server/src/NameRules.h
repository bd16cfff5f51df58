#pragma once
// What a player name may be: shown to every other player, so only printable UTF-8 text that
// cannot pass for someone else's name.

#include <string>
#include <string_view>

namespace skyserver {

class NameRules {
public:
    /// 1-12 bytes of valid UTF-8 without control or invisible formatting characters, with at
    /// least one visible character, without leading or trailing white space, and not of the
    /// reserved default form "pilot<digits>" (in any look-alike spelling).
    static bool acceptable(std::string_view name);
    /// The form two names that look the same share: Unicode compatibility normalisation with
    /// case folding (NFKC_Casefold), so "ＢＯＢ", "Bob" and "bob" have one key.
    static std::string lookAlikeKey(std::string_view name);
    static bool validUtf8(std::string_view text);
    /// Valid UTF-8 without control characters or invisible formatting (direction overrides,
    /// zero-width characters): text an operator may show to players.
    static bool printable(std::string_view text);
    /// The longest prefix of at most maxBytes that ends on a character boundary.
    static std::string truncateUtf8(std::string_view text, size_t maxBytes);
};

}  // namespace skyserver
