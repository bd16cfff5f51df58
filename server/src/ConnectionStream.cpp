/*
 * Moves one client's bytes between a socket and the HTTP library under a single deadline per
 * request. awaitRequest waits for a request and then sets the deadline; later waits, for reading
 * as for writing, go through ready, which spends what is left of it. Received bytes sit in a
 * buffer that outlives a request, so bytes that came early count as the start of the next one.
 */
#include "ConnectionStream.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace skyserver {

namespace {

bool pollFor(int fd, short events, std::chrono::milliseconds wait) {
    pollfd p{fd, events, 0};
    // A negative wait means the deadline has passed. It becomes 0, one look without blocking,
    // because poll takes a negative time-out as waiting for ever.
    const int ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count()));
    int n = 0;
    do {
        n = ::poll(&p, 1, ms);
    } while (n < 0 && errno == EINTR);
    return n > 0;
}

void ipAndPort(const sockaddr_storage& addr, socklen_t len, std::string& ip, int& port) {
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    // The numeric flags avoid name lookups. On failure `ip` and `port` keep what the caller put
    // there.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&addr), len, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

}  // namespace

bool ConnectionStream::awaitRequest(std::chrono::milliseconds idle) {
    if (m_begin == m_end && !pollFor(m_fd, POLLIN, idle))
        return false;
    // Set after the wait, so idle time is not charged to the request.
    m_deadline = Clock::now() + m_budget;
    return true;
}

bool ConnectionStream::ready(short events) const {
    return pollFor(
        m_fd, events,
        std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()));
}

bool ConnectionStream::is_readable() const {
    return m_begin < m_end || ready(POLLIN);
}

bool ConnectionStream::is_writable() const {
    return ready(POLLOUT);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    if (m_begin == m_end) {
        if (!ready(POLLIN))
            return -1;  // past the request's deadline: the library answers nothing and closes
        ssize_t n = 0;
        do {
            n = ::recv(m_fd, m_buffer.data(), m_buffer.size(), 0);
        } while (n < 0 && errno == EINTR);
        if (n <= 0)
            return n;
        // Reached only when the buffer is used up, so no unread byte is overwritten. After a recv
        // of 300 bytes, a one-byte read leaves 299 to be served without a poll.
        m_begin = 0;
        m_end = static_cast<size_t>(n);
    }
    const size_t n = std::min(size, m_end - m_begin);
    std::memcpy(ptr, m_buffer.data() + m_begin, n);
    m_begin += n;
    return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    if (!ready(POLLOUT))
        return -1;
    ssize_t n = 0;
    do {
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE. The socket may
        // take fewer than `size` bytes; the returned count tells the caller how many.
        n = ::send(m_fd, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getpeername(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        ipAndPort(addr, len, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        ipAndPort(addr, len, ip, port);
}

}  // namespace skyserver
