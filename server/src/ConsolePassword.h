#pragma once
// The operator's password for a console on an address other than loopback: a file of one line
// `USER:pbkdf2-sha256:ITERATIONS:SALT:HASH` (salt and hash in hex), written by
// `skyserver admin console-password`; the password itself is kept nowhere. Every console
// request then carries it by HTTP basic authentication, compared in constant time.

#include <optional>
#include <string>
#include <string_view>

namespace skyserver {

class ConsolePassword {
public:
    /// Reads the file; nullopt with the reason in `error` when it cannot be read, is not one
    /// such line, or can be read or written by other users than its owner.
    static std::optional<ConsolePassword> load(const std::string& path, std::string* error);
    /// The file's line for this user and password, with a fresh random salt; empty if the
    /// system's random source failed.
    static std::string line(const std::string& user, const std::string& password);
    /// Writes `line(user, password)` to `path` (mode 0600). Returns the problem, or empty.
    static std::string write(const std::string& path, const std::string& user,
                             const std::string& password);

    /// True for an `Authorization` header value `Basic base64(user:password)` of the file's
    /// user and password.
    bool accepts(std::string_view authorization) const;

    static constexpr int kIterations = 200'000;

private:
    std::string m_user;
    int m_iterations = 0;
    std::string m_salt;  // raw bytes
    std::string m_hash;  // raw bytes
};

}  // namespace skyserver
