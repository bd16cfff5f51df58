#pragma once
// Results checked by replaying them. A client sends the replay of each online run (the upload
// endpoint, ReplayApi.cpp); a verifier process re-simulates it (VerifierPool) and its outcome is
// stored beside the replay; the verdict compares that outcome with the figures the run's
// settlement claimed. The two may come in either order: a replay waits here for its
// settlement (bounded: one per fight, a fight per player open at a time, and an hour at
// most), and a settlement stores its claim for the replay to come. All of the SQL of it lives
// here, on the schema's tables, so several server processes can share it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Database.h"
#include "Fights.h"

namespace skyserver {

/// What a verifier process made of a replay.
struct Simulation {
    enum class Outcome {
        Settled,    // replayed as recorded, up to a settlement with these figures
        Diverged,   // went another way than recorded
        Unsettled,  // replayed as recorded, but never reached a settlement
        Refused,    // the file was refused before anything ran (damaged, another build)
        Failed,     // the verifier crashed, overran its time or could not start
    };
    Outcome outcome = Outcome::Failed;
    int64_t fight = 0;  // the fight the replay says it is of
    int64_t score = 0;
    int64_t gold = 0;
    int64_t distance = 0;
    int64_t kills = 0;
    int64_t steps = 0;
    std::string detail;  // one line about a divergence, a refusal or a failure
};

/// What a settlement claimed: `record`, `gold` and `maxRange` of the request (the fight row
/// keeps them once settled).
struct Claim {
    int64_t record = 0;
    int64_t gold = 0;
    int64_t distance = 0;
};

/// The verdict on a fight's result, as the fight row keeps it.
struct Verdict {
    std::string what;  // "verified", "mismatch", "desync", "unverified", "pending"
    std::string detail;
    bool passed() const { return what == "verified"; }
    /// A verdict against the result: the replay does not reach the claimed figures.
    bool failed() const { return what == "mismatch" || what == "desync"; }
};

class Replays {
public:
    /// The largest replay taken: a busy ten-minute run takes under 64 KiB; four times that.
    static constexpr size_t kMaxBytes = 256 * 1024;
    /// How long a replay waits for its fight's settlement.
    static constexpr int64_t kWaitSeconds = 3600;

    /// Keeps the replay of a fight; false when the fight has a different one already.
    static bool store(Database& db, int64_t fightId, int64_t uid, std::string_view body,
                      int64_t now);
    static std::optional<std::string> body(Database& db, int64_t fightId);
    /// The stored outcome of the fight's replay: nullopt without a replay; `ran` false while
    /// no verifier has run it yet.
    struct Stored {
        bool ran = false;
        Simulation simulation;
    };
    static std::optional<Stored> stored(Database& db, int64_t fightId);
    static void recordSimulation(Database& db, int64_t fightId, const Simulation& s);
    /// Drops replays that waited too long, or whose fight was abandoned.
    static void prune(Database& db, int64_t now);

    /// Compares a verifier's outcome with a settlement's claim for this fight, settled (or
    /// being settled) at `settledAt` on the server's clock.
    static Verdict judge(const Simulation& s, const Claim& claim, const Fight& fight,
                         int64_t settledAt);
    /// The verdict the fight row keeps; nullopt before its settlement.
    static std::optional<Verdict> verdictOf(Database& db, int64_t fightId);
    static void setVerdict(Database& db, int64_t fightId, const Verdict& v);
    /// One more result of the player that failed its check.
    static void flagPlayer(Database& db, int64_t uid);
    /// Parses a verifier's standard output and exit code into an outcome.
    static Simulation parseVerifierOutput(int exitCode, std::string_view out, std::string_view err);
    static const char* outcomeName(Simulation::Outcome o);
};

}  // namespace skyserver
