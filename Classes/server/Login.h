#pragma once
// The client of the game server: its requests, its reply handlers and the state it keeps
// between replies. The records it posts are in ReplyRecords.h; the handlers take the parsed
// reply by reference, so that the registry's includers need no JSON library.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "kite/Ref.h"
#include "server/ReplyRecords.h"

namespace Json {
class Value;
}

class Login : public kite::Ref {
public:
    Login();
    /// Drops the replies still on their way: they must not reach a gone client.
    ~Login() override;
    Login(const Login&) = delete;
    Login& operator=(const Login&) = delete;

    virtual bool getG_Ischallenging() const { return m_isChallenging; }
    virtual void setG_Ischallenging(bool challenging) { m_isChallenging = challenging; }
    virtual UserAthleticsInfo getPK_player() const { return m_pkPlayer; }
    virtual void setPK_player(UserAthleticsInfo player) { m_pkPlayer = player; }
    virtual int getEntryTypeID() const { return m_entryTypeID; }
    virtual void setEntryTypeID(int id) { m_entryTypeID = id; }

    // Requests. Each queues one GET and returns at once; the matching handler below gets
    // the reply on the main thread. Every value is encoded once, here, with UrlEncode.
    void sendLoginRequest(std::string mac);
    void sendConfig_infoRequest(std::string token);
    void sendLoginRewardRequest(std::string token);
    void sendnoticeRequest(std::string token);
    void sendMailRequest(std::string token);
    void sendMailRewardRequest(std::string token, int id);
    void sendgetTiliRequest(std::string token);
    void sendrechargeQueryRequest(std::string token);
    void sendBuyItemRequest(std::string token, int itemId);
    void sendcurItemRequest(std::string token, int role, int pet, int airship);
    void sendSetNameRequest(std::string token, std::string name);
    void actorLevelRequest(std::string token, int itemId);
    void sendTaskRequest(std::string token);
    void sendDuihuafeiRequest(std::string token, std::string phone);
    void sendStartGameRequest(std::string token, int role, int pet, int airship);
    void sendUseItemRequest(std::string token, int itemId);
    void sendBaoHufeidianRequest(std::string token);
    void sendBaoHufeidianRequest2(std::string token);
    void sendGameOverRequest(std::string token, int record, int gold, int item0, int item1,
                             int maxRange);
    void sendAthleticsRequest(std::string token);
    void sendbeginjjcRequest(std::string token, int role, int pet, int airship);
    void sendChallengeRequest(std::string token, int opponentUid, int record, int gold, int item0,
                              int item1, int maxRange);
    void sendGetScoreRequest(std::string token);
    void sendchouJiangRequest(std::string token);
    void sendduihuanRequest(std::string token, int itemId);
    /// Sends a run's replay (the bytes of a replay file of that one run) to the server that
    /// checks its settlement: a POST of our own beside the API, keyed by the fight.
    void sendReplayRequest(std::string token, int fightId, std::string replayBytes);

    /// Letters, digits and "-._~" stay; a space becomes "+"; any other byte "%XX".
    static std::string UrlEncode(const std::string& text);
    /// "0" to "9", "A" to "F" for 0 to 15.
    static char ToHex(unsigned char n);

    // Reply handlers (ok, reply, endpoint), called by the HTTP queue on the main thread.
    void onRequestLogin(bool ok, Json::Value& reply, void* endpoint);
    void onRequestConfig_info(bool ok, Json::Value& reply, void* endpoint);
    void onRequestLoginReward(bool ok, Json::Value& reply, void* endpoint);
    void onRequestnotice(bool ok, Json::Value& reply, void* endpoint);
    void onMailRequest(bool ok, Json::Value& reply, void* endpoint);
    void onMailRewardRequest(bool ok, Json::Value& reply, void* endpoint);
    void onRequestgetTili(bool ok, Json::Value& reply, void* endpoint);
    void onRequestrechargeQuery(bool ok, Json::Value& reply, void* endpoint);
    void onRequestBuyItem(bool ok, Json::Value& reply, void* endpoint);
    void onRequestcurItem(bool ok, Json::Value& reply, void* endpoint);
    void onRequestSetName(bool ok, Json::Value& reply, void* endpoint);
    void onActorLevel(bool ok, Json::Value& reply, void* endpoint);
    void onRequestTask(bool ok, Json::Value& reply, void* endpoint);
    void onRequestDuihuafei(bool ok, Json::Value& reply, void* endpoint);
    void onRequestStartGame(bool ok, Json::Value& reply, void* endpoint);
    void onRequestUseItem(bool ok, Json::Value& reply, void* endpoint);
    void onRequestBaoHufeidian(bool ok, Json::Value& reply, void* endpoint);
    void onRequestBaoHufeidian2(bool ok, Json::Value& reply, void* endpoint);
    void onRequestGameOver(bool ok, Json::Value& reply, void* endpoint);
    void onRequestAthletics(bool ok, Json::Value& reply, void* endpoint);
    void onRequestbeginjjc(bool ok, Json::Value& reply, void* endpoint);
    void onRequestChallenge(bool ok, Json::Value& reply, void* endpoint);
    void onRequestGetScore(bool ok, Json::Value& reply, void* endpoint);
    void onRequestchouJiang(bool ok, Json::Value& reply, void* endpoint);
    void onRequestduihuan(bool ok, Json::Value& reply, void* endpoint);
    void onRequestReplay(bool ok, Json::Value& reply, void* endpoint);

    /// The host's goods name and price text of an item number ("0", "0" for others).
    static const char* hostItemName(int itemId);
    static const char* hostItemPrice(int itemId);

    char m_playerName[32] = {};
    std::vector<UserAthleticsInfo> m_rankList;
    UserAthleticsInfo m_myInfo;
    std::vector<int> m_lotteryPrizes;
    std::vector<DuihuanInfo> m_exchangeItems;
    std::vector<NoticeInfo> m_noticeList;
    std::vector<MailInfo> m_mailList;

private:
    using Handler = void (Login::*)(bool, Json::Value&, void*);
    void send(const char* endpoint, Handler handler,
              const std::map<std::string, std::string>& params);
    void reportRunItems(int item0, int item1, int relives);
    static int currentRelives();

    bool m_isChallenging = false;
    UserAthleticsInfo m_pkPlayer;
    int m_entryTypeID = 0;
    /// The mail ids of the reward claims on their way, oldest first (replies come in order).
    std::deque<int> m_mailClaims;
};
