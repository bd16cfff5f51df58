// skyserver [--config FILE] [--db FILE] [--listen HOST:PORT] [--admin-loopback] [--seed N]
//           [--clock-rate N] [--verbose]
// skyserver admin --db FILE COMMAND ...

#include <signal.h>
#include <unistd.h>
#include <atomic>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AdminCommand.h"
#include "GameServer.h"
#include "HttpServer.h"
#include "Log.h"
#include "QueryString.h"
#include "ServerConfig.h"

namespace {

int usage(const std::string& problem) {
    std::fprintf(stderr, "skyserver: %s (see skyserver --help)\n", problem.c_str());
    return 2;
}

std::filesystem::path programDir() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace skyserver;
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
    const ServerOptions& options = config.options;
    if (dbPath.empty())
        return usage("--db FILE is required (or db in the configuration file)");
    const size_t colon = listen.rfind(':');
    const auto port = colon == std::string::npos
                          ? std::nullopt
                          : parseDecimal(std::string_view(listen).substr(colon + 1), 0, 65535);
    if (!port || colon == 0)
        return usage("--listen needs HOST:PORT");
    std::string host = listen.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }

    // Stop on SIGINT / SIGTERM from a thread of our own: httplib's stop is not signal-safe.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    auto game = GameServer::open(dbPath, options, &error);
    if (!game) {
        Log::error("cannot open database: " + error);
        return 1;
    }
    // A database file deleted under the server: stop rather than answer into nothing.
    game->setOnLost([] { kill(getpid(), SIGTERM); });
    HttpServer http(*game);
    if (!http.bind(host, static_cast<int>(*port))) {
        Log::error("cannot listen on " + listen);
        return 1;
    }
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        http.stop();
    });
    std::atomic<bool> finished{false};
    std::thread announcer([&] {
        http.waitUntilReady(finished);
        if (finished)
            return;
        std::printf("skyserver listening on %s:%d\n", host.c_str(), http.port());
        std::fflush(stdout);
    });
    const bool ok = http.run();
    finished = true;
    announcer.join();
    if (stopper.joinable()) {
        // run() also ends when the listener fails; wake the stopper so it can be joined.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    Log::info("stopped");
    return ok && !game->lost() ? 0 : 1;
}
