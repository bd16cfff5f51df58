#pragma once
// Starts the game server in-process on an ephemeral 127.0.0.1 port with a fresh database file,
// and speaks to it over real HTTP.

#include <httplib.h>
#include <json/value.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "HttpServer.h"
#include "SqliteDatabase.h"

namespace skyserver::test {

/// A fresh directory under the system temp dir, removed at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// True when SKYSERVER_TEST_STORE=postgresql: every harness without a database of its own then
/// serves a new database of a throw-away PostgreSQL cluster instead of a SQLite file.
bool usesPostgres();

struct Answer {
    int status = 0;
    Json::Value body;
    std::string raw;
};

class ServerHarness {
public:
    /// Midday (UTC) of a fixed day, well inside a week and a three-day period.
    static constexpr int64_t kStartTime = 1'700'000'000 - 1'700'000'000 % 86400 + 43200;

    explicit ServerHarness(ServerOptions options = {}, std::filesystem::path db = {},
                           HttpLimits limits = {});
    ~ServerHarness();

    Answer get(const std::string& endpoint, const std::map<std::string, std::string>& params);
    Answer raw(const std::string& method, const std::string& target, const std::string& body = {});
    /// Logs a device in; returns its token.
    std::string login(const std::string& device);
    void advance(int64_t seconds) { m_game->advanceClock(seconds); }
    GameServer& game() { return *m_game; }
    /// A second connection to the same file, for setting up balances and reading state.
    Database& db() { return *m_db; }
    const std::filesystem::path& dbPath() const { return m_dbPath; }
    int port() const { return m_http->port(); }
    HttpServer& http() { return *m_http; }
    int64_t uidOf(const std::string& token);

private:
    std::unique_ptr<TempDir> m_dir;
    std::filesystem::path m_dbPath;
    std::unique_ptr<GameServer> m_game;
    std::unique_ptr<HttpServer> m_http;
    std::thread m_thread;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<httplib::Client> m_client;
};

/// A raw TCP connection to 127.0.0.1:port; -1 when it cannot be made.
int connectTo(int port);

/// A port of 127.0.0.1 free at the moment of asking, for programs that cannot pick their own.
int freePort();

/// Sockets that send one request a byte at a time, a byte per tick each, until destroyed.
class Drippers {
public:
    Drippers(int port, int count, std::chrono::milliseconds tick);
    ~Drippers();
    Drippers(const Drippers&) = delete;
    Drippers& operator=(const Drippers&) = delete;
    const std::vector<int>& fds() const { return m_fds; }

private:
    std::vector<int> m_fds;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

/// Runs a shell command; its exit code (-1 when it did not exit), and its standard output in
/// `out`.
int runCommand(const std::string& command, std::string& out);

/// Reads one integer column of a player row.
int64_t playerValue(Database& db, int64_t uid, const std::string& column);
/// Sets integer columns of a player row (test setup).
void setPlayer(Database& db, int64_t uid, const std::map<std::string, int64_t>& values);

}  // namespace skyserver::test
