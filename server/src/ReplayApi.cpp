// replay: a run's replay, sent by the client after the run's end (POST, the replay file's bytes
// as the body), keyed by its fight. Our own endpoint beside the game's API.

#include "Endpoints.h"
#include "Fights.h"
#include "Replays.h"
#include "Verification.h"

namespace skyserver::api {

namespace {
constexpr int kReplayTaken = 0;
constexpr int kNotYourFight = 1;
constexpr int kOtherReplay = 2;
}  // namespace

Json::Value uploadReplay(Session& s, const QueryString& q) {
    const int64_t fightId = q.integer("fightID", INT32_MIN, INT32_MAX);
    Replays::prune(s.db, s.now);
    Json::Value r(Json::objectValue);
    const auto fight = Fights::find(s.db, fightId);
    if (!fight || fight->uid != s.player.uid || fight->state == FightState::Abandoned) {
        r["ret"] = kNotYourFight;
    } else if (!Replays::store(s.db, fightId, s.player.uid, s.body, s.now)) {
        r["ret"] = kOtherReplay;
    } else {
        r["ret"] = kReplayTaken;
        s.verifyFight = fightId;
        // Settled before its replay came: the verdict is on its way now.
        const auto v = Replays::verdictOf(s.db, fightId);
        if (v && v->what == "unverified" && s.verify && s.verify->checking)
            Replays::setVerdict(s.db, fightId, {"pending", ""});
    }
    return r;
}

}  // namespace skyserver::api
