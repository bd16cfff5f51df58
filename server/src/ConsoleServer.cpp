/*
 * Serves the operator's pages and the metrics over an HTTP server separate from the game's. The
 * constructor only registers routes; bind() opens the database connection and the port, and run()
 * then blocks until stop(), so bind() must have succeeded before run(). A request first passes the
 * host check and, if one is set, the password check; a POST must then also carry its session's
 * token before its handler runs. Handlers may run on several threads, so the database connection
 * and the session map each have a mutex of their own.
 */
#include "ConsoleServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <thread>

#include "Admin.h"
#include "ConsolePages.h"
#include "Ledger.h"
#include "PgDatabase.h"
#include "PlayerStore.h"
#include "QueryString.h"
#include "SqliteDatabase.h"
#include "Token.h"

namespace skyserver {

namespace {

using namespace console;  // the pages' building blocks

// cookieOf() searches for this name and formToken() sets it, so both must use the same constant.
constexpr const char* kCookie = "skyconsole";
constexpr size_t kMaxSessions = 256;  // the oldest go first beyond this

// Finds the console's cookie among others: in "a=1; skyconsole=XY" the first pair ends at 3, the
// space is skipped, the key matches at 5 and "XY" is returned. Without such a cookie the result is
// empty.
std::string cookieOf(const httplib::Request& req) {
    const std::string header = req.get_header_value("Cookie");
    const std::string key = std::string(kCookie) + "=";
    for (size_t at = 0; at < header.size();) {
        while (at < header.size() && header[at] == ' ')
            ++at;
        // The last pair has no semicolon; find() then returns npos and min() turns it into the
        // header's end.
        const size_t end = std::min(header.find(';', at), header.size());
        if (header.compare(at, key.size(), key) == 0)
            return header.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    return {};
}

// The parameter is unsigned because tolower() is undefined for negative values, which a plain char
// above 127 can have.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// The host of a Host header, without its port or IPv6 brackets, in lower case.
std::string hostOf(const std::string& header) {
    // "[::1]:8080" gives "::1" and "Example.com:80" gives "example.com". A bracket that is never
    // closed gives an empty host, which knownHost() refuses.
    std::string host = header;
    if (!host.empty() && host.front() == '[') {
        host = host.substr(1, host.find(']') == std::string::npos ? 0 : host.find(']') - 1);
    } else if (const size_t colon = host.rfind(':'); colon != std::string::npos) {
        host = host.substr(0, colon);
    }
    return lower(host);
}

/// True for a Host header naming a loopback address or localhost, with or without a port.
bool loopbackHost(const std::string& header) {
    const std::string host = hostOf(header);
    // A number, not a name that merely starts like one (127.0.0.1.example.com).
    in6_addr address{};
    // Used purely as a syntax check for a dotted IPv4 address; the parsed bytes are not read, and
    // the IPv6 buffer is larger than the four bytes written.
    if (inet_pton(AF_INET, host.c_str(), &address) == 1)
        return GameServer::isLoopback(host);
    return host == "localhost" || host == "::1";
}

// A file that cannot be examined counts as 0 bytes, for instance a write-ahead log that does not
// exist at the moment.
int64_t fileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

std::string fixed(double v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

}  // namespace

ConsoleServer::ConsoleServer(GameServer& game, std::string dbPath)
    : m_game(game), m_dbPath(std::move(dbPath)), m_http(std::make_unique<httplib::Server>()) {
    m_http->set_payload_max_length(GameServer::kMaxBodyBytes);
    // A page of another site whose name is made to point at this machine would be the same
    // origin as the console to the browser; its requests still name that site as their host.
    m_http->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // Checked before the password, so a request under a foreign host name gets a plain 403 and
        // no login prompt.
        if (!knownHost(req.get_header_value("Host"))) {
            res.status = 403;
            res.set_content("the console answers only to its own host name\n", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        // Looked up per request, which lets requirePassword() be called after construction, as
        // long as serving has not begun.
        if (m_password && !m_password->accepts(req.get_header_value("Authorization"))) {
            res.status = 401;
            res.set_header("WWW-Authenticate",
                           "Basic realm=\"skyserver console\", charset=\"UTF-8\"");
            res.set_content("the console needs the operator's user name and password\n",
                            "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        // Unhandled lets httplib go on to the registered routes.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Reads only the game's metrics, so a scrape does not wait for the database mutex.
    m_http->Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        res.set_content(m_game.metrics().prometheusText(), "text/plain; version=0.0.4");
    });
    const std::pair<const char*, Page> pages[] = {
        {"/", &ConsoleServer::status},       {"/players", &ConsoleServer::players},
        {"/player", &ConsoleServer::player}, {"/mail", &ConsoleServer::mail},
        {"/fights", &ConsoleServer::fights}, {"/rankings", &ConsoleServer::rankings},
    };
    for (const auto& [path, handler] : pages) {
        // The init-capture copies the member pointer: C++17 lambdas cannot capture a structured
        // binding by name, and `pages` is gone once the constructor returns.
        m_http->Get(path,
                    [this, handler = handler](const httplib::Request& q, httplib::Response& r) {
                        (this->*handler)(q, r);
                    });
    }
    form("/player/grant", &ConsoleServer::grant);
    form("/player/rename", &ConsoleServer::rename);
    form("/player/ban", &ConsoleServer::ban);
    form("/player/unban", &ConsoleServer::unban);
    form("/mail/send", &ConsoleServer::sendMail);
    form("/mail/withdraw", &ConsoleServer::withdrawMail);
    form("/notice/post", &ConsoleServer::postNotice);
    form("/notice/withdraw", &ConsoleServer::withdrawNotice);
}

// Wraps the handler so that it runs only after validForm(); a state-changing path registered with
// Post() directly would miss that check.
void ConsoleServer::form(const char* path, Page handler) {
    m_http->Post(path, [this, handler](const httplib::Request& req, httplib::Response& res) {
        if (!validForm(req)) {
            send(res,
                 page("Refused",
                      "<p class=\"error\">This form was not sent from this console's "
                      "own page (its token is missing or stale). Reload the page "
                      "and try again.</p>"),
                 403);
            return;
        }
        (this->*handler)(req, res);
    });
}

// Defined here because the header only forward-declares httplib::Server, and unique_ptr needs the
// complete type to delete it.
ConsoleServer::~ConsoleServer() = default;

bool ConsoleServer::knownHost(const std::string& header) const {
    if (loopbackHost(header))
        return true;
    // With a password the console may be on another address, and is then asked by its name.
    return m_password && !m_host.empty() && hostOf(header) == m_host;
}

bool ConsoleServer::bind(const std::string& host, int port) {
    // requirePassword() must therefore come before bind() for an outside address.
    if (!GameServer::isLoopback(host) && host != "localhost" && !m_password)
        return false;
    // Lower case, because hostOf() lowers the request's host before the two are compared.
    m_host = lower(host);
    std::string error;
    // A connection of its own to the server's store; a SQLite file is already open in this
    // process, so it must not be created or checked again.
    if (PgDatabase::isUrl(m_dbPath)) {
        m_db = PgDatabase::open(m_dbPath, &error);
    } else {
        m_db = SqliteDatabase::open(m_dbPath, &error, true);
    }
    if (!m_db)
        return false;
    if (port == 0) {
        m_port = m_http->bind_to_any_port(host);
    } else if (m_http->bind_to_port(host, port)) {
        m_port = port;
    }
    // Covers both ways to fail: bind_to_any_port() returns a negative number, and a refused fixed
    // port leaves m_port at 0.
    return m_port > 0;
}

bool ConsoleServer::run() {
    return m_http->listen_after_bind();
}

void ConsoleServer::stop() {
    m_http->stop();
}

// Polls each millisecond; `giveUp` ends the wait when the server will never start running.
void ConsoleServer::waitUntilReady(const std::atomic<bool>& giveUp) const {
    while (!m_http->is_running() && !giveUp.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A known session keeps its token, so forms open in other tabs stay valid. Sessions live in memory
// only: after a restart, old pages must be reloaded before they can post.
std::string ConsoleServer::formToken(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(m_sessionMutex);
    const auto it = m_sessions.find(cookieOf(req));
    if (it != m_sessions.end())
        return it->second;
    const auto session = Token::generate(), token = Token::generate();
    // Nothing is stored in this case, so a form shown with the empty token is refused when posted.
    if (!session || !token)
        return {};
    if (m_sessions.size() >= kMaxSessions)
        m_sessions.erase(m_sessions.begin());
    m_sessions[*session] = *token;
    // HttpOnly hides the cookie from scripts, and SameSite=Strict keeps the browser from sending
    // it with requests that other sites start.
    res.set_header("Set-Cookie",
                   std::string(kCookie) + "=" + *session + "; Path=/; HttpOnly; SameSite=Strict");
    return *token;
}

bool ConsoleServer::validForm(const httplib::Request& req) {
    std::lock_guard lock(m_sessionMutex);
    const auto it = m_sessions.find(cookieOf(req));
    return it != m_sessions.end() && req.has_param("csrf") &&
           req.get_param_value("csrf") == it->second;
}

std::pair<int64_t, std::optional<int64_t>> ConsoleServer::storeSizes() {
    // Sizes of files need no connection, so this branch returns without taking the lock.
    if (m_db->dialect() != Dialect::Postgres)
        return {fileSize(m_dbPath), fileSize(m_dbPath + "-wal")};
    // The server's own figures. Its write-ahead log is the whole cluster's and listing it
    // takes a monitoring role; without one the line is left out.
    std::lock_guard lock(m_dbMutex);
    auto size = m_db->prepare("SELECT pg_database_size(current_database())");
    const int64_t database = size.step() ? size.integer(0) : 0;
    std::optional<int64_t> log;
    // Only the log query is inside the try: a refusal leaves `log` empty and status() omits its
    // row, while an error in the size query still propagates.
    try {
        auto wal = m_db->prepare("SELECT coalesce(sum(size), 0)::bigint FROM pg_ls_waldir()");
        if (wal.step())
            log = wal.integer(0);
    } catch (const DbError&) {
    }
    return {database, log};
}

void ConsoleServer::status(const httplib::Request&, httplib::Response& res) {
    const Metrics& m = m_game.metrics();
    const auto [database, log] = storeSizes();
    std::string body =
        "<table><tr><th>Uptime</th>" + cell(static_cast<int64_t>(m.uptimeSeconds())) +
        "<td>s</td></tr><tr><th>Open connections</th>" + cell(m.openConnections()) +
        "<td></td></tr><tr><th>Database</th>" + cell(database) + "<td>bytes</td></tr>";
    if (log)
        body += "<tr><th>Write-ahead log</th>" + cell(*log) + "<td>bytes</td></tr>";
    body += "</table>";
    const auto recent = m.recent();
    body += "<h2>Last " + std::to_string(Metrics::kRecentMinutes) +
            " minutes</h2><table><tr><th>Endpoint</th><th>Requests</th><th>Requests/s</th>"
            "<th>Mean latency (ms)</th></tr>";
    // A server younger than the window has served for its uptime only.
    const double seconds = std::clamp(m.uptimeSeconds(), 1.0, 60.0 * Metrics::kRecentMinutes);
    for (const auto& [endpoint, w] : recent) {
        // The mean is total time over count: 4 requests taking 0.1 s together show 25.00 ms. A
        // count of zero shows 0.00 instead of dividing.
        body += "<tr><td>" + escape(endpoint) + "</td>" + cell(static_cast<int64_t>(w.count)) +
                "<td class=\"n\">" + fixed(static_cast<double>(w.count) / seconds, 3) +
                "</td><td class=\"n\">" +
                fixed(w.count ? 1000.0 * w.seconds / static_cast<double>(w.count) : 0, 2) +
                "</td></tr>";
    }
    body += "</table>";
    send(res, page("Status", body));
}

}  // namespace skyserver
