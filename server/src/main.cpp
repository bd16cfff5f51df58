// skyserver [--config FILE] [--db FILE] [--listen HOST:PORT] [--console HOST:PORT]
//           [--console-password-file FILE]
//           [--admin-loopback] [--seed N] [--clock-rate N] [--verifier PATH]
//           [--verifiers N] [--verify-runs] [--rank-verified-only] [--verbose]
// skyserver admin --db FILE COMMAND ...

#include <signal.h>
#include <unistd.h>
#include <atomic>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AdminCommand.h"
#include "ConsoleServer.h"
#include "GameServer.h"
#include "HttpServer.h"
#include "Log.h"
#include "QueryString.h"
#include "ServerConfig.h"

#ifndef SKYSERVER_BUILD_DIR
#define SKYSERVER_BUILD_DIR ""
#define SKYSERVER_BUILD_VERIFIER ""
#endif

namespace {

// Returns the exit status for a wrong command line, 2, so that main can pass it straight on;
// failures while starting or running give 1.
int usage(const std::string& problem) {
    std::fprintf(stderr, "skyserver: %s (see skyserver --help)\n", problem.c_str());
    return 2;
}

// Follows the link to the running executable, so the result depends neither on the working
// directory nor on how the program was called. An error gives an empty path, which main tests
// before it looks for a verifier.
std::filesystem::path programDir() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

/// Splits HOST:PORT (HOST may be [v6]); false when it is not of that form.
bool splitAddress(const std::string& address, std::string& host, int& port) {
    // The last colon separates the port, because an IPv6 host has colons of its own: "[::1]:8080"
    // splits into "[::1]" and 8080, and the brackets are taken off below.
    const size_t colon = address.rfind(':');
    const auto number =
        colon == std::string::npos
            ? std::nullopt
            : skyserver::parseDecimal(std::string_view(address).substr(colon + 1), 0, 65535);
    // An address such as ":8080" is refused for its empty host. Both outputs are still untouched
    // at this point.
    if (!number || colon == 0)
        return false;
    host = address.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    port = static_cast<int>(*number);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace skyserver;
    // Handled before loadConfig, since the words after "admin" belong to that command and are not
    // server options.
    if (argc >= 2 && std::string(argv[1]) == "admin")
        return runAdminCommand(argc - 2, argv + 2);

    ServerConfig config;
    std::string problem;
    if (!loadConfig(std::vector<std::string>(argv + 1, argv + argc), programDir(), config, problem))
        return usage(problem);
    if (config.help) {
        std::fputs(helpText(), stdout);
        return 0;
    }
    if (config.version) {
        std::printf("skyserver %s\n", SKY_VERSION);
        return 0;
    }
    const std::string& dbPath = config.db;
    const std::string& listen = config.listen;
    ServerOptions& options = config.options;
    if (options.verifier.program.empty()) {
        // An installed server finds the verifier beside itself, the one in its build folder
        // the verifier of that build.
        std::error_code ec;
        // The lookups below take an error code, so a path that cannot be read counts as not found
        // instead of throwing out of main.
        const std::filesystem::path dir = programDir();
        const std::filesystem::path beside = dir / "skyverify";
        if (!dir.empty() && std::filesystem::exists(beside, ec))
            options.verifier.program = beside.string();
        else if (!dir.empty() && std::filesystem::equivalent(dir, SKYSERVER_BUILD_DIR, ec) &&
                 std::filesystem::exists(SKYSERVER_BUILD_VERIFIER, ec))
            options.verifier.program = SKYSERVER_BUILD_VERIFIER;
    }
    // Tested after the search above, so --verify-runs also works without --verifier when a
    // verifier was found.
    if (options.verify.verifyRuns && options.verifier.program.empty())
        return usage("--verify-runs needs a verifier (--verifier PATH)");
    if (dbPath.empty())
        return usage("--db FILE is required (or db in the configuration file)");
    std::string host;
    int port = 0;
    if (!splitAddress(listen, host, port))
        return usage("--listen needs HOST:PORT");
    std::string consoleHost;
    int consolePort = 0;
    if (!config.console.empty()) {
        if (!splitAddress(config.console, consoleHost, consolePort))
            return usage("--console needs HOST:PORT");
        if (!GameServer::isLoopback(consoleHost) && consoleHost != "localhost" &&
            config.consolePasswordFile.empty())
            return usage(
                "--console must be a loopback address unless --console-password-file "
                "is given");
        // Port 0 lets the system pick a free port, so two zeros do not clash.
        if (consolePort != 0 && consolePort == port)
            return usage("--console needs a port of its own, not the game's");
    }
    std::optional<ConsolePassword> consolePassword;
    if (!config.consolePasswordFile.empty()) {
        std::string why;
        // Loaded before the database is opened, so a bad password file ends the start early.
        consolePassword = ConsolePassword::load(config.consolePasswordFile, &why);
        if (!consolePassword)
            return usage(why);
    }

    // Stop on SIGINT / SIGTERM from a thread of our own: httplib's stop is not signal-safe.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads started later inherit this mask, so it has to be set before any exists. Otherwise a
    // signal could reach one of them with its default action and end the process without the
    // shutdown below.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // server.
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    auto game = GameServer::open(dbPath, options, &error);
    if (!game) {
        Log::error("cannot open database: " + error);
        return 1;
    }
    if (VerifierPool* pool = game->verifiers())
        Log::info("results checked by " + std::to_string(pool->processes()) + " verifier " +
                  (pool->processes() == 1 ? "process" : "processes") +
                  (options.verify.verifyRuns ? ", settlements wait for them" : ""));
    // A database file deleted under the server: stop rather than answer into nothing.
    game->setOnLost([] { kill(getpid(), SIGTERM); });
    HttpServer http(*game);
    if (!http.bind(host, port)) {
        Log::error("cannot listen on " + listen);
        return 1;
    }
    std::unique_ptr<ConsoleServer> console;
    std::thread consoleThread;
    if (!config.console.empty()) {
        console = std::make_unique<ConsoleServer>(*game, dbPath);
        if (consolePassword)
            console->requirePassword(std::move(*consolePassword));
        // Bound before the first std::thread in main starts: returning while one is still joinable
        // would terminate the process.
        if (!console->bind(consoleHost, consolePort)) {
            Log::error("cannot listen on " + config.console);
            return 1;
        }
        // Needs a thread of its own because http.run() keeps the main thread until the server
        // stops.
        consoleThread = std::thread([&] { console->run(); });
    }
    std::thread stopper([&] {
        int sig = 0;
        // The SIGTERM sent when the database is lost arrives here as well, so that case takes the
        // same way out.
        sigwait(&stopSignals, &sig);
        http.stop();
    });
    std::atomic<bool> finished{false};
    std::thread announcer([&] {
        // The flag releases this wait when run() has ended without the server becoming ready;
        // nothing is announced then.
        http.waitUntilReady(finished);
        if (finished)
            return;
        if (console) {
            // Waited for before the line on stdout, so a program that reads that line can use the
            // console at once.
            console->waitUntilReady(finished);
            Log::info("console on " + consoleHost + ":" + std::to_string(console->port()));
        }
        std::printf("skyserver listening on %s:%d\n", host.c_str(), http.port());
        // Stdout into a pipe or file is buffered in blocks, and a program waiting for this line
        // would not see it without the flush.
        std::fflush(stdout);
    });
    const bool ok = http.run();
    // Must come before the join, or an announcer still waiting for a listener that failed might
    // not return.
    finished = true;
    announcer.join();
    if (stopper.joinable()) {
        // run() also ends when the listener fails; wake the stopper so it can be joined.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    if (console) {
        // The console's thread uses the console and the game by reference, so it is stopped and
        // joined before either is destroyed.
        console->stop();
        consoleThread.join();
    }
    Log::info("stopped");
    // Losing the database ends run() through an ordinary stop, so lost() is asked as well to give
    // exit status 1.
    return ok && !game->lost() ? 0 : 1;
}
