#pragma once
// The game's endpoints under /v1/user/ and their handlers.

#include <string_view>

#include "Fights.h"
#include "Session.h"

namespace skyserver {

struct Endpoint {
    std::string_view name;
    bool needsToken;
    Handler handler;
    bool takesBody = false;  // a POST with a body (the replay upload); every other is a GET
};

/// nullptr for an unknown name.
const Endpoint* findEndpoint(std::string_view name);

namespace api {
/// Stores cur_role / cur_pet / cur_airship when all three are owned; false otherwise.
bool applyChoice(Player& p, const QueryString& q);
/// Adds (or, negative, takes) an amount of a currency, within 0 .. cap.
void creditCurrency(Session& s, rules::Currency c, int64_t amount);
int64_t balanceOf(const Player& p, rules::Currency c);

/// What the end of a run reports about it.
struct RunReport {
    int64_t gold;
    int64_t record;
    int64_t distance;
};
/// False, with a log line naming the player and the figures, for results the run cannot have
/// produced in the time it has been open on the server's clock.
bool plausibleRun(Session& s, const Fight& fight, const RunReport& run, std::string_view endpoint);

// Account
Json::Value login(Session&, const QueryString&);
Json::Value configInfo(Session&, const QueryString&);
Json::Value loginReward(Session&, const QueryString&);
Json::Value modifyUserProfile(Session&, const QueryString&);
// Shop
Json::Value buyItems(Session&, const QueryString&);
Json::Value roleUpgrade(Session&, const QueryString&);
Json::Value rechargeQuery(Session&, const QueryString&);
Json::Value chargeExchange(Session&, const QueryString&);
// Runs
Json::Value getTiliInfo(Session&, const QueryString&);
Json::Value gameStart(Session&, const QueryString&);
Json::Value useItems(Session&, const QueryString&);
Json::Value bossChargeGenerate(Session&, const QueryString&);
Json::Value bossOver(Session&, const QueryString&);
Json::Value gameOver(Session&, const QueryString&);
Json::Value taskRunning(Session&, const QueryString&);
// Arena
Json::Value jjc(Session&, const QueryString&);
Json::Value jjcBegin(Session&, const QueryString&);
Json::Value jjcEnd(Session&, const QueryString&);
Json::Value jjcThreeDayReward(Session&, const QueryString&);
Json::Value scoreLottery(Session&, const QueryString&);
Json::Value scoreExchange(Session&, const QueryString&);
// Mail and notices
Json::Value getNotice(Session&, const QueryString&);
Json::Value getSystemInfo(Session&, const QueryString&);
Json::Value getSystemInfoReward(Session&, const QueryString&);
// Replays
Json::Value uploadReplay(Session&, const QueryString&);
}  // namespace api

}  // namespace skyserver
