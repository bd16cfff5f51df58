// login, config_info, login_reward, modify_user_profile.

#include <algorithm>

#include "Endpoints.h"
#include "Mailbox.h"
#include "NameRules.h"
#include "PlayerRules.h"
#include "Token.h"

namespace skyserver::api {

namespace {

// These values go out in the reply's `ret` field, which is all the client has to tell one outcome
// from another, so a changed number changes the protocol.
constexpr int kLoginOk = 0;
constexpr int kLoginRefused = 1;
constexpr int kTooManyAccounts = 2;
constexpr int kConfigOk = 51;
constexpr int kRewardOk = 21;
constexpr int kRewardNotDue = 22;
constexpr int kChoiceOk = 70;
constexpr int kChoiceRefused = 71;
constexpr int kNameOk = 72;
constexpr int kNameInvalid = 73;
constexpr int kNameTaken = 74;

// Accepts 1 to 64 ASCII bytes. The ranges are spelled out, so the result does not depend on the
// locale: "AA:BB:0c" passes, while a space or an accented letter fails.
bool validDeviceId(const std::string& id) {
    if (id.empty() || id.size() > 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == ':' || c == '.' || c == '_' || c == '-';
    });
}

// An empty channel passes, because all_of holds for an empty range; login relies on that when no
// channelID is sent.
bool validChannel(const std::string& channel) {
    return channel.size() <= 32 &&
           std::all_of(channel.begin(), channel.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// Day numbers come from the position in kLoginCalendar, so the table's order is the order of the
// days. loginReward indexes the same table by streak, so day N here is what a streak of N pays.
Json::Value calendar() {
    Json::Value days(Json::arrayValue);
    int day = 1;
    for (const auto& r : rules::kLoginCalendar) {
        Json::Value d(Json::objectValue);
        d["day"] = day++;
        d["ugold"] = jsonInt(r.gold);
        d["diamond"] = jsonInt(r.gems);
        d["score"] = jsonInt(r.score);
        d["prop14"] = jsonInt(r.deathSprint);
        days.append(d);
    }
    return days;
}

// The range tests come first and stop the chain, so the casts and the propOf lookups see only ids
// from 1 to their maximum. Owning an item means that its prop count is above 0.
bool ownsChoice(const Player& p, int64_t role, int64_t pet, int64_t airship) {
    return role >= 1 && role <= rules::kRoleMax && pet >= 1 && pet <= rules::kPetMax &&
           airship >= 1 && airship <= rules::kAirshipMax &&
           p.prop(rules::propOfRole(static_cast<int>(role))) > 0 &&
           p.prop(rules::propOfPet(static_cast<int>(pet))) > 0 &&
           p.prop(rules::propOfAirship(static_cast<int>(airship))) > 0;
}

}  // namespace

// The three ids are judged together before a field is assigned, so a refusal leaves the old choice
// whole.
bool applyChoice(Player& p, const QueryString& q) {
    const int64_t role = q.integer("cur_role", 0, 1000);
    const int64_t pet = q.integer("cur_pet", 0, 1000);
    const int64_t airship = q.integer("cur_airship", 0, 1000);
    if (!ownsChoice(p, role, pet, airship))
        return false;
    p.curRole = role;
    p.curPet = pet;
    p.curAirship = airship;
    return true;
}

Json::Value login(Session& s, const QueryString& q) {
    const std::string& device = q.text("mac");
    // channelID may be missing, and then counts as an empty channel; the device id in `mac` is
    // required.
    const std::string* channelText = q.find("channelID");
    const std::string channel = channelText ? *channelText : std::string();
    if (!validDeviceId(device) || !validChannel(channel)) {
        Json::Value r(Json::objectValue);
        r["ret"] = kLoginRefused;
        r["login_reward_config"] = Json::Value(Json::arrayValue);
        return r;
    }
    bool created = false;
    auto uid = s.players.uidByDevice(device);
    // The account limit concerns unknown devices only; a device that already has an account never
    // reaches this check.
    if (!uid && !s.players.mayCreateAccount(s.peer, s.newAccountsPerHour, s.now)) {
        Json::Value r(Json::objectValue);
        r["ret"] = kTooManyAccounts;
        r["login_reward_config"] = Json::Value(Json::arrayValue);
        return r;
    }
    // Tested before a token is made, so a refused login leaves the stored token hash as it was.
    if (uid && s.players.isBanned(*uid))
        throw Unauthorized("banned");
    if (!uid) {
        uid = s.players.create(device, channel, s.now);
        created = uid.has_value();
        // A first login of the same device through another server came first: its account.
        if (!created)
            uid = s.players.uidByDevice(device);
        if (!uid)
            throw DbError("login: the device's account is neither new nor found");
        // Counts only an account that this request made, not one found after losing the race.
        if (created && s.metrics)
            s.metrics->playerCreated();
    }
    // The store gets only the token's hash; the token itself leaves in this reply as `utoken`.
    auto token = Token::generate();
    if (!token)
        throw DbError("no random source for tokens");
    s.players.setTokenHash(*uid, Token::hash(*token));
    s.player = *s.players.load(*uid);
    s.player.channel = channel;
    // Must come before the reply is built, so that the due check and the streak below take this
    // login into account.
    PlayerRules::countLogin(s.player, s.now);

    Json::Value r = replyWith(s, kLoginOk);
    Json::Value& u = r["userInfo"];
    const bool due = PlayerRules::dailyRewardDue(s.player, s.now);
    // When no reward is due the field is still an array, only empty, as in the refusals above.
    r["login_reward_config"] = due ? calendar() : Json::Value(Json::arrayValue);
    u["uconsecutive"] = std::to_string(s.player.streak);
    u["utoken"] = *token;
    u["ip"] = s.peer;
    u["isFirstLogin"] = created ? 1 : 0;
    u["isNotice"] = Mailbox::activeNotices(s.db, s.now, 1).empty() ? 0 : 1;
    u["isSystemInfo"] = Mailbox::listFor(s.db, s.player.uid, 1).empty() ? 0 : 1;
    return r;
}

// Props and weekly offers become numbered keys counted from 0, so the client finds them by index.
Json::Value configInfo(Session& s, const QueryString&) {
    Json::Value r = replyWith(s, kConfigOk);
    Json::Value items(Json::objectValue);
    for (int i = 0; i < rules::kPropCount; ++i) {
        items["prop" + std::to_string(i)] = jsonInt(s.player.prop(i));
    }
    const auto offers = PlayerRules::weeklyOffers(s.now);
    for (size_t i = 0; i < offers.size(); ++i) {
        items["every_week_score_item" + std::to_string(i)] = offers[i];
    }
    r["userItems"] = items;
    Json::Value tiers(Json::arrayValue);
    for (const auto& t : rules::kRechargeTiers) {
        Json::Value tier(Json::objectValue);
        tier["rmb"] = t.rmb;
        tier["giveDiamond"] = t.giveDiamond;
        tiers.append(tier);
    }
    r["rechargeGiveConfigMgr"] = tiers;
    return r;
}

Json::Value loginReward(Session& s, const QueryString&) {
    Player& p = s.player;
    // Asked once and kept: the payment below sets rewardDay, while the return code must tell how
    // things stood before it.
    const bool due = PlayerRules::dailyRewardDue(p, s.now);
    if (due) {
        // The streak counts from 1 and the table from 0, so a streak of 3 pays entry 2. It must
        // lie between 1 and the table's length here.
        const auto& day = rules::kLoginCalendar[static_cast<size_t>(p.streak - 1)];
        credit(p.gold, day.gold);
        credit(p.gems, day.gems);
        PlayerRules::addArenaScore(p, day.score, s.now);
        credit(p.prop(14), day.deathSprint);
        // The division drops the time of day, so every moment of one day gives the same number.
        p.rewardDay = s.now / rules::kDaySeconds;
    }
    Json::Value r = replyWith(s, due ? kRewardOk : kRewardNotDue);
    // The panel reads these at the top level; userInfo mirrors them.
    for (const char* key : {"diamond", "score", "prop13", "prop14"})
        r[key] = r["userInfo"][key];
    return r;
}

Json::Value modifyUserProfile(Session& s, const QueryString& q) {
    const bool naming = q.has("id");
    const bool choosing = q.has("cur_role") || q.has("cur_pet") || q.has("cur_airship");
    // Equal means both or neither were sent; a request must do exactly one of the two.
    if (naming == choosing)
        throw BadRequest("either a name or a choice");
    // applyChoice runs before replyWith is entered, so the reply is built from the player as the
    // choice left it.
    if (choosing)
        return replyWith(s, applyChoice(s.player, q) ? kChoiceOk : kChoiceRefused);

    const std::string& name = q.text("id");
    int ret = kNameOk;
    // The format is judged first, so an unacceptable name is never looked up. A player's own
    // current name skips the lookup, is accepted again and still adds 1 to nameCount.
    if (!NameRules::acceptable(name)) {
        ret = kNameInvalid;
    } else if (name != s.player.name && s.players.nameTaken(name, s.player.uid)) {
        ret = kNameTaken;
    } else {
        s.player.name = name;
        credit(s.player.nameCount, 1);
    }
    return replyWith(s, ret);
}

}  // namespace skyserver::api
