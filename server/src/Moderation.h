#pragma once
// What an operator does to a player besides grants: renames under the game's own name rules,
// bans and unbans. A banned player's token no longer opens the account (PlayerStore), so every
// request of theirs is answered as one with an unknown token; unbanning gives the same token
// back its account. Each action leaves a row in the operator log with the operator's words.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Database.h"

namespace skyserver {

class Moderation {
public:
    struct Ban {
        std::string reason;
        int64_t at = 0;
    };
    struct Action {
        int64_t id = 0;
        int64_t at = 0;
        std::string action;  // "rename", "ban" or "unban"
        std::string detail;
    };

    explicit Moderation(Database& db) : m_db(db) {}

    /// Gives the player `name` as modify_user_profile would (valid, and not looking like
    /// another player's). Returns what stopped it, else empty; nothing changes then.
    std::string rename(int64_t uid, const std::string& name, int64_t now);
    /// Returns what stopped it (no such player, a bot, no reason), else empty.
    std::string ban(int64_t uid, const std::string& reason, int64_t now);
    std::string unban(int64_t uid, const std::string& reason, int64_t now);

    std::optional<Ban> banOf(int64_t uid);
    /// Every banned player's uid.
    std::set<int64_t> banned();
    /// The player's operator actions, newest first.
    std::vector<Action> actionsOf(int64_t uid, int limit);

private:
    void log(int64_t uid, int64_t now, const char* action, const std::string& detail);

    Database& m_db;
};

}  // namespace skyserver
