// skyserver --db FILE [--listen HOST:PORT] [--admin-loopback] [--seed N] [--verbose]
// skyserver admin --db FILE COMMAND ...

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "AdminCommand.h"
#include "GameServer.h"
#include "HttpServer.h"
#include "Log.h"
#include "QueryString.h"

namespace {

constexpr const char* kUsage =
    "usage: skyserver --db FILE [--listen HOST:PORT] [--admin-loopback] [--seed N] [--verbose]\n"
    "       skyserver admin --db FILE COMMAND ...   (skyserver admin --help for commands)\n"
    "The server listens on 127.0.0.1:8090 unless told otherwise; port 0 picks a free one.\n";

int usage(const std::string& problem) {
    if (!problem.empty())
        std::fprintf(stderr, "skyserver: %s\n", problem.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace skyserver;
    if (argc >= 2 && std::string(argv[1]) == "admin")
        return runAdminCommand(argc - 2, argv + 2);

    std::string dbPath;
    std::string listen = "127.0.0.1:8090";
    ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--db" && hasValue) {
            dbPath = argv[++i];
        } else if (a == "--listen" && hasValue) {
            listen = argv[++i];
        } else if (a == "--seed" && hasValue) {
            auto seed = parseDecimal(argv[++i], 0, INT64_MAX);
            if (!seed)
                return usage("--seed needs a whole number");
            options.seed = static_cast<uint64_t>(*seed);
        } else if (a == "--admin-loopback") {
            options.adminLoopback = true;
        } else if (a == "--verbose") {
            options.verbose = true;
        } else {
            return usage(a == "--help" ? "" : "unknown argument " + a);
        }
    }
    if (dbPath.empty())
        return usage("--db FILE is required");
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
    return ok ? 0 : 1;
}
