/*
 * Runs one operator command from the command line. The arguments are first sorted into a database
 * path, a command word and options, and judged only once all are read. console-password and
 * migrate branch off early because they take no --db; the others open the store, bring its schema
 * up to date and then work on it, mostly through Admin, Ledger or Moderation. takes() decides
 * which option fits which command, before any database is opened. The exit code is 0 for success,
 * 1 for work that failed or a check that did not pass, and 2 for a bad command line or a refused
 * request.
 */
#include "AdminCommand.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Admin.h"
#include "AdminMigrate.h"
#include "Clock.h"
#include "ConsolePassword.h"
#include "DemoContent.h"
#include "Fights.h"
#include "Ledger.h"
#include "Moderation.h"
#include "PgDatabase.h"
#include "QueryString.h"
#include "Replays.h"
#include "Schema.h"
#include "VerifierProcess.h"

namespace skyserver {

namespace {

// Goes to stderr after a mistake and to stdout for --help. The options listed here have to agree
// with takes(), which is what really admits them.
constexpr const char* kUsage =
    "usage: skyserver admin --db FILE|URL [--create] COMMAND [options]\n"
    "  (--create makes a new database when FILE does not exist)\n"
    "  players                                   list the players\n"
    "  notice --title T [--content C] [--date D] [--days N]\n"
    "                                            post a notice shown for N days (default 7)\n"
    "  mail (--uid N | --all) --title T [--content C]\n"
    "       [--ugold N] [--ucharge N] [--diamond N] [--score N]\n"
    "       [--prop12 N] [--prop13 N] [--prop14 N] [--prop16 N]\n"
    "                                            send mail, optionally with a reward\n"
    "  grant --uid N [--gold N] [--gems N] [--points N] [--score N] [--stamina N]\n"
    "        [--propK N ...] [--reason TEXT]     add to a player's balances or item counts\n"
    "  ban --uid N --reason TEXT                 answer the player's requests as a bad token's\n"
    "  unban --uid N --reason TEXT               lift the ban\n"
    "  ledger --uid N [--last N]                 why the player's balances changed\n"
    "  audit                                     recompute every balance from the ledger and\n"
    "                                            list the players whose stored value differs\n"
    "  demo                                      two notices and three mails, into a database\n"
    "                                            that has none yet\n"
    "  verify --fight ID [--verifier PATH]       replay the fight's stored run and print the\n"
    "                                            verdict on its settlement (changes nothing)\n"
    "usage: skyserver admin console-password --file FILE [--user NAME]\n"
    "  writes the console's password file (mode 0600) for NAME (default operator), with\n"
    "  a salted hash of the password read from the first line of standard input\n"
    "usage: skyserver admin migrate --from FILE --to URL\n"
    "  copy the SQLite file FILE (never changed) into the empty PostgreSQL database URL\n";

// Returns the exit code, so that a caller can report and leave with `return usage(...)`. An empty
// problem prints the help text alone.
int usage(const std::string& problem) {
    if (!problem.empty())
        std::fprintf(stderr, "skyserver admin: %s\n", problem.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

// Keys are stored without their leading dashes. The three flags take no value, so they stay out of
// `values` and the takes() loops do not see them.
struct Options {
    std::map<std::string, std::string> values;
    bool all = false;
    bool create = false;
    bool help = false;

    // An option given with an empty value counts as present.
    bool has(const std::string& k) const { return values.count(k) != 0; }
    // A missing option and an empty one look the same here; ask has() where the difference
    // matters.
    std::string text(const std::string& k) const {
        auto it = values.find(k);
        return it == values.end() ? std::string() : it->second;
    }
    // Strict decimal within [min, max]; throws BadRequest with the option's name.
    int64_t number(const std::string& k, int64_t min, int64_t max, int64_t fallback) const {
        // The fallback is returned without a range check, so a caller can pass a value outside the
        // range to mean "not given".
        auto it = values.find(k);
        if (it == values.end())
            return fallback;
        auto v = parseDecimal(it->second, min, max);
        if (!v)
            throw BadRequest("--" + k + " needs a whole number from " + std::to_string(min) +
                             " to " + std::to_string(max));
        return *v;
    }
};

/// Whether COMMAND takes the option --key (with a value).
bool takes(const std::string& command, const std::string& key) {
    // Turns "prop14" into 14; "prop17" lies outside 0 to 16 and gives no index. Only grant uses
    // the result.
    const auto prop = parseDecimal(key.rfind("prop", 0) == 0 ? key.substr(4) : "", 0, 16);
    if (command == "notice")
        return key == "title" || key == "content" || key == "date" || key == "days";
    if (command == "mail") {
        // The reward names come from kMailRewardKeys, the same list the mail command reads its
        // amounts by, so a key added there is accepted here too.
        return key == "uid" || key == "title" || key == "content" ||
               std::find(kMailRewardKeys.begin(), kMailRewardKeys.end(), key) !=
                   kMailRewardKeys.end();
    }
    if (command == "grant") {
        return key == "uid" || key == "gold" || key == "gems" || key == "points" ||
               key == "score" || key == "stamina" || key == "reason" || prop.has_value();
    }
    if (command == "ledger")
        return key == "uid" || key == "last";
    if (command == "ban" || command == "unban")
        return key == "uid" || key == "reason";
    if (command == "console-password")
        return key == "file" || key == "user";
    if (command == "migrate")
        return key == "from" || key == "to";
    if (command == "verify")
        return key == "fight" || key == "verifier";
    // players, demo and audit end here: they take no option with a value.
    return false;
}

/// console-password: the password comes from standard input, never from the command line
/// (where every user's process list shows it).
int writeConsolePassword(const Options& opt, const std::string& dbPath) {
    // This command opens no database, so a --db is refused rather than ignored.
    if (!dbPath.empty())
        return usage("console-password takes no --db");
    for (const auto& [key, value] : opt.values) {
        if (!takes("console-password", key))
            return usage("unknown option --" + key + " for console-password");
    }
    if (!opt.has("file"))
        return usage("--file FILE is required");
    std::string password;
    // `c` is an int so that EOF stays distinct from every byte value; in a char, a 0xFF byte could
    // pass for the end of input. Reading stops at the first newline, and later lines are left
    // unread.
    for (int c; (c = std::getchar()) != EOF && c != '\n';)
        password += static_cast<char>(c);
    // A line ending in CR LF leaves the CR behind, which would otherwise become part of the
    // password.
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    const std::string user = opt.has("user") ? opt.text("user") : "operator";
    // write() reports failure as text; an empty string means that the file was written.
    if (const std::string problem = ConsolePassword::write(opt.text("file"), user, password);
        !problem.empty()) {
        std::fprintf(stderr, "skyserver admin: %s\n", problem.c_str());
        return 1;
    }
    std::printf("%s written for user %s\n", opt.text("file").c_str(), user.c_str());
    return 0;
}

/// `migrate --from FILE --to URL`: the stores are named by these two alone.
int runMigrate(const Options& opt, const std::string& dbPath) {
    // --create and --all are flags, so the loop over `values` below would miss them.
    if (!dbPath.empty() || opt.create || opt.all)
        return usage("migrate takes --from FILE and --to URL only");
    for (const auto& [key, value] : opt.values) {
        if (!takes("migrate", key))
            return usage("unknown option --" + key + " for migrate");
    }
    if (!opt.has("from") || !opt.has("to"))
        return usage("migrate needs --from FILE and --to URL");
    const std::string from = opt.text("from");
    const std::string to = opt.text("to");
    struct stat info {};
    // The source has to be an existing regular file; a URL, a folder or a mistyped path stops
    // here, before migrateStore is called.
    if (PgDatabase::isUrl(from) || ::stat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return usage("no SQLite database file at " + from);
    if (!PgDatabase::isUrl(to))
        return usage("--to needs a postgresql:// URL");
    // Has its own handlers because runAdminCommand calls this before entering its try block. A
    // reported problem and an exception both exit with 1.
    try {
        const MigrationReport report = migrateStore(from, to, Clock().local());
        if (!report.problem.empty()) {
            std::fprintf(stderr, "skyserver admin: %s; nothing was copied\n",
                         report.problem.c_str());
            return 1;
        }
        std::printf("table\trows\n");
        // The casts make the argument fit %lld whatever type the count has.
        for (const auto& [table, rows] : report.rows)
            std::printf("%s\t%lld\n", table.c_str(), static_cast<long long>(rows));
        std::printf("migrated %s into the PostgreSQL database\n", from.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skyserver admin: migrate: %s; nothing was copied\n", e.what());
        return 1;
    }
}

/// The verifier beside this program, as the server finds it.
std::string defaultVerifier() {
    std::error_code ec;
    // The link leads to the running executable itself, so the search depends neither on the
    // working directory nor on PATH.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto beside = self.parent_path() / "skyverify";
    // `ec` still holds the result of read_symlink when it is tested first; exists() then reuses
    // it. An empty string tells the caller that nothing was found.
    return !ec && std::filesystem::exists(beside, ec) ? beside.string() : std::string();
}

/// Replays the fight's stored run; 0 when the verdict on its settlement passes.
int verifyFight(Database& db, int64_t fightId, const std::string& verifier) {
    // Both are fetched before the test, so that the message can tell a missing fight from a fight
    // without a replay.
    const auto fight = Fights::find(db, fightId);
    const auto body = Replays::body(db, fightId);
    if (!fight || !body) {
        std::printf("fight %lld: %s\n", static_cast<long long>(fightId),
                    fight ? "no replay stored" : "no such fight");
        return 1;
    }
    // Read only to be printed beside the new verdict; it has no part in the exit code.
    const auto stored = Replays::verdictOf(db, fightId);
    // The verifier is given a limit of 30 seconds for the run.
    const Simulation s = simulate(verifier, *body, std::chrono::seconds(30));
    // An unsettled fight has no result to compare with, so the replay's own numbers are printed
    // and the exit code is 1, even if the replay itself settled.
    if (fight->state != FightState::Settled) {
        std::printf(
            "fight %lld: not settled; the replay: %s, fight %lld, score %lld, gold %lld,"
            " distance %lld, kills %lld%s%s\n",
            static_cast<long long>(fightId), Replays::outcomeName(s.outcome),
            static_cast<long long>(s.fight), static_cast<long long>(s.score),
            static_cast<long long>(s.gold), static_cast<long long>(s.distance),
            static_cast<long long>(s.kills), s.detail.empty() ? "" : ": ", s.detail.c_str());
        return 1;
    }
    // Holds the replay against the record, gold and distance stored with the fight.
    const Verdict v =
        Replays::judge(s, {fight->record, fight->gold, fight->distance}, *fight, fight->settledAt);
    std::printf("fight %lld: %s: %s (stored verdict: %s)\n", static_cast<long long>(fightId),
                v.what.c_str(), v.detail.c_str(), stored ? stored->what.c_str() : "none");
    return v.passed() ? 0 : 1;
}

}  // namespace

// Reading starts at argv[0], so the caller must pass only the words that follow `admin`.
int runAdminCommand(int argc, char** argv) {
    std::string dbPath;
    std::string command;
    Options opt;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--all") {
            opt.all = true;
        } else if (a == "--create") {
            opt.create = true;
        } else if (a == "--help") {
            opt.help = true;
        } else if (a.rfind("--", 0) == 0) {
            // Any other option takes the next word as its value, whatever it looks like. That lets
            // `--gold -5` work, and also means that `--title --all` sets the title to "--all".
            if (i + 1 >= argc)
                return usage(a + " needs a value");
            const std::string key = a.substr(2);
            if (key == "db") {
                // Kept apart from the other options, so takes() never has to know it. When --db is
                // repeated, the last one counts.
                dbPath = argv[++i];
            } else if (!opt.values.emplace(key, argv[++i]).second) {
                // emplace leaves an existing key alone and reports it, so a repeated option is an
                // error instead of silently replacing the first value.
                return usage(a + " given twice");
            }
        } else if (command.empty()) {
            command = a;
        } else {
            return usage("unexpected argument " + a);
        }
    }
    // Handled after the whole line is read, so a malformed argument is reported first, but --help
    // needs neither a command nor a database.
    if (opt.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "console-password")
        return writeConsolePassword(opt, dbPath);
    if (command == "migrate")
        return runMigrate(opt, dbPath);
    if (dbPath.empty())
        return usage("--db FILE is required");
    if (command.empty())
        return usage("");
    // A new command has to be added here, in takes() and as a branch below. One that is listed
    // here but has no branch would fall through to the grant code at the end.
    if (command != "players" && command != "notice" && command != "mail" && command != "grant" &&
        command != "demo" && command != "ledger" && command != "audit" && command != "ban" &&
        command != "unban" && command != "verify")
        return usage("unknown command " + command);
    for (const auto& [key, value] : opt.values) {
        if (!takes(command, key))
            return usage("unknown option --" + key + " for " + command);
    }
    // The flag is not in `values`, so the loop above could not refuse it.
    if (opt.all && command != "mail")
        return usage("unknown option --all for " + command);
    // A mistyped path must not leave a fresh empty database behind.
    struct stat info {};
    // Only a file path can be tested this way; a URL is left for openStore to try.
    if (!opt.create && !PgDatabase::isUrl(dbPath) && ::stat(dbPath.c_str(), &info) != 0)
        return usage("no database at " + dbPath + " (give --create to make one)");

    std::string error;
    auto db = openStore(dbPath, &error);
    if (!db)
        return usage("cannot open database: " + error);
    Clock clock;
    try {
        // Runs for every command that gets this far, even those that only list, so that the
        // queries below find the current tables.
        Schema::migrate(*db, clock.local());
        Admin admin(*db);
        if (command == "players") {
            std::printf("uid\tname\tbot\tgold\tgems\tpoints\tscore\tarena_record\n");
            for (const auto& p : admin.players()) {
                std::printf("%lld\t%s\t%d\t%lld\t%lld\t%lld\t%lld\t%lld\n",
                            static_cast<long long>(p.uid), p.name.c_str(), p.isBot ? 1 : 0,
                            static_cast<long long>(p.gold), static_cast<long long>(p.gems),
                            static_cast<long long>(p.points), static_cast<long long>(p.score),
                            static_cast<long long>(p.jjcMaxRecord));
            }
            return 0;
        }
        if (command == "demo") {
            // Finding content already there is not an error: both outcomes exit with 0.
            const bool seeded = DemoContent::seed(*db, clock.now(*db));
            std::printf(seeded ? "demo content posted\n" : "notices or mail there already\n");
            return 0;
        }
        if (command == "notice") {
            const Notice n{0, opt.text("title"), opt.text("content"), opt.text("date")};
            if (auto problem = Admin::checkNotice(n); !problem.empty())
                return usage(problem);
            // Read after the text check, so a bad title is reported before a bad number of days.
            const int64_t days = opt.number("days", 1, 3650, 7);
            const int64_t now = clock.now(*db);
            // The end is counted in seconds from now: the default of 7 days adds 7 * 86400 =
            // 604800.
            const int64_t id = admin.postNotice(n, now, now + days * 86400);
            std::printf("notice %lld posted\n", static_cast<long long>(id));
            return 0;
        }
        if (command == "mail") {
            Mail m;
            m.title = opt.text("title");
            m.content = opt.text("content");
            // Slot k of the rewards belongs to name k of kMailRewardKeys, so the two orders must
            // stay in step. A reward that is not given is 0.
            for (size_t k = 0; k < kMailRewardKeys.size(); ++k) {
                m.rewards[k] = opt.number(std::string(kMailRewardKeys[k]), 0, 1'000'000'000, 0);
            }
            if (auto problem = Admin::checkMail(m); !problem.empty())
                return usage(problem);
            // Equal means both or neither were given. Sending to everyone has to be asked for with
            // --all and never follows from a forgotten --uid.
            if (opt.all == opt.has("uid"))
                return usage("give either --uid N or --all");
            std::optional<int64_t> uid;
            if (!opt.all)
                uid = opt.number("uid", 1, INT32_MAX, 0);
            const auto id = admin.sendMail(uid, m, clock.now(*db));
            if (!id)
                return usage("no such player");
            std::printf("mail %lld sent\n", static_cast<long long>(*id));
            return 0;
        }
        if (command == "ledger") {
            if (!opt.has("uid"))
                return usage("--uid N is required");
            const int64_t uid = opt.number("uid", 1, INT32_MAX, 0);
            // Without --last this is 0, which lies outside the range an operator can enter and so
            // cannot be mistaken for a given count.
            const auto last = static_cast<int>(opt.number("last", 1, INT32_MAX, 0));
            std::printf("id\ttime\twhat\tdelta\tbalance\treason\n");
            for (const auto& r : Ledger::of(*db, uid, last)) {
                // %+lld always writes the sign, so a gain shows as +50 and a loss as -50.
                std::printf("%lld\t%s\t%s\t%+lld\t%lld\t%s\n", static_cast<long long>(r.id),
                            Ledger::utcTime(r.at).c_str(), r.what.c_str(),
                            static_cast<long long>(r.delta), static_cast<long long>(r.balance),
                            r.reason.c_str());
            }
            return 0;
        }
        if (command == "ban" || command == "unban") {
            // A reason is compulsory here, unlike for grant, which falls back to a default text.
            if (!opt.has("uid") || !opt.has("reason"))
                return usage("--uid N and --reason TEXT are required");
            Moderation moderation(*db);
            const int64_t uid = opt.number("uid", 1, INT32_MAX, 0);
            const std::string reason = opt.text("reason");
            // Both calls return an empty string on success; otherwise the text is shown and the
            // exit code is 2.
            const std::string problem = command == "ban"
                                            ? moderation.ban(uid, reason, clock.now(*db))
                                            : moderation.unban(uid, reason, clock.now(*db));
            if (!problem.empty())
                return usage(problem);
            std::printf(command == "ban" ? "banned\n" : "unbanned\n");
            return 0;
        }
        if (command == "audit") {
            const auto wrong = Ledger::audit(*db);
            for (const auto& m : wrong) {
                std::printf("uid %lld: %s is %lld, the ledger adds up to %lld\n",
                            static_cast<long long>(m.uid), m.what.c_str(),
                            static_cast<long long>(m.stored), static_cast<long long>(m.recomputed));
            }
            // All differences are printed before this point; the exit code of 1 lets a script
            // notice them.
            if (!wrong.empty())
                return 1;
            std::printf("every balance matches the ledger\n");
            return 0;
        }
        if (command == "verify") {
            if (!opt.has("fight"))
                return usage("--fight ID is required");
            // A given path wins, and the program's own folder is searched only without one.
            const std::string verifier =
                opt.has("verifier") ? opt.text("verifier") : defaultVerifier();
            if (verifier.empty())
                return usage("no verifier beside the program: give --verifier PATH");
            return verifyFight(*db, opt.number("fight", 1, INT32_MAX, 0), verifier);
        }
        // The one command left: grant.
        if (!opt.has("uid"))
            return usage("--uid N is required");
        Admin::Grant g;
        // Bounds each amount on both sides, so balances can be lowered as well as raised. Stamina
        // starts at 0 and can only be added.
        constexpr int64_t kMax = 1'000'000'000;
        g.gold = opt.number("gold", -kMax, kMax, 0);
        g.gems = opt.number("gems", -kMax, kMax, 0);
        g.points = opt.number("points", -kMax, kMax, 0);
        g.score = opt.number("score", -kMax, kMax, 0);
        g.stamina = opt.number("stamina", 0, kMax, 0);
        // takes() has already parsed each prop key with the same 0 to 16 range, so `index` holds a
        // value here. `--prop14 5` becomes the pair (14, 5).
        for (const auto& [key, value] : opt.values) {
            if (key.rfind("prop", 0) == 0) {
                const auto index = parseDecimal(key.substr(4), 0, 16);
                g.props.emplace_back(static_cast<int>(*index), opt.number(key, -kMax, kMax, 0));
            }
        }
        // Without --reason the ledger's text reads "admin grant: operator".
        if (auto problem = admin.grant(opt.number("uid", 1, INT32_MAX, 0), g, clock.now(*db),
                                       opt.has("reason") ? opt.text("reason") : "operator");
            !problem.empty()) {
            return usage(problem);
        }
        std::printf("granted\n");
        return 0;
    } catch (const BadRequest& e) {
        // An option that number() refuses ends here, so it exits with 2 like other bad command
        // lines. This handler stands before the general one, which would turn it into a 1.
        return usage(e.what());
    } catch (const std::exception& e) {
        // Other failures, such as a database error in the middle of a command, exit with 1 and
        // without the help text.
        std::fprintf(stderr, "skyserver admin: %s\n", e.what());
        return 1;
    }
}

}  // namespace skyserver
