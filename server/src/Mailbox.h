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

    /// A mail as the operator sees it: to whom, when, withdrawn when (0: not), claimed how often.
    struct SentMail {
        Mail mail;
        std::optional<int64_t> uid;  // none: to everyone
        int64_t createdAt = 0;
        int64_t withdrawnAt = 0;
        int64_t claims = 0;
    };
    struct PostedNotice {
        Notice notice;
        int64_t startsAt = 0, endsAt = 0, withdrawnAt = 0;
    };
    /// Every mail and every notice, newest first.
    static std::vector<SentMail> sent(Database& db, int limit, int offset);
    static std::vector<PostedNotice> posted(Database& db, int limit, int offset);
    /// A withdrawn mail leaves every list and can no longer be claimed; what was claimed before
    /// stays with the players who claimed it. False when there is no such mail or notice, or it
    /// was withdrawn already.
    static bool withdrawMail(Database& db, int64_t mailId, int64_t now);
    /// A withdrawn notice is no longer shown.
    static bool withdrawNotice(Database& db, int64_t noticeId, int64_t now);

private:
    static bool withdraw(Database& db, const char* table, int64_t id, int64_t now);
};

}  // namespace skyserver
