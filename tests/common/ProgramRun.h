#pragma once
// Runs a program of the build in a child process, as a user would from a shell: its stdout
// comes back whole, its stderr goes to a file (or stays the test's), and the exit status is
// the one waitpid gives.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace testcommon {

struct ProgramOutput {
    int status = -1;  ///< as waitpid gives it
    std::string out;  ///< all of stdout
    /// The exit code, or -1 when the program did not exit by itself.
    int exitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
    /// The last line of stdout, without its line end.
    std::string lastLine() const {
        std::string text = out;
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        const size_t nl = text.rfind('\n');
        return nl == std::string::npos ? text : text.substr(nl + 1);
    }
};

/// Runs argv[0] with the arguments; `env` is set in the child first, and stderr goes to
/// `stderrPath` when one is given.
inline ProgramOutput runProgram(std::vector<std::string> argv, const std::string& stderrPath = "",
                                const std::vector<std::pair<std::string, std::string>>& env = {}) {
    ProgramOutput o;
    int out[2];
    if (argv.empty() || pipe(out) != 0)
        return o;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        if (!stderrPath.empty())
            if (std::FILE* e = std::fopen(stderrPath.c_str(), "w"))
                dup2(fileno(e), STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        for (const auto& [name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> raw;
        for (std::string& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    close(out[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        o.out.append(buf, static_cast<size_t>(n));
    close(out[0]);
    waitpid(pid, &o.status, 0);
    return o;
}

}  // namespace testcommon
