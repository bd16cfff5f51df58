/*
 * Runs a game server inside the test process and gives tests several ways to reach it: HTTP
 * requests, a second database connection, raw sockets and shell commands. The harness constructor
 * opens the store, pins the clock, binds a port, starts the serving thread and waits for it before
 * it opens its own database connection and client. Requests run from login() and uidOf() through
 * get(), which builds the target, to raw(), which sends it and parses the reply. The destructor
 * stops the server and then joins its thread.
 */
#include "ServerHarness.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "PgCluster.h"
#include "PgDatabase.h"
#include "Session.h"

namespace skyserver::test {

TempDir::TempDir() {
    std::random_device rd;
    for (;;) {
        m_path = std::filesystem::temp_directory_path() /
                 ("skyserver-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        // create_directory returns false when the name already exists, and the loop then draws
        // another number. Other failures throw, since no error code is passed, so the loop cannot
        // spin on an unwritable directory.
        if (std::filesystem::create_directory(m_path))
            break;
    }
}

TempDir::~TempDir() {
    // With an error code remove_all reports failures there instead of throwing out of a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

bool usesPostgres() {
    const char* store = std::getenv("SKYSERVER_TEST_STORE");
    return store && std::string_view(store) == "postgresql";
}

ServerHarness::ServerHarness(ServerOptions options, std::filesystem::path db, HttpLimits limits) {
    // A database named by the caller wins over the environment variable, which decides only when
    // db is empty.
    if (db.empty() && usesPostgres()) {
        db = PgCluster::shared().newDatabase();
    } else if (db.empty()) {
        // m_dir is the first member and so the last destroyed: the directory goes after the server
        // and both database connections have let go of the file.
        m_dir = std::make_unique<TempDir>();
        db = m_dir->path() / "sky.db";
    }
    m_dbPath = db;
    std::string error;
    m_game = GameServer::open(m_dbPath.string(), options, &error);
    if (!m_game)
        throw std::runtime_error("cannot open server: " + error);
    // Pinned before the serving thread starts, so no request sees the real time. With 1700000000 %
    // 86400 = 80000, kStartTime is 1699920000 + 43200 = 1699963200.
    m_game->clock().pin(kStartTime);
    m_http = std::make_unique<HttpServer>(*m_game, limits);
    if (!m_http->bind("127.0.0.1", 0))
        throw std::runtime_error("cannot bind");
    m_thread = std::thread([this] { m_http->run(); });
    std::atomic<bool> never{false};
    m_http->waitUntilReady(never);
    if (PgDatabase::isUrl(m_dbPath.string()))
        m_db = PgDatabase::open(m_dbPath.string(), &error);
    else
        m_db = SqliteDatabase::open(m_dbPath.string(), &error, true);
    if (!m_db)
        throw std::runtime_error("cannot open the database beside the server: " + error);
    m_client = std::make_unique<httplib::Client>("127.0.0.1", m_http->port());
    m_client->set_keep_alive(true);
    m_client->set_url_encode(false);  // targets are sent exactly as built, like the game does
    m_client->set_tcp_nodelay(true);
}

ServerHarness::~ServerHarness() {
    // The kept-alive connection is dropped before the server is told to stop. The join must follow
    // stop(), because run() has to return first, and a thread still joinable at destruction would
    // end the process.
    m_client.reset();
    m_http->stop();
    m_thread.join();
}

Answer ServerHarness::raw(const std::string& method, const std::string& target,
                          const std::string& body) {
    httplib::Result res =
        method == "GET" ? m_client->Get(target.c_str())
                        : m_client->Post(target.c_str(), body, "application/x-www-form-urlencoded");
    Answer a;
    // The failure is recorded but the test goes on, with a status of 0 and an empty body.
    if (!res) {
        ADD_FAILURE() << "no answer for " << target;
        return a;
    }
    a.status = res->status;
    a.raw = res->body;
    a.body = readJson(res->body);
    return a;
}

Answer ServerHarness::get(const std::string& endpoint,
                          const std::map<std::string, std::string>& params) {
    // Keys in byte order and values as they stand, the way the game builds its URLs.
    std::string target = "/v1/user/" + endpoint + "?";
    bool first = true;
    // Nothing is escaped, so callers pass values already encoded. Login with channelID 0 and mac a
    // gives /v1/user/login?channelID=0&mac=a.
    for (const auto& [k, v] : params) {
        if (!first)
            target += "&";
        target += k + "=" + v;
        first = false;
    }
    return raw("GET", target);
}

std::string ServerHarness::login(const std::string& device) {
    const Answer a = get("login", {{"channelID", "0"}, {"mac", device}});
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body["ret"].asInt(), 0);
    return a.body["userInfo"]["utoken"].asString();
}

int64_t ServerHarness::uidOf(const std::string& token) {
    return get("get_tili_info", {{"utoken", token}}).body["userInfo"]["uid"].asInt();
}

int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port is still zero from the initialiser, so bind lets the kernel choose one. getsockname
    // then writes the chosen port into addr.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        throw std::runtime_error("no free port");
    }
    const int port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

/// A raw TCP connection to 127.0.0.1:port; -1 when it cannot be made.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

Drippers::Drippers(int port, int count, std::chrono::milliseconds tick) {
    for (int i = 0; i < count; ++i)
        m_fds.push_back(connectTo(port));
    // Started only after m_fds is complete, so the thread can read the list without a lock.
    m_thread = std::thread([this, tick] {
        // The request is 39 + 2000 + 11 = 2050 bytes and has no blank line at its end, so the
        // server never gets complete headers. At a tick of 100 ms sending it takes about 205
        // seconds.
        const std::string request =
            "GET /v1/user/login?channelID=0&mac=drip" + std::string(2000, 'x') + " HTTP/1.1\r\n";
        for (size_t at = 0; !m_stop && at < request.size(); ++at) {
            for (int fd : m_fds)
                ::send(fd, &request[at], 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(tick);
        }
    });
}

Drippers::~Drippers() {
    // The sockets are closed only after the join, so the thread cannot send on a descriptor number
    // that has been reused. The wait can last about one tick.
    m_stop = true;
    m_thread.join();
    for (int fd : m_fds)
        ::close(fd);
}

int runCommand(const std::string& command, std::string& out) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buf[4096];
    out.clear();
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;)
        out.append(buf, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int64_t playerValue(Database& db, int64_t uid, const std::string& column) {
    // Column names come from the tests themselves, never from a request.
    static std::map<std::string, std::string> sqlByColumn;
    // The static map keeps the built text for the rest of the run, so the pointer given to prepare
    // stays valid.
    auto& sql = sqlByColumn[column];
    if (sql.empty())
        sql = "SELECT " + column + " FROM players WHERE uid = ?";
    auto st = db.prepare(sql.c_str());
    st.bind(1, uid);
    // A missing player gives -1, which a caller cannot tell from a stored -1.
    if (!st.step())
        return -1;
    return st.integer(0);
}

void setPlayer(Database& db, int64_t uid, const std::map<std::string, int64_t>& values) {
    static std::map<std::string, std::string> sqlByColumn;
    for (const auto& [column, value] : values) {
        auto& sql = sqlByColumn[column];
        if (sql.empty())
            sql = "UPDATE players SET " + column + " = ? WHERE uid = ?";
        auto st = db.prepare(sql.c_str());
        st.bind(1, value).bind(2, uid).run();
    }
}

}  // namespace skyserver::test
