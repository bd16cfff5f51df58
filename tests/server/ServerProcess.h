#pragma once
// The real `skyserver` binary as a child process on a free port of 127.0.0.1, and its
// `skyserver admin` command, for the tests that need separate processes.

#include <json/value.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace skyserver::test {

class ServerProcess {
public:
    /// Starts the server on `db` (a file or a PostgreSQL URL) and waits for its announcement;
    /// its standard error goes to `errorLog` when one is named.
    explicit ServerProcess(const std::string& db, const std::vector<std::string>& extraArgs = {},
                           const std::string& errorLog = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// Waits up to `seconds` for the server to end by itself; its wait status, or -1.
    int exitWithin(double seconds);
    int port() const { return m_port; }
    void send(int sig) const;
    /// Sends `sig` and waits for the end; the wait status.
    int signal(int sig);
    /// GET on a connection of its own; the reply's JSON, or the string "no answer".
    Json::Value get(const std::string& target) const;
    /// POST with an empty body (the admin path); the reply's JSON, or "no answer".
    Json::Value post(const std::string& target) const;
    const std::string& announcement() const { return m_announcement; }

private:
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_announcement;
};

struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs `skyserver admin --db DB args...` and collects its exit code and output.
CommandResult admin(const std::string& db, std::vector<std::string> args);
/// Runs `skyserver admin args...` (for commands that name their stores themselves).
CommandResult adminCommand(std::vector<std::string> args);

}  // namespace skyserver::test
