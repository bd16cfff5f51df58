// The deployment in server/deploy: nginx takes its configuration without any privilege, and the
// game's requests go through nginx to two real server processes on one PostgreSQL database.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "PgCluster.h"
#include "ServerHarness.h"
#include "Session.h"

namespace skyserver::test {
namespace {

namespace fs = std::filesystem;

const fs::path kDeploy = SKYSERVER_DEPLOY_DIR;

std::string nginxProgram() {
    for (const char* path : {"/usr/sbin/nginx", "/usr/bin/nginx"}) {
        if (access(path, X_OK) == 0)
            return path;
    }
    return {};
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Deploy, NginxTakesTheConfigurationWithoutPrivileges) {
    const std::string nginx = nginxProgram();
    if (nginx.empty())
        GTEST_SKIP() << "nginx is not installed";
    TempDir prefix;
    for (const char* file : {"nginx.conf", "skyserver.conf", "skyserver-upstreams.conf"})
        fs::copy_file(kDeploy / file, prefix.path() / file);
    fs::create_directories(prefix.path() / "logs");
    fs::create_directories(prefix.path() / "tmp");
    std::string command = nginx + " -t -q -e stderr -p " + prefix.path().string() + "/ -c " +
                          (prefix.path() / "nginx.conf").string();
    if (::geteuid() == 0) {
        // As root, check it as the unprivileged user nginx would otherwise drop to.
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        for (const auto& entry : fs::recursive_directory_iterator(prefix.path()))
            ASSERT_EQ(::chown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(::chown(prefix.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        command = "runuser -u nobody -- " + command;
    }
    EXPECT_EQ(std::system((command + " 2>" + (prefix.path() / "check").string()).c_str()), 0)
        << readFile(prefix.path() / "check");
}

/// server/deploy/skyserver-cluster in the background, until destroyed.
class Cluster {
public:
    Cluster(const std::string& db, int processes, int port, const fs::path& dir) {
        const std::string script = (kDeploy / "skyserver-cluster").string();
        const std::string out = (dir / "cluster.out").string();
        std::vector<std::string> args{script,
                                      "--db",
                                      db,
                                      "--processes",
                                      std::to_string(processes),
                                      "--listen",
                                      "127.0.0.1:" + std::to_string(port),
                                      "--dir",
                                      dir.string(),
                                      "--skyserver",
                                      SKYSERVER_BINARY,
                                      "--",
                                      "--verbose",
                                      "--admin-loopback",
                                      "--db-connections",
                                      "2"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "cluster.err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int spawned =
            posix_spawn(&m_pid, script.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            throw std::runtime_error("cannot start " + script);
        // The script prints its one line once every process and nginx are up; it gives each
        // of them 30 s at most, which a machine busy with other builds can need.
        for (int i = 0; i < 4500 && m_announcement.empty() && running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const std::string text = readFile(out);
            if (text.find('\n') != std::string::npos)
                m_announcement = text.substr(0, text.find('\n'));
        }
    }
    ~Cluster() {
        if (m_pid > 0)
            stop();
    }
    const std::string& announcement() const { return m_announcement; }
    /// SIGTERM, then its wait status (-1 if it did not end within 10 s).
    int stop() {
        kill(m_pid, SIGTERM);
        for (int i = 0; i < 500; ++i) {
            if (!running())
                return m_status;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        return -1;
    }

private:
    bool running() {
        if (m_pid > 0 && waitpid(m_pid, &m_status, WNOHANG) == m_pid)
            m_pid = -1;
        return m_pid > 0;
    }
    pid_t m_pid = -1;
    int m_status = -1;
    std::string m_announcement;
};

TEST(Deploy, RequestsThroughNginxReachTwoProcessesOnOneDatabase) {
    if (nginxProgram().empty())
        GTEST_SKIP() << "nginx is not installed";
    if (PgCluster::binaries().empty())
        GTEST_SKIP() << "PostgreSQL is not installed";
    const std::string db = PgCluster::shared().newDatabase();
    TempDir dir;
    const int port = freePort();
    Cluster cluster(db, 2, port, dir.path());
    ASSERT_EQ(cluster.announcement(),
              "skyserver-cluster listening on 127.0.0.1:" + std::to_string(port))
        << readFile(dir.path() / "cluster.err") << readFile(dir.path() / "logs" / "skyserver-1.log")
        << readFile(dir.path() / "logs" / "skyserver-2.log")
        << readFile(dir.path() / "logs" / "error.log");

    httplib::Client c("127.0.0.1", port);
    c.set_keep_alive(true);
    // nginx puts the client's own address in X-Real-IP, whatever the client sent there.
    auto login =
        c.Get("/v1/user/login?channelID=0&mac=through-nginx", {{"X-Real-IP", "203.0.113.9"}});
    ASSERT_TRUE(login);
    ASSERT_EQ(login->status, 200);
    const Json::Value info = readJson(login->body)["userInfo"];
    EXPECT_EQ(info["ip"].asString(), "127.0.0.1");
    const std::string token = info["utoken"].asString();
    // The turns go round both processes: the token one of them made is good at the other.
    for (int i = 0; i < 6; ++i) {
        auto r = c.Get(("/v1/user/get_tili_info?utoken=" + token).c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(readJson(r->body)["ret"].asInt(), 32);
    }
    for (const char* log : {"skyserver-1.log", "skyserver-2.log"}) {
        EXPECT_NE(readFile(dir.path() / "logs" / log).find("get_tili_info uid="), std::string::npos)
            << log << " served none";
    }
    // Every request reaches the processes from nginx's loopback address, so the admin path
    // must not be passed on, even to processes that answer it.
    auto admin = c.Post("/admin/advance_clock?seconds=60", "", "text/plain");
    ASSERT_TRUE(admin);
    EXPECT_EQ(admin->status, 404);
    EXPECT_EQ(admin->body, "{\"ret\":-1}");

    const int status = cluster.stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(httplib::Client("127.0.0.1", port).Get("/v1/user/login?channelID=0&mac=x"));
}

TEST(Deploy, BehindAProxyEachPlayersOwnAddressCounts) {
    // Requests from loopback carrying X-Real-IP, as nginx sends them: with behind-proxy the
    // header is the player's address (the account limit, the ip of userInfo, the admin path's
    // loopback check); without it the header is nobody's word and the peer counts.
    for (const bool behindProxy : {false, true}) {
        SCOPED_TRACE(behindProxy ? "behind a proxy" : "no proxy");
        ServerOptions options;
        options.behindProxy = behindProxy;
        options.adminLoopback = true;
        options.newAccountsPerHour = 1;
        ServerHarness server(options);
        httplib::Client c("127.0.0.1", server.port());
        auto login = [&](const std::string& device, const std::string& address) {
            auto r = c.Get(("/v1/user/login?channelID=0&mac=" + device).c_str(),
                           {{"X-Real-IP", address}});
            return r ? readJson(r->body) : Json::Value();
        };
        EXPECT_EQ(login("proxied-1", "203.0.113.5")["ret"].asInt(), 0);
        EXPECT_EQ(login("proxied-2", "203.0.113.5")["ret"].asInt(), 2);
        const Json::Value other = login("proxied-3", "203.0.113.6");
        EXPECT_EQ(other["ret"].asInt(), behindProxy ? 0 : 2);
        if (behindProxy) {
            EXPECT_EQ(other["userInfo"]["ip"].asString(), "203.0.113.6");
            // Not an address: the peer's own stands.
            EXPECT_EQ(login("proxied-4", "nonsense")["userInfo"]["ip"].asString(), "127.0.0.1");
        }
        auto admin = c.Post("/admin/advance_clock?seconds=60", {{"X-Real-IP", "203.0.113.6"}}, "",
                            "text/plain");
        ASSERT_TRUE(admin);
        EXPECT_EQ(admin->status, behindProxy ? 403 : 200);
    }
}

}  // namespace
}  // namespace skyserver::test
