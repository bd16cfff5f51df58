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

using console::escape;
using console::page;

constexpr const char* kCookie = "skyconsole";
constexpr size_t kMaxSessions = 256;  // the oldest go first beyond this

std::string cookieOf(const httplib::Request& req) {
    const std::string header = req.get_header_value("Cookie");
    const std::string key = std::string(kCookie) + "=";
    for (size_t at = 0; at < header.size();) {
        while (at < header.size() && header[at] == ' ')
            ++at;
        const size_t end = std::min(header.find(';', at), header.size());
        if (header.compare(at, key.size(), key) == 0)
            return header.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    return {};
}

/// True for a Host header naming a loopback address or localhost, with or without a port.
bool loopbackHost(const std::string& header) {
    std::string host = header;
    if (!host.empty() && host.front() == '[') {
        host = host.substr(1, host.find(']') == std::string::npos ? 0 : host.find(']') - 1);
    } else if (const size_t colon = host.rfind(':'); colon != std::string::npos) {
        host = host.substr(0, colon);
    }
    // A number, not a name that merely starts like one (127.0.0.1.example.com).
    in6_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) == 1)
        return GameServer::isLoopback(host);
    return host == "localhost" || host == "::1";
}

int64_t fileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
}

std::string fixed(double v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

std::string cell(int64_t v) {
    return "<td class=\"n\">" + std::to_string(v) + "</td>";
}

void html(httplib::Response& res, const std::string& text, int status = 200) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'");
    res.set_content(text, "text/html; charset=utf-8");
}

}  // namespace

ConsoleServer::ConsoleServer(GameServer& game, std::string dbPath)
    : m_game(game), m_dbPath(std::move(dbPath)), m_http(std::make_unique<httplib::Server>()) {
    m_http->set_payload_max_length(GameServer::kMaxBodyBytes);
    // A page of another site whose name is made to point at this machine would be the same
    // origin as the console to the browser; its requests still name that site as their host.
    m_http->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (loopbackHost(req.get_header_value("Host")))
            return httplib::Server::HandlerResponse::Unhandled;
        res.status = 403;
        res.set_content("the console answers only to a loopback host name\n", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    m_http->Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        res.set_content(m_game.metrics().prometheusText(), "text/plain; version=0.0.4");
    });
    m_http->Get("/", [this](const httplib::Request& q, httplib::Response& r) { status(q, r); });
    m_http->Get("/players",
                [this](const httplib::Request& q, httplib::Response& r) { players(q, r); });
    m_http->Get("/player",
                [this](const httplib::Request& q, httplib::Response& r) { player(q, r); });
    m_http->Post("/player/grant",
                 [this](const httplib::Request& q, httplib::Response& r) { grant(q, r); });
}

ConsoleServer::~ConsoleServer() = default;

bool ConsoleServer::bind(const std::string& host, int port) {
    if (!GameServer::isLoopback(host) && host != "localhost")
        return false;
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
    return m_port > 0;
}

bool ConsoleServer::run() {
    return m_http->listen_after_bind();
}

void ConsoleServer::stop() {
    m_http->stop();
}

void ConsoleServer::waitUntilReady(const std::atomic<bool>& giveUp) const {
    while (!m_http->is_running() && !giveUp.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string ConsoleServer::formToken(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(m_sessionMutex);
    const auto it = m_sessions.find(cookieOf(req));
    if (it != m_sessions.end())
        return it->second;
    const auto session = Token::generate(), token = Token::generate();
    if (!session || !token)
        return {};
    if (m_sessions.size() >= kMaxSessions)
        m_sessions.erase(m_sessions.begin());
    m_sessions[*session] = *token;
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

void ConsoleServer::status(const httplib::Request&, httplib::Response& res) {
    const Metrics& m = m_game.metrics();
    std::string body = "<table><tr><th>Uptime</th>" +
                       cell(static_cast<int64_t>(m.uptimeSeconds())) +
                       "<td>s</td></tr><tr><th>Open connections</th>" + cell(m.openConnections()) +
                       "<td></td></tr><tr><th>Database</th>" + cell(fileSize(m_dbPath)) +
                       "<td>bytes</td></tr><tr><th>Write-ahead log</th>" +
                       cell(fileSize(m_dbPath + "-wal")) + "<td>bytes</td></tr></table>";
    const auto recent = m.recent();
    body += "<h2>Last " + std::to_string(Metrics::kRecentMinutes) +
            " minutes</h2><table><tr><th>Endpoint</th><th>Requests</th><th>Requests/s</th>"
            "<th>Mean latency (ms)</th></tr>";
    // A server younger than the window has served for its uptime only.
    const double seconds = std::clamp(m.uptimeSeconds(), 1.0, 60.0 * Metrics::kRecentMinutes);
    for (const auto& [endpoint, w] : recent) {
        body += "<tr><td>" + escape(endpoint) + "</td>" + cell(static_cast<int64_t>(w.count)) +
                "<td class=\"n\">" + fixed(static_cast<double>(w.count) / seconds, 3) +
                "</td><td class=\"n\">" +
                fixed(w.count ? 1000.0 * w.seconds / static_cast<double>(w.count) : 0, 2) +
                "</td></tr>";
    }
    body += "</table>";
    html(res, page("Status", body));
}

void ConsoleServer::players(const httplib::Request& req, httplib::Response& res) {
    const std::string q = req.has_param("q") ? req.get_param_value("q") : "";
    std::string body =
        "<form method=\"get\" action=\"/players\"><label>Id or name <input name=\"q\" value=\"" +
        escape(q) + "\"></label><button>Search</button></form>";
    std::vector<PlayerStore::Summary> found;
    {
        std::lock_guard lock(m_dbMutex);
        const auto uid = parseDecimal(q, 1, INT32_MAX);
        for (auto& p : PlayerStore(*m_db).list()) {
            const bool match =
                q.empty() || (uid && p.uid == *uid) || p.name.find(q) != std::string::npos;
            if (match && found.size() < 100)
                found.push_back(std::move(p));
        }
    }
    body +=
        "<table><tr><th>Uid</th><th>Name</th><th>Gold</th><th>Gems</th><th>Points</th>"
        "<th>Score</th><th>Arena record</th></tr>";
    for (const auto& p : found) {
        body += "<tr><td><a href=\"/player?uid=" + std::to_string(p.uid) + "\">" +
                std::to_string(p.uid) + "</a></td><td>" + escape(p.name) +
                (p.isBot ? " (bot)" : "") + "</td>" + cell(p.gold) + cell(p.gems) + cell(p.points) +
                cell(p.score) + cell(p.jjcMaxRecord) + "</tr>";
    }
    body += "</table>";
    html(res, page("Players", body));
}

void ConsoleServer::player(const httplib::Request& req, httplib::Response& res) {
    const auto uid =
        parseDecimal(req.has_param("uid") ? req.get_param_value("uid") : "", 1, INT32_MAX);
    std::optional<Player> p;
    std::vector<Ledger::Row> rows;
    if (uid) {
        std::lock_guard lock(m_dbMutex);
        p = PlayerStore(*m_db).load(*uid);
        if (p)
            rows = Ledger::of(*m_db, *uid, 100);
    }
    if (!p) {
        html(res, page("Player", "<p class=\"error\">No such player.</p>"), 404);
        return;
    }
    const std::string token = formToken(req, res);
    std::string body = "<table><tr><th>Uid</th><td>" + std::to_string(p->uid) +
                       "</td></tr><tr><th>Name</th><td id=\"name\">" + escape(p->name) +
                       "</td></tr></table><h2>Balances</h2><table><tr><th>Gold</th><th>Gems</th>"
                       "<th>Points</th><th>Score</th><th>Stamina</th></tr><tr id=\"balances\">" +
                       cell(p->gold) + cell(p->gems) + cell(p->points) + cell(p->score) +
                       cell(p->tili) + "</tr></table><h2>Items and levels</h2><table><tr>";
    for (int i = 0; i < rules::kPropCount; ++i)
        body += "<th>prop" + std::to_string(i) + "</th>";
    body += "</tr><tr>";
    for (int i = 0; i < rules::kPropCount; ++i)
        body += cell(p->prop(i));
    body += "</tr></table><table><tr><th>Best run</th>" + cell(p->normalMaxRecord) +
            "<th>Arena record</th>" + cell(p->jjcMaxRecord) + "<th>Won / lost / drawn</th><td>" +
            std::to_string(p->pkWin) + " / " + std::to_string(p->pkLost) + " / " +
            std::to_string(p->pkDraw) + "</td></tr></table>";
    body +=
        "<h2>Grant</h2><form method=\"post\" action=\"/player/grant\">"
        "<input type=\"hidden\" name=\"csrf\" value=\"" +
        escape(token) + "\"><input type=\"hidden\" name=\"uid\" value=\"" + std::to_string(p->uid) +
        "\">";
    for (const char* field : {"gold", "gems", "points", "score", "stamina"}) {
        body += std::string("<label>") + field + " <input name=\"" + field +
                "\" size=\"7\" value=\"0\"></label>";
    }
    body +=
        "<label>Reason <input name=\"reason\" size=\"30\" required></label>"
        "<button id=\"grant\">Grant</button></form>";
    body +=
        "<h2>Ledger (newest 100)</h2><table id=\"ledger\"><tr><th>Id</th><th>Time (UTC)</th>"
        "<th>What</th><th>Delta</th><th>Balance</th><th>Reason</th></tr>";
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        body += "<tr>" + cell(it->id) + "<td>" + Ledger::utcTime(it->at) + "</td><td>" +
                escape(it->what) + "</td>" + cell(it->delta) + cell(it->balance) + "<td>" +
                escape(it->reason) + "</td></tr>";
    }
    body += "</table>";
    html(res, page("Player " + std::to_string(p->uid), body));
}

void ConsoleServer::grant(const httplib::Request& req, httplib::Response& res) {
    if (!validForm(req)) {
        html(res,
             page("Refused",
                  "<p class=\"error\">This form was not sent from this console's "
                  "own page (its token is missing or stale). Reload the page "
                  "and try again.</p>"),
             403);
        return;
    }
    constexpr int64_t kMax = 1'000'000'000;
    auto number = [&](const char* key, int64_t min) {
        return parseDecimal(req.has_param(key) ? req.get_param_value(key) : "0", min, kMax);
    };
    const auto uid = parseDecimal(req.get_param_value("uid"), 1, INT32_MAX);
    const auto gold = number("gold", -kMax), gems = number("gems", -kMax),
               points = number("points", -kMax), score = number("score", -kMax),
               stamina = number("stamina", 0);
    const std::string reason = req.get_param_value("reason");
    if (!uid || !gold || !gems || !points || !score || !stamina || reason.empty()) {
        html(res,
             page("Grant",
                  "<p class=\"error\">Amounts must be whole numbers and the reason "
                  "must be given.</p>"),
             400);
        return;
    }
    Admin::Grant g;
    g.gold = *gold;
    g.gems = *gems;
    g.points = *points;
    g.score = *score;
    g.stamina = *stamina;
    std::string problem;
    {
        std::lock_guard lock(m_dbMutex);
        problem = Admin(*m_db).grant(*uid, g, m_game.clock().now(), reason);
    }
    if (!problem.empty()) {
        html(res, page("Grant", "<p class=\"error\">" + escape(problem) + "</p>"), 400);
        return;
    }
    res.status = 303;
    res.set_header("Location", "/player?uid=" + std::to_string(*uid));
}

}  // namespace skyserver
