/*
 * Turns environment variables and command-line arguments into one Options and builds the help
 * text, both from the kFlags table. parseFlags sets the defaults, then applies the variables in
 * table order, then the arguments from left to right, all through the same apply, so a later value
 * replaces an earlier one. The first unusable value ends parsing with a message. Whether replay
 * clashes with other options is tested last, once the values from both sources are in.
 */
#include "Flags.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace skyhost {

namespace {

// Names must match exactly; abbreviations are not found. The pointer leads into the static table,
// so it stays valid.
const FlagSpec* findFlag(const std::string& name) {
    for (const FlagSpec& f : kFlags) {
        if (name == f.name)
            return &f;
    }
    return nullptr;
}

bool parseLong(const std::string& text, long long min, long long max, long long& out) {
    // strtoll would read an empty string as 0 with nothing left over, so it has to be refused
    // here.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoll reports overflow through errno but does not clear it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Text left after the digits, as in "12x", is refused, and `out` keeps its value on every
    // failure.
    if (errno != 0 || *end != '\0' || v < min || v > max)
        return false;
    out = v;
    return true;
}

bool parseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    long long a = 0, b = 0;
    // "854x480" splits into 854 and 480, while "854x480x2" fails because "480x2" is no number.
    // Width and height are written only once both halves are good.
    if (!parseLong(text.substr(0, x), 1, 16384, a) || !parseLong(text.substr(x + 1), 1, 16384, b))
        return false;
    w = int(a);
    h = int(b);
    return true;
}

// The comparison is case-sensitive, and any other text, such as "0" or "TRUE", means off.
bool truthy(const std::string& v) {
    return v == "1" || v == "true" || v == "yes" || v == "on";
}

std::string defaultWritable() {
    // The XDG base directory rules have relative paths ignored, hence the test for a leading
    // slash. HOME comes next, then a folder in the current directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/sky";
    if (const char* home = std::getenv("HOME"); home && home[0])
        return std::string(home) + "/.local/share/sky";
    return ".sky";
}

/// Applies one value; false with a message when it is not usable.
bool apply(Options& o, const FlagSpec& f, const std::string& value, bool fromEnv,
           std::string& error) {
    // Messages name the source the user has to correct, such as SKY_SIZE or --size. Rows without a
    // variable have a null env, but parseFlags skips them in its environment pass, so it is not
    // read here.
    const std::string where = fromEnv ? std::string(f.env) : std::string(f.name);
    long long n = 0;
    switch (f.id) {
        case FlagId::Res:
            o.resDir = value;
            break;
        case FlagId::Writable:
            o.writableDir = value;
            break;
        case FlagId::Server:
            o.serverUrl = value;
            break;
        case FlagId::Size:
            if (!parseSize(value, o.width, o.height)) {
                error = where + ": expected WxH, such as 854x480, not '" + value + "'";
                return false;
            }
            break;
        case FlagId::Fullscreen:
            // On the command line the switch being there means on, while a variable carries a
            // value and can say off. The switch therefore wins over SKY_FULLSCREEN=0.
            o.fullscreen = fromEnv ? truthy(value) : true;
            break;
        case FlagId::Headless:
            o.headless = fromEnv ? truthy(value) : true;
            break;
        case FlagId::Frames:
            if (!parseLong(value, 1, 1LL << 40, n)) {
                error = where + ": expected a positive number of frames, not '" + value + "'";
                return false;
            }
            o.frames = long(n);
            break;
        case FlagId::Screenshot:
            o.screenshot = value;
            break;
        case FlagId::Seed:
            if (!parseLong(value, 0, 1LL << 40, n)) {
                error = where + ": expected a number of seconds, not '" + value + "'";
                return false;
            }
            o.seed = n;
            break;
        case FlagId::TestPurchase:
            if (value == "accept") {
                o.purchase = PurchaseAnswer::Accept;
            } else if (value == "decline") {
                o.purchase = PurchaseAnswer::Decline;
            } else {
                error = where + ": expected accept or decline, not '" + value + "'";
                return false;
            }
            break;
        case FlagId::Scene:
            if (value != "run") {
                error = where + ": the only scene is run, not '" + value + "'";
                return false;
            }
            o.scene = value;
            break;
        case FlagId::Actor:
        case FlagId::Level:
        case FlagId::Pet:
        case FlagId::Lucky:
            // The four flags share one check, with a limit high enough for lucky kinds such as
            // 601. All four fields have the same type, so the nested choice below yields the field
            // itself and can be assigned to.
            if (!parseLong(value, 0, 100000, n)) {
                error = where + ": expected a number of 0 or more, not '" + value + "'";
                return false;
            }
            (f.id == FlagId::Actor   ? o.actor
             : f.id == FlagId::Level ? o.level
             : f.id == FlagId::Pet   ? o.pet
                                     : o.lucky) = int(n);
            break;
        case FlagId::Autoplay:
            o.autoplay = fromEnv ? truthy(value) : true;
            break;
        case FlagId::Online:
            o.online = fromEnv ? truthy(value) : true;
            break;
        case FlagId::Arena:
            o.arena = fromEnv ? truthy(value) : true;
            break;
        case FlagId::Seconds:
            // Only whole seconds are read, although the field is a double: "1.5" is refused.
            if (!parseLong(value, 1, 1LL << 30, n)) {
                error = where + ": expected a positive number of seconds, not '" + value + "'";
                return false;
            }
            o.seconds = double(n);
            break;
        case FlagId::Boss:
            if (!parseLong(value, 0, 4, n)) {
                error = where + ": expected a boss from 0 to 4, not '" + value + "'";
                return false;
            }
            o.boss = int(n);
            break;
        case FlagId::AudioList:
            o.audioList = value;
            break;
        case FlagId::Record:
            o.record = value;
            break;
        case FlagId::RecordSettled:
            o.recordSettled = value;
            break;
        case FlagId::Replay:
            o.replay = value;
            break;
        case FlagId::Help:
            // Only notes the wish and lets parsing go on, so a bad argument after --help is still
            // an error.
            o.help = true;
            break;
        case FlagId::Version:
            o.version = true;
            break;
    }
    return true;
}

constexpr size_t kHelpWidth = 79;
// Leaves 79 - 30 = 49 characters a line for the meaning.
constexpr size_t kHelpColumn = 30;

/// Appends `text` word by word, breaking lines before `kHelpWidth` and indenting every
/// line after the first to `kHelpColumn`.
void appendWrapped(std::string& out, const std::string& text, size_t column) {
    std::istringstream words(text);
    std::string word;
    bool first = true;
    while (words >> word) {
        // The 1 stands for the space before the word: at column 74 a word of 4 letters ends at 79
        // and fits, and one of 5 wraps. The first word never wraps, so no blank line can appear
        // before it.
        if (!first && column + 1 + word.size() > kHelpWidth) {
            out += '\n' + std::string(kHelpColumn, ' ');
            column = kHelpColumn;
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    out += '\n';
}

}  // namespace

std::optional<Options> parseFlags(const std::vector<std::string>& args, std::string& error,
                                  const std::string& defaultRes) {
    Options o;
    o.resDir = defaultRes;
    o.writableDir = defaultWritable();
    // The help text in kFlags quotes this address, so change both together.
    o.serverUrl = "http://127.0.0.1:8090/v1/user/";
    for (const FlagSpec& f : kFlags) {
        if (!f.env)
            continue;
        // A variable set to nothing counts as unset, so an empty SKY_SIZE is no error.
        if (const char* v = std::getenv(f.env); v && v[0]) {
            if (!apply(o, f, v, true, error))
                return std::nullopt;
        }
    }
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        // Only the first '=' splits, so "--res=a=b" gives the value "a=b". An argument without
        // leading dashes is kept whole and then fails the lookup.
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        const FlagSpec* f = findFlag(name);
        if (!f) {
            error = "unknown option '" + args[i] + "' (see --help)";
            return std::nullopt;
        }
        // "--res=" counts as having a value, an empty one, and does not take the next argument.
        if (f->argName && !hasValue) {
            if (i + 1 >= args.size()) {
                error = std::string(f->name) + " needs a value: " + f->argName;
                return std::nullopt;
            }
            // Takes the next argument as it stands, even if it starts with dashes, and moves past
            // it.
            value = args[++i];
        } else if (!f->argName && hasValue) {
            error = std::string(f->name) + " takes no value";
            return std::nullopt;
        }
        if (!apply(o, *f, value, false, error))
            return std::nullopt;
    }
    // Values from the environment count too: SKY_AUTOPLAY=1 together with --replay is refused.
    if (!o.replay.empty() &&
        (o.autoplay || !o.scene.empty() || !o.record.empty() || !o.recordSettled.empty())) {
        // A replay plays its own runs: nothing else may drive the game meanwhile.
        error = "--replay plays alone: not with --autoplay, --scene or --record";
        return std::nullopt;
    }
    return o;
}

std::string helpText() {
    std::string out =
        "Usage: sky [OPTION]...\n"
        "Sky, a 2D flying shooter: ride an airship beside a pet, aim its cannon with the\n"
        "mouse, and fly through waves of monsters and bosses.\n\n"
        "Each option can also be set by the environment variable in brackets after it;\n"
        "the option wins.\n\nOptions:\n";
    for (const FlagSpec& f : kFlags) {
        // "  --res DIR" is 11 characters and gets 19 spaces to reach column 30. "  --test-purchase
        // accept|decline" is 32, too long to leave two spaces before the meaning, so its meaning
        // goes to the next line.
        std::string entry = std::string("  ") + f.name;
        if (f.argName)
            entry += std::string(" ") + f.argName;
        // A name too long for its column puts the meaning on the next line.
        if (entry.size() + 2 > kHelpColumn)
            entry += '\n' + std::string(kHelpColumn, ' ');
        else
            entry += std::string(kHelpColumn - entry.size(), ' ');
        std::string meaning = f.help;
        if (f.env)
            meaning += std::string(" [") + f.env + "]";
        // Both branches above leave the entry's last line exactly kHelpColumn long, which is the
        // starting column the wrapping needs.
        appendWrapped(entry, meaning, kHelpColumn);
        out += entry;
    }
    return out;
}

}  // namespace skyhost
