/*
 * Collects counts and latencies and renders them as text for a scraper. Each request is recorded
 * twice under one mutex: in totals since the start, by endpoint and status, and in a ring of
 * per-minute slots that recent() adds up. Open connections and created players are atomics outside
 * that mutex, so a scrape may catch them a moment apart from the rest. Minutes and uptime come
 * from the steady clock, so setting the system time does not disturb them.
 */
#include "Metrics.h"

#include <cstdio>

namespace skyserver {

namespace {

std::string number(double v) {
    char buf[32];
    // Nine significant digits without trailing zeros, so the bucket bound 0.0005 prints as 0.0005
    // and 1.0 as 1; the longest result fits the buffer easily.
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

/// A label value as the text format quotes it.
std::string quoted(std::string_view value) {
    std::string out = "\"";
    for (const char c : value) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + '"';
}

void family(std::string& out, const char* name, const char* type, const char* help) {
    // The text format wants these two lines once per metric, ahead of its samples.
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

void histogram(std::string& out, const std::string& name, const std::string& labels,
               const Metrics::Histogram& h) {
    const std::string sep = labels.empty() ? "" : ",";
    // The format's buckets are cumulative while the stored counts are not, hence the running sum:
    // stored counts of 2, 1, 0 come out as 2, 3, 3.
    uint64_t below = 0;
    for (size_t i = 0; i < Metrics::kBuckets.size(); ++i) {
        below += h.counts[i];
        out += name + "_bucket{" + labels + sep + "le=\"" + number(Metrics::kBuckets[i]) + "\"} " +
               std::to_string(below) + "\n";
    }
    // Observations above the last bound are in none of the counts, so the +Inf bucket takes the
    // total instead of the running sum.
    out += name + "_bucket{" + labels + sep + "le=\"+Inf\"} " + std::to_string(h.count) + "\n";
    const std::string braces = labels.empty() ? "" : "{" + labels + "}";
    out += name + "_sum" + braces + " " + number(h.sum) + "\n";
    out += name + "_count" + braces + " " + std::to_string(h.count) + "\n";
}

std::string endpointLabel(std::string_view endpoint) {
    return endpoint == "-" ? std::string("unknown") : std::string(endpoint);
}

}  // namespace

void Metrics::Histogram::observe(double seconds) {
    size_t i = 0;
    // A bound belongs to its own bucket: 0.001 s lands in index 1 (up to 0.001) and 0.0011 s in
    // index 2 (up to 0.0025). Above 2.5 s no bucket is counted, just the total and the sum.
    while (i < kBuckets.size() && seconds > kBuckets[i])
        ++i;
    if (i < kBuckets.size())
        ++counts[i];
    ++count;
    sum += seconds;
}

Metrics::Metrics() : m_started(std::chrono::steady_clock::now()) {}

void Metrics::request(std::string_view endpoint, int status, double seconds) {
    std::lock_guard lock(m_mutex);
    const std::string label = endpointLabel(endpoint);
    m_requests[{label, status}].observe(seconds);
    const int64_t now = minuteNow();
    // Slots are reused in a ring of five: minute 7 falls in slot 2, which may still hold minute 2.
    // The index tells the two apart, and the old figures are cleared before the new minute is
    // counted.
    Minute& slot = m_minutes[static_cast<size_t>(now % kRecentMinutes)];
    if (slot.index != now) {
        slot.index = now;
        slot.byEndpoint.clear();
    }
    Window& w = slot.byEndpoint[label];
    ++w.count;
    w.seconds += seconds;
}

int64_t Metrics::minuteNow() const {
    return std::chrono::duration_cast<std::chrono::minutes>(std::chrono::steady_clock::now() -
                                                            m_started)
        .count();
}

std::map<std::string, Metrics::Window> Metrics::recent() const {
    std::lock_guard lock(m_mutex);
    const int64_t now = minuteNow();
    std::map<std::string, Window> out;
    for (const Minute& slot : m_minutes) {
        // A slot is cleared only when a request next lands in it, so after a quiet spell old
        // minutes are still there and have to be skipped. At minute 7 the slots for 3 to 7 count;
        // an index of -1 marks a slot not used yet.
        if (slot.index < 0 || slot.index <= now - kRecentMinutes)
            continue;
        for (const auto& [endpoint, w] : slot.byEndpoint) {
            out[endpoint].count += w.count;
            out[endpoint].seconds += w.seconds;
        }
    }
    return out;
}

void Metrics::transaction(double seconds) {
    std::lock_guard lock(m_mutex);
    m_transactions.observe(seconds);
}

void Metrics::settlementRefused(std::string_view endpoint) {
    std::lock_guard lock(m_mutex);
    ++m_refused[std::string(endpoint)];
}

// Takes no lock, since m_started does not change after construction; prometheusText relies on
// that, as it calls this while holding the mutex, which cannot be locked twice.
double Metrics::uptimeSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
}

std::map<std::pair<std::string, int>, Metrics::Histogram> Metrics::requests() const {
    // The map is copied under the lock, so the caller can read its copy while requests go on being
    // counted.
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::string Metrics::prometheusText() const {
    std::string out;
    // Held until the text is complete, so the totals and the histograms agree with each other;
    // threads recording a request wait meanwhile.
    std::lock_guard lock(m_mutex);
    family(out, "skyserver_http_requests_total", "counter",
           "Requests answered, by endpoint and HTTP status code.");
    for (const auto& [key, h] : m_requests) {
        out += "skyserver_http_requests_total{endpoint=" + quoted(key.first) + ",code=\"" +
               std::to_string(key.second) + "\"} " + std::to_string(h.count) + "\n";
    }
    family(out, "skyserver_http_request_duration_seconds", "histogram",
           "Time from a request's arrival at the server to its reply, by endpoint and code.");
    for (const auto& [key, h] : m_requests) {
        histogram(out, "skyserver_http_request_duration_seconds",
                  "endpoint=" + quoted(key.first) + ",code=\"" + std::to_string(key.second) + "\"",
                  h);
    }
    family(out, "skyserver_db_transaction_duration_seconds", "histogram",
           "Time of each database transaction, from its start to its commit.");
    // Without labels the sum and count lines carry no braces, and the buckets have just their le
    // label.
    histogram(out, "skyserver_db_transaction_duration_seconds", "", m_transactions);
    family(out, "skyserver_open_connections", "gauge", "Client connections open right now.");
    out += "skyserver_open_connections " + std::to_string(m_connections.load()) + "\n";
    family(out, "skyserver_players_created_total", "counter", "Accounts created by logins.");
    out += "skyserver_players_created_total " + std::to_string(m_playersCreated.load()) + "\n";
    family(out, "skyserver_settlements_refused_total", "counter",
           "Run and arena results refused as more than the fight's time allows, by endpoint.");
    // Both series are printed from the start, with 0 while nothing was refused, so a scraper sees
    // them before the first refusal. A further endpoint passed to settlementRefused needs its name
    // here to show up.
    for (const char* endpoint : {"game_over", "jjc_pk_end"}) {
        const auto it = m_refused.find(endpoint);
        out += std::string("skyserver_settlements_refused_total{endpoint=\"") + endpoint + "\"} " +
               std::to_string(it == m_refused.end() ? 0 : it->second) + "\n";
    }
    family(out, "skyserver_uptime_seconds", "gauge", "Seconds since the server started.");
    out += "skyserver_uptime_seconds " + number(uptimeSeconds()) + "\n";
    return out;
}

}  // namespace skyserver
