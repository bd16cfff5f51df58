#pragma once
// Operator actions on the database: shared by `skyserver admin ...` and the loopback admin path.

#include <optional>
#include <string>
#include <vector>

#include "Database.h"
#include "Mailbox.h"
#include "PlayerStore.h"

namespace skyserver {

class Admin {
public:
    explicit Admin(Database& db) : m_db(db), m_players(db) {}

    /// Credits a test payment of tier 0-5 (gems = rmb * 10 + bonus), reported once by
    /// recharge_query. Returns the gems credited, nullopt for an unknown player or tier.
    std::optional<int64_t> creditPayment(int64_t uid, int tier, int64_t now);
    std::optional<int64_t> uidOfDevice(const std::string& deviceId);

    struct Grant {
        int64_t gold = 0, gems = 0, points = 0, score = 0, stamina = 0;
        std::vector<std::pair<int, int64_t>> props;  // prop index, amount
    };
    /// Adds the amounts (negative takes, never below 0). Returns what stopped it (an unknown
    /// player, or a level that would un-own a starting item or the current choice), else empty;
    /// nothing changes then. The ledger's rows of the grant name `reason`, the operator's words.
    std::string grant(int64_t uid, const Grant& g, int64_t now, const std::string& reason);

    /// Checks the text limits; returns an error message or empty.
    static std::string checkNotice(const Notice& n);
    static std::string checkMail(const Mail& m);
    int64_t postNotice(const Notice& n, int64_t startsAt, int64_t endsAt);
    /// uid nullopt sends to everyone; nullopt result for an unknown player.
    std::optional<int64_t> sendMail(std::optional<int64_t> uid, const Mail& m, int64_t now);
    std::vector<PlayerStore::Summary> players() { return m_players.list(); }

private:
    Database& m_db;
    PlayerStore m_players;
};

}  // namespace skyserver
