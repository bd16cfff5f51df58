// The console's players: search, a player's page (balances, items, figures, ledger, state and
// operator actions) and its forms: grant, rename, ban and unban.

#include <httplib.h>

#include "Admin.h"
#include "ConsolePages.h"
#include "ConsoleServer.h"
#include "Ledger.h"
#include "Moderation.h"
#include "PlayerStore.h"
#include "QueryString.h"

namespace skyserver {

namespace {

using namespace console;  // the pages' building blocks

// Yields a uid from 1 to INT32_MAX or nothing, so a handler has to test the optional before it
// touches the database or builds a player's path.
std::optional<int64_t> uidParam(const httplib::Request& req) {
    return parseDecimal(param(req, "uid"), 1, INT32_MAX);
}

// Takes a number, not text, so the result can go into an href or a redirect without escaping.
std::string playerPath(int64_t uid) {
    return "/player?uid=" + std::to_string(uid);
}

/// A one-field form posting the player's uid and `field` to `action`.
std::string playerForm(const std::string& token, int64_t uid, const char* action, const char* label,
                       const char* field, const std::string& value, const char* button) {
    // Only `value` is escaped, since it can be stored text such as a player's name; the other
    // strings go into the markup as they are and must stay literals of the program. `button`
    // serves as both id and caption, so two forms on one page need different ones.
    return std::string("<form method=\"post\" action=\"") + action + "\">" + tokenField(token) +
           "<input type=\"hidden\" name=\"uid\" value=\"" + std::to_string(uid) + "\"><label>" +
           label + " <input name=\"" + field + "\" size=\"30\" value=\"" + escape(value) +
           "\" required></label><button id=\"" + button + "\">" + button + "</button></form> ";
}

}  // namespace

// Filters the full player list in memory and shows at most 100 matches, in the order the store
// lists them. The rows are copied out under the lock and the HTML is built after it is released,
// so a long table does not hold up other pages.
void ConsoleServer::players(const httplib::Request& req, httplib::Response& res) {
    const std::string q = param(req, "q");
    std::string body =
        "<form method=\"get\" action=\"/players\"><label>Id or name <input name=\"q\" value=\"" +
        escape(q) + "\"></label><button>Search</button></form>";
    std::vector<PlayerStore::Summary> found;
    std::set<int64_t> banned;
    {
        std::lock_guard lock(m_dbMutex);
        banned = Moderation(*m_db).banned();
        // A numeric query matches by uid or by name: "12" finds uid 12 and a name like "ace12",
        // but not uid 120 unless its name contains "12". An empty query matches everyone, and the
        // name search is case-sensitive.
        const auto uid = parseDecimal(q, 1, INT32_MAX);
        for (auto& p : PlayerStore(*m_db).list()) {
            const bool match =
                q.empty() || (uid && p.uid == *uid) || p.name.find(q) != std::string::npos;
            // The match is computed before this because the move empties `p`; matches after the
            // hundredth are dropped.
            if (match && found.size() < 100)
                found.push_back(std::move(p));
        }
    }
    body +=
        "<table><tr><th>Uid</th><th>Name</th><th>Gold</th><th>Gems</th><th>Points</th>"
        "<th>Score</th><th>Arena record</th></tr>";
    for (const auto& p : found) {
        body += "<tr><td><a href=\"" + playerPath(p.uid) + "\">" + std::to_string(p.uid) +
                "</a></td><td>" + escape(p.name) + (p.isBot ? " (bot)" : "") +
                (banned.count(p.uid) ? " <span class=\"alert\">banned</span>" : "") + "</td>" +
                cell(p.gold) + cell(p.gems) + cell(p.points) + cell(p.score) +
                cell(p.jjcMaxRecord) + "</tr>";
    }
    body += "</table>";
    send(res, page("Players", body));
}

// Gathers all it shows in one locked block, then renders without the lock. A bad uid and an
// unknown one both leave `p` empty and end in the same 404.
void ConsoleServer::player(const httplib::Request& req, httplib::Response& res) {
    const auto uid = uidParam(req);
    std::optional<Player> p;
    std::vector<Ledger::Row> rows;
    std::optional<Moderation::Ban> banned;
    std::vector<Moderation::Action> actions;
    if (uid) {
        std::lock_guard lock(m_dbMutex);
        p = PlayerStore(*m_db).load(*uid);
        // The ledger, the ban and the actions are read only for a player that exists, in the same
        // locked block, so no other console page uses the connection between these reads.
        if (p) {
            rows = Ledger::of(*m_db, *uid, 100);
            Moderation moderation(*m_db);
            banned = moderation.banOf(*uid);
            actions = moderation.actionsOf(*uid, 20);
        }
    }
    if (!p) {
        send(res, page("Player", "<p class=\"error\">No such player.</p>"), 404);
        return;
    }
    // One token serves all the forms below. For a browser without a session this call also puts
    // the cookie on `res`, without which the posted token would be refused. The database lock is
    // already released, so the two mutexes are not held together.
    const std::string token = formToken(req, res);
    std::string body = "<table><tr><th>Uid</th><td>" + std::to_string(p->uid) +
                       "</td></tr><tr><th>Name</th><td id=\"name\">" + escape(p->name) +
                       "</td></tr><tr><th>State</th><td id=\"state\">";
    if (banned) {
        body += "<span class=\"alert\">banned</span> since " + Ledger::utcTime(banned->at) +
                " UTC: " + escape(banned->reason);
    } else {
        body += p->isBot ? "bot (cannot log in)" : "active";
    }
    body += "</td></tr></table><p><a href=\"/fights?uid=" + std::to_string(p->uid) +
            "\">Fights of this player</a></p><h2>Balances</h2><table><tr><th>Gold</th>"
            "<th>Gems</th><th>Points</th><th>Score</th><th>Stamina</th></tr><tr id=\"balances\">" +
            cell(p->gold) + cell(p->gems) + cell(p->points) + cell(p->score) + cell(p->tili) +
            "</tr></table><h2>Items and levels</h2><table class=\"items\"><tr>";
    // This loop and the one for the values must run over the same range, or the headings no longer
    // stand above their columns.
    for (int i = 0; i < rules::kPropCount; ++i)
        body += "<th>prop" + std::to_string(i) + "</th>";
    body += "</tr><tr>";
    for (int i = 0; i < rules::kPropCount; ++i)
        body += cell(p->prop(i));
    body += "</tr></table><table><tr><th>Best run</th>" + cell(p->normalMaxRecord) +
            "<th>Arena record</th>" + cell(p->jjcMaxRecord) + "<th>Won / lost / drawn</th><td>" +
            std::to_string(p->pkWin) + " / " + std::to_string(p->pkLost) + " / " +
            std::to_string(p->pkDraw) + "</td></tr></table>";
    body += "<h2>Grant</h2><form method=\"post\" action=\"/player/grant\">" + tokenField(token) +
            "<input type=\"hidden\" name=\"uid\" value=\"" + std::to_string(p->uid) + "\">";
    // These names are the keys grant() reads, so a change here needs the same change there. The
    // preset 0 means an amount left alone adds nothing.
    for (const char* field : {"gold", "gems", "points", "score", "stamina"}) {
        body += std::string("<label>") + field + " <input name=\"" + field +
                "\" class=\"num\" value=\"0\"></label>";
    }
    body +=
        "<label>Reason <input name=\"reason\" size=\"30\" required></label>"
        "<button id=\"grant\">Grant</button></form>";
    body += "<h2>Name and access</h2>" +
            playerForm(token, p->uid, "/player/rename", "New name", "name", p->name, "Rename");
    // A banned player gets only the Unban form and an unbanned one only Ban; an unbanned bot gets
    // neither, as it cannot log in anyway.
    if (banned) {
        body += playerForm(token, p->uid, "/player/unban", "Reason", "reason", "", "Unban");
    } else if (!p->isBot) {
        body += playerForm(token, p->uid, "/player/ban", "Reason", "reason", "", "Ban");
    }
    if (!actions.empty()) {
        body +=
            "<h2>Operator actions</h2><table id=\"actions\"><tr><th>Time (UTC)</th><th>Action</th>"
            "<th>Detail</th></tr>";
        for (const auto& a : actions) {
            body += "<tr>" + timeCell(a.at) + "<td>" + escape(a.action) + "</td><td>" +
                    escape(a.detail) + "</td></tr>";
        }
        body += "</table>";
    }
    body +=
        "<h2>Ledger (newest 100)</h2><table id=\"ledger\"><tr><th>Id</th><th>Time (UTC)</th>"
        "<th>What</th><th>Delta</th><th>Balance</th><th>Reason</th></tr>";
    // Walks the rows backwards, so the last one Ledger::of returned heads the table.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        body += "<tr>" + cell(it->id) + timeCell(it->at) + "<td>" + escape(it->what) + "</td>" +
                cell(it->delta) + cell(it->balance) + "<td>" + escape(it->reason) + "</td></tr>";
    }
    body += "</table>";
    send(res, page("Player " + std::to_string(p->uid), body));
}

// Runs only behind form(), which has checked the token. The whole form is validated before the
// database is touched, so one bad amount grants nothing at all.
void ConsoleServer::grant(const httplib::Request& req, httplib::Response& res) {
    constexpr int64_t kMax = 1'000'000'000;
    // A field that is absent counts as 0, but one that is present and does not parse gives
    // nullopt: without `gold` the grant goes on, with `gold=abc` it is refused.
    auto number = [&](const char* key, int64_t min) {
        return parseDecimal(req.has_param(key) ? req.get_param_value(key) : "0", min, kMax);
    };
    const auto uid = uidParam(req);
    // Four amounts may be negative, to take something away, down to -1,000,000,000; stamina can
    // only be added.
    const auto gold = number("gold", -kMax), gems = number("gems", -kMax),
               points = number("points", -kMax), score = number("score", -kMax),
               stamina = number("stamina", 0);
    const std::string reason = param(req, "reason");
    const std::string back = uid ? playerPath(*uid) : "/players";
    if (!uid || !gold || !gems || !points || !score || !stamina || reason.empty()) {
        problem(res, "Grant", "Amounts must be whole numbers and the reason must be given.", back);
        return;
    }
    Admin::Grant g;
    g.gold = *gold;
    g.gems = *gems;
    g.points = *points;
    g.score = *score;
    g.stamina = *stamina;
    std::string why;
    {
        std::lock_guard lock(m_dbMutex);
        // The clock reads through the same connection, so it has to be called under the lock too.
        // An empty string means the grant was made.
        why = Admin(*m_db).grant(*uid, g, m_game.clock().now(*m_db), reason);
    }
    if (!why.empty()) {
        problem(res, "Grant", why, back);
        return;
    }
    redirect(res, back);
}

// Shared body of rename, ban and unban. `action` is a Moderation method that returns the problem
// as text, or an empty string on success; `field` names the form input passed as its text
// argument.
void ConsoleServer::moderate(const httplib::Request& req, httplib::Response& res, const char* title,
                             const char* field, ModerationAction action) {
    const auto uid = uidParam(req);
    // Preset so that a missing or malformed uid skips the database and falls into the error branch
    // below.
    std::string why = "no such player";
    if (uid) {
        std::lock_guard lock(m_dbMutex);
        Moderation moderation(*m_db);
        why = (moderation.*action)(*uid, param(req, field), m_game.clock().now(*m_db));
    }
    if (!why.empty()) {
        // Without a uid there is no player page to return to, so the link leads to the search
        // instead.
        problem(res, title, why, uid ? playerPath(*uid) : "/players");
        return;
    }
    // `uid` has a value here: `why` can only have become empty inside the branch that tested it.
    redirect(res, playerPath(*uid));
}

// "name" has to equal the input name that player() gives its rename form; ban and unban depend on
// "reason" in the same way.
void ConsoleServer::rename(const httplib::Request& req, httplib::Response& res) {
    moderate(req, res, "Rename", "name", &Moderation::rename);
}

void ConsoleServer::ban(const httplib::Request& req, httplib::Response& res) {
    moderate(req, res, "Ban", "reason", &Moderation::ban);
}

void ConsoleServer::unban(const httplib::Request& req, httplib::Response& res) {
    moderate(req, res, "Unban", "reason", &Moderation::unban);
}

}  // namespace skyserver
