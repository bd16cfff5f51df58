// buy_items, role_upgrade, recharge_query, charge_exchange.

#include <algorithm>

#include "Endpoints.h"
#include "PlayerRules.h"

namespace skyserver::api {

namespace {

// Each of these is sent as "ret". Purchases and upgrades share the two codes for a short balance,
// 47 and 96, which shortCode picks.
constexpr int kBuyOk = 49;
constexpr int kGoldShort = 47;
constexpr int kGemsShort = 96;
constexpr int kBuyRefused = 48;
constexpr int kUpgradeOk = 57;
constexpr int kUpgradeRefused = 58;
constexpr int kRechargeReported = 91;
constexpr int kNothingToReport = 90;
constexpr int kPhoneOk = 61;
constexpr int kPhonePointsShort = 63;
constexpr int kPhoneBad = 65;

// Gems alone have their own code; an item priced in points or score is answered with the gold
// code, 47, when the player has too little.
int shortCode(rules::Currency c) {
    return c == rules::Currency::Gems ? kGemsShort : kGoldShort;
}

}  // namespace

// The final return covers a value outside the four cases: it counts as an empty balance, so a
// positive price cannot be met.
int64_t balanceOf(const Player& p, rules::Currency c) {
    switch (c) {
        case rules::Currency::Gold:
            return p.gold;
        case rules::Currency::Gems:
            return p.gems;
        case rules::Currency::Points:
            return p.points;
        case rules::Currency::Score:
            return p.score;
    }
    return 0;
}

// Charges come through here too, as negative amounts. Score is the special case: a gain goes
// through addArenaScore with the request's time, while a charge, or zero, changes the plain
// balance.
void creditCurrency(Session& s, rules::Currency c, int64_t amount) {
    Player& p = s.player;
    switch (c) {
        case rules::Currency::Gold:
            credit(p.gold, amount);
            break;
        case rules::Currency::Gems:
            credit(p.gems, amount);
            break;
        case rules::Currency::Points:
            credit(p.points, amount);
            break;
        case rules::Currency::Score:
            if (amount > 0) {
                PlayerRules::addArenaScore(p, amount, s.now);
            } else {
                credit(p.score, amount);
            }
            break;
    }
}

Json::Value buyItems(Session& s, const QueryString& q) {
    const int64_t code = q.integer("item_id", INT32_MIN, INT32_MAX);
    Player& p = s.player;
    // This comes before the purchase, so a stamina item adds to the regenerated value, and even a
    // refused purchase replies with it.
    PlayerRules::regenStamina(p, s.now);
    const auto it = std::find_if(rules::kShop.begin(), rules::kShop.end(),
                                 [&](const rules::ShopEntry& e) { return e.code == code; });
    int ret = kBuyOk;
    // The end check must stay first, since the second half dereferences the iterator. An owned
    // one-time item is refused before its price is looked at, so the answer is 48 even if the
    // player could not pay.
    if (it == rules::kShop.end() || (it->effect == rules::Effect::Own && p.prop(it->prop) > 0)) {
        ret = kBuyRefused;
    } else if (balanceOf(p, it->currency) < it->price) {
        ret = shortCode(it->currency);
    } else {
        // The balance was checked just above. Payment comes before the effect, so an item that
        // grants the currency it costs cannot help pay for itself.
        creditCurrency(s, it->currency, -it->price);
        switch (it->effect) {
            case rules::Effect::Own:
                p.prop(it->prop) = 1;
                break;
            case rules::Effect::AddCount:
                credit(p.prop(it->prop), 1);
                break;
            case rules::Effect::AddStamina:
                PlayerRules::addStamina(p, it->amount);
                break;
            case rules::Effect::AddGold:
                credit(p.gold, it->amount);
                break;
            case rules::Effect::None:
                break;
        }
    }
    Json::Value r = replyWith(s, ret);
    // The requested code is echoed for refusals as well, including a code the shop does not have.
    r["userInfo"]["buyItemsID"] = jsonInt(code);
    return r;
}

// Raises one role by one level per request. item_id counts from 1 while the props count from 0, so
// item 1 upgrades prop 0. An id outside the table, a level of 0 and a role at its maximum all
// answer 58.
Json::Value roleUpgrade(Session& s, const QueryString& q) {
    const int64_t id = q.integer("item_id", INT32_MIN, INT32_MAX);
    Player& p = s.player;
    int ret = kUpgradeRefused;
    if (id >= 1 && id <= static_cast<int64_t>(rules::kRoleMaxLevel.size())) {
        const int prop = static_cast<int>(id - 1);
        const int64_t level = p.prop(prop);
        if (level >= 1 && level < rules::kRoleMaxLevel[static_cast<size_t>(prop)]) {
            rules::Currency currency = rules::Currency::Gold;
            int64_t price = rules::kUpgradeGems;
            // Gold pays up to kUpgradeGoldLastLevel: level 1 reads entry 0 of the table, and a
            // level beyond the table's size costs kUpgradeGoldLater. Higher levels cost
            // kUpgradeGems in gems.
            if (level <= rules::kUpgradeGoldLastLevel) {
                price = level <= static_cast<int64_t>(rules::kUpgradeGoldFirstTen.size())
                            ? rules::kUpgradeGoldFirstTen[static_cast<size_t>(level - 1)]
                            : rules::kUpgradeGoldLater;
            } else {
                currency = rules::Currency::Gems;
            }
            if (balanceOf(p, currency) < price) {
                ret = shortCode(currency);
            } else {
                creditCurrency(s, currency, -price);
                p.prop(prop) = level + 1;
                ret = kUpgradeOk;
            }
        }
    }
    return replyWith(s, ret);
}

Json::Value rechargeQuery(Session& s, const QueryString&) {
    // Only unreported payments are marked, so each is announced once: a repeated query with no new
    // payment changes no row and answers 90.
    auto st = s.db.prepare("UPDATE payments SET reported = 1 WHERE uid = ? AND reported = 0");
    st.bind(1, s.player.uid).run();
    return replyWith(s, s.db.changes() > 0 ? kRechargeReported : kNothingToReport);
}

Json::Value chargeExchange(Session& s, const QueryString& q) {
    const std::string& phone = q.text("phone");
    const bool digitsOnly =
        std::all_of(phone.begin(), phone.end(), [](char c) { return c >= '0' && c <= '9'; });
    int ret = kPhoneOk;
    // The length check also rejects an empty number, for which all_of is true. The format is
    // tested before the balance, so a malformed number answers 65 however few points there are.
    if (!digitsOnly || phone.size() != static_cast<size_t>(rules::kPhoneDigits)) {
        ret = kPhoneBad;
    } else if (s.player.points < rules::kPhoneCreditCost) {
        ret = kPhonePointsShort;
    } else {
        credit(s.player.points, -rules::kPhoneCreditCost);
        auto st = s.db.prepare(
            "INSERT INTO phone_orders (uid, phone, points, created_at) VALUES (?, ?, ?, ?)");
        st.bind(1, s.player.uid).bind(2, phone).bind(3, rules::kPhoneCreditCost).bind(4, s.now);
        st.run();
    }
    return replyWith(s, ret);
}

}  // namespace skyserver::api
