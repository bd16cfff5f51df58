/*
 * Carries out an operator's renames, bans and unbans and keeps a record of them. Each action
 * checks its conditions, makes its change and adds its operator_log row in one transaction, so the
 * change and its record are stored together. Every refusal returns its reason before the first
 * write. The stderr line follows the commit, so it reports what was really stored.
 */
#include "Moderation.h"

#include "Log.h"
#include "NameRules.h"
#include "PlayerStore.h"

namespace skyserver {

std::string Moderation::rename(int64_t uid, const std::string& name, int64_t now) {
    Transaction tx(m_db);
    PlayerStore players(m_db);
    auto p = players.load(uid);
    if (!p)
        return "no such player";
    if (!NameRules::acceptable(name)) {
        return "a name is 1 to 12 bytes of visible text, without spaces at either end, and "
               "not of the form pilot<digits>";
    }
    if (players.nameTaken(name, uid))
        return "that name is taken, or looks the same as another player's";
    // Giving a player the name they already have succeeds without a save or a log row.
    if (name == p->name)
        return {};
    // A copy from before the change: save gets both states, and the log row needs the old name.
    const Player before = *p;
    p->name = name;
    players.save(*p, &before);
    log(uid, now, "rename", before.name + " -> " + name);
    tx.commit();
    // This line names just the uid; the old and new names are in the operator_log row.
    Log::info("operator: uid " + std::to_string(uid) + " renamed");
    return {};
}

std::string Moderation::ban(int64_t uid, const std::string& reason, int64_t now) {
    if (reason.empty())
        return "a ban needs a reason";
    Transaction tx(m_db);
    auto p = PlayerStore(m_db).load(uid);
    if (!p)
        return "no such player";
    if (p->isBot)
        return "bots cannot log in; there is nothing to ban";
    // Banning a banned player again replaces the reason and time in the one row per uid; the
    // earlier ban remains visible in operator_log.
    auto st = m_db.prepare(
        "INSERT INTO bans (uid, reason, at) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (uid) DO UPDATE SET reason = ?2, at = ?3");
    st.bind(1, uid).bind(2, reason).bind(3, now).run();
    log(uid, now, "ban", reason);
    tx.commit();
    Log::info("operator: uid " + std::to_string(uid) + " banned");
    return {};
}

std::string Moderation::unban(int64_t uid, const std::string& reason, int64_t now) {
    if (reason.empty())
        return "an unban needs a reason";
    Transaction tx(m_db);
    // A uid without a ban row stops here whether or not such a player exists, so no player has to
    // be loaded.
    if (!banOf(uid))
        return "the player is not banned";
    auto st = m_db.prepare("DELETE FROM bans WHERE uid = ?");
    st.bind(1, uid).run();
    log(uid, now, "unban", reason);
    tx.commit();
    Log::info("operator: uid " + std::to_string(uid) + " unbanned");
    return {};
}

std::optional<Moderation::Ban> Moderation::banOf(int64_t uid) {
    auto st = m_db.prepare("SELECT reason, at FROM bans WHERE uid = ?");
    st.bind(1, uid);
    if (!st.step())
        return std::nullopt;
    return Ban{st.text(0), st.integer(1)};
}

std::set<int64_t> Moderation::banned() {
    auto st = m_db.prepare("SELECT uid FROM bans");
    std::set<int64_t> out;
    while (st.step())
        out.insert(st.integer(0));
    return out;
}

std::vector<Moderation::Action> Moderation::actionsOf(int64_t uid, int limit) {
    auto st = m_db.prepare(
        "SELECT id, at, action, detail FROM operator_log WHERE uid = ? ORDER BY id DESC LIMIT ?");
    st.bind(1, uid).bind(2, limit);
    std::vector<Action> out;
    while (st.step())
        out.push_back({st.integer(0), st.integer(1), st.text(2), st.text(3)});
    return out;
}

// Runs inside the caller's open transaction and leaves the commit to it.
void Moderation::log(int64_t uid, int64_t now, const char* action, const std::string& detail) {
    auto st =
        m_db.prepare("INSERT INTO operator_log (uid, at, action, detail) VALUES (?, ?, ?, ?)");
    st.bind(1, uid).bind(2, now).bind(3, std::string_view(action)).bind(4, detail).run();
}

}  // namespace skyserver
