#pragma once
// The wallet ledger: one append-only row for every change of a player's gold, gems, phone-credit
// points, arena score, stamina and item counts, written in the transaction of the change itself.
// A new account's starting values are its first rows, so the rows of a player add up to what
// the player holds; audit() checks that they do. All of the ledger's SQL lives here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Database.h"
#include "Player.h"

namespace skyserver {

class Ledger {
public:
    struct Row {
        int64_t id = 0;
        int64_t uid = 0;
        int64_t at = 0;  // server clock, seconds since the epoch
        std::string what;
        int64_t delta = 0;
        int64_t balance = 0;  // after the change
        std::string reason;
    };
    struct Mismatch {
        int64_t uid;
        std::string what;
        int64_t stored;      // in the player's row
        int64_t recomputed;  // the sum of the ledger's deltas
    };

    /// One row for each tracked value that differs between `before` and `after`.
    static void record(Database& db, const Player& before, const Player& after, int64_t now,
                       std::string_view reason);
    /// A row for each tracked value the player holds: a new account's starting balances.
    static void opening(Database& db, const Player& p, int64_t now, std::string_view reason);
    /// The player's rows, oldest first; the newest `limit` when limit > 0.
    static std::vector<Row> of(Database& db, int64_t uid, int limit = 0);
    /// Every player whose stored value differs from what the ledger adds up to.
    static std::vector<Mismatch> audit(Database& db);
    /// A row's time as "YYYY-MM-DD HH:MM:SS" in UTC.
    static std::string utcTime(int64_t epochSeconds);
};

}  // namespace skyserver
