#pragma once
// Login tokens: 128 random bits from the operating system, sent as 32 hex digits; the database
// keeps only their SHA-256.

#include <optional>
#include <string>
#include <string_view>

namespace skyserver {

class Token {
public:
    /// A fresh token, or nullopt if the system's random source failed.
    static std::optional<std::string> generate();
    /// Raw 32-byte SHA-256 digest of the token text.
    static std::string hash(std::string_view token);
};

}  // namespace skyserver
