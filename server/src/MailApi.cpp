// get_notice, get_system_info, get_system_info_reward.

#include "Endpoints.h"
#include "Mailbox.h"
#include "NameRules.h"
#include "PlayerRules.h"

namespace skyserver::api {

namespace {

constexpr int kListed = 0;
// The claim reply carries one of these two codes in place of the 0 that the listing calls answer
// with.
constexpr int kMailClaimed = 92;
constexpr int kMailRefused = 93;

}  // namespace

Json::Value getNotice(Session& s, const QueryString&) {
    Json::Value r(Json::objectValue);
    r["ret"] = kListed;
    Json::Value list(Json::arrayValue);
    for (const Notice& n : Mailbox::activeNotices(s.db, s.now, rules::kNoticeListMax)) {
        Json::Value e(Json::objectValue);
        // The limits count bytes, and the cut falls on a character boundary, so a long text does
        // not end in half a character.
        e["title"] = NameRules::truncateUtf8(n.title, rules::kNoticeTitleMax);
        e["content"] = NameRules::truncateUtf8(n.content, rules::kNoticeContentMax);
        e["date"] = NameRules::truncateUtf8(n.date, rules::kNoticeDateMax);
        list.append(e);
    }
    r["notice"] = list;
    return r;
}

Json::Value getSystemInfo(Session& s, const QueryString&) {
    Json::Value r(Json::objectValue);
    r["ret"] = kListed;
    Json::Value list(Json::arrayValue);
    Json::Value claimed(Json::objectValue);
    // Numbering starts at 1 and follows the list, so the first mail listed goes with "reward1" and
    // the third with "reward3".
    int index = 1;
    for (const Mail& m : Mailbox::listFor(s.db, s.player.uid, rules::kMailListMax)) {
        Json::Value e(Json::objectValue);
        e["id"] = jsonInt(m.id);
        e["title"] = NameRules::truncateUtf8(m.title, rules::kMailTitleMax);
        e["content"] = NameRules::truncateUtf8(m.content, rules::kMailContentMax);
        // Every key is written, zero amounts included; rewards[k] belongs to kMailRewardKeys[k],
        // so both must keep the same order.
        for (size_t k = 0; k < kMailRewardKeys.size(); ++k) {
            e[std::string(kMailRewardKeys[k])] = jsonInt(m.rewards[k]);
        }
        list.append(e);
        claimed["reward" + std::to_string(index++)] = false;  // claimed mails are not listed
    }
    r["systemInfo"] = list;
    r["result"] = claimed;
    return r;
}

Json::Value getSystemInfoReward(Session& s, const QueryString& q) {
    const int64_t mailId = q.integer("item_id", INT32_MIN, INT32_MAX);
    auto mail = Mailbox::findUnclaimed(s.db, s.player.uid, mailId);
    // A mail that is unknown, withdrawn, addressed to someone else or already claimed comes back
    // empty, and one without rewards has nothing to claim; all of them get the same refusal.
    if (!mail || !mail->hasReward()) {
        Json::Value r = replyWith(s, kMailRefused);
        r["userInfo"]["ucharge"] = 0;  // this reply's ucharge is a delta
        return r;
    }
    Player& p = s.player;
    // By that order v[3] is the score and v[4] to v[7] are props 12, 13, 14 and 16; there is no
    // 15, so the prop number cannot be computed from the index.
    const auto& v = mail->rewards;  // order of kMailRewardKeys
    credit(p.gold, v[0]);
    credit(p.points, v[1]);
    credit(p.gems, v[2]);
    PlayerRules::addArenaScore(p, v[3], s.now);
    credit(p.prop(12), v[4]);
    credit(p.prop(13), v[5]);
    credit(p.prop(14), v[6]);
    credit(p.prop(16), v[7]);
    // Once this row exists findUnclaimed no longer returns the mail, so asking again for the same
    // item_id ends in kMailRefused and credits nothing.
    Mailbox::markClaimed(s.db, mail->id, p.uid, s.now);
    Json::Value r = replyWith(s, kMailClaimed);
    r["userInfo"]["ucharge"] = jsonInt(v[1]);  // the client adds it to its points
    return r;
}

}  // namespace skyserver::api
