#pragma once
// The operator's own listen address, apart from the game's, only ever on loopback: the console's
// pages (status, players with their ledger, grants) and `GET /metrics` for a monitoring system.
// The pages read and write through a connection of their own; every form carries the token of
// the browser session that was shown it, so a page of another site cannot post one.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Database.h"
#include "GameServer.h"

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

    /// Binds a loopback host:port (port 0 picks a free one); false if that fails or the host
    /// is not loopback.
    bool bind(const std::string& host, int port);
    int port() const { return m_port; }
    /// Serves until stop().
    bool run();
    void stop();
    void waitUntilReady(const std::atomic<bool>& giveUp) const;

private:
    /// The form token of the request's session; starts a session (a cookie) when it has none.
    std::string formToken(const httplib::Request& req, httplib::Response& res);
    bool validForm(const httplib::Request& req);
    void status(const httplib::Request& req, httplib::Response& res);
    void players(const httplib::Request& req, httplib::Response& res);
    void player(const httplib::Request& req, httplib::Response& res);
    void grant(const httplib::Request& req, httplib::Response& res);

    GameServer& m_game;
    const std::string m_dbPath;
    std::unique_ptr<httplib::Server> m_http;
    int m_port = 0;
    std::mutex m_dbMutex;  // the pages share one connection
    std::unique_ptr<Database> m_db;
    std::mutex m_sessionMutex;
    std::map<std::string, std::string> m_sessions;  // session cookie -> form token
};

}  // namespace skyserver
