#include "host/ServerAddress.h"

#include <arpa/inet.h>

namespace {
// Made on first use, so that a reference bound to it during start-up is safe.
std::string& baseUrl() {
    static std::string url = ServerAddress::kDefault;
    return url;
}

/// Offset of the authority (after "scheme://"), or npos.
size_t authorityStart(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0)
        return std::string::npos;
    return scheme + 3;
}
}  // namespace

void ServerAddress::set(const std::string& url) {
    baseUrl() = url;
}

const std::string& ServerAddress::get() {
    return baseUrl();
}

std::string ServerAddress::origin(const std::string& baseUrl) {
    const size_t start = authorityStart(baseUrl);
    if (start == std::string::npos)
        return "";
    const size_t end = baseUrl.find_first_of("/?#", start);
    if (end == start)
        return "";
    return baseUrl.substr(0, end);
}

std::string ServerAddress::host(const std::string& baseUrl) {
    const size_t start = authorityStart(baseUrl);
    if (start == std::string::npos)
        return "";
    std::string authority = baseUrl.substr(start, baseUrl.find_first_of("/?#", start) - start);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        return close == std::string::npos ? "" : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool ServerAddress::isLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1")
        return true;
    // A numeric address only: a name such as "127.example.com" may resolve anywhere.
    in_addr addr{};
    return inet_pton(AF_INET, host.c_str(), &addr) == 1 && (ntohl(addr.s_addr) >> 24) == 127;
}
