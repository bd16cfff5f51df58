#pragma once
// Everything one request's handler works with: the open transaction's database, the clock
// reading, the random source and the authenticated player.

#include <json/value.h>

#include <string>

#include "Database.h"
#include "Metrics.h"
#include "Player.h"
#include "PlayerStore.h"
#include "QueryString.h"
#include "Random.h"

namespace skyserver {

struct VerifyOptions;

struct Session {
    Database& db;
    PlayerStore players;
    Random& random;
    int64_t now;
    std::string peer;
    int64_t newAccountsPerHour;  // from one peer
    std::string token;           // the token this request carried (empty for login)
    Player player;
    Metrics* metrics = nullptr;             // the server's counters; none in offline tools
    std::string_view body;                  // a POST's body (the replay upload's)
    const VerifyOptions* verify = nullptr;  // how results are checked; none in offline tools
    int64_t verifyFight = 0;                // set by a handler: verify this fight after commit
};

/// A JSON integer that always fits the client's int32 fields.
Json::Value jsonInt(int64_t value);

/// The full "userInfo" snapshot every reply carries, current values of the session's player.
Json::Value userInfo(Session& s);

/// A reply object with "ret" and the snapshot.
Json::Value replyWith(Session& s, int ret);

/// Compact JSON text (UTF-8 kept as is).
std::string writeJson(const Json::Value& value);
/// Parses text written by writeJson; a null value if it does not parse.
Json::Value readJson(const std::string& text);

using Handler = Json::Value (*)(Session&, const QueryString&);

/// Thrown by a handler whose request is answered as one with an unknown token (401), its
/// changes undone: a banned player's login.
struct Unauthorized : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace skyserver
