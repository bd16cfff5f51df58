/*
 * Runs the server binary as a child process through fork and exec, and lets tests talk to it as an
 * outside program would. The constructor reads the port from the first line the child prints, and
 * get() and post() then use that port. The child is collected once, by exitWithin(), signal() or
 * the destructor, and m_pid becomes -1 afterwards. The admin functions start the same binary for a
 * single command and gather both its output streams and its exit code.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "Session.h"

namespace skyserver::test {

namespace {

Json::Value answer(const httplib::Result& res) {
    // The result is a JSON string and not an object, so isObject() tells a lost reply from a real
    // one.
    if (!res)
        return Json::Value("no answer");
    return readJson(res->body);
}

std::string readAll(int fd) {
    std::string text;
    char buf[4096];
    ssize_t n = 0;
    // The end comes only when every write end of the pipe is closed, so callers must close their
    // own copy first. The descriptor belongs to this function, which closes it.
    while ((n = read(fd, buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    close(fd);
    return text;
}

/// In a forked child: becomes the server binary with these arguments.
[[noreturn]] void execServer(std::vector<std::string> args) {
    // The pointers refer to the strings in args, which must stay unchanged until execv. The first
    // entry serves as the program name.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(SKYSERVER_BINARY, argv.data());
    // _exit skips the exit handlers and buffered output copied from the parent.
    _exit(127);
}

}  // namespace

ServerProcess::ServerProcess(const std::string& db, const std::vector<std::string>& extraArgs,
                             const std::string& errorLog) {
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe");
    m_pid = fork();
    if (m_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (!errorLog.empty()) {
            const int err = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, STDERR_FILENO);
        }
        std::vector<std::string> args{SKYSERVER_BINARY, "--db", db, "--listen", "127.0.0.1:0"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        execServer(std::move(args));
    }
    // If the parent kept this end open, fgets would wait forever for a child that died without
    // printing.
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[256] = {};
    if (!f || !fgets(line, sizeof line, f)) {
        if (f)
            fclose(f);
        throw std::runtime_error("no announcement");
    }
    m_announcement = line;
    const auto colon = m_announcement.rfind(':');
    m_port = std::stoi(m_announcement.substr(colon + 1));
    fclose(f);
}

ServerProcess::~ServerProcess() {
    // After the child has been collected m_pid is -1, and kill with -1 would signal every process
    // the user may signal.
    if (m_pid > 0)
        signal(SIGKILL);
}

int ServerProcess::exitWithin(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

void ServerProcess::send(int sig) const {
    kill(m_pid, sig);
}

int ServerProcess::signal(int sig) {
    kill(m_pid, sig);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return status;
}

Json::Value ServerProcess::get(const std::string& target) const {
    httplib::Client c("127.0.0.1", m_port);
    c.set_url_encode(false);
    c.set_tcp_nodelay(true);
    return answer(c.Get(target.c_str()));
}

Json::Value ServerProcess::post(const std::string& target) const {
    httplib::Client c("127.0.0.1", m_port);
    c.set_url_encode(false);
    return answer(c.Post(target.c_str(), "", "application/x-www-form-urlencoded"));
}

CommandResult adminCommand(std::vector<std::string> args) {
    args.insert(args.begin(), {SKYSERVER_BINARY, "admin"});
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]})
            close(fd);
        execServer(std::move(args));
    }
    // Without closing these copies readAll would never reach the end of either pipe.
    close(out[1]);
    close(err[1]);
    CommandResult r;
    // Standard error is read on its own thread so that neither pipe can fill up and stall.
    std::thread errors([&] { r.err = readAll(err[0]); });
    r.out = readAll(out[0]);
    errors.join();
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

CommandResult admin(const std::string& db, std::vector<std::string> args) {
    // The prefixes stack up, so players becomes the binary, admin, --db, the database and then
    // players.
    args.insert(args.begin(), {"--db", db});
    return adminCommand(std::move(args));
}

}  // namespace skyserver::test
