/*
 * Speaks the game server's protocol in both directions. The request methods hand an endpoint, a
 * handler and a parameter map to send, which encodes the values and queues them in net::HttpProxy;
 * the replay is posted separately with its raw bytes. Reply handlers validate through checkReply,
 * copy fields into the save data, m_myInfo or the lists, and then report by notification or by
 * calling the hub or the run. Objects sent with a notification live on the handler's stack, so
 * observers must copy what they keep.
 */
#include "server/Login.h"

#include <json/json.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <limits>
#include <map>

#include "ans/AnsString.h"
#include "core/EntityMgr.h"
#include "core/Notifications.h"
#include "host/HostBridge.h"
#include "hub/SkyOptionLayer.h"
#include "kite/Log.h"
#include "kite/NotificationCenter.h"
#include "net/HttpProxy.h"
#include "net/JsonField.h"
#include "run/FreshmanGuide.h"
#include "run/SKYLayer.h"

namespace {

// The score lottery's prizes, as save-data item slots in prize order.
constexpr std::array<int, 11> kLotteryPrizes{1, 2, 3, 11, 12, 13, 30, 31, 32, 33, 34};

// The ten score-exchange offers: item slot, price in arena score, position.
constexpr std::array<DuihuanInfo, 10> kExchangeItems{{
    {1, 10000, 1},
    {2, 29999, 2},
    {3, 29999, 3},
    {21, 10000, 4},
    {22, 29999, 5},
    {11, 7000, 6},
    {12, 10000, 7},
    {13, 29000, 8},
    {31, 50, 9},
    {33, 30, 10},
}};

}  // namespace

// Copies the constant tables into the members, keeping their order.
Login::Login()
    : m_lotteryPrizes(kLotteryPrizes.begin(), kLotteryPrizes.end()),
      m_exchangeItems(kExchangeItems.begin(), kExchangeItems.end()) {}

// Drops the requests still made for this object, since their handlers would run on a destroyed
// Login. instanceIfAny avoids creating a proxy just to cancel nothing.
Login::~Login() {
    if (net::HttpProxy* proxy = net::HttpProxy::instanceIfAny())
        proxy->abortRequest(this);
}

// ---------------------------------------------------------------------------------------------
// Requests

namespace {

// Name and price are both text because buyGoods and useGoods are given text. The pointers refer to
// string literals, so they stay valid for the whole program.
struct HostItem {
    int id;
    const char* name;
    const char* price;
};

// What the host is told about a purchase or a use of an item number.
constexpr std::array<HostItem, 15> kHostItems{{
    {1, "actor2", "66666"},
    {2, "actor3", "3500"},
    {3, "actor4", "6880"},
    {4, "pet2", "78888"},
    {5, "pet3", "3200"},
    {6, "pet4", "4600"},
    {10, "chao_ji_chongci", "400"},
    {12, "si_wang_chong_ci_", "500"},
    {15, "luck_coins", "300"},
    {16, "tili10", "220"},
    {17, "tili20", "420"},
    {18, "tili50", "880"},
    {19, "gold2500", "280"},
    {20, "gold10000", "980"},
    {21, "gold50000", "4880"},
}};

// The numbers have gaps (7 to 9, 11, 13 and 14 are absent), so the table is searched and not
// indexed. Returns null for a number without an entry.
const HostItem* findHostItem(int itemId) {
    for (const HostItem& item : kHostItems) {
        if (item.id == itemId)
            return &item;
    }
    return nullptr;
}

// Endpoints: their texts are also the tasks' user pointers, so they live as long as the game.
constexpr const char* kLogin = "login?";
constexpr const char* kConfigInfo = "config_info?";
constexpr const char* kLoginReward = "login_reward?";
constexpr const char* kNotice = "get_notice?";
constexpr const char* kSystemInfo = "get_system_info?";
constexpr const char* kSystemInfoReward = "get_system_info_reward?";
constexpr const char* kTiliInfo = "get_tili_info?";
constexpr const char* kRechargeQuery = "recharge_query?";
constexpr const char* kBuyItems = "buy_items?";
constexpr const char* kModifyProfile = "modify_user_profile?";
constexpr const char* kRoleUpgrade = "role_upgrade?";
constexpr const char* kTaskRunning = "task_running?";
constexpr const char* kChargeExchange = "charge_exchange?";
constexpr const char* kGameStart = "game_start?";
constexpr const char* kUseItems = "use_items?";
constexpr const char* kBossCharge = "boss_over_charge_generate?";
constexpr const char* kBossOver = "boss_over?";
constexpr const char* kGameOver = "game_over?";
constexpr const char* kJjc = "jjc?";
constexpr const char* kJjcBegin = "jjc_pk_begin?";
constexpr const char* kJjcEnd = "jjc_pk_end?";
constexpr const char* kReplay = "replay?";
constexpr const char* kJjc3DayReward = "jjc_get3DayReward?";
constexpr const char* kScoreLottery = "score_lottery?";
constexpr const char* kScoreExchange = "score_exchange_items?";

std::string num(int value) {
    return ans::AnsString::int2String(value);
}

std::string trimmed(const std::string& text) {
    return ans::AnsString::trim(text);
}

// What a run's settlement carries, normal or arena alike.
std::map<std::string, std::string> settlementParams(const std::string& token, int record, int gold,
                                                    int item0, int item1, int relives,
                                                    int maxRange) {
    // The fight number is read at the moment of sending, so it must still be the one that the
    // start reply of this same run stored. The relives travel as item2_count, next to the counts
    // of the two run items.
    return {{"fightID", num(EntityMgr::instance()->m_fightID)},
            {"gold", num(gold)},
            {"item0_count", num(item0)},
            {"item1_count", num(item1)},
            {"item2_count", num(relives)},
            {"maxRange", num(maxRange)},
            {"record", num(record)},
            {"utoken", token}};
}

}  // namespace

// An unknown number gives the text 0 rather than null, here and in hostItemPrice, so the result
// can be passed on without a check.
const char* Login::hostItemName(int itemId) {
    const HostItem* item = findHostItem(itemId);
    return item ? item->name : "0";
}

const char* Login::hostItemPrice(int itemId) {
    const HostItem* item = findHostItem(itemId);
    return item ? item->price : "0";
}

// Uses the low four bits alone, so a larger value is harmless: 0x1B gives B. Letters are upper
// case.
char Login::ToHex(unsigned char n) {
    n &= 0x0f;
    return static_cast<char>(n < 10 ? '0' + n : 'A' + (n - 10));
}

// Works byte by byte, so a character of several UTF-8 bytes becomes several triples: é, bytes C3
// A9, gives %C3%A9. A blank becomes + as in form data, while a real plus sign becomes %2B, which
// keeps the two apart.
std::string Login::UrlEncode(const std::string& text) {
    std::string out;
    // In the worst case each byte becomes three characters, so this one allocation is enough.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Made unsigned first: where char is signed, byte E9 would be negative, and the shift by 4
        // would not give its upper digit 14.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += ToHex(c >> 4);
            out += ToHex(c & 0x0f);
        }
    }
    return out;
}

void Login::send(const char* endpoint, Handler handler,
                 const std::map<std::string, std::string>& params) {
    // Every value is encoded exactly once, here: the queue puts them on the wire unchanged.
    std::map<std::string, std::string> encoded;
    // Keys are copied as they are, so they must consist of characters that need no encoding.
    for (const auto& [key, value] : params)
        encoded[key] = UrlEncode(value);
    // The cast to the proxy's handler type is valid because the handler is a member of Login and
    // the target passed along is this same object.
    net::HttpProxy::instance()->sendRequest(net::REQUEST_LOGIN_SERVER, this,
                                            static_cast<net::SEL_HttpResponse>(handler), encoded,
                                            const_cast<char*>(endpoint));
}

void Login::sendLoginRequest(std::string mac) {
    // Trimmed because a blank at either end would be encoded as + and reach the server as part of
    // the value.
    send(kLogin, &Login::onRequestLogin,
         {{"channelID", trimmed(EntityMgr::instance()->getQudaoNum())}, {"mac", trimmed(mac)}});
}

void Login::sendConfig_infoRequest(std::string token) {
    send(kConfigInfo, &Login::onRequestConfig_info, {{"utoken", token}});
}

void Login::sendLoginRewardRequest(std::string token) {
    send(kLoginReward, &Login::onRequestLoginReward, {{"utoken", token}});
}

void Login::sendnoticeRequest(std::string token) {
    send(kNotice, &Login::onRequestnotice, {{"utoken", token}});
}

void Login::sendMailRequest(std::string token) {
    send(kSystemInfo, &Login::onMailRequest, {{"utoken", token}});
}

// The reply does not say which mail it is for, so the id is queued before the request goes out.
// One entry per request and one taken per reply keep the two in step; an entry too many would tie
// later replies to the wrong mail.
void Login::sendMailRewardRequest(std::string token, int id) {
    m_mailClaims.push_back(id);
    send(kSystemInfoReward, &Login::onMailRewardRequest, {{"item_id", num(id)}, {"utoken", token}});
}

void Login::sendgetTiliRequest(std::string token) {
    send(kTiliInfo, &Login::onRequestgetTili, {{"utoken", token}});
}

void Login::sendrechargeQueryRequest(std::string token) {
    send(kRechargeQuery, &Login::onRequestrechargeQuery, {{"utoken", token}});
}

void Login::sendBuyItemRequest(std::string token, int itemId) {
    send(kBuyItems, &Login::onRequestBuyItem, {{"item_id", num(itemId)}, {"utoken", token}});
}

// The numbers go out as given. The server counts each kind from 1, while the save data's slots
// start at 0, 10 and 20, so the conversion is up to the caller.
void Login::sendcurItemRequest(std::string token, int role, int pet, int airship) {
    send(kModifyProfile, &Login::onRequestcurItem,
         {{"cur_airship", num(airship)},
          {"cur_pet", num(pet)},
          {"cur_role", num(role)},
          {"utoken", token}});
}

// Shares its endpoint with sendcurItemRequest; the parameters tell the two uses apart, and the new
// name travels under the key id. It has its own handler because this result is shown to the
// player.
void Login::sendSetNameRequest(std::string token, std::string name) {
    send(kModifyProfile, &Login::onRequestSetName, {{"id", name}, {"utoken", token}});
}

void Login::actorLevelRequest(std::string token, int itemId) {
    send(kRoleUpgrade, &Login::onActorLevel, {{"item_id", num(itemId)}, {"utoken", token}});
}

void Login::sendTaskRequest(std::string token) {
    send(kTaskRunning, &Login::onRequestTask, {{"utoken", token}});
}

void Login::sendDuihuafeiRequest(std::string token, std::string phone) {
    send(kChargeExchange, &Login::onRequestDuihuafei,
         {{"phone", trimmed(phone)}, {"utoken", token}});
}

// The reply stores the fight number that the settlement sends back, so it has to arrive before
// sendGameOverRequest is called for this run.
void Login::sendStartGameRequest(std::string token, int role, int pet, int airship) {
    send(kGameStart, &Login::onRequestStartGame,
         {{"cur_airship", num(airship)},
          {"cur_pet", num(pet)},
          {"cur_role", num(role)},
          {"utoken", token}});
}

void Login::sendUseItemRequest(std::string token, int itemId) {
    send(kUseItems, &Login::onRequestUseItem, {{"item_id", num(itemId)}, {"utoken", token}});
}

// First of a pair: its reply stores the amount in the registry, and the reply to
// sendBaoHufeidianRequest2 adds that amount to the points. Sent the other way round, the second
// would add an older amount.
void Login::sendBaoHufeidianRequest(std::string token) {
    send(kBossCharge, &Login::onRequestBaoHufeidian, {{"utoken", token}});
}

void Login::sendBaoHufeidianRequest2(std::string token) {
    send(kBossOver, &Login::onRequestBaoHufeidian2, {{"utoken", token}});
}

// Gives 0 when no run layer is registered, so a settlement can still be sent then.
int Login::currentRelives() {
    const SKYLayer* run = EntityMgr::instance()->getSKYLayer();
    return run ? run->getuseReliveTimes() : 0;
}

// Tells the host about the run's items, with the count as text and a fixed price for each of the
// three. Counts of 0 are passed on as well.
void Login::reportRunItems(int item0, int item1, int relives) {
    buyGoods("huo_li_qianghua", num(item0), "50");
    buyGoods("addHp", num(item1), "200");
    buyGoods("reLive", num(relives), "200");
}

void Login::sendGameOverRequest(std::string token, int record, int gold, int item0, int item1,
                                int maxRange) {
    // Read once and used twice, so that the host and the server are told the same number of
    // relives.
    const int relives = currentRelives();
    reportRunItems(item0, item1, relives);
    send(kGameOver, &Login::onRequestGameOver,
         settlementParams(token, record, gold, item0, item1, relives, maxRange));
}

void Login::sendAthleticsRequest(std::string token) {
    send(kJjc, &Login::onRequestAthletics, {{"utoken", token}});
}

// Opens an arena run. When an opponent is found, the reply sets both the rival and the fight
// number that sendChallengeRequest later needs.
void Login::sendbeginjjcRequest(std::string token, int role, int pet, int airship) {
    send(kJjcBegin, &Login::onRequestbeginjjc,
         {{"cur_airship", num(airship)},
          {"cur_pet", num(pet)},
          {"cur_role", num(role)},
          {"utoken", token}});
}

void Login::sendChallengeRequest(std::string token, int opponentUid, int record, int gold,
                                 int item0, int item1, int maxRange) {
    const int relives = currentRelives();
    reportRunItems(item0, item1, relives);
    // Starts from the fields of a normal settlement and adds the two that an arena run needs on
    // top, so a field added to the shared helper reaches both endpoints.
    auto params = settlementParams(token, record, gold, item0, item1, relives, maxRange);
    params["entryTypeID"] = num(getEntryTypeID());
    params["pk_player_uid"] = num(opponentUid);
    send(kJjcEnd, &Login::onRequestChallenge, params);
}

void Login::sendGetScoreRequest(std::string token) {
    send(kJjc3DayReward, &Login::onRequestGetScore, {{"utoken", token}});
}

void Login::sendchouJiangRequest(std::string token) {
    send(kScoreLottery, &Login::onRequestchouJiang, {{"utoken", token}});
}

void Login::sendduihuanRequest(std::string token, int itemId) {
    send(kScoreExchange, &Login::onRequestduihuan, {{"item_id", num(itemId)}, {"utoken", token}});
}

// Goes around send because the replay is a raw body and not a parameter. The two parameters
// therefore have to be encoded here; without that they would go out unencoded.
void Login::sendReplayRequest(std::string token, int fightId, std::string replayBytes) {
    net::HttpProxy::instance()->sendPost(
        this, static_cast<net::SEL_HttpResponse>(&Login::onRequestReplay),
        {{"fightID", UrlEncode(num(fightId))}, {"utoken", UrlEncode(token)}},
        std::move(replayBytes), const_cast<char*>(kReplay));
}

// ---------------------------------------------------------------------------------------------
// Replies. Every field goes through net::JsonField, so a missing key, a wrong type or a number
// outside int reads as the field's default and nothing throws.

namespace {

using net::JsonField;

// Success has a different code at different endpoints, so a handler compares with its own
// constant. An ok flag by itself says just that a well-formed reply arrived, not that the server
// agreed.
constexpr int kRetLoginOk = 0;
constexpr int kRetConfigOk = 51;
constexpr int kRetLoginRewardOk = 21;
constexpr int kRetBuyOk = 49;
constexpr int kRetUseOk = 77;
constexpr int kRetSetNameOk = 72;
constexpr int kRetBossOverOk = 84;
constexpr int kRetOpponentFound = 109;
constexpr int kRetMailRewardOk = 92;
// Items from this number on are credited and announced in onRequestBuyItem itself; lower numbers
// are left to the observers of kBuyItemDone.
constexpr int kFirstPackItem = 16;
constexpr int kGuideAfterPurchase = 3;
constexpr int kGuideAtStartSprint = 4;
// Handed to the hub as the remaining time when the request for it failed, since 0 would read as a
// real value.
constexpr int kTiliRemainUnknown = 601;
constexpr int kLotteryPhoneCreditPrize = 13;
constexpr int kMaxRankedPlace = 50;
// The save data's levels and counts never come near this; a reply beyond it is not believed.
constexpr int kMaxSlotValue = 100000;

// The thing slots the configuration fills: first slot, first "prop" number, count, type.
struct SlotRange {
    int firstSlot;
    int firstProp;
    int count;
    int type;
};
// The second row, for example, maps prop4 to prop7 onto slots 10 to 13 and gives them type 2.
constexpr std::array<SlotRange, 3> kOwnedRanges{{{0, 0, 4, 1}, {10, 4, 4, 2}, {20, 8, 4, 3}}};
// With the constants below, prop12 to prop16 fill slots 30 to 34 and get the types 4 to 8.
constexpr int kFirstItemSlot = 30;
constexpr int kFirstItemProp = 12;
constexpr int kItemSlotCount = 5;
constexpr int kFirstItemType = 4;
constexpr int kRechargeTiers = 6;
constexpr int kWeeklyItems = 3;

/// A reply is an object with an integer "ret". Anything else, like a failed transfer, reads as
/// not ok with nothing in it, so a broken reply can never pass for a success code.
bool checkReply(bool ok, Json::Value& reply) {
    if (ok && reply.isObject() && JsonField::member(reply, "ret").isInt())
        return true;
    // Emptied so that handlers can go on reading fields after a failure: they get defaults instead
    // of leftovers from a broken reply.
    reply = Json::Value();
    return false;
}

const Json::Value& userInfoOf(const Json::Value& reply) {
    return JsonField::member(reply, "userInfo");
}

// Brings a wide result back into int by holding it at the nearest limit, where a plain cast would
// change its value.
int clampToInt(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Adds in long long, where the sum of two ints cannot overflow, and then clamps: 2147483647 plus 9
// stays 2147483647.
int addSaturated(int a, int b) {
    return clampToInt(static_cast<long long>(a) + b);
}

int subSaturated(int a, int b) {
    return clampToInt(static_cast<long long>(a) - b);
}

/// "uconsecutive" is decimal text; anything else, or text too long to be a day, reads 0.
int consecutiveDaysOf(const std::string& text) {
    // Nine digits at most, because 999999999 fits an int while ten digits may not. Signs and
    // blanks fail the digit test, so "-3" reads 0.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return ans::AnsCString::string2Int(text);
}

void post(const char* name, kite::Ref* object = nullptr) {
    if (object)
        kite::NotificationCenter::getInstance()->postNotification(name, object);
    else
        kite::NotificationCenter::getInstance()->postNotification(name);
}

/// Actors, pets and airships the client has pictures and tables for, from each first slot.
constexpr int kChoicesPerKind = 4;

/// Sets a choice when the reply names a slot the client knows; a wrong number keeps the old
/// choice, or the kind's first (the default) when the old one is no known slot either, so that
/// no request ever carries a number outside the server's range.
void setChoice(int& field, int slot, int first) {
    // With first 10, slots 10 to 13 are accepted. A reply that leads to slot 14 keeps an old
    // choice of 12, but turns an old choice of 7 into 10.
    if (slot >= first && slot < first + kChoicesPerKind)
        field = slot;
    else if (field < first || field >= first + kChoicesPerKind)
        field = first;
}

}  // namespace

// Stores the account's state and then reports to whoever started the login. A failure is reported
// too, with m_ok false, so that a waiting layer can offer a retry. A refusal keeps its code in
// m_ret and leaves the stored data untouched.
void Login::onRequestLogin(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    LoginInfo info;
    if (!ok) {
        info.m_ok = false;
        post(notify::kLoginDone, &info);
        return;
    }
    info.m_ok = true;
    info.m_ret = JsonField::getInt(reply, "ret");
    // A missing or empty reward list means that no daily reward is due.
    const bool rewardDue = JsonField::size(JsonField::member(reply, "login_reward_config")) > 0;
    if (info.m_ret == kRetLoginOk) {
        // This login's notices and mail replace those of an earlier one (a retry, or going
        // online from the hub), so that neither list nor the mail counter doubles.
        m_noticeList.clear();
        m_mailList.clear();
        EntityMgr* registry = EntityMgr::instance();
        CGameParameter& save = registry->m_gameParameter;
        const Json::Value& user = userInfoOf(reply);
        save.m_maxDistance = JsonField::getInt(user, "max_range");
        // The server counts from 1, so role 1 is slot 0, pet 1 is slot 10 (1 + 9) and airship 1 is
        // slot 20 (1 + 19). A number that leads outside the kind's four slots is refused by
        // setChoice. The saturated additions keep a huge number from wrapping round into the valid
        // range.
        setChoice(save.m_currentActor, JsonField::getInt(user, "cur_role") - 1, 0);
        setChoice(save.m_currentPet, addSaturated(JsonField::getInt(user, "cur_pet"), 9), 10);
        setChoice(save.m_currentAirship, addSaturated(JsonField::getInt(user, "cur_airship"), 19),
                  20);
        save.m_coinsNumber = JsonField::getCount(user, "ugold");
        save.m_gemNumber = JsonField::getCount(user, "diamond");
        save.m_huaFeiDian = JsonField::getCount(user, "ucharge");
        sendHostIp(JsonField::getString(user, "ip"));
        registry->setisFirstLogin(JsonField::getInt(user, "isFirstLogin"));
        save.m_maxScore = JsonField::getInt(user, "normal_max_record");
        registry->m_modifyUserProfileCount = JsonField::getInt(user, "modify_user_profile_count");
        // Built from a blank object, so nothing of an earlier login survives in a field that this
        // handler does not fill.
        UserInfo fresh;
        fresh.m_uid = JsonField::getInt(user, "uid");
        fresh.m_isNotice = JsonField::getInt(user, "isNotice");
        fresh.m_isSystemInfo = JsonField::getInt(user, "isSystemInfo");
        fresh.setId(JsonField::getString(user, "id"));
        fresh.setUtoken(JsonField::getString(user, "utoken"));
        // Three cases for the receiver: -1 when no reward is due, 0 when the day could not be
        // read, and otherwise the day itself.
        info.m_consecutiveDays =
            rewardDue ? consecutiveDaysOf(JsonField::getString(user, "uconsecutive")) : -1;
        info.m_userInfo = fresh;
        // Stored before the notification, because the loading layer's handler takes the token for
        // its next requests from the registry.
        registry->setUserInfo(fresh);
    }
    post(notify::kLoginDone, &info);
}

// Fills the weekly items, the recharge tiers and the owned slots in one pass. Anything but code 51
// leaves them as they were, and the notification goes out in either case.
void Login::onRequestConfig_info(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    ConfigInfo info;
    info.m_ok = ok;
    info.m_ret = ok ? JsonField::getInt(reply, "ret") : 0;
    if (ok && info.m_ret == kRetConfigOk) {
        EntityMgr* registry = EntityMgr::instance();
        CGameParameter& save = registry->m_gameParameter;
        const Json::Value& items = JsonField::member(reply, "userItems");
        char key[32];
        for (int i = 0; i < kWeeklyItems; ++i) {
            std::snprintf(key, sizeof key, "every_week_score_item%d", i);
            registry->m_everyWeekScoreItem[i] = JsonField::getInt(items, key);
        }
        const Json::Value& tiers = JsonField::member(reply, "rechargeGiveConfigMgr");
        for (int i = 0; i < kRechargeTiers; ++i) {
            // Tiers are taken by position. One that is missing from the reply reads as defaults
            // and overwrites the old values, so the table does not mix two configurations.
            const Json::Value& tier = JsonField::element(tiers, static_cast<Json::ArrayIndex>(i));
            registry->m_rechargeRmb[i] = JsonField::getInt(tier, "rmb");
            registry->m_rechargeGiveDiamond[i] = JsonField::getInt(tier, "giveDiamond");
        }
        for (const SlotRange& range : kOwnedRanges) {
            for (int i = 0; i < range.count; ++i) {
                std::snprintf(key, sizeof key, "prop%d", range.firstProp + i);
                // A value that cannot be read (missing, of a wrong type, out of range) keeps
                // what the player owns: it is not a 0.
                int level = 0;
                if (!JsonField::readInt(items, key, level) || level < 0 || level > kMaxSlotValue)
                    continue;
                // A level above 0 means owned at that level. 0 means not owned, except for the
                // first of a kind, which stays owned at its old level or at least 1. So prop4 with
                // 0 keeps slot 10, while prop5 with 0 resets slot 11 to level 1 and number 0.
                ItemInfo& slot = save.m_itemInfo[range.firstSlot + i];
                if (level != 0)
                    slot = ItemInfo{range.type, true, level, slot.number};
                else if (i == 0)
                    slot = ItemInfo{range.type, true, std::max(slot.level, 1), slot.number};
                else
                    slot = ItemInfo{range.type, false, 1, 0};
            }
        }
        for (int i = 0; i < kItemSlotCount; ++i) {
            std::snprintf(key, sizeof key, "prop%d", kFirstItemProp + i);
            int count = 0;
            ItemInfo& slot = save.m_itemInfo[kFirstItemSlot + i];
            if (JsonField::readInt(items, key, count) && count >= 0 && count <= kMaxSlotValue)
                slot.number = count;
            // The type is set even when the count could not be read, so the slot is usable with
            // the number it had before.
            slot.type = kFirstItemType + i;
        }
    }
    post(notify::kGetConfigDone, &info);
}

void Login::onRequestLoginReward(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    LoginInfo info;
    info.m_ok = ok;
    if (ok) {
        info.m_ret = JsonField::getInt(reply, "ret");
        UserInfo fresh;
        // The coin total travels in the notification; the save data's coins are not changed by
        // this handler.
        fresh.m_ugold = JsonField::getCount(userInfoOf(reply), "ugold");
        if (info.m_ret == kRetLoginRewardOk) {
            CGameParameter& save = EntityMgr::instance()->m_gameParameter;
            save.m_gemNumber = JsonField::getCount(reply, "diamond");
            m_myInfo.m_score = JsonField::getInt(reply, "score");
            // Follows the configuration's numbering, where prop12 is slot 30: prop13 lands in slot
            // 31 and prop14 in slot 32. A value outside 0 to kMaxSlotValue leaves the slot as it
            // was.
            const int relives = JsonField::getInt(reply, "prop13");
            const int sprints = JsonField::getInt(reply, "prop14");
            if (relives >= 0 && relives <= kMaxSlotValue)
                save.m_itemInfo[31].number = relives;
            if (sprints >= 0 && sprints <= kMaxSlotValue)
                save.m_itemInfo[32].number = sprints;
            // Posted once the save data is up to date, so that observers redraw with the new
            // numbers.
            post(notify::kRefreshData);
        }
        info.m_userInfo = fresh;
    }
    post(notify::kLoginRewardGet, &info);
}

void Login::onRequestBuyItem(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    if (!ok)
        return;
    EntityMgr* registry = EntityMgr::instance();
    const Json::Value& user = userInfoOf(reply);
    BuyItemData data;
    data.m_ret = JsonField::getInt(reply, "ret");
    data.m_ugold = JsonField::getCount(user, "ugold");
    data.m_diamond = JsonField::getCount(user, "diamond");
    const int tili = JsonField::getCount(user, "tili");
    const int itemId = JsonField::getInt(user, "buyItemsID");
    data.m_itemId = itemId;
    // The host hears of a purchase just when the server has confirmed it, as one piece at the
    // listed price.
    if (data.m_ret == kRetBuyOk)
        buyGoods(hostItemName(itemId), "1", hostItemPrice(itemId));
    // Below 16 the result goes to the observers whatever its code, and they apply the balances.
    // From 16 on the balances are replaced here with the server's totals, so nothing is added up
    // locally, and the refresh notifications follow after that.
    if (itemId < kFirstPackItem) {
        post(notify::kBuyItemDone, &data);
    } else if (data.m_ret == kRetBuyOk) {
        if (SkyOptionLayer* hub = registry->getG_skyOptionLayer())
            hub->showTips("buySucceed");
        CGameParameter& save = registry->m_gameParameter;
        save.m_gemNumber = data.m_diamond;
        save.m_coinsNumber = data.m_ugold;
        save.m_powerNumber = tili;
        post(notify::kRefreshMoney);
        post(notify::kRefreshPower);
    } else if (SkyOptionLayer* hub = registry->getG_skyOptionLayer()) {
        hub->showTips("buyFail");
    }
    if (registry->getisFirstLogin() == kGuideAfterPurchase) {
        if (SkyOptionLayer* hub = registry->getG_skyOptionLayer()) {
            FreshmanGuide::showOn(hub, kite::Vec2(688, 52), 1, 50.0f);
        }
        // The step moves on even when there is no hub to show the hint, so the guide does not stay
        // at the purchase.
        registry->setisFirstLogin(kGuideAtStartSprint);
    }
}

// Reports in every case: after a failure the reply is empty, the fields read as defaults and m_ok
// tells the observer.
void Login::onRequestUseItem(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    UseItem data;
    data.m_ok = ok;
    data.m_ret = JsonField::getInt(reply, "ret");
    data.m_useItemsID = JsonField::getInt(reply, "useItemsID");
    if (ok && data.m_ret == kRetUseOk)
        useGoods(hostItemName(data.m_useItemsID), "1", hostItemPrice(data.m_useItemsID));
    post(notify::kUseItems, &data);
}

// Passes the diamond total on without storing it; updating the save data is left to the observers.
void Login::onRequestrechargeQuery(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    Recharge_queryInfo data;
    data.m_ok = ok;
    data.m_ret = JsonField::getInt(reply, "ret");
    data.m_diamond = JsonField::getCount(userInfoOf(reply), "diamond");
    post(notify::kRechargeQueryDone, &data);
}

// On failure the hub is still called, with zeros, so that it can stop waiting. The fight number is
// replaced only by a well-formed reply, which keeps the old one through a failed transfer.
void Login::onRequestStartGame(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    int ret = 0, tili = 0, remain = 0;
    if (ok) {
        ret = JsonField::getInt(reply, "ret");
        tili = JsonField::getCount(reply, "tili");
        remain = JsonField::getInt(reply, "remain");
        EntityMgr::instance()->m_fightID = JsonField::getInt(userInfoOf(reply), "fightID");
    }
    if (SkyOptionLayer* hub = EntityMgr::instance()->getG_skyOptionLayer())
        hub->receiveServiceStartGameMsg(ok, ret, tili, remain);
}

void Login::onRequestgetTili(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    int ret = 0, tili = 0, remain = kTiliRemainUnknown;
    if (ok) {
        ret = JsonField::getInt(reply, "ret");
        tili = JsonField::getCount(userInfoOf(reply), "tili");
        // Both values sit inside userInfo here, while the start reply has them at its top level.
        remain = JsonField::getInt(userInfoOf(reply), "remain");
    }
    if (SkyOptionLayer* hub = EntityMgr::instance()->getG_skyOptionLayer())
        hub->receiveGetTiliMsg(ok, ret, tili, remain);
}

// Hands the outcome to the run layer, with zeros in place of values after a failure. If the run
// has been left meanwhile, there is nobody to tell and the reply ends here.
void Login::onRequestGameOver(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    const int ret = JsonField::getInt(reply, "ret");
    const int taskFinishID = JsonField::getInt(reply, "taskFinishID");
    const int gold = ok ? JsonField::getCount(userInfoOf(reply), "ugold") : 0;
    if (SKYLayer* run = EntityMgr::instance()->getSKYLayer())
        run->receiveServiceMsg(ok, ok ? ret : 0, gold, ok ? taskFinishID : 0);
}

// Sets no ok flag: a failed transfer reaches the observers as the default code and balances, so
// they have to go by m_ret.
void Login::onActorLevel(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    ActorLevelData data;
    data.m_ret = JsonField::getInt(reply, "ret");
    data.m_ugold = JsonField::getCount(userInfoOf(reply), "ugold");
    data.m_diamond = JsonField::getCount(userInfoOf(reply), "diamond");
    post(notify::kActorLevelUpResult, &data);
}

void Login::onRequestDuihuafei(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    DuihuafeiData data;
    data.m_ok = ok;
    data.m_ret = JsonField::getInt(reply, "ret");
    post(notify::kDuihuafei, &data);
}

void Login::onRequestSetName(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    DuihuafeiData data;
    data.m_ok = ok;
    data.m_ret = JsonField::getInt(reply, "ret");
    // Only an accepted name goes into the ranking, and only into an entry that exists.
    if (ok && data.m_ret == kRetSetNameOk && !m_rankList.empty()) {
        // Rank 0 means not placed, and onRequestAthletics then appended the player's own entry, so
        // it is the last one. Ranks 1 to 50 count from the top: rank 3 is entry 2. A higher rank,
        // or one beyond the list, changes no entry.
        const int rank = m_myInfo.m_rank;
        UserAthleticsInfo* entry = nullptr;
        if (rank == 0)
            entry = &m_rankList.back();
        else if (rank >= 1 && rank <= kMaxRankedPlace &&
                 rank <= static_cast<int>(m_rankList.size()))
            entry = &m_rankList[static_cast<size_t>(rank - 1)];
        if (entry)
            entry->setId(JsonField::getString(userInfoOf(reply), "id"));
    }
    // Posted after the entry has its new name, so that a ranking on screen is redrawn with it. The
    // result of the request follows separately.
    post(notify::kRefreshData);
    post(notify::kSetNameDone, &data);
}

// The reply changes nothing on the client; the handler is there because send needs one.
void Login::onRequestcurItem(bool, Json::Value&, void*) {}

// Carries the progress counters to the observers and stores none of them, so a later display has
// to ask again.
void Login::onRequestTask(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    const Json::Value& user = userInfoOf(reply);
    TaskInfo data;
    data.m_ok = ok;
    data.m_ret = JsonField::getInt(reply, "ret");
    data.m_runningTaskId = JsonField::getInt(user, "running_task_id");
    data.m_goldCount = JsonField::getInt(user, "gold_count");
    data.m_recordCount = JsonField::getInt(user, "record_count");
    data.m_jjcPkCount = JsonField::getInt(user, "jjc_pk_count");
    data.m_gameCount = JsonField::getInt(user, "game_count");
    post(notify::kTaskState, &data);
}

// A failed request or a negative amount stores 0, so that the amount of an earlier boss is not
// credited a second time by the next boss_over reply.
void Login::onRequestBaoHufeidian(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    const int charge = ok ? JsonField::getInt(reply, "get_charge") : 0;
    EntityMgr::instance()->setBossHuaFeidian(std::max(charge, 0));
}

// The reply brings just the confirmation. What is added is the amount that the first request's
// reply left in the registry, held at the int limit instead of overflowing.
void Login::onRequestBaoHufeidian2(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    if (!ok || JsonField::getInt(reply, "ret") != kRetBossOverOk)
        return;
    EntityMgr* registry = EntityMgr::instance();
    int& points = registry->m_gameParameter.m_huaFeiDian;
    points = addSaturated(points, registry->getBossHuaFeidian());
}

// Rebuilds the whole ranking and the player's own entry. A failed reply returns before the list is
// cleared, so the previous ranking stays in place.
void Login::onRequestAthletics(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    if (!ok)
        return;
    const int ret = JsonField::getInt(reply, "ret");
    m_rankList.clear();
    const Json::Value& world = JsonField::member(reply, "worldRankMap");
    // Caps the list at 1000 entries, however many the reply holds.
    const Json::ArrayIndex count = std::min<Json::ArrayIndex>(JsonField::size(world), 1000);
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value& e = JsonField::element(world, i);
        UserAthleticsInfo entry;
        entry.m_uid = JsonField::getInt(e, "uid");
        entry.m_rank = JsonField::getInt(e, "rank");
        entry.m_jjcMaxRecord = JsonField::getInt(e, "jjc_max_record");
        entry.m_curRole = JsonField::getInt(e, "cur_role");
        entry.m_curRoleLevel = JsonField::getInt(e, "cur_role_level");
        entry.m_curPet = JsonField::getInt(e, "cur_pet");
        entry.m_curAirship = JsonField::getInt(e, "cur_airship");
        entry.setId(JsonField::getString(e, "id"));
        m_rankList.push_back(entry);
    }
    const Json::Value& user = userInfoOf(reply);
    const CGameParameter& save = EntityMgr::instance()->m_gameParameter;
    m_myInfo.m_uid = JsonField::getInt(user, "uid");
    m_myInfo.setId(JsonField::getString(user, "id"));
    m_myInfo.setUtoken(JsonField::getString(user, "utoken"));
    m_myInfo.m_rank = JsonField::getInt(user, "rank");
    m_myInfo.m_jjcMaxRecord = JsonField::getInt(user, "jjc_max_record");
    m_myInfo.m_score = JsonField::getInt(user, "score");
    m_myInfo.m_pkLostCount = JsonField::getInt(user, "pk_lost_count");
    m_myInfo.m_pkDrawCount = JsonField::getInt(user, "pk_draw_count");
    m_myInfo.m_pkWinCount = JsonField::getInt(user, "pk_win_count");
    // Role, level and pet come from the save data and not from the reply, converted to the
    // server's count from 1: slot 0 becomes role 1 and slot 10 becomes pet 1.
    m_myInfo.m_curRole = save.m_currentActor + 1;
    if (save.m_currentActor >= 0 && save.m_currentActor < CGameParameter::kItemCount)
        m_myInfo.m_curRoleLevel = save.m_itemInfo[save.m_currentActor].level;
    m_myInfo.m_curPet = save.m_currentPet - 9;

    int position = 0;
    // A record below the last listed one cannot be on the list, so the search is skipped then.
    // This relies on the list being sorted by record, best first.
    if (!m_rankList.empty() && m_myInfo.m_jjcMaxRecord >= m_rankList.back().m_jjcMaxRecord) {
        // Tests before it decrements, so the unsigned index stops after 0 instead of wrapping
        // round to a huge number.
        for (size_t i = m_rankList.size(); i-- > 0;) {
            if (m_rankList[i].m_uid == m_myInfo.m_uid) {
                // Counted from 1, so that 0 can mean not found: the entry at index 4 is position
                // 5.
                position = static_cast<int>(i) + 1;
                break;
            }
        }
    }
    // An unplaced player is appended as the last entry, which is where onRequestSetName looks for
    // rank 0. The appended entry still has the rank from the reply, because m_myInfo gets its
    // position just after this.
    if (position == 0)
        m_rankList.push_back(m_myInfo);
    m_myInfo.m_rank = position;

    AthleticsData data;
    data.m_ret = ret;
    data.m_score3Day = JsonField::getInt(user, "score_3day");
    data.m_score3DayRemain = JsonField::getInt(user, "score_3day_remain");
    post(notify::kReceiveRankData, &data);
}

void Login::onRequestbeginjjc(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    jjcStartGameInfo data;
    data.m_ok = ok;
    data.m_ret = JsonField::getInt(reply, "ret");
    // Without this code there is no opponent in the reply, so the previous rival and fight number
    // are left alone and the observers decide by m_ret.
    if (ok && data.m_ret == kRetOpponentFound) {
        const Json::Value& pick = JsonField::member(reply, "pickUpUserInfo");
        UserAthleticsInfo rival;
        rival.m_uid = JsonField::getInt(pick, "uid");
        rival.m_jjcMaxRecord = JsonField::getInt(pick, "jjc_max_record");
        rival.m_curRole = JsonField::getInt(pick, "cur_role");
        rival.m_curPet = JsonField::getInt(pick, "cur_pet");
        rival.m_curRoleLevel = JsonField::getInt(pick, "cur_role_level");
        rival.setId(JsonField::getString(pick, "id"));
        // Set before the notification, so that whoever starts the run on it finds the new rival in
        // place.
        setPK_player(rival);
        EntityMgr::instance()->m_fightID = JsonField::getInt(userInfoOf(reply), "fightID");
    }
    post(notify::kJjcStartGame, &data);
}

// Takes over the account after an arena run and works out how the match ended. The comparison
// needs the counters from before the match, which m_myInfo holds from the last ranking or
// settlement reply.
void Login::onRequestChallenge(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    SettlementData data;
    data.m_ok = ok;
    data.m_ret = JsonField::getInt(reply, "ret");
    if (ok) {
        CGameParameter& save = EntityMgr::instance()->m_gameParameter;
        const Json::Value& user = userInfoOf(reply);
        data.m_taskFinishID = JsonField::getInt(reply, "taskFinishID");
        m_myInfo.m_uid = JsonField::getInt(user, "uid");
        m_myInfo.setId(JsonField::getString(user, "id"));
        m_myInfo.m_rank = JsonField::getInt(user, "rank");
        m_myInfo.m_jjcMaxRecord = JsonField::getInt(user, "jjc_max_record");
        save.m_coinsNumber = JsonField::getCount(user, "ugold");
        save.m_gemNumber = JsonField::getCount(user, "diamond");
        save.m_huaFeiDian = JsonField::getCount(user, "ucharge");
        const int lost = JsonField::getInt(user, "pk_lost_count");
        const int won = JsonField::getInt(user, "pk_win_count");
        const int drawn = JsonField::getInt(user, "pk_draw_count");
        const int score = JsonField::getInt(user, "score");
        // The result is read from the counter that grew: with 4 lost and 7 won stored, a reply of
        // 4 lost and 8 won gives 1, a win. A draw gives 2. If none grew, the result is 0, the same
        // as a loss.
        if (lost > m_myInfo.m_pkLostCount)
            data.m_result = 0;
        else if (won > m_myInfo.m_pkWinCount)
            data.m_result = 1;
        else if (drawn > m_myInfo.m_pkDrawCount)
            data.m_result = 2;
        else
            data.m_result = 0;
        // Taken before the stored score is overwritten: 340 after 300 gives 40. The counters below
        // are likewise replaced after they have been compared.
        data.m_scoreDelta = subSaturated(score, m_myInfo.m_score);
        m_myInfo.m_score = score;
        m_myInfo.m_pkLostCount = lost;
        m_myInfo.m_pkDrawCount = drawn;
        m_myInfo.m_pkWinCount = won;
    }
    post(notify::kSettlementDone, &data);
}

void Login::onRequestGetScore(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    GetScoreInfo data;
    data.m_ok = ok;
    if (ok) {
        CGameParameter& save = EntityMgr::instance()->m_gameParameter;
        const Json::Value& user = userInfoOf(reply);
        data.m_ret = JsonField::getInt(reply, "ret");
        data.m_score = JsonField::getInt(user, "score");
        data.m_ucharge = JsonField::getCount(user, "ucharge");
        data.m_diamond = JsonField::getCount(user, "diamond");
        data.m_score3DayRemain = JsonField::getInt(user, "score_3day_remain");
        // The three differences must be formed before the new totals are stored, or they would all
        // be 0. With 100 diamonds saved and 120 in the reply, the difference is 20.
        data.m_scoreDelta = subSaturated(data.m_score, m_myInfo.m_score);
        data.m_diamondDelta = subSaturated(data.m_diamond, save.m_gemNumber);
        data.m_uchargeDelta = subSaturated(data.m_ucharge, save.m_huaFeiDian);
        m_myInfo.m_score = data.m_score;
        save.m_gemNumber = data.m_diamond;
        save.m_huaFeiDian = data.m_ucharge;
    }
    // After a failure the object goes out with m_ok false and its other fields at their defaults,
    // and the stored totals stay as they were.
    post(notify::kAcceptScoreDone, &data);
}

void Login::onRequestchouJiang(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    ChoujiangData data;
    if (ok) {
        data.m_ret = JsonField::getInt(reply, "ret");
        data.m_itemId = JsonField::getInt(reply, "item_id");
        // The amount stands under a different key depending on the prize: charge for prize 13,
        // gold for the others. The handler stores nothing, so crediting the prize is up to the
        // observers.
        data.m_amount =
            JsonField::getInt(reply, data.m_itemId == kLotteryPhoneCreditPrize ? "charge" : "gold");
        data.m_score = JsonField::getInt(userInfoOf(reply), "score");
    }
    post(notify::kChoujiangDone, &data);
}

// Uses the lottery's data type with just code and score filled in; the item and the amount keep
// their defaults.
void Login::onRequestduihuan(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    if (!ok)
        return;
    ChoujiangData data;
    data.m_ret = JsonField::getInt(reply, "ret");
    data.m_score = JsonField::getInt(userInfoOf(reply), "score");
    post(notify::kDuihuanDone, &data);
}

// Nothing waits for it: the settlement's own reply says what the server made of the run.
void Login::onRequestReplay(bool ok, Json::Value& reply, void*) {
    // Goes without checkReply, since the outcome leads to a log line and nothing else. The flag is
    // tested first, so after a failed transfer the reply is not read and the line shows -1.
    if (!ok || JsonField::getInt(reply, "ret") != 0)
        KITE_WARN("net: the server did not take the run's replay (ret %d)",
                  ok ? JsonField::getInt(reply, "ret") : -1);
}

void Login::onRequestnotice(bool ok, Json::Value& reply, void*) {
    // A failed reply becomes an empty one with no notices, and the notification at the end still
    // goes out, which lets the loading layer stop waiting.
    ok = checkReply(ok, reply);
    const Json::Value& notices = JsonField::member(reply, "notice");
    const Json::ArrayIndex count = JsonField::size(notices);
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value& e = JsonField::element(notices, i);
        // The three fields are fetched as values and not as text, so that a missing key can be
        // told from an empty string.
        const Json::Value& title = JsonField::member(e, "title");
        const Json::Value& content = JsonField::member(e, "content");
        const Json::Value& date = JsonField::member(e, "date");
        if (title.isNull() || content.isNull() || date.isNull())
            return;
        NoticeInfo notice;
        // The notice has buffers of fixed size, so longer text is cut to fit them.
        ans::AnsCString::copyTruncated(notice.m_title, sizeof notice.m_title,
                                       JsonField::toString(title));
        ans::AnsCString::copyTruncated(notice.m_content, sizeof notice.m_content,
                                       JsonField::toString(content));
        ans::AnsCString::copyTruncated(notice.m_date, sizeof notice.m_date,
                                       JsonField::toString(date));
        m_noticeList.push_back(notice);
    }
    post(notify::kGetNoticeDone);
}

// Appends to the mail list without clearing it; the login handler empties it beforehand, which is
// what keeps a repeated login from doubling the mail.
void Login::onMailRequest(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    static constexpr std::array<const char*, 8> kRewardKeys{"ugold", "ucharge", "prop16", "diamond",
                                                            "score", "prop12",  "prop13", "prop14"};
    const Json::Value& mails = JsonField::member(reply, "systemInfo");
    const Json::Value& result = JsonField::member(reply, "result");
    const Json::ArrayIndex count = JsonField::size(mails);
    char key[32];
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        // The flags count from 1, so the mail at index 0 is checked against reward1; a true flag
        // leaves the mail out of the list. The longest key, with ten digits, takes 17 bytes with
        // its end mark and fits the buffer.
        std::snprintf(key, sizeof key, "reward%u", i + 1);
        if (JsonField::getBool(result, key))
            continue;
        const Json::Value& e = JsonField::element(mails, i);
        MailInfo mail;
        ans::AnsCString::copyTruncated(mail.m_title, sizeof mail.m_title,
                                       JsonField::getString(e, "title"));
        ans::AnsCString::copyTruncated(mail.m_content, sizeof mail.m_content,
                                       JsonField::getString(e, "content"));
        mail.m_id = JsonField::getInt(e, "id");
        // One field with a value other than 0 is enough. Missing fields read as the default and so
        // do not count as a reward.
        mail.m_hasReward = std::any_of(kRewardKeys.begin(), kRewardKeys.end(), [&e](const char* k) {
            return JsonField::getInt(e, k) != 0;
        });
        m_mailList.push_back(mail);
    }
    post(notify::kGetEmailDone);
}

// Replies are matched to claims by their order alone, so a failed one has to use up its claim as
// well; otherwise the next reply would remove the wrong mail.
void Login::onMailRewardRequest(bool ok, Json::Value& reply, void*) {
    ok = checkReply(ok, reply);
    ConfigInfo data;
    data.m_ok = ok;
    data.m_ret = JsonField::getInt(reply, "ret");
    // The reply names no mail: it answers the oldest claim on its way.
    const int claimed = m_mailClaims.empty() ? 0 : m_mailClaims.front();
    if (!m_mailClaims.empty())
        m_mailClaims.pop_front();
    if (ok && data.m_ret == kRetMailRewardOk) {
        // Every copy of the claimed mail goes, here rather than in the mail box, so that the
        // list is right even when the box has closed meanwhile.
        std::erase_if(m_mailList, [claimed](const MailInfo& m) { return m.m_id == claimed; });
        CGameParameter& save = EntityMgr::instance()->m_gameParameter;
        const Json::Value& user = userInfoOf(reply);
        // Here ucharge is the amount gained and is added, whereas coins and diamonds arrive as new
        // totals and replace the old ones.
        save.m_huaFeiDian = addSaturated(save.m_huaFeiDian, JsonField::getCount(user, "ucharge"));
        save.m_coinsNumber = JsonField::getCount(user, "ugold");
        save.m_gemNumber = JsonField::getCount(user, "diamond");
        m_myInfo.m_score = JsonField::getInt(user, "score");
        // Follows the changes above, so that the money display redraws with the new balances. The
        // general result below goes out after a failure too.
        post(notify::kRefreshMoney);
    }
    post(notify::kGetSystemRewardInfo, &data);
}
