/*
 * Fills an empty database with starter notices and mails inside one transaction. The test for
 * emptiness runs in that same transaction, so a second call finds rows and leaves without writing.
 * The rows go through Mailbox, and the order of posting decides what a player sees on top.
 */
#include "DemoContent.h"

#include <ctime>
#include <string>

#include "Mailbox.h"

namespace skyserver {

namespace {

// About ten years: multiplied by 86400 in seed(), it ends both notices 315,360,000 seconds after
// now.
constexpr int64_t kNoticeDays = 3650;

struct DemoMail {
    const char* title;
    const char* content;
    int64_t ugold, diamond, prop14;
};

// Lists show the newest first: posted from the last to the first, the welcome comes on top.
constexpr DemoMail kMails[] = {
    {"How to fly", "Touch the sky to aim the cannon; the skill button wakes your pet.", 0, 0, 0},
    {"Pilot's kit", "Two death sprints and 20 gems for the road.", 0, 20, 2},
    {"Welcome gift", "500 gold to start your flight. Touch this mail to collect it.", 500, 0, 0},
};

// The UTC calendar day of a Unix time, so 0 gives 1970-01-01. The text takes 10 characters and its
// terminator, which fits the 16 bytes.
std::string dayOf(int64_t now) {
    const std::time_t t = static_cast<std::time_t>(now);
    std::tm day{};
    gmtime_r(&t, &day);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &day);
    return text;
}

// A count query that yields no row reads as not empty, so seed() then posts nothing.
bool isEmpty(Database& db, const char* countSql) {
    Statement count = db.prepare(countSql);
    return count.step() && count.integer(0) == 0;
}

}  // namespace

bool DemoContent::seed(Database& db, int64_t now) {
    Transaction tx(db);
    // A row in either table is enough to stop. Returning before commit() leaves the transaction to
    // roll back.
    if (!isEmpty(db, "SELECT COUNT(*) FROM notices") || !isEmpty(db, "SELECT COUNT(*) FROM mails"))
        return false;
    const std::string today = dayOf(now);
    // The welcome notice last, so that it shows first.
    Mailbox::postNotice(db,
                        {0, "The arena is open",
                         "Set a name and race other pilots' best runs. Arena points buy the "
                         "score lottery and the weekly exchange.",
                         today},
                        now, now + kNoticeDays * 86400);
    Mailbox::postNotice(db,
                        {0, "Welcome to Sky!",
                         "Fly far, catch coins and phone-credit points, and beat a boss every "
                         "3000. Log in every day for the seven-day reward.",
                         today},
                        now, now + kNoticeDays * 86400);
    for (const DemoMail& d : kMails) {
        Mail mail;
        mail.title = d.title;
        mail.content = d.content;
        // In the order of kMailRewardKeys: ugold, ucharge, diamond, score, prop12..14, prop16.
        mail.rewards = {d.ugold, 0, d.diamond, 0, 0, 0, d.prop14, 0};
        Mailbox::send(db, std::nullopt, mail, now);
    }
    tx.commit();
    return true;
}

}  // namespace skyserver
