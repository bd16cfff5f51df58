#pragma once
// The reply records the server client posts with its notifications, and the lists it keeps
// between replies. Records hold plain values only and are built on the stack of the reply
// handler; observers read them during the notification and keep nothing inside.
#include <string>

#include "core/UserInfo.h"
#include "kite/Ref.h"

/// One player's arena record.
class UserAthleticsInfo : public kite::Ref {
public:
    UserAthleticsInfo() = default;
    UserAthleticsInfo(const UserAthleticsInfo& other);
    UserAthleticsInfo& operator=(const UserAthleticsInfo& other);

    /// Stores the player name, cut to 31 bytes on a character boundary.
    void setId(const std::string& name);
    /// Stores the token, cut to 34 bytes on a character boundary.
    void setUtoken(const std::string& token);

    int m_uid = 0;
    char m_id[32] = {};
    int m_jjcMaxRecord = 0;
    int m_rank = 0;
    int m_score = 0;
    char m_utoken[35] = {};
    int m_pkLostCount = 0;
    int m_pkDrawCount = 0;
    int m_pkWinCount = 0;
    // Role, pet and airship numbers are 1-based.
    int m_curRole = 0;
    int m_curRoleLevel = 0;
    int m_curPet = 0;
    int m_curAirship = 0;
};

class LoginInfo : public kite::Ref {
public:
    bool m_ok = false;
    int m_ret = 0;
    UserInfo m_userInfo;
    int m_consecutiveDays = 0;
};

class ConfigInfo : public kite::Ref {
public:
    bool m_ok = false;
    int m_ret = 0;
};

/// What a purchase and an upgrade reply both carry: the result code and the currencies after
/// it. The hub reads a refusal's code through this base, whichever of the two it came with.
class PurchaseResult : public kite::Ref {
public:
    int m_ret = 0;
    int m_ugold = 0;
    int m_diamond = 0;
};

class BuyItemData : public PurchaseResult {
public:
    /// The item number the server echoes: every card and shop row observes the same
    /// notification, and each takes only the reply to its own item.
    int m_itemId = 0;
};

class UseItem : public kite::Ref {
public:
    bool m_ok = false;
    int m_ret = 0;
    int m_useItemsID = 0;
};

class ActorLevelData : public PurchaseResult {};

class DuihuafeiData : public kite::Ref {
public:
    bool m_ok = false;
    int m_ret = 0;
};

class TaskInfo : public kite::Ref {
public:
    bool m_ok = false;
    int m_ret = 0;
    int m_runningTaskId = 0;
    int m_goldCount = 0;
    int m_recordCount = 0;
    int m_jjcPkCount = 0;
    int m_gameCount = 0;
};

class Recharge_queryInfo : public kite::Ref {
public:
    bool m_ok = false;
    int m_ret = 0;
    int m_diamond = 0;
};

class ChoujiangData : public kite::Ref {
public:
    int m_ret = 0;
    int m_itemId = 0;
    int m_amount = 0;
    int m_score = 0;
};

class GetScoreInfo : public kite::Ref {
public:
    bool m_ok = false;
    int m_ret = 0;
    int m_score = 0;
    int m_ucharge = 0;
    int m_diamond = 0;
    int m_score3DayRemain = 0;
    int m_scoreDelta = 0;
    int m_diamondDelta = 0;
    int m_uchargeDelta = 0;
};

class AthleticsData : public kite::Ref {
public:
    int m_ret = 0;
    int m_score3Day = 0;
    int m_score3DayRemain = 0;
};

class SettlementData : public kite::Ref {
public:
    bool m_ok = false;
    int m_ret = 0;
    int m_result = 0;
    int m_scoreDelta = 0;
    int m_taskFinishID = 0;
};

class jjcStartGameInfo : public kite::Ref {
public:
    bool m_ok = false;
    int m_ret = 0;
};

struct NoticeInfo {
    char m_title[60] = {};
    char m_content[500] = {};
    char m_date[32] = {};
};

struct MailInfo {
    int m_id = 0;
    char m_title[32] = {};
    char m_content[250] = {};
    int m_hasReward = 0;  ///< 0 or 1
};

/// One score-exchange offer.
struct DuihuanInfo {
    int m_itemSlot = 0;  ///< the save-data item slot of the prize
    int m_price = 0;     ///< in arena score
    int m_position = 0;  ///< 1 to 10
};
