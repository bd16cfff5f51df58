#pragma once
// The server base URL the game talks to (its path ends in "/v1/user/"): the one copy of it.
// The host sets it from its configuration before launch; the HTTP queue reads it, as
// net::HttpProxy::LOGINSERVER_URL, whenever it builds a request.
#include <string>

class ServerAddress {
public:
    static constexpr const char* kDefault = "http://127.0.0.1:8090/v1/user/";
    static void set(const std::string& baseUrl);
    /// The base URL in force: kDefault until the host sets one.
    static const std::string& get();
    /// Scheme, host and port of the base URL ("http://127.0.0.1:8090"), or "" when unusable.
    static std::string origin(const std::string& baseUrl);
    /// The host part of the base URL ("127.0.0.1", "localhost", "::1"), or "".
    static std::string host(const std::string& baseUrl);
    static bool isLoopbackHost(const std::string& host);
};
