#pragma once
// Mail (personal or to everyone, with optional rewards) and notices.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Database.h"

namespace skyserver {

/// The reward kinds a mail can carry: the ones the client shows in its mail list.
inline constexpr std::array<std::string_view, 8> kMailRewardKeys{
    "ugold", "ucharge", "diamond", "score", "prop12", "prop13", "prop14", "prop16"};

struct Mail {
    int64_t id = 0;
    std::string title;
    std::string content;
    std::array<int64_t, kMailRewardKeys.size()> rewards{};
    bool hasReward() const;
};

struct Notice {
    int64_t id = 0;
    std::string title;
    std::string content;
    std::string date;
};

class Mailbox {
public:
    /// Unclaimed mails the player can see, newest first.
    static std::vector<Mail> listFor(Database& db, int64_t uid, int limit);
    /// A mail the player can see and has not claimed yet.
    static std::optional<Mail> findUnclaimed(Database& db, int64_t uid, int64_t mailId);
    static void markClaimed(Database& db, int64_t mailId, int64_t uid, int64_t now);
    /// uid nullopt sends to every player. Returns the new mail's id.
    static int64_t send(Database& db, std::optional<int64_t> uid, const Mail& mail, int64_t now);

    static std::vector<Notice> activeNotices(Database& db, int64_t now, int limit);
    static int64_t postNotice(Database& db, const Notice& notice, int64_t startsAt, int64_t endsAt);
};

}  // namespace skyserver
