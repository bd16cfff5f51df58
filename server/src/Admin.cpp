/*
 * Carries out operator changes on the database: payments, grants, notices and mail. A change to a
 * player loads the row inside a transaction, sets the reason for the ledger, alters the loaded
 * copy, then saves and commits; a refusal returns before the save. The check methods only judge
 * texts and amounts, and neither postNotice nor sendMail calls them, so the caller has to run them
 * first.
 */
#include "Admin.h"

#include "GameRules.h"
#include "NameRules.h"
#include "PlayerRules.h"

namespace skyserver {

std::optional<int64_t> Admin::creditPayment(int64_t uid, int tier, int64_t now) {
    // The tier is checked before the transaction opens, since it indexes the table below.
    if (tier < 0 || tier >= static_cast<int>(rules::kRechargeTiers.size()))
        return std::nullopt;
    Transaction tx(m_db);
    auto p = m_players.load(uid);
    // Bots are turned away just like unknown players.
    if (!p || p->isBot)
        return std::nullopt;
    // Set before the save, so that it is in place when the balance change is written.
    m_players.setReason(now, "admin credit_payment tier=" + std::to_string(tier));
    const auto& t = rules::kRechargeTiers[static_cast<size_t>(tier)];
    // A tier of 30 rmb with a bonus of 20, at 10 gems per yuan, would give 30 * 10 + 20 = 320.
    const int64_t gems = t.rmb * rules::kGemsPerYuan + t.giveDiamond;
    credit(p->gems, gems);
    m_players.save(*p);
    // The payment row shares the transaction with the new balance, so neither is committed without
    // the other.
    auto st =
        m_db.prepare("INSERT INTO payments (uid, tier, gems, credited_at) VALUES (?, ?, ?, ?)");
    st.bind(1, uid).bind(2, tier).bind(3, gems).bind(4, now).run();
    tx.commit();
    return gems;
}

std::optional<int64_t> Admin::uidOfDevice(const std::string& deviceId) {
    return m_players.uidByDevice(deviceId);
}

std::string Admin::grant(int64_t uid, const Grant& g, int64_t now, const std::string& reason) {
    Transaction tx(m_db);
    auto p = m_players.load(uid);
    if (!p)
        return "no such player";
    m_players.setReason(now, "admin grant: " + reason);
    credit(p->gold, g.gold);
    credit(p->gems, g.gems);
    credit(p->points, g.points);
    // Stamina is first brought up to `now`, so the granted amount comes on top of what has
    // regrown.
    PlayerRules::regenStamina(*p, now);
    PlayerRules::addStamina(*p, g.stamina);
    // Only a gain goes through the arena rules; zero or a loss is applied to the balance directly.
    if (g.score > 0) {
        PlayerRules::addArenaScore(*p, g.score, now);
    } else {
        credit(p->score, g.score);
    }
    // An index outside the prop table is skipped without an error.
    for (const auto& [prop, amount] : g.props) {
        if (prop >= 0 && prop < rules::kPropCount)
            credit(p->prop(prop), amount);
    }
    // The starting character, pet and airship are never taken away, nor what the player flies.
    for (const int prop : {rules::propOfRole(1), rules::propOfPet(1), rules::propOfAirship(1),
                           rules::propOfRole(static_cast<int>(p->curRole)),
                           rules::propOfPet(static_cast<int>(p->curPet)),
                           rules::propOfAirship(static_cast<int>(p->curAirship))}) {
        // Looks at the level after all the credits, not at the change: with a count of 1, a grant
        // of -1 leaves 0 and is refused before the save.
        if (p->prop(prop) < 1)
            return "--prop" + std::to_string(prop) +
                   " would take away an item the player must keep";
    }
    m_players.save(*p);
    tx.commit();
    return {};
}

std::string Admin::checkNotice(const Notice& n) {
    for (const auto* text : {&n.title, &n.content, &n.date}) {
        if (!NameRules::printable(*text))
            return "texts must be UTF-8 without control characters";
    }
    // Limits count bytes, so ten three-byte characters use up 30. Only the title must not be
    // empty.
    if (n.title.empty() || n.title.size() > static_cast<size_t>(rules::kNoticeTitleMax)) {
        return "notice title must be 1 to " + std::to_string(rules::kNoticeTitleMax) + " bytes";
    }
    if (n.content.size() > static_cast<size_t>(rules::kNoticeContentMax)) {
        return "notice content must be at most " + std::to_string(rules::kNoticeContentMax) +
               " bytes";
    }
    if (n.date.size() > static_cast<size_t>(rules::kNoticeDateMax)) {
        return "notice date must be at most " + std::to_string(rules::kNoticeDateMax) + " bytes";
    }
    return {};
}

std::string Admin::checkMail(const Mail& m) {
    if (!NameRules::printable(m.title) || !NameRules::printable(m.content)) {
        return "texts must be UTF-8 without control characters";
    }
    if (m.title.empty() || m.title.size() > static_cast<size_t>(rules::kMailTitleMax)) {
        return "mail title must be 1 to " + std::to_string(rules::kMailTitleMax) + " bytes";
    }
    if (m.content.size() > static_cast<size_t>(rules::kMailContentMax)) {
        return "mail content must be at most " + std::to_string(rules::kMailContentMax) + " bytes";
    }
    // Amounts above kBalanceCap are refused along with negative ones.
    for (int64_t v : m.rewards) {
        if (v < 0 || v > rules::kBalanceCap)
            return "mail rewards must be 0 or more";
    }
    return {};
}

int64_t Admin::postNotice(const Notice& n, int64_t startsAt, int64_t endsAt) {
    Transaction tx(m_db);
    const int64_t id = Mailbox::postNotice(m_db, n, startsAt, endsAt);
    tx.commit();
    return id;
}

std::optional<int64_t> Admin::sendMail(std::optional<int64_t> uid, const Mail& m, int64_t now) {
    Transaction tx(m_db);
    // The player is looked up in the same transaction that stores the mail. Without a uid there is
    // nobody to look up.
    if (uid && !m_players.load(*uid))
        return std::nullopt;
    const int64_t id = Mailbox::send(m_db, uid, m, now);
    tx.commit();
    return id;
}

}  // namespace skyserver
