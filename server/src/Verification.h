#pragma once
// What a verdict does to a result. A settlement goes on as before and its claim waits for the
// verdict, unless the server runs with --verify-runs: then the settlement is refused (with the
// code below) unless the fight's replay reached the very figures it claims. A verdict against
// a result that was already credited takes back what the settlement credited (ledger rows
// "verify: reversed fightID=N"), keeps the result out of the records and the rankings, and
// flags the player.

#include <cstdint>
#include <optional>

#include "Replays.h"
#include "Session.h"

namespace skyserver {

/// The settlement's refusal when its result was not verified by its replay (`game_over` and
/// `jjc_pk_end`); a code of our own, unused by the game's API.
inline constexpr int kNotVerified = 120;

struct VerifyOptions {
    bool verifyRuns = false;        // a settlement waits for its verdict and needs it to pass
    bool rankVerifiedOnly = false;  // an arena result counts for the rankings once verified
    bool checking = false;          // a verifier pool runs (the server sets it)
};

namespace verification {

/// With --verify-runs, the verdict on the settlement's claim (the request thread has waited
/// for the replay's simulation): the settlement goes on only when it passed. A failed verdict
/// is kept on the fight and flags the player. Nullopt without --verify-runs.
std::optional<Verdict> gate(Session& s, const Fight& fight, const Claim& claim);
/// The settlement's reply when `gate` refused it.
Json::Value refusal(Session& s);
/// True when the settled result may raise the player's arena record now.
bool countsForRanking(const Session& s, const std::optional<Verdict>& gate);
/// After a settlement (the fight row keeps its claim): keeps its verdict so far on the fight
/// ("unverified" without a replay, "pending" while one is checked), and asks for the verdict
/// when the replay is in.
void settled(Session& s, const Fight& fight, const std::optional<Verdict>& gate);
/// Gives the verdict on a settled fight whose replay has been simulated, inside the caller's
/// transaction; nothing for a fight not settled, without a simulation, or judged already.
/// Returns the verdict given, if any.
std::optional<Verdict> conclude(Database& db, int64_t fightId, int64_t now,
                                const VerifyOptions& options);

}  // namespace verification

}  // namespace skyserver
