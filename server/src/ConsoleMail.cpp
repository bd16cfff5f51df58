// The console's mail and notices: write a mail (to one player or to everyone, with the rewards
// the game's mail list shows) or a notice, list them, withdraw one.

#include <httplib.h>

#include "Admin.h"
#include "ConsolePages.h"
#include "ConsoleServer.h"
#include "GameRules.h"
#include "Log.h"
#include "Mailbox.h"
#include "QueryString.h"

namespace skyserver {

namespace {

using namespace console;  // the pages' building blocks

constexpr int kListed = 100;  // newest mails and notices shown

// Label and name go into the HTML unescaped, so pass literals only, as the callers here do.
// Browsers count maxlength in UTF-16 units while the limit is in bytes, so text beyond ASCII can
// fit the field and still be longer than `maxBytes`.
std::string textInput(const char* label, const char* name, int size, int maxBytes) {
    return std::string("<label>") + label + " <input name=\"" + name + "\" size=\"" +
           std::to_string(size) + "\" maxlength=\"" + std::to_string(maxBytes) + "\"></label>";
}

/// A withdraw button for the mail or notice `id`, or when it was withdrawn.
std::string withdrawCell(const std::string& token, const char* action, int64_t id,
                         int64_t withdrawnAt) {
    // 0 means not withdrawn; any other value is the time of withdrawal and replaces the button, so
    // the page offers no second withdrawal.
    if (withdrawnAt != 0)
        return "<td class=\"muted\">withdrawn " + console::utcText(withdrawnAt) + "</td>";
    return std::string("<td><form method=\"post\" action=\"") + action + "\">" + tokenField(token) +
           "<input type=\"hidden\" name=\"id\" value=\"" + std::to_string(id) +
           "\"><button id=\"withdraw-" + std::to_string(id) + "\">Withdraw</button></form></td>";
}

}  // namespace

// Builds both forms and both lists on one page. The single token obtained at the start goes into
// every form, including the small one behind each withdraw button. The lists are copied out under
// the lock and turned into HTML after it.
void ConsoleServer::mail(const httplib::Request& req, httplib::Response& res) {
    const std::string token = formToken(req, res);
    std::vector<Mailbox::SentMail> mails;
    std::vector<Mailbox::PostedNotice> notices;
    {
        std::lock_guard lock(m_dbMutex);
        mails = Mailbox::sent(*m_db, kListed, 0);
        notices = Mailbox::posted(*m_db, kListed, 0);
    }
    std::string body = "<h2>Write a mail</h2><form method=\"post\" action=\"/mail/send\">" +
                       tokenField(token) +
                       "<label>To (a uid, or all) <input name=\"to\" class=\"num\" required>"
                       "</label>" +
                       textInput("Title", "title", 24, rules::kMailTitleMax) +
                       textInput("Content", "content", 40, rules::kMailContentMax) + "<br>";
    // The reward keys serve as field names. sendMail reads the form back through the same array,
    // so a key added there appears in the form and is parsed without a change here.
    for (const auto key : kMailRewardKeys) {
        const std::string k(key);
        body += "<label>" + k + " <input name=\"" + k + "\" class=\"num\" value=\"0\"></label>";
    }
    body += "<button id=\"send\">Send</button></form>";
    body += "<h2>Post a notice</h2><form method=\"post\" action=\"/notice/post\">" +
            tokenField(token) + textInput("Title", "title", 30, rules::kNoticeTitleMax) +
            textInput("Content", "content", 40, rules::kNoticeContentMax) +
            textInput("Date shown", "date", 12, rules::kNoticeDateMax) +
            "<label>Days <input name=\"days\" class=\"num\" value=\"7\"></label>"
            "<button id=\"post\">Post</button></form>";

    body += "<h2>Mail (newest " + std::to_string(kListed) +
            ")</h2><table id=\"mails\"><tr><th>Id</th><th>To</th><th>Title</th><th>Content</th>"
            "<th>Rewards</th><th>Sent (UTC)</th><th>Claims</th><th></th></tr>";
    for (const auto& m : mails) {
        std::string rewards;
        for (size_t k = 0; k < kMailRewardKeys.size(); ++k) {
            // Rewards of 0 are left out. Amounts of 0, 20 and 5 list only the second and third
            // key, with one comma between them because `rewards` is still empty when the first is
            // added.
            if (m.mail.rewards[k] != 0) {
                rewards += (rewards.empty() ? "" : ", ") + std::string(kMailRewardKeys[k]) + " " +
                           std::to_string(m.mail.rewards[k]);
            }
        }
        body += "<tr>" + cell(m.mail.id) + "<td>" +
                (m.uid ? "<a href=\"/player?uid=" + std::to_string(*m.uid) + "\">" +
                             std::to_string(*m.uid) + "</a>"
                       : std::string("everyone")) +
                "</td><td>" + escape(m.mail.title) + "</td><td>" + escape(m.mail.content) +
                "</td><td>" + rewards + "</td>" + timeCell(m.createdAt) + cell(m.claims) +
                withdrawCell(token, "/mail/withdraw", m.mail.id, m.withdrawnAt) + "</tr>";
    }
    body += "</table><h2>Notices (newest " + std::to_string(kListed) +
            ")</h2><table id=\"notices\"><tr><th>Id</th><th>Title</th><th>Content</th>"
            "<th>Date shown</th><th>From (UTC)</th><th>Until (UTC)</th><th></th></tr>";
    for (const auto& n : notices) {
        body += "<tr>" + cell(n.notice.id) + "<td>" + escape(n.notice.title) + "</td><td>" +
                escape(n.notice.content) + "</td><td>" + escape(n.notice.date) + "</td>" +
                timeCell(n.startsAt) + timeCell(n.endsAt) +
                withdrawCell(token, "/notice/withdraw", n.notice.id, n.withdrawnAt) + "</tr>";
    }
    body += "</table>";
    send(res, page("Mail and notices", body));
}

// Checks the whole form before touching the database: rewards, then the addressee, then the mail
// as a whole. The first failure answers with a problem page and returns, so a rejected form stores
// nothing.
void ConsoleServer::sendMail(const httplib::Request& req, httplib::Response& res) {
    Mail m;
    m.title = param(req, "title");
    m.content = param(req, "content");
    for (size_t k = 0; k < kMailRewardKeys.size(); ++k) {
        const std::string key(kMailRewardKeys[k]);
        const std::string text = param(req, key.c_str());
        // A field that was cleared or not sent counts as 0, while text that is no number is
        // refused. The upper bound is the balance cap.
        const auto amount = parseDecimal(text.empty() ? "0" : text, 0, rules::kBalanceCap);
        if (!amount) {
            problem(res, "Mail", key + " must be a whole number, 0 or more", "/mail");
            return;
        }
        m.rewards[k] = *amount;
    }
    const std::string to = param(req, "to");
    // Left unset, this addresses everyone. A malformed uid therefore has to stop the request
    // below; falling through would send one player's mail to all.
    std::optional<int64_t> uid;
    if (to != "all") {
        uid = parseDecimal(to, 1, INT32_MAX);
        if (!uid) {
            problem(res, "Mail", "send it to a player's uid or to all", "/mail");
            return;
        }
    }
    if (const std::string why = Admin::checkMail(m); !why.empty()) {
        problem(res, "Mail", why, "/mail");
        return;
    }
    std::optional<int64_t> id;
    {
        std::lock_guard lock(m_dbMutex);
        // The time comes from the game's clock, which reads the database, so it too is taken under
        // the lock.
        id = Admin(*m_db).sendMail(uid, m, m_game.clock().now(*m_db));
    }
    // The uid was well formed, but Admin gave no mail id back, which is reported as an unknown
    // player.
    if (!id) {
        problem(res, "Mail", "no such player", "/mail");
        return;
    }
    Log::info("operator: mail " + std::to_string(*id) + " sent");
    redirect(res, "/mail");
}

// Validates the form like sendMail, then posts a notice that runs from now for the given number of
// days.
void ConsoleServer::postNotice(const httplib::Request& req, httplib::Response& res) {
    // The 0 only fills the id's place; the id used from here on is the one postNotice returns.
    const Notice n{0, param(req, "title"), param(req, "content"), param(req, "date")};
    const auto days = parseDecimal(param(req, "days"), 1, 3650);
    if (!days) {
        problem(res, "Notice", "days must be a whole number from 1 to 3650", "/mail");
        return;
    }
    if (const std::string why = Admin::checkNotice(n); !why.empty()) {
        problem(res, "Notice", why, "/mail");
        return;
    }
    int64_t id = 0;
    {
        std::lock_guard lock(m_dbMutex);
        // Read once, so that start and end are exactly the chosen days apart: 7 days add 7 * 86400
        // = 604800 seconds.
        const int64_t now = m_game.clock().now(*m_db);
        id = Admin(*m_db).postNotice(n, now, now + *days * 86400);
    }
    Log::info("operator: notice " + std::to_string(id) + " posted");
    redirect(res, "/mail");
}

// Shares its steps with withdrawNotice through withdraw; the two differ in the word used in
// messages and in the Mailbox function called.
void ConsoleServer::withdrawMail(const httplib::Request& req, httplib::Response& res) {
    withdraw(req, res, "mail", &Mailbox::withdrawMail);
}

void ConsoleServer::withdrawNotice(const httplib::Request& req, httplib::Response& res) {
    withdraw(req, res, "notice", &Mailbox::withdrawNotice);
}

// Runs `action` with the id and the current time under the lock. `what` names the kind in the
// answer and the log, and `action` must return true only if it withdrew something.
void ConsoleServer::withdraw(const httplib::Request& req, httplib::Response& res, const char* what,
                             bool (*action)(Database&, int64_t, int64_t)) {
    const auto id = parseDecimal(param(req, "id"), 1, INT64_MAX);
    // Stays false for a missing or malformed id as well, so that case shares the answer for an
    // unknown one. It also means `id` is known to hold a value once the check below is passed.
    bool done = false;
    if (id) {
        std::lock_guard lock(m_dbMutex);
        done = action(*m_db, *id, m_game.clock().now(*m_db));
    }
    if (!done) {
        problem(res, "Withdraw", std::string("no such ") + what + ", or withdrawn already",
                "/mail");
        return;
    }
    Log::info(std::string("operator: ") + what + " " + std::to_string(*id) + " withdrawn");
    redirect(res, "/mail");
}

}  // namespace skyserver
