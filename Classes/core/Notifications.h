#pragma once
// Every notification name of the game. The texts are part of the contract between the screens,
// the run and the server client (and keep their odd spellings); code names them only through
// these constants, so that a typo cannot silently cut an observer off.

namespace notify {

// The run.
inline constexpr const char* kGameOver = "MSG_UI_ANS_GAMEOVER";  ///< the craft died
inline constexpr const char* kRelive = "MSG_UI_ANS_RELIVE";      ///< the craft lives again
inline constexpr const char* kLastBodyFell = "Ihavedie";         ///< a split machine boss fell

// The hub and its screens.
inline constexpr const char* kClickButton = "MSG_REFASHCLICKBTN";  ///< plays the click sound
inline constexpr const char* kRefreshMoney = "MSG_UI_ANS_REFRSHMENY";
inline constexpr const char* kRefreshPower = "MSG_UI_ANS_REFRSHPOWER";
inline constexpr const char* kAddCoins = "MSG_UI_ANS_ADDCOINS";      ///< offer the gold store
inline constexpr const char* kAddGem = "MSG_UI_ANS_ADDGEM";          ///< offer the gem store
inline constexpr const char* kSelectOver = "MSG_UI_ANS_SELECTOVER";  ///< a store layer closed
inline constexpr const char* kSelectActor = "MSG_UI_ANS_SELECTACTOR";
inline constexpr const char* kActorLevelRefresh = "MSG_ACTORLEVELUPREREFSHLV";
inline constexpr const char* kBuyItemFail = "MSG_UI_ANS_BUYITEMFAIL";  ///< gold or gems short
inline constexpr const char* kCancelItem = "MSG_UI_ANS_CANNELITEM";    ///< item shop's back
inline constexpr const char* kBuyLuckyCoins = "MSG_UI_ANS_BUYLUCYCOINS";
inline constexpr const char* kRefreshItemData = "MSG_REFASHITEMDATA";  ///< item shop reloads
inline constexpr const char* kBackFromAthletics = "MSG_UI_BACKFROMATHLETICS";
inline constexpr const char* kRefreshScore = "MSG_REFASHASCORED";  ///< arena score changed

// The server client's replies.
inline constexpr const char* kLoginDone = "LOGINDONE";
inline constexpr const char* kGetConfigDone = "MSG_GETCONFIGDONE";
inline constexpr const char* kGetNoticeDone = "MSG_GETNOTICEDONE";
inline constexpr const char* kLoginRewardGet = "MSG_ONlOGINREWARDGET";
inline constexpr const char* kBuyItemDone = "MSG_BUYITEMDONE";
inline constexpr const char* kUseItems = "MSG_USEITEMS";
inline constexpr const char* kRechargeQueryDone = "MSG_RECHARGE_QUERY_DONE";
inline constexpr const char* kActorLevelUpResult = "MSG_ACTORLEVELUPRESULT";
inline constexpr const char* kDuihuafei = "MSG_DUIHUAFEI";
inline constexpr const char* kRefreshData = "MSG_REFASHDATA";  ///< name or login reward changed
inline constexpr const char* kSetNameDone = "MSG_SETNAMEDONE";
inline constexpr const char* kTaskState = "MSG_GTASKSTATE";
inline constexpr const char* kReceiveRankData = "MSG_RECEIVERANKDATA";
inline constexpr const char* kJjcStartGame = "MSG_JJCSTARTGAME";
inline constexpr const char* kSettlementDone = "MSG_SETTLEMENTDOME";
inline constexpr const char* kAcceptScoreDone = "MSG_ACCETPSCOREDONE";
inline constexpr const char* kChoujiangDone = "MSG_CHOUJIANGDONE";
inline constexpr const char* kDuihuanDone = "MSG_DUIHUANDONE";
inline constexpr const char* kGetEmailDone = "MSG_GETEMAILDONE";
inline constexpr const char* kGetSystemRewardInfo = "MSG_GET_SYSTEM_REWARD_INFO";

// The engine's, posted when the device gave the surface back.
inline constexpr const char* kComeToForeground = "event_come_to_foreground";

}  // namespace notify
