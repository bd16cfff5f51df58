#pragma once
// What the server counts about itself, for a monitoring system to scrape: requests and their
// latency by endpoint and reply code, database transaction time, open connections, players
// created and settlements refused as implausible. Every call is cheap and thread-safe; the
// text is built only when scraped.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace skyserver {

class Metrics {
public:
    /// Upper bounds of the latency buckets, in seconds.
    static constexpr std::array<double, 12> kBuckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                     0.05,   0.1,   0.25,   0.5,   1.0,  2.5};

    struct Histogram {
        std::array<uint64_t, kBuckets.size()> counts{};  // per bucket, not cumulative
        uint64_t count = 0;
        double sum = 0;
        void observe(double seconds);
    };

    Metrics();

    /// What the console's status page shows: the last few minutes.
    static constexpr int kRecentMinutes = 5;
    struct Window {
        uint64_t count = 0;
        double seconds = 0;  // their latencies added up
    };

    /// `endpoint` is a known endpoint or admin path, or "-" for a request that named none.
    void request(std::string_view endpoint, int status, double seconds);
    void transaction(double seconds);
    void connectionOpened() { m_connections.fetch_add(1); }
    void connectionClosed() { m_connections.fetch_sub(1); }
    void playerCreated() { m_playersCreated.fetch_add(1); }
    void settlementRefused(std::string_view endpoint);

    double uptimeSeconds() const;
    int64_t openConnections() const { return m_connections.load(); }

    /// The Prometheus text exposition format (version 0.0.4).
    std::string prometheusText() const;

    /// Requests answered so far, by endpoint and status, with their latencies.
    std::map<std::pair<std::string, int>, Histogram> requests() const;
    /// Requests of the last kRecentMinutes minutes (the current one included), by endpoint.
    std::map<std::string, Window> recent() const;

private:
    const std::chrono::steady_clock::time_point m_started;
    mutable std::mutex m_mutex;  // guards the maps and the transaction histogram
    std::map<std::pair<std::string, int>, Histogram> m_requests;
    std::map<std::string, uint64_t> m_refused;
    Histogram m_transactions;
    struct Minute {
        int64_t index = -1;  // minutes since the start
        std::map<std::string, Window> byEndpoint;
    };
    std::array<Minute, kRecentMinutes> m_minutes;
    int64_t minuteNow() const;
    std::atomic<int64_t> m_connections{0};
    std::atomic<uint64_t> m_playersCreated{0};
};

}  // namespace skyserver
