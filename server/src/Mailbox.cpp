/*
 * Stores mails, their claims and notices, and reads them back for players and for the operator. A
 * mail is one row, addressed to one uid or, when its uid is NULL, to everyone; a claim is a
 * separate row per mail and player, so each player claims a broadcast mail on their own. Player
 * queries leave out what is withdrawn, claimed or outside its time, while the operator's lists
 * keep those rows and show their state. No function here opens a transaction, so a caller that
 * looks up a mail, credits it and marks it claimed has to hold one around all three steps.
 */
#include "Mailbox.h"

#include <algorithm>

namespace skyserver {

namespace {

// readMail reads these by position, so the order is fixed: id, title and content in columns 0 to
// 2, then the rewards in the order of kMailRewardKeys in columns 3 to 10. What a query appends
// starts at column 11.
constexpr const char* kMailColumns =
    "m.id, m.title, m.content, m.ugold, m.ucharge, m.diamond, m.score, m.prop12, m.prop13,"
    " m.prop14, m.prop16";

Mail readMail(const Statement& st) {
    Mail m;
    m.id = st.integer(0);
    m.title = st.text(1);
    m.content = st.text(2);
    for (size_t i = 0; i < m.rewards.size(); ++i)
        m.rewards[i] = st.integer(3 + static_cast<int>(i));
    return m;
}

// Both queries share one test of what a player can see, so a mail that is listed can also be
// claimed. ?1 is the uid in both, but ?2 is the row limit in the list and the mail id in the
// single lookup.
const std::string& visibleSql(bool single) {
    static const std::string list =
        std::string("SELECT ") + kMailColumns +
        " FROM mails m WHERE (m.uid = ?1 OR m.uid IS NULL) AND m.withdrawn_at = 0 AND NOT"
        " EXISTS (SELECT 1 FROM mail_claims c WHERE c.mail_id = m.id"
        " AND c.uid = ?1) ORDER BY m.id DESC LIMIT ?2";
    static const std::string one =
        std::string("SELECT ") + kMailColumns +
        " FROM mails m WHERE (m.uid = ?1 OR m.uid IS NULL) AND m.withdrawn_at = 0 AND NOT"
        " EXISTS (SELECT 1 FROM mail_claims c WHERE c.mail_id = m.id"
        " AND c.uid = ?1) AND m.id = ?2";
    return single ? one : list;
}

}  // namespace

bool Mail::hasReward() const {
    // Any non-zero amount counts, a negative one too.
    return std::any_of(rewards.begin(), rewards.end(), [](int64_t v) { return v != 0; });
}

std::vector<Mail> Mailbox::listFor(Database& db, int64_t uid, int limit) {
    auto st = db.prepare(visibleSql(false).c_str());
    st.bind(1, uid).bind(2, limit);
    std::vector<Mail> out;
    while (st.step())
        out.push_back(readMail(st));
    return out;
}

std::optional<Mail> Mailbox::findUnclaimed(Database& db, int64_t uid, int64_t mailId) {
    auto st = db.prepare(visibleSql(true).c_str());
    st.bind(1, uid).bind(2, mailId);
    if (!st.step())
        return std::nullopt;
    return readMail(st);
}

void Mailbox::markClaimed(Database& db, int64_t mailId, int64_t uid, int64_t now) {
    // This does not check whether the mail exists or is visible to the player; findUnclaimed has
    // to have returned it first.
    auto st = db.prepare("INSERT INTO mail_claims (mail_id, uid, claimed_at) VALUES (?, ?, ?)");
    st.bind(1, mailId).bind(2, uid).bind(3, now).run();
}

int64_t Mailbox::send(Database& db, std::optional<int64_t> uid, const Mail& mail, int64_t now) {
    auto st = db.prepare(
        "INSERT INTO mails (uid, title, content, ugold, ucharge, diamond, score, prop12, prop13,"
        " prop14, prop16, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The NULL uid is what the player queries match as addressed to everyone.
    if (uid) {
        st.bind(1, *uid);
    } else {
        st.bindNull(1);
    }
    st.bind(2, mail.title).bind(3, mail.content);
    // The eight rewards take parameters 4 to 11, which puts created_at at 12; another reward kind
    // would shift it and needs its column in the INSERT as well.
    for (size_t i = 0; i < mail.rewards.size(); ++i)
        st.bind(4 + static_cast<int>(i), mail.rewards[i]);
    st.bind(12, now).run();
    return db.lastInsertId();
}

std::vector<Notice> Mailbox::activeNotices(Database& db, int64_t now, int limit) {
    // The end is exclusive: a notice from 100 to 200 shows at 100 and at 199, but no longer at
    // 200.
    auto st = db.prepare(
        "SELECT id, title, content, date_text FROM notices WHERE starts_at <= ?1 AND ends_at > ?1"
        " AND withdrawn_at = 0"
        " ORDER BY id DESC LIMIT ?2");
    st.bind(1, now).bind(2, limit);
    std::vector<Notice> out;
    while (st.step())
        out.push_back({st.integer(0), st.text(1), st.text(2), st.text(3)});
    return out;
}

int64_t Mailbox::postNotice(Database& db, const Notice& notice, int64_t startsAt, int64_t endsAt) {
    // notice.id is not used; the database assigns the id that is returned.
    auto st = db.prepare(
        "INSERT INTO notices (title, content, date_text, starts_at, ends_at) VALUES (?, ?, ?, ?, "
        "?)");
    st.bind(1, notice.title).bind(2, notice.content).bind(3, notice.date);
    st.bind(4, startsAt).bind(5, endsAt).run();
    return db.lastInsertId();
}

std::vector<Mailbox::SentMail> Mailbox::sent(Database& db, int limit, int offset) {
    auto st =
        db.prepare(std::string("SELECT ") + kMailColumns +
                   ", m.uid, m.created_at, m.withdrawn_at, (SELECT count(*) FROM mail_claims"
                   " c WHERE c.mail_id = m.id) FROM mails m ORDER BY m.id DESC LIMIT ? OFFSET ?");
    st.bind(1, limit).bind(2, offset);
    std::vector<SentMail> out;
    while (st.step()) {
        // Columns 11 to 14 follow the mail's own: uid, created_at, withdrawn_at and the number of
        // claims. The uid starts as none and is filled in below if the column is not NULL, since
        // integer() alone could not tell a broadcast apart.
        SentMail m{readMail(st), std::nullopt, st.integer(12), st.integer(13), st.integer(14)};
        if (!st.isNull(11))
            m.uid = st.integer(11);
        out.push_back(std::move(m));
    }
    return out;
}

std::vector<Mailbox::PostedNotice> Mailbox::posted(Database& db, int limit, int offset) {
    auto st = db.prepare(
        "SELECT id, title, content, date_text, starts_at, ends_at, withdrawn_at FROM notices"
        " ORDER BY id DESC LIMIT ? OFFSET ?");
    st.bind(1, limit).bind(2, offset);
    std::vector<PostedNotice> out;
    while (st.step()) {
        out.push_back({{st.integer(0), st.text(1), st.text(2), st.text(3)},
                       st.integer(4),
                       st.integer(5),
                       st.integer(6)});
    }
    return out;
}

bool Mailbox::withdraw(Database& db, const char* table, int64_t id, int64_t now) {
    // A table name cannot be a bound parameter, so it is joined into the SQL; the two callers pass
    // fixed names. The test for withdrawn_at = 0 keeps the first withdrawal's time, as a second
    // attempt matches no row and returns false.
    const std::string sql =
        std::string("UPDATE ") + table + " SET withdrawn_at = ? WHERE id = ? AND withdrawn_at = 0";
    auto st = db.prepare(sql);
    st.bind(1, now).bind(2, id).run();
    return db.changes() == 1;
}

bool Mailbox::withdrawMail(Database& db, int64_t mailId, int64_t now) {
    return withdraw(db, "mails", mailId, now);
}

bool Mailbox::withdrawNotice(Database& db, int64_t noticeId, int64_t now) {
    return withdraw(db, "notices", noticeId, now);
}

}  // namespace skyserver
