#pragma once
// The operator's own listen address, apart from the game's, on loopback unless an operator
// password is required (HTTP basic authentication, ConsolePassword): the console's
// pages (status; players with their ledger, grants, renames and bans; mail and notices; fights;
// rankings) and `GET /metrics` for a monitoring system.
// The pages read and write through a connection of their own; every form carries the token of
// the browser session that was shown it, so a page of another site cannot post one.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ConsolePassword.h"
#include "Database.h"
#include "GameServer.h"
#include "Moderation.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace skyserver {

class ConsoleServer {
public:
    ConsoleServer(GameServer& game, std::string dbPath);
    ~ConsoleServer();
    ConsoleServer(const ConsoleServer&) = delete;
    ConsoleServer& operator=(const ConsoleServer&) = delete;

    /// Every request must then carry the operator's user and password (HTTP basic
    /// authentication), and the console may listen on an address other than loopback.
    void requirePassword(ConsolePassword password) { m_password = std::move(password); }
    /// Binds host:port (port 0 picks a free one); false if that fails, or if the host is not
    /// loopback and no password is required.
    bool bind(const std::string& host, int port);
    int port() const { return m_port; }
    /// Serves until stop().
    bool run();
    void stop();
    void waitUntilReady(const std::atomic<bool>& giveUp) const;

private:
    using Page = void (ConsoleServer::*)(const httplib::Request&, httplib::Response&);
    /// A POST path whose handler runs only for a form carrying the session's token.
    void form(const char* path, Page handler);
    /// The form token of the request's session; starts a session (a cookie) when it has none.
    std::string formToken(const httplib::Request& req, httplib::Response& res);
    bool validForm(const httplib::Request& req);
    void status(const httplib::Request& req, httplib::Response& res);
    /// The database's size and its write-ahead log's (none when the store will not tell).
    std::pair<int64_t, std::optional<int64_t>> storeSizes();
    // Players (ConsolePlayers.cpp).
    void players(const httplib::Request& req, httplib::Response& res);
    void player(const httplib::Request& req, httplib::Response& res);
    void grant(const httplib::Request& req, httplib::Response& res);
    void rename(const httplib::Request& req, httplib::Response& res);
    void ban(const httplib::Request& req, httplib::Response& res);
    void unban(const httplib::Request& req, httplib::Response& res);
    using ModerationAction = std::string (Moderation::*)(int64_t, const std::string&, int64_t);
    /// Runs the action on the form's uid with its `field`; back to the player, or what failed.
    void moderate(const httplib::Request& req, httplib::Response& res, const char* title,
                  const char* field, ModerationAction action);
    // Mail and notices (ConsoleMail.cpp).
    void mail(const httplib::Request& req, httplib::Response& res);
    void sendMail(const httplib::Request& req, httplib::Response& res);
    void withdrawMail(const httplib::Request& req, httplib::Response& res);
    void postNotice(const httplib::Request& req, httplib::Response& res);
    void withdrawNotice(const httplib::Request& req, httplib::Response& res);
    void withdraw(const httplib::Request& req, httplib::Response& res, const char* what,
                  bool (*action)(Database&, int64_t, int64_t));
    // Fights and rankings (ConsoleFights.cpp).
    void fights(const httplib::Request& req, httplib::Response& res);
    void rankings(const httplib::Request& req, httplib::Response& res);

    /// The request's Host header names a loopback address or the address the console is on.
    bool knownHost(const std::string& header) const;

    GameServer& m_game;
    const std::string m_dbPath;
    std::unique_ptr<httplib::Server> m_http;
    int m_port = 0;
    std::string m_host;                         // as bound
    std::optional<ConsolePassword> m_password;  // set before serving, read-only then
    std::mutex m_dbMutex;                       // the pages share one connection
    std::unique_ptr<Database> m_db;
    std::mutex m_sessionMutex;
    std::map<std::string, std::string> m_sessions;  // session cookie -> form token
};

}  // namespace skyserver
