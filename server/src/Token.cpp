/*
 * Makes login tokens from the kernel's random bytes and hashes token text; hash takes the hex text
 * as sent, not the 16 bytes behind it.
 */
#include "Token.h"

#include <openssl/sha.h>
#include <sys/random.h>

#include <array>
#include <cerrno>

namespace skyserver {

std::optional<std::string> Token::generate() {
    std::array<unsigned char, 16> bytes{};
    size_t got = 0;
    while (got < bytes.size()) {
        // The call may be interrupted or return fewer bytes than asked, so the loop continues
        // after those already received.
        const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        got += static_cast<size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (unsigned char b : bytes) {
        // The high half goes first: byte 0x3f becomes "3f".
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

std::string Token::hash(std::string_view token) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest.data());
    return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

}  // namespace skyserver
