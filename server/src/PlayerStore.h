#pragma once
// Reads and writes player rows.

#include <optional>
#include <string>
#include <vector>

#include "Database.h"
#include "Player.h"

namespace skyserver {

class PlayerStore {
public:
    explicit PlayerStore(Database& db) : m_db(db) {}

    /// When and why the changes saved from now on happen: every change of a balance or an
    /// item count is written to the ledger with them.
    void setReason(int64_t now, std::string reason) {
        m_now = now;
        m_reason = std::move(reason);
    }

    std::optional<Player> load(int64_t uid);
    /// The player the token (its hash) opens; none for a banned player. With `clockOffset`,
    /// the same statement reads the shared clock's offset (Clock::offset) into it: every
    /// request with a token needs both first, and one statement is one round trip fewer.
    std::optional<int64_t> uidByTokenHash(const std::string& hash, int64_t* clockOffset = nullptr);
    bool isBanned(int64_t uid);
    std::optional<int64_t> uidByDevice(const std::string& deviceId);
    /// New account with the starting values and the default name "pilot<uid>"; nullopt (and
    /// nothing written) when the device has an account already, made by a racing login.
    std::optional<int64_t> create(const std::string& deviceId, const std::string& channel,
                                  int64_t now);
    /// Writes the row; with `before` (the row as loaded), only the columns that differ from it.
    /// The ledger gets a row for each balance or item count that changed.
    void save(const Player& p, const Player* before = nullptr);
    void setTokenHash(int64_t uid, const std::string& hash);
    void setChannel(int64_t uid, const std::string& channel);
    /// True when another player's name looks the same (NameRules::lookAlikeKey).
    bool nameTaken(const std::string& name, int64_t exceptUid);

    /// The ranking: players with an arena result and the bots, best record first; the game
    /// sees its first kRankingSize, the console pages through all of it.
    std::vector<Player> ranking(int limit, int offset = 0);
    /// 1-based rank within the first kRankingSize entries, 0 when not listed.
    int64_t rankOf(const Player& p);
    /// Opponent candidates other than `uid`, nearest record first.
    std::vector<Player> nearestOpponents(int64_t uid, int64_t record, int limit);
    /// Counts a new account for `peer` in the current hour; false (nothing counted) when it has
    /// made `perHour` already.
    bool mayCreateAccount(const std::string& peer, int64_t perHour, int64_t now);

    struct Summary {
        int64_t uid;
        std::string name;
        bool isBot;
        int64_t gold, gems, points, score, jjcMaxRecord;
    };
    std::vector<Summary> list();

private:
    Database& m_db;
    int64_t m_now = 0;
    std::string m_reason;
};

}  // namespace skyserver
