#include "VerifierProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <vector>

namespace skyserver {

namespace {

// A verifier says a line; its engine logs a few more. Anything beyond is not read.
constexpr size_t kMaxOutput = 16 * 1024;
// How much lower than the server a verifier runs.
constexpr int kNice = 10;

struct Pipe {
    int fd[2] = {-1, -1};
    bool open() { return pipe2(fd, O_CLOEXEC) == 0; }
    ~Pipe() {
        for (int f : fd)
            if (f >= 0)
                ::close(f);
    }
    void close(int end) {
        if (fd[end] >= 0)
            ::close(fd[end]);
        fd[end] = -1;
    }
};

/// Writes to a child that may have gone: a broken pipe must not end the server.
ssize_t writeQuietly(int fd, const char* data, size_t size) {
    sigset_t pipeSignal, old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EPIPE) {
        // Take the signal this write raised, so it never reaches the thread once unblocked.
        const timespec none{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return n;
}

}  // namespace

VerifierRun runVerifier(const std::string& program, const std::string& input,
                        std::chrono::milliseconds limit) {
    VerifierRun run;
    Pipe in, out, err;
    if (!in.open() || !out.open() || !err.open())
        return run;
    // Spawned, not forked: the child shares the server's memory until it runs the verifier, so
    // no page of the server is copied and no request thread waits on the copy.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("-"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.fd[1], STDERR_FILENO);
    // No descriptor of the server (sockets, the database) reaches the verifier.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.exitCode = 127;  // as a shell says of a program it cannot start
        return run;
    }
    // Its CPU time is bounded as well as its wall time, and checking results is background
    // work: the requests' threads go first for the cores.
    const rlim_t cpuSeconds = static_cast<rlim_t>(limit.count() / 1000 + 1);
    const rlimit cpu{cpuSeconds, cpuSeconds};
    prlimit(pid, RLIMIT_CPU, &cpu, nullptr);
    setpriority(PRIO_PROCESS, static_cast<id_t>(pid), kNice);
    in.close(0);
    out.close(1);
    err.close(1);
    fcntl(in.fd[1], F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    size_t written = 0;
    if (input.empty())
        in.close(1);
    while (out.fd[0] >= 0 || err.fd[0] >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            break;
        }
        pollfd fds[3] = {{in.fd[1], POLLOUT, 0}, {out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}};
        if (poll(fds, 3, static_cast<int>(left.count())) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) {
            const ssize_t n =
                writeQuietly(in.fd[1], input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<size_t>(n);
            if (n < 0 ? errno != EAGAIN : written == input.size())
                in.close(1);  // all sent (end of file for the child), or it stopped reading
        }
        const auto drain = [](Pipe& p, pollfd& f, std::string& to) {
            if (!(f.revents & (POLLIN | POLLHUP | POLLERR)))
                return;
            char buffer[4096];
            const ssize_t n = ::read(p.fd[0], buffer, sizeof buffer);
            if (n <= 0) {
                p.close(0);
                return;
            }
            to.append(buffer, std::min(static_cast<size_t>(n),
                                       kMaxOutput - std::min(kMaxOutput, to.size())));
        };
        drain(out, fds[1], run.out);
        drain(err, fds[2], run.err);
    }
    if (run.timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    // Reaped always: a verifier that closed its output but lingers is killed at the limit.
    for (;;) {
        const pid_t done = waitpid(pid, &status, run.timedOut ? 0 : WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return run;
        if (done == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                run.timedOut = true;
                kill(pid, SIGKILL);
            } else {
                usleep(1000);
            }
        }
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

Simulation simulate(const std::string& program, const std::string& replay,
                    std::chrono::milliseconds limit) {
    const VerifierRun run = runVerifier(program, replay, limit);
    if (run.timedOut) {
        Simulation s;
        s.detail = "over its time limit of " + std::to_string(limit.count()) + " ms";
        return s;
    }
    if (run.exitCode < 0 || run.exitCode == 127 || run.exitCode == 4) {
        Simulation s;
        s.detail = run.exitCode == 127
                       ? "cannot start " + program
                       : "it ended without an answer (exit " + std::to_string(run.exitCode) + ")";
        return s;
    }
    return Replays::parseVerifierOutput(run.exitCode, run.out, run.err);
}

}  // namespace skyserver
