// The console's fights (recent runs and arena matches with the figures their settlement
// reported and the replay check's verdict on them, of everyone or of one player) and the
// arena ranking, both paged.

#include <httplib.h>

#include <map>

#include "ConsolePages.h"
#include "ConsoleServer.h"
#include "Fights.h"
#include "PlayerStore.h"
#include "QueryString.h"
#include "Replays.h"

namespace skyserver {

namespace {

using namespace console;  // the pages' building blocks

// Both the row limit of the queries and the measure of a full page, which is what makes the pager
// offer a next one.
constexpr int kPerPage = 50;

// A missing, malformed or out-of-range page number falls back to page 1. The upper bound also
// keeps the callers' offsets well inside an int: (100000 - 1) * 50 is 4999950.
int pageOf(const httplib::Request& req) {
    return static_cast<int>(parseDecimal(param(req, "page"), 1, 100000).value_or(1));
}

/// Links to the pages before and after this one; `more` when this page was full.
std::string pager(const std::string& path, int current, bool more) {
    // The path may already carry a query, as "/fights?uid=7" does; the page number then has to be
    // joined with "&" to keep the filter.
    const char* join = path.find('?') == std::string::npos ? "?" : "&";
    std::string out = "<nav class=\"pages\">";
    if (current > 1) {
        out += "<a href=\"" + escape(path) + join + "page=" + std::to_string(current - 1) +
               "\">Previous</a> ";
    }
    out += "<span class=\"muted\">page " + std::to_string(current) + "</span> ";
    if (more) {
        out += "<a id=\"next\" href=\"" + escape(path) + join +
               "page=" + std::to_string(current + 1) + "\">Next</a>";
    }
    return out + "</nav>";
}

// The uid is a number and needs no escaping, but the name is free text and does. An empty name
// leaves just the linked uid.
std::string playerLink(int64_t uid, const std::string& name) {
    return "<a href=\"/player?uid=" + std::to_string(uid) + "\">" + std::to_string(uid) + "</a> " +
           escape(name);
}

// The final "?" covers a value outside the enumeration, so the caller gets a printable string
// whatever was stored.
const char* stateName(FightState state) {
    switch (state) {
        case FightState::Open:
            return "open";
        case FightState::Settled:
            return "settled";
        case FightState::Abandoned:
            return "abandoned";
    }
    return "?";
}

/// A fight's state; a settled arena match's as its settlement decided it, the record against
/// the opponent's.
const char* stateOf(const Fight& f) {
    if (f.kind != FightKind::Arena || f.state != FightState::Settled)
        return stateName(f.state);
    // Records of 500 against 400 read "won", 400 against 400 "drawn" and 300 against 400 "lost",
    // seen from the player who started the fight.
    return f.record > f.opponentRecord ? "won" : f.record == f.opponentRecord ? "drawn" : "lost";
}

/// The replay check's verdict on the fight's result, with its reason when it has one.
std::string verdictCell(const Verdict* v) {
    // A fight without a verdict still needs its cell, or the table's last column would be missing
    // from that row.
    if (!v)
        return "<td></td>";
    // A failed check stands out, a passed one is plain, and a verdict that is neither of the two
    // is greyed.
    const char* style = v->failed() ? " class=\"alert\"" : v->passed() ? "" : " class=\"muted\"";
    std::string out = "<td><span" + std::string(style) + ">" + escape(v->what) + "</span>";
    if (!v->detail.empty())
        out += "<br><span class=\"muted\">" + escape(v->detail) + "</span>";
    return out + "</td>";
}

}  // namespace

// Gathers all the page needs into local containers under the database lock, then builds the HTML
// after the lock is released. The maps are keyed by fight id or player uid, so the table loop can
// look up what belongs to each row.
void ConsoleServer::fights(const httplib::Request& req, httplib::Response& res) {
    const std::string filter = param(req, "uid");
    // The raw text is kept beside the parsed uid: it refills the input field, and it tells an
    // empty filter from a malformed one. Both leave `uid` unset, which lists everyone's fights.
    const auto uid = parseDecimal(filter, 1, INT32_MAX);
    const int current = pageOf(req);
    std::vector<Fight> found;
    std::map<int64_t, std::string> names;
    std::map<int64_t, Verdict> verdicts;
    std::map<int64_t, int64_t> kills;  // counted by the replay's simulation
    {
        std::lock_guard lock(m_dbMutex);
        // Pages count from 1 and offsets from 0, so page 3 skips (3 - 1) * 50 = 100 fights.
        found = Fights::recent(*m_db, uid, kPerPage, (current - 1) * kPerPage);
        PlayerStore players(*m_db);
        for (const Fight& f : found) {
            if (auto v = Replays::verdictOf(*m_db, f.id))
                verdicts[f.id] = std::move(*v);
            const auto replay = Replays::stored(*m_db, f.id);
            // Kills are taken only from a replay that ran and whose simulation reached a
            // settlement. Otherwise the fight gets no entry, and its cell stays blank instead of
            // showing a misleading 0.
            if (replay && replay->ran && replay->simulation.outcome == Simulation::Outcome::Settled)
                kills[f.id] = replay->simulation.kills;
            for (const int64_t who : {f.uid, f.opponentUid}) {
                // Uid 0 stands for no opponent and is not looked up. Each other uid is loaded once
                // per page, however many of the fights it took part in; a player who is not found
                // is remembered with an empty name.
                if (who != 0 && names.count(who) == 0) {
                    const auto p = players.load(who);
                    names[who] = p ? p->name : std::string();
                }
            }
        }
    }
    std::string body =
        "<form method=\"get\" action=\"/fights\"><label>Player uid <input name=\"uid\" "
        "class=\"num\" value=\"" +
        escape(filter) + "\"></label><button>Show</button></form>";
    // Said only when something was typed; the unfiltered list still follows below the message.
    if (!filter.empty() && !uid)
        body += "<p class=\"error\">A player's uid is a whole number.</p>";
    body +=
        "<table id=\"fights\"><tr><th>Fight</th><th>Player</th><th>Kind</th><th>State</th>"
        "<th>Started (UTC)</th><th>Lasted (s)</th><th>Role / pet / ship</th><th>Score</th>"
        "<th>Distance</th><th>Gold</th><th>Kills</th>"
        "<th>Opponent (record)</th><th>Verdict</th></tr>";
    for (const Fight& f : found) {
        const bool settled = f.state == FightState::Settled;
        const bool arena = f.kind == FightKind::Arena;
        body += "<tr>" + cell(f.id) + "<td class=\"t\">" + playerLink(f.uid, names[f.uid]) +
                "</td><td>" + (arena ? "arena" : "run") + "</td><td>" + stateOf(f) + "</td>" +
                timeCell(f.startedAt) +
                (f.settledAt ? cell(f.settledAt - f.startedAt) : "<td></td>") + "<td class=\"t\">" +
                std::to_string(f.role) + " / " + std::to_string(f.pet) + " / " +
                std::to_string(f.airship) + "</td>" +
                (settled ? cell(f.record) + cell(f.distance) + cell(f.gold)
                         : "<td></td><td></td><td></td>") +
                (kills.count(f.id) ? cell(kills[f.id]) : "<td></td>") + "<td class=\"t\">" +
                (arena ? playerLink(f.opponentUid, names[f.opponentUid]) + " (" +
                             std::to_string(f.opponentRecord) + ")"
                       : "") +
                "</td>" + verdictCell(verdicts.count(f.id) ? &verdicts[f.id] : nullptr) + "</tr>";
    }
    // The link is rebuilt from the parsed uid, not the typed text. A full page is taken as a sign
    // of more, so with exactly 50 fights the next page is offered and turns out empty.
    body += "</table>" + pager(uid ? "/fights?uid=" + std::to_string(*uid) : "/fights", current,
                               found.size() == static_cast<size_t>(kPerPage));
    send(res, page(uid ? "Fights of player " + std::to_string(*uid) : "Fights", body));
}

// Shows one page of the ranking in the order the store returns it; the lock is held for the query
// alone.
void ConsoleServer::rankings(const httplib::Request& req, httplib::Response& res) {
    const int current = pageOf(req);
    const int offset = (current - 1) * kPerPage;
    std::vector<Player> ranked;
    {
        std::lock_guard lock(m_dbMutex);
        ranked = PlayerStore(*m_db).ranking(kPerPage, offset);
    }
    std::string body =
        "<p>The arena ranking: best record first, the earlier on a tie. The game shows its "
        "first " +
        std::to_string(rules::kRankingSize) +
        ".</p><table id=\"ranking\"><tr><th>Rank</th><th>Player</th><th>Arena record</th>"
        "<th>Reached (UTC)</th><th>Won / lost / drawn</th><th>Score</th></tr>";
    // Ranks are counted from the page's offset, not stored: page 2 starts at 50, and the increment
    // before use makes its first row 51. Players with equal records thus still get different
    // ranks.
    int rank = offset;
    for (const Player& p : ranked) {
        body += "<tr>" + cell(++rank) + "<td>" + playerLink(p.uid, p.name) +
                (p.isBot ? " (bot)" : "") + "</td>" + cell(p.jjcMaxRecord) + timeCell(p.jjcMaxAt) +
                "<td>" + std::to_string(p.pkWin) + " / " + std::to_string(p.pkLost) + " / " +
                std::to_string(p.pkDraw) + "</td>" + cell(p.score) + "</tr>";
    }
    body +=
        "</table>" + pager("/rankings", current, ranked.size() == static_cast<size_t>(kPerPage));
    send(res, page("Rankings", body));
}

}  // namespace skyserver
