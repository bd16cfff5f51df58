/*
 * Turns the command line and an optional key = value file into one ServerConfig. loadConfig()
 * finds the file, readConfigFile() splits it into keys and values, and then the command line is
 * walked; both routes end in apply(), where a later call overwrites an earlier one. That order of
 * calls is what gives the command line its precedence. Failure is reported by returning false with
 * a message in `error`, and settings applied before the bad one stay in `config`.
 */
#include "ServerConfig.h"

#include <cstdint>
#include <fstream>

#include "QueryString.h"

namespace skyserver {

namespace fs = std::filesystem;

namespace {

// Ranges and defaults are typed out by hand here, while the limits that are enforced stand in
// apply(), so a change to one needs the other.
constexpr const char* kHelp =
    "Usage: skyserver [OPTION]...\n"
    "  or:  skyserver admin --db FILE COMMAND...   (skyserver admin --help lists them)\n"
    "The reference game server of Sky: the game's HTTP API over one SQLite file.\n"
    "\n"
    "Options:\n"
    "  --config FILE          read the options from FILE first (default, when it exists:\n"
    "                         ../etc/skyserver.conf beside the program, /etc/skyserver.conf\n"
    "                         for a program in /usr/bin); options on the command line win\n"
    "  --db FILE              the database; created (mode 0600) and migrated on start\n"
    "  --listen HOST:PORT     address to listen on (default: 127.0.0.1:8090); port 0 picks\n"
    "                         a free port. Plain HTTP: keep it on loopback\n"
    "  --console HOST:PORT    serve the operator console and GET /metrics on this loopback\n"
    "                         address, apart from the game's (off by default)\n"
    "  --console-password-file FILE\n"
    "                         every console request needs the user and password of FILE\n"
    "                         (skyserver admin console-password writes it); the console may\n"
    "                         then listen on an address other than loopback\n"
    "  --admin-loopback       answer the admin path to loopback peers (off by default)\n"
    "  --behind-proxy         take the player's address from the X-Real-IP header that a\n"
    "                         proxy on this machine (a loopback peer) sets (off by default)\n"
    "  --seed N               repeatable random draws; tokens never use it\n"
    "  --accounts-per-hour N  new accounts one address may create in an hour (default 1000)\n"
    "  --db-connections N     connections to a PostgreSQL database, each serving one\n"
    "                         request at a time (1-64; default: one per core, 2-16)\n"
    "  --clock-rate N         run the game clock N times (1-1000) as fast as the system\n"
    "                         clock, for tests of a game that plays faster (default 1)\n"
    "  --verifier PATH        the verifier program that replays runs to check their\n"
    "                         results (default: skyverify beside the program, if there)\n"
    "  --verifiers N          verifier processes at once (default 2; at most the cores)\n"
    "  --verify-runs          a settlement waits for its replay's verdict and is refused\n"
    "                         (ret 120) unless the replay reaches the figures it claims\n"
    "  --rank-verified-only   arena results reach the rankings only once verified\n"
    "  --verbose              one log line per request: endpoint, uid, status, ret\n"
    "  --help                 show this list and exit\n"
    "  --version              show the version and exit\n"
    "\n"
    "When it accepts connections the server prints one line, \"skyserver listening on\n"
    "HOST:PORT\". SIGINT or SIGTERM stop it cleanly.\n";

// Strips carriage returns too, because std::getline leaves them on lines of a file with CRLF
// endings.
std::string trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    // Text that is all blanks has no first character to keep, and substr() would throw if given
    // npos.
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

/// Applies one option; `value` is empty for a switch given on the command line. False with
/// the problem in `error`.
bool apply(ServerConfig& config, const std::string& key, const std::string& value, bool fromFile,
           std::string& error) {
    // On the command line the switch's presence means true and `value` is not looked at. In a file
    // the word must match exactly, so "True" is refused, and `out` keeps its former setting.
    auto onOff = [&](bool& out) {
        if (!fromFile || value == "true" || value == "yes" || value == "1") {
            out = true;
        } else if (value == "false" || value == "no" || value == "0") {
            out = false;
        } else {
            error = key + " must be true or false, not '" + value + "'";
            return false;
        }
        return true;
    };
    // Text options are stored as given; whether an address parses or a path exists is not checked
    // here.
    if (key == "db") {
        config.db = value;
    } else if (key == "listen") {
        config.listen = value;
    } else if (key == "console") {
        config.console = value;
    } else if (key == "console-password-file") {
        config.consolePasswordFile = value;
    } else if (key == "seed") {
        // The bounds keep the number within 0 and INT64_MAX, so the cast to unsigned below cannot
        // turn a negative into a huge seed.
        const auto seed = parseDecimal(value, 0, INT64_MAX);
        if (!seed) {
            error = "seed needs a whole number, not '" + value + "'";
            return false;
        }
        config.options.seed = static_cast<uint64_t>(*seed);
    } else if (key == "accounts-per-hour") {
        const auto perHour = parseDecimal(value, 1, 1'000'000'000);
        if (!perHour) {
            error = "accounts-per-hour needs a whole number from 1, not '" + value + "'";
            return false;
        }
        config.options.newAccountsPerHour = *perHour;
    } else if (key == "clock-rate") {
        const auto rate = parseDecimal(value, 1, 1000);
        if (!rate) {
            error = "clock-rate needs a whole number from 1 to 1000, not '" + value + "'";
            return false;
        }
        config.options.clockRate = *rate;
    } else if (key == "db-connections") {
        // The limit and the message use the same constant, so they stay in step when it changes.
        const auto count = parseDecimal(value, 1, kMaxDbConnections);
        if (!count) {
            error = "db-connections needs a whole number from 1 to " +
                    std::to_string(kMaxDbConnections) + ", not '" + value + "'";
            return false;
        }
        config.options.dbConnections = static_cast<int>(*count);
    } else if (key == "verifier") {
        config.options.verifier.program = value;
    } else if (key == "verifiers") {
        const auto n = parseDecimal(value, 1, 1024);
        if (!n) {
            error = "verifiers needs a whole number from 1, not '" + value + "'";
            return false;
        }
        config.options.verifier.processes = static_cast<int>(*n);
    } else if (key == "verify-runs") {
        return onOff(config.options.verify.verifyRuns);
    } else if (key == "rank-verified-only") {
        return onOff(config.options.verify.rankVerifiedOnly);
    } else if (key == "admin-loopback") {
        return onOff(config.options.adminLoopback);
    } else if (key == "verbose") {
        return onOff(config.options.verbose);
    } else if (key == "behind-proxy") {
        return onOff(config.options.behindProxy);
    } else {
        // Reads "unknown key x" for a file and "unknown argument --x" for the command line. The
        // key config does not get this far, since both callers deal with it first.
        error = "unknown " + std::string(fromFile ? "key " : "argument --") + key;
        return false;
    }
    return true;
}

// Must name every option for which apply() uses `value` as text or a number. Were seed left out,
// "--seed 5" would reach apply() with an empty value and the 5 would then be taken for an argument
// of its own. config is listed so that its path is stepped over. Files do not consult this list.
bool takesValue(const std::string& key) {
    return key == "db" || key == "listen" || key == "console" || key == "seed" ||
           key == "console-password-file" || key == "clock-rate" || key == "accounts-per-hour" ||
           key == "db-connections" || key == "config" || key == "verifier" || key == "verifiers";
}

}  // namespace

// Only works out the path; loadConfig() tests whether a file is there. /opt/sky/bin gives
// /opt/sky/etc/skyserver.conf. The directory must come without a trailing slash, as parent_path()
// of "/usr/bin/" is "/usr/bin", not "/usr".
fs::path defaultConfigPath(const fs::path& programDir) {
    const fs::path prefix = programDir.parent_path();
    // A program installed under /usr keeps its configuration in /etc, as the system does.
    if (prefix == "/usr" || prefix == "/")
        return "/etc/skyserver.conf";
    return prefix / "etc" / "skyserver.conf";
}

// Lines are applied in order, so the last of a repeated key wins, and reading stops at the first
// bad line.
bool readConfigFile(const fs::path& path, ServerConfig& config, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path.string() + ": cannot be read";
        return false;
    }
    std::string line;
    // Blank and comment lines are counted as well, so the number in a message is the one an editor
    // shows.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = path.string() + ":" + std::to_string(number) + ": ";
        // The cut is made at the first '#' wherever it stands, so a value cannot contain one.
        // "verifiers = 4 # test" becomes "verifiers = 4"; without a '#', find() gives npos and the
        // whole line is kept.
        const std::string text = trim(line.substr(0, line.find('#')));
        if (text.empty())
            continue;
        // Splitting at the first '=' lets a value hold more of them: "db = a=b" gives the value
        // "a=b".
        const size_t eq = text.find('=');
        if (eq == std::string::npos) {
            error = where + "expected key = value";
            return false;
        }
        const std::string key = trim(text.substr(0, eq));
        const std::string value = trim(text.substr(eq + 1));
        // A file may not name another file. apply() is not run for that key and leaves no message,
        // hence the separate text below.
        if (key == "config" || !apply(config, key, value, true, error)) {
            error = where + (key == "config" ? "unknown key config" : error);
            return false;
        }
    }
    return true;
}

bool loadConfig(const std::vector<std::string>& args, const fs::path& programDir,
                ServerConfig& config, std::string& error) {
    // The file goes first so that every option on the command line wins over it.
    std::string file;
    // With several --config options the last one counts. One that ends the command line without a
    // path is passed over here and reported by the second loop.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--config" && i + 1 < args.size())
            file = args[i + 1];
    }
    if (!file.empty()) {
        // A file that was asked for by name must open, whereas the default file below may be
        // absent.
        if (!readConfigFile(file, config, error))
            return false;
    } else if (!programDir.empty()) {
        const fs::path fallback = defaultConfigPath(programDir);
        // With an error code exists() does not throw; a path that cannot be examined counts as no
        // file.
        std::error_code ec;
        if (fs::exists(fallback, ec) && !readConfigFile(fallback, config, error))
            return false;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // These only set a flag and the walk goes on, so a bad argument after --help still fails.
        // They are not keys of apply(), so a file cannot set them.
        if (a == "--help" || a == "--version") {
            (a == "--help" ? config.help : config.version) = true;
            continue;
        }
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (a.rfind("--", 0) != 0) {
            error = "unknown argument " + a;
            return false;
        }
        const std::string key = a.substr(2);
        std::string value;
        // A value is always the next argument: "--db=x" would be looked up as the key "db=x" and
        // refused.
        if (takesValue(key)) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Stepping `i` keeps the value from being read as an option, even when it begins with
            // dashes.
            value = args[++i];
        }
        // The file was read before this loop, so here --config and its path are just skipped.
        if (key != "config" && !apply(config, key, value, false, error))
            return false;
    }
    return true;
}

const char* helpText() {
    return kHelp;
}

}  // namespace skyserver
