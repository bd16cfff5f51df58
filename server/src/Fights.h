#pragma once
// Runs and arena matches between their start and their one settlement.

#include <optional>
#include <string>
#include <vector>

#include "Database.h"

namespace skyserver {

enum class FightKind : int64_t { Normal = 1, Arena = 2 };
enum class FightState : int64_t { Open = 0, Settled = 1, Abandoned = 2 };

struct Fight {
    int64_t id = 0;
    int64_t uid = 0;
    FightKind kind = FightKind::Normal;
    FightState state = FightState::Open;
    int64_t opponentUid = 0;
    int64_t opponentRecord = 0;
    int64_t startedAt = 0;
    int64_t bossCharge = 0;  // the latest draw, not yet paid
    int64_t bossDraws = 0;
    int64_t bossPaid = 0;
    std::string reply;                       // the stored settlement reply, replayed on a resend
    int64_t role = 0, pet = 0, airship = 0;  // what the player flew
    // What the settlement reported (0 before it, and for fights settled before they were kept).
    int64_t settledAt = 0;
    int64_t gold = 0, record = 0, distance = 0;
};

class Fights {
public:
    /// Opens a fight, abandoning the player's earlier open one (a run left from the pause menu
    /// ends without a settlement).
    static int64_t open(Database& db, int64_t uid, FightKind kind, int64_t opponentUid,
                        int64_t opponentRecord, int64_t role, int64_t pet, int64_t airship,
                        int64_t now);
    static std::optional<Fight> find(Database& db, int64_t id);
    static std::optional<Fight> openOf(Database& db, int64_t uid);
    /// Settles the fight once, keeping its reply for resends and the figures it reported.
    static void settle(Database& db, int64_t id, const std::string& reply, int64_t now,
                       int64_t gold, int64_t record, int64_t distance);
    /// The newest fights, of one player or of everyone.
    static std::vector<Fight> recent(Database& db, std::optional<int64_t> uid, int limit,
                                     int offset);
    /// Stores a new draw as the pending charge and counts it.
    static void drawBossCharge(Database& db, int64_t id, int64_t charge);
    /// Clears the pending charge and counts the payment.
    static void payBossCharge(Database& db, int64_t id);
};

}  // namespace skyserver
