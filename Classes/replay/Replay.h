#pragma once
// A recorded run, and its file. Everything that decides how a run goes is here: the clock the
// run was built with (its random stream is seeded from it), the save data and settings it
// read, every input at the step the run consumed it, and every server reply and host hand-in
// that reached it at the step it was applied; checksums of the run's state every second of
// simulated time let playback name the first step that went another way.
//
// The file is untrusted input (a server replays what players send it): decode checks the
// version and build before anything else, bounds every count and size, and refuses an input
// outside the screen or past the run's end, so that nothing runs from a file that does not
// check out.
#include <cstdint>
#include <string>
#include <vector>

namespace replay {

/// The file's layout version; a file of another version is refused.
inline constexpr int kFormatVersion = 3;
/// The largest file read (a ten-minute run of a busy player takes well under 64 KiB).
inline constexpr size_t kMaxFileBytes = 512 * 1024;
/// The longest run replayed: half an hour of steps.
inline constexpr uint32_t kMaxSteps = 30 * 60 * 60;
/// Runs one file may hold.
inline constexpr uint32_t kMaxRuns = 64;
/// Inputs one run may hold (a touch a step would be far beyond any player).
inline constexpr uint32_t kMaxInputs = 100000;
/// Server replies one run may hold, and the longest reply body kept.
inline constexpr uint32_t kMaxReplies = 4096;
inline constexpr size_t kMaxReplyBytes = 32 * 1024;
/// All reply bodies of a file together, a repeated one counted each time it comes (a file
/// that repeats one body thousands of times must not take that much memory to read).
inline constexpr size_t kMaxReplyBytesInFile = 4 * 1024 * 1024;
/// The reply handlers of the server client a reply may name (ReplyRoutes holds them).
inline constexpr uint8_t kReplyKinds = 25;
/// Requests on their way when a run is built, at most.
inline constexpr uint32_t kMaxPending = 64;
/// Gem counts the host may hand in during one run.
inline constexpr uint32_t kMaxHandIns = 256;
/// A state checksum is taken every this many steps (one second).
inline constexpr uint32_t kChecksumSteps = 60;
/// The screen inputs must lie on, in design points.
inline constexpr float kScreenWidth = 854;
inline constexpr float kScreenHeight = 480;
/// The save data's entries (actors, pets, airships, pre-run items).
inline constexpr int kItemSlots = 35;

/// The identity of this build: the version and a hash of the game's and engine's sources.
std::string buildIdentity();

struct Item {
    int type = 0;
    bool buy = false;
    int level = 0;
    int number = 0;
};

/// What the run read when it was built.
struct RunStart {
    int64_t clockEpoch = 0;   ///< Clock epoch, seconds since 1970
    double clockElapsed = 0;  ///< Clock's elapsed seconds, bit for bit
    int fightId = 0;
    bool online = false;
    bool soundState = true;   ///< registry's music switch
    bool effectState = true;  ///< registry's effects switch
    bool playMusic = true;    ///< stored music switch
    bool playEffects = true;  ///< stored effects switch
    int lucky = 0;
    int guideStep = 0;  ///< the first-run guide's step (0: no guide)
    int forcedBoss = -1;
    bool arena = false;  ///< an arena match (it ends in the arena's settlement)
    int bossCharge = 0;  ///< the registry's boss phone-credit points from the last boss reply
    /// The kinds (ReplyRoutes) of the requests on their way when the run was built, oldest
    /// first: their replies may reach the run.
    std::vector<uint8_t> pending;
    // The save data.
    int coins = 0;
    int gems = 0;
    int stamina = 0;
    int points = 0;
    int maxDistance = 0;
    int maxScore = 0;
    int gameTime = 0;
    int actor = 0;
    int pet = 0;
    int airship = 0;
    bool saveSound = true;
    Item items[kItemSlots];
};

struct Input {
    enum class Kind : uint8_t {
        TouchBegan = 0,
        TouchMoved = 1,
        TouchEnded = 2,
        TouchCancelled = 3,
        Back = 4,
        Menu = 5,
        // The application went to the background or came back (the run pauses).
        Background = 6,
        Foreground = 7,
    };
    uint32_t step = 0;
    Kind kind = Kind::TouchBegan;
    int id = 0;  ///< touches: the finger, 0 to 255
    float x = 0, y = 0;
    bool isTouch() const { return uint8_t(kind) <= uint8_t(Kind::TouchCancelled); }
};

/// A server reply as the run's client was handed it: which handler took it, whether the
/// transfer succeeded, and the body (the error text when it failed).
struct Reply {
    uint32_t step = 0;
    uint8_t kind = 0;  ///< ReplyRoutes' number of the handler
    bool transferred = false;
    std::string body;
};

/// Gems the host handed in after a payment; `inPurchase` when it happened inside the game's
/// call asking the host for the payment (a playback gives it back inside that call).
struct HandIn {
    enum class Kind : uint8_t {
        AddGems = 0,
        SetGems = 1,
    };
    uint32_t step = 0;
    Kind kind = Kind::AddGems;
    int count = 0;
    bool inPurchase = false;
};

struct Checksum {
    uint32_t step = 0;
    uint32_t value = 0;
};

/// What the run came to: the figures a settlement reports.
struct RunEnd {
    uint32_t steps = 0;  ///< steps the run ran
    int score = 0;
    int distance = 0;
    int coins = 0;
    int kills = 0;
    bool operator==(const RunEnd& o) const {
        return steps == o.steps && score == o.score && distance == o.distance && coins == o.coins &&
               kills == o.kills;
    }
};

struct Run {
    RunStart start;
    std::vector<Input> inputs;    ///< in step order
    std::vector<Reply> replies;   ///< in step order, as delivered
    std::vector<HandIn> handIns;  ///< in step order
    std::vector<Checksum> checksums;
    RunEnd end;
};

struct File {
    std::string build;
    std::vector<Run> runs;
};

/// The bytes of the file.
std::string encode(const File& file);
/// Reads a file; on any fault returns false with one line about it in `error` and leaves
/// `out` empty.
bool decode(const std::string& bytes, File& out, std::string& error);
/// Reads and decodes the file at `path`.
bool load(const std::string& path, File& out, std::string& error);
/// Writes the file at `path` (through a temporary file, so a reader never sees half of it).
bool save(const std::string& path, const File& file, std::string& error);

}  // namespace replay
