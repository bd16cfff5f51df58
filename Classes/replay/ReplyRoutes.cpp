/*
 * Maps between a server reply's handler and the small number a replay stores for it. Both
 * directions read one fixed table: replyKind searches it for the handler and gives back the row's
 * index, and replyRoute turns that index back into the row. Only replies meant for the registry's
 * server client have a number.
 */
#include "replay/ReplyRoutes.h"

#include <array>

#include "core/EntityMgr.h"
#include "replay/Replay.h"
#include "server/Login.h"

namespace replay {

namespace {

using net::httpresponse_selector;

// The order is the file's: a new handler goes at the end (and the build's identity changes
// with it, so no replay of an older table is read).
const std::array<ReplyRoute, kReplyKinds> kRoutes{{
    {"login?", httpresponse_selector(&Login::onRequestLogin)},
    {"config_info?", httpresponse_selector(&Login::onRequestConfig_info)},
    {"login_reward?", httpresponse_selector(&Login::onRequestLoginReward)},
    {"get_notice?", httpresponse_selector(&Login::onRequestnotice)},
    {"get_system_info?", httpresponse_selector(&Login::onMailRequest)},
    {"get_system_info_reward?", httpresponse_selector(&Login::onMailRewardRequest)},
    {"get_tili_info?", httpresponse_selector(&Login::onRequestgetTili)},
    {"recharge_query?", httpresponse_selector(&Login::onRequestrechargeQuery)},
    {"buy_items?", httpresponse_selector(&Login::onRequestBuyItem)},
    {"modify_user_profile?", httpresponse_selector(&Login::onRequestcurItem)},
    {"modify_user_profile?", httpresponse_selector(&Login::onRequestSetName)},
    {"role_upgrade?", httpresponse_selector(&Login::onActorLevel)},
    {"task_running?", httpresponse_selector(&Login::onRequestTask)},
    {"charge_exchange?", httpresponse_selector(&Login::onRequestDuihuafei)},
    {"game_start?", httpresponse_selector(&Login::onRequestStartGame)},
    {"use_items?", httpresponse_selector(&Login::onRequestUseItem)},
    {"boss_over_charge_generate?", httpresponse_selector(&Login::onRequestBaoHufeidian)},
    {"boss_over?", httpresponse_selector(&Login::onRequestBaoHufeidian2)},
    {"game_over?", httpresponse_selector(&Login::onRequestGameOver)},
    {"jjc?", httpresponse_selector(&Login::onRequestAthletics)},
    {"jjc_pk_begin?", httpresponse_selector(&Login::onRequestbeginjjc)},
    {"jjc_pk_end?", httpresponse_selector(&Login::onRequestChallenge)},
    {"jjc_get3DayReward?", httpresponse_selector(&Login::onRequestGetScore)},
    {"score_lottery?", httpresponse_selector(&Login::onRequestchouJiang)},
    {"score_exchange_items?", httpresponse_selector(&Login::onRequestduihuan)},
}};

}  // namespace

kite::Ref* replyTarget() {
    return &EntityMgr::instance()->LoginHwnd();
}

// The handler, not the endpoint text, identifies a row: modify_user_profile? stands twice, as 9
// for onRequestcurItem and 10 for onRequestSetName. Callers must test for a negative result before
// they narrow it to a byte.
int replyKind(const kite::Ref* target, net::SEL_HttpResponse handler) {
    if (target != replyTarget())
        return -1;
    for (size_t i = 0; i < kRoutes.size(); ++i)
        if (kRoutes[i].handler == handler)
            return int(i);
    return -1;
}

// The index is checked: a kind outside the table, such as the -1 of replyKind turned into a huge
// size_t, throws std::out_of_range instead of reading past the rows.
const ReplyRoute& replyRoute(int kind) {
    return kRoutes.at(size_t(kind));
}

}  // namespace replay
