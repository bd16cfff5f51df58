/*
 * Describes each option of the desktop host once, in a constant table, and holds the struct that
 * parsed values end up in. Parsing looks names and variables up in the table and uses the row's
 * FlagId to choose the field to fill, and the help text is built from the same rows. A new option
 * therefore needs an id, a row, a field and a case in the parser's switch.
 */
#pragma once
// The command line of the desktop host. Every flag can also come from an environment
// variable; a flag on the command line wins over its variable.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace skyhost {

// Ties a table row to its case in the parser. Nothing uses the values as an index, so their order
// is free.
enum class FlagId {
    Res,
    Writable,
    Server,
    Size,
    Fullscreen,
    Headless,
    Frames,
    Screenshot,
    Seed,
    TestPurchase,
    Scene,
    Actor,
    Level,
    Pet,
    Lucky,
    Autoplay,
    Online,
    Arena,
    Seconds,
    AudioList,
    Boss,
    Record,
    RecordSettled,
    Replay,
    Help,
    Version,
};

// The pointers refer to string literals, so rows need no cleanup and the table can be constexpr. A
// non-null argName makes the parser demand a value and appears in the help; a null one makes it
// refuse "--flag=value".
struct FlagSpec {
    FlagId id;
    const char* name;     // "--res"
    const char* env;      // "SKY_RES", or null
    const char* argName;  // "DIR", or null for a switch
    const char* help;
};

// The size must equal the number of rows. Too small does not compile; too large leaves rows at the
// end with a null name, which the name lookup would then compare with. Row order is also the order
// of the help text and of applying the variables.
inline constexpr std::array<FlagSpec, 26> kFlags{{
    {FlagId::Res, "--res", "SKY_RES", "DIR",
     "resource folder (default: ../share/sky beside the program, else PREFIX/share/sky; "
     "for the program in its build folder, the build's res/)"},
    {FlagId::Writable, "--writable", "SKY_WRITABLE", "DIR",
     "settings, device id and logs (default: $XDG_DATA_HOME/sky or ~/.local/share/sky)"},
    {FlagId::Server, "--server", "SKY_SERVER", "URL",
     "game server base URL, ending in /v1/user/ (default: http://127.0.0.1:8090/v1/user/)"},
    {FlagId::Size, "--size", "SKY_SIZE", "WxH", "window size in pixels (default: 854x480)"},
    {FlagId::Fullscreen, "--fullscreen", "SKY_FULLSCREEN", nullptr,
     "start full screen (F11 switches)"},
    {FlagId::Headless, "--headless", "SKY_HEADLESS", nullptr, "no window and no audio device"},
    {FlagId::Frames, "--frames", "SKY_FRAMES", "N",
     "stop after N frames (default: run until closed)"},
    {FlagId::Screenshot, "--screenshot", "SKY_SCREENSHOT", "FILE",
     "save the last frame as a PNG file on exit"},
    {FlagId::Seed, "--seed", "SKY_SEED", "N", "fixed clock start, replacing every time-based seed"},
    {FlagId::TestPurchase, "--test-purchase", "SKY_TEST_PURCHASE", "accept|decline",
     "answer test purchases without asking (headless: declined unless given)"},
    {FlagId::Scene, "--scene", "SKY_SCENE", "NAME",
     "open straight into a scene instead of the title: run (an offline flight run)"},
    {FlagId::Actor, "--actor", "SKY_ACTOR", "N", "with --scene run: fly actor N (0 to 3)"},
    {FlagId::Level, "--level", "SKY_LEVEL", "L", "with --scene run: the actor's upgrade level"},
    {FlagId::Pet, "--pet", "SKY_PET", "N", "with --scene run: take pet N (10 to 13)"},
    {FlagId::Lucky, "--lucky", "SKY_LUCKY", "K",
     "with --scene run: the lucky coin's kind (default 601, none)"},
    {FlagId::Autoplay, "--autoplay", "SKY_AUTOPLAY", nullptr,
     "a bot plays (through the title and the hub, or only the run with --scene run) and "
     "prints a summary line at the end"},
    {FlagId::Online, "--online", "SKY_ONLINE", nullptr,
     "with --autoplay: the player goes online on the start-up screen"},
    {FlagId::Arena, "--arena", "SKY_ARENA", nullptr,
     "with --autoplay --online: the player plays arena matches (name, lobby, entry, search, "
     "match, settlement) instead of endless runs; the summary adds matches, wins and "
     "arena_score"},
    {FlagId::Seconds, "--seconds", "SKY_SECONDS", "S",
     "with --autoplay: stop after S simulated seconds (default 60)"},
    {FlagId::AudioList, "--audio-list", "SKY_AUDIO_LIST", "FILE",
     "headless: record every sound the game asks for and write the list to FILE at the end"},
    {FlagId::Boss, "--boss", "SKY_BOSS", "K",
     "with --scene run: the boss warning 1 s in, and every boss is K (0 ship, 1 shark, "
     "2 machine, 3 crocodile ship, 4 monkey)"},
    {FlagId::Record, "--record", "SKY_RECORD", "FILE",
     "record the runs played (in the window or with --autoplay) into the replay FILE"},
    {FlagId::RecordSettled, "--record-settled", "SKY_RECORD_SETTLED", "DIR",
     "write each run as it stood at its settlement (the replay an online run sends the "
     "server) into DIR as settled-N.bin"},
    {FlagId::Replay, "--replay", "SKY_REPLAY", "FILE",
     "play back the runs of the replay FILE (in the window or with --headless) and print "
     "the summary line; the exit status is 1 when a run goes another way than recorded"},
    {FlagId::Help, "--help", nullptr, nullptr, "show this list and exit"},
    {FlagId::Version, "--version", nullptr, nullptr, "show the version and exit"},
}};

// Ask is what remains when neither the flag nor its variable is given; the parser accepts only
// "accept" and "decline".
enum class PurchaseAnswer { Ask, Accept, Decline };

// The defaults here hold for whatever neither source sets. The two folders and the server address
// get theirs in parseFlags, so a plain Options has them empty.
struct Options {
    std::string resDir;
    std::string writableDir;
    std::string serverUrl;
    // The help text quotes 854x480, so change it along with these two. The parser accepts 1 to
    // 16384 for each.
    int width = 854;
    int height = 480;
    bool fullscreen = false;
    bool headless = false;
    // Unset means no limit; a parsed value is at least 1.
    std::optional<long> frames;
    std::string screenshot;
    // Optional because 0 is a valid seed and must differ from no seed.
    std::optional<long long> seed;
    PurchaseAnswer purchase = PurchaseAnswer::Ask;
    // Either empty or "run", as the parser refuses other names.
    std::string scene;
    // For this and the next three, 0 passes the parser, so only an unset optional can mean that
    // the option was not given.
    std::optional<int> actor;
    std::optional<int> level;
    std::optional<int> pet;
    std::optional<int> lucky;
    bool autoplay = false;
    bool online = false;
    bool arena = false;
    double seconds = 60;
    std::string audioList;
    // Boss 0 is a real choice, the ship, so having no choice needs the unset state.
    std::optional<int> boss;
    std::string record;
    std::string recordSettled;
    // When this is not empty, parseFlags has made sure that autoplay is off and that scene, record
    // and recordSettled are empty.
    std::string replay;
    // Parsing only sets this and `version`; printing and exiting are left to the caller.
    bool help = false;
    bool version = false;
};

/// Reads the environment first, then the arguments. On a bad value returns nullopt and puts
/// one line about it into `error`.
std::optional<Options> parseFlags(const std::vector<std::string>& args, std::string& error,
                                  const std::string& defaultRes);
/// The help text: usage and one entry per flag in the layout `help2man` reads, so the
/// manual page is made from it.
std::string helpText();

}  // namespace skyhost
