/*
 * Runs a game server as a child process on loopback. A start probes the port, finds the program,
 * seeds a database that does not exist yet, spawns the server and waits for its ready line on a
 * pipe. `m_pid` ties the steps together: it is set as soon as the child exists, so a start that
 * fails later is cleaned up by the same stop() that the destructor calls.
 */
#include "LocalServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "host/ServerAddress.h"
#include "kite/Log.h"

extern char** environ;

namespace skyhost {

namespace {

constexpr int kProbeMillis = 300;
constexpr int kReadyMillis = 5000;
constexpr int kStopGraceMillis = 3000;

std::string joinPath(const std::string& dir, const char* name) {
    return (std::filesystem::path(dir) / name).string();
}

// Execute permission alone is not enough, since folders carry it too; hence the test for a regular
// file.
bool isExecutable(const std::string& path) {
    return !path.empty() && access(path.c_str(), X_OK) == 0 &&
           std::filesystem::is_regular_file(path);
}

/// Reads the server's one ready line from the pipe within the time.
std::string readReadyLine(int fd, int timeoutMillis) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis);
    char c = 0;
    while (line.size() < 200) {
        // The time left is worked out anew for each byte, so the limit covers the whole line and a
        // slow trickle of output cannot extend it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        pollfd p{fd, POLLIN, 0};
        // A timeout, an error or the end of the pipe stops the reading as a newline does; the
        // caller gets what came so far, perhaps nothing, and must check the text.
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0 || read(fd, &c, 1) != 1 ||
            c == '\n')
            break;
        line += c;
    }
    return line;
}

/// Starts the program with the arguments: standard output into `stdoutFd` (or the log when it
/// is -1), errors into the log, no input. The child's id, or -1.
pid_t spawn(std::vector<std::string> args, int stdoutFd, const std::string& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard error is opened first because the branch without a pipe copies it to standard
    // output. Appending lets the seeding and the server share one log.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The pointers lead into the strings of `args`, which is taken by value and so outlives the
    // call below.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

/// Runs "PROGRAM admin --db DB --create demo": a new database gets the demo notices and mail.
/// True when it ran and succeeded.
bool seedDemo(const std::string& program, const std::string& db, const std::string& log) {
    const pid_t pid = spawn({program, "admin", "--db", db, "--create", "demo"}, -1, log);
    int status = 0;
    // The test of `pid` comes first: after a failed spawn, waitpid(-1) would wait for any child at
    // all.
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace

LocalServer::~LocalServer() {
    stop();
}

std::string LocalServer::findBinary(const std::string& configured) {
    if (isExecutable(configured))
        return configured;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::string beside = (self.parent_path() / "skyserver").string();
        if (isExecutable(beside))
            return beside;
    }
    return "";
}

bool LocalServer::answers(int port, int timeoutMillis) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    bool up = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    // The socket does not block, so a connection under way reports EINPROGRESS. It turns writable
    // on failure as well as on success, and only SO_ERROR tells the two apart.
    if (!up && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        up = poll(&p, 1, timeoutMillis) == 1 &&
             getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
    close(fd);
    return up;
}

bool LocalServer::startIfNeeded(const std::string& baseUrl, const std::string& writableDir,
                                const std::string& binary) {
    // An exact text comparison: another spelling of the same address starts nothing.
    if (baseUrl != ServerAddress::kDefault)
        return false;
    return startOn(kDefaultPort, writableDir, binary);
}

bool LocalServer::startOn(int port, const std::string& writableDir, const std::string& binary) {
    if (running() || answers(port, kProbeMillis))
        return false;
    const std::string program = findBinary(binary);
    if (program.empty()) {
        KITE_LOG("host: no game server answers and no skyserver was found; online play is off");
        return false;
    }
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return false;
    const std::string db = joinPath(writableDir, kDatabase);
    const std::string log = joinPath(writableDir, kLog);
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    // Only a database made now gets the demo content: a player's own one is never touched.
    std::error_code ec;
    // exists() also returns false when it fails, so `ec` must be clear before the database counts
    // as new. Seeding finishes before the server starts, and its failure only costs the demo
    // content.
    if (!std::filesystem::exists(db, ec) && !ec && !seedDemo(program, db, log))
        KITE_WARN("host: the new game database has no demo content (see %s)", log.c_str());
    std::vector<std::string> args{program, "--db", db, "--listen", listen, "--admin-loopback"};
    if (m_clockRate > 1) {
        args.emplace_back("--clock-rate");
        args.push_back(std::to_string(m_clockRate));
    }
    const pid_t pid = spawn(std::move(args), ready[1], log);
    // With this copy of the write end still open, a child that dies early would not end the pipe,
    // and the read would last the full five seconds.
    close(ready[1]);
    if (pid <= 0) {
        close(ready[0]);
        KITE_ERROR("host: cannot start %s", program.c_str());
        return false;
    }
    m_pid = pid;
    const std::string line = readReadyLine(ready[0], kReadyMillis);
    close(ready[0]);
    // A prefix test: an empty or cut-off line fails it, and stop() then ends and reaps the child.
    if (line.rfind("skyserver listening on", 0) != 0) {
        KITE_ERROR("host: the local game server did not start (see %s)", log.c_str());
        stop();
        return false;
    }
    KITE_LOG("host: started the local game server (database %s)", db.c_str());
    return true;
}

void LocalServer::stop() {
    if (m_pid <= 0)
        return;
    const pid_t pid = m_pid;
    // Cleared before the wait, so a further stop() does nothing and cannot signal an id the system
    // may have reused.
    m_pid = -1;
    kill(pid, SIGTERM);
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopGraceMillis);
    // waitpid returns 0 while the child still runs; its exit or an error ends the loop.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be ignored, so this wait may block; it collects the child so that no
            // zombie stays behind.
            waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace skyhost
