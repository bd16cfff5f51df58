#pragma once
// Online play with no setup: when the game is pointed at the local default address and no
// server answers there, the desktop host starts the built reference server on loopback, with
// its database in the writable folder, and stops it again when the game exits.
#include <sys/types.h>

#include <string>

namespace skyhost {

class LocalServer {
public:
    LocalServer() = default;
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    /// Starts the server when `baseUrl` is the local default, nothing accepts connections on
    /// its port, and `binary` can be run. True when a server was started and is listening.
    bool startIfNeeded(const std::string& baseUrl, const std::string& writableDir,
                       const std::string& binary);
    /// Starts the server on 127.0.0.1:port unless something answers there already.
    bool startOn(int port, const std::string& writableDir, const std::string& binary);
    /// Later starts run the server's game clock `rate` times as fast as the system clock (1 to
    /// 1000; 1 is real time).
    void setClockRate(int rate) { m_clockRate = rate; }
    /// Stops a server started here (SIGTERM, then SIGKILL after a grace period).
    void stop();
    bool running() const { return m_pid > 0; }

    /// The server program: `configured` when it can be run, else "skyserver" beside this
    /// program, else "".
    static std::string findBinary(const std::string& configured);
    /// True when something accepts a TCP connection on 127.0.0.1:port within the time.
    static bool answers(int port, int timeoutMillis);

    static constexpr int kDefaultPort = 8090;
    static constexpr const char* kDatabase = "skyserver.db";
    static constexpr const char* kLog = "skyserver.log";

private:
    pid_t m_pid = -1;
    int m_clockRate = 1;
};

}  // namespace skyhost
