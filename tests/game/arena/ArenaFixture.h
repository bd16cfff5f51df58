#pragma once
// What the arena tests share: an online player with a name, the hub built online with its
// lobby, and the server's replies handed to the server client as the HTTP queue would.
#include <json/json.h>

#include <string>
#include <vector>

#include "arena/AthleticsLayer.h"
#include "hub/HubFixture.h"

namespace arenatest {

/// One ranking entry as the server lists it.
struct Ranked {
    int uid;
    const char* name;
    int record;
    int role = 1;
    int pet = 1;
    int level = 3;
};

class ArenaTest : public hubtest::HubTest {
protected:
    static constexpr int kMyUid = 77;

    void SetUp() override {
        HubTest::SetUp();
        storeReturningPlayer(5000, 5);
        EntityMgr* reg = EntityMgr::instance();
        reg->m_gameParameter.GetGameData();  // online, the login reply would fill it
        reg->setIsOnline(true);
        reg->m_modifyUserProfileCount = 1;
        UserInfo user;
        user.setUtoken("TOKEN");
        reg->setUserInfo(user);
    }

    static Login& login() { return EntityMgr::instance()->LoginHwnd(); }
    static CGameParameter& save() { return EntityMgr::instance()->m_gameParameter; }

    /// A "jjc?" reply: the listed players, the player's own record and the countdown.
    static Json::Value rankingReply(const std::vector<Ranked>& list, int myRecord, int remain,
                                    int myScore = 0) {
        Json::Value r;
        r["ret"] = 100;
        Json::Value world(Json::arrayValue);
        int rank = 1;
        for (const Ranked& e : list) {
            Json::Value v;
            v["uid"] = e.uid;
            v["id"] = e.name;
            v["rank"] = rank++;
            v["jjc_max_record"] = e.record;
            v["cur_role"] = e.role;
            v["cur_pet"] = e.pet;
            v["cur_role_level"] = e.level;
            v["cur_airship"] = 1;
            world.append(v);
        }
        r["worldRankMap"] = world;
        Json::Value& me = r["userInfo"];
        me["uid"] = kMyUid;
        me["id"] = "me";
        me["utoken"] = "TOKEN";
        me["jjc_max_record"] = myRecord;
        me["score"] = myScore;
        me["score_3day_remain"] = remain;
        return r;
    }
    static void deliverRanking(Json::Value reply) {
        login().onRequestAthletics(true, reply, nullptr);
    }

    /// The hub built online, with its lobby hidden; the ranking request is only queued.
    SkyOptionLayer* runOnlineHub() { return runHub(); }
    static AthleticsLayer* lobbyOf(SkyOptionLayer* hub) {
        return dynamic_cast<AthleticsLayer*>(hub->getChildByTag(SkyOptionLayer::kArenaLobbyTag));
    }
};

}  // namespace arenatest
