#pragma once
// One client connection as the HTTP library reads and writes it, with the limits a slow or
// hostile client cannot stretch: the wait for the next request is bounded, and so is each
// request as a whole (the library's own time-outs apply to each read alone, so a client that
// sends a byte now and then would be served forever).

#include <httplib.h>

#include <array>
#include <chrono>

namespace skyserver {

class ConnectionStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    /// `requestBudget`: from a request's first byte until its reply is written.
    ConnectionStream(int fd, std::chrono::milliseconds requestBudget)
        : m_fd(fd), m_budget(requestBudget) {}

    /// Waits up to `idle` for the first byte of the next request; false when none came, the
    /// peer left, or the socket was shut down. A true answer starts that request's budget.
    bool awaitRequest(std::chrono::milliseconds idle);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_fd; }

private:
    /// Polls for `events` until the request's deadline.
    bool ready(short events) const;

    int m_fd;
    std::chrono::milliseconds m_budget;
    Clock::time_point m_deadline = Clock::now();
    // The library reads the request line and headers a byte at a time: serve those from here.
    std::array<char, 4096> m_buffer{};
    size_t m_begin = 0;
    size_t m_end = 0;
};

}  // namespace skyserver
