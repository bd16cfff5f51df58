/*
 * Maps the last part of a request path to the handler that answers it, through one constant table.
 * The server looks the name up first and then goes by the entry's flags, which decide the token
 * check and the HTTP method.
 */
#include "Endpoints.h"

#include <array>

namespace skyserver {

namespace {

// The size is written out: one entry too many fails to compile, while one too few leaves an entry
// with an empty name and no handler.
constexpr std::array<Endpoint, 25> kEndpoints{{
    {"login", false, api::login},
    {"config_info", true, api::configInfo},
    {"login_reward", true, api::loginReward},
    {"get_notice", true, api::getNotice},
    {"get_system_info", true, api::getSystemInfo},
    {"get_system_info_reward", true, api::getSystemInfoReward},
    {"get_tili_info", true, api::getTiliInfo},
    {"recharge_query", true, api::rechargeQuery},
    {"buy_items", true, api::buyItems},
    {"modify_user_profile", true, api::modifyUserProfile},
    {"role_upgrade", true, api::roleUpgrade},
    {"task_running", true, api::taskRunning},
    {"charge_exchange", true, api::chargeExchange},
    {"game_start", true, api::gameStart},
    {"use_items", true, api::useItems},
    {"boss_over_charge_generate", true, api::bossChargeGenerate},
    {"boss_over", true, api::bossOver},
    {"game_over", true, api::gameOver},
    {"jjc", true, api::jjc},
    {"jjc_pk_begin", true, api::jjcBegin},
    {"jjc_pk_end", true, api::jjcEnd},
    {"jjc_get3DayReward", true, api::jjcThreeDayReward},
    {"score_lottery", true, api::scoreLottery},
    {"score_exchange_items", true, api::scoreExchange},
    {"replay", true, api::uploadReplay, true},
}};

}  // namespace

// The match is exact and case-sensitive. The pointer refers to static storage, so a job may carry
// it to another thread.
const Endpoint* findEndpoint(std::string_view name) {
    for (const auto& e : kEndpoints) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

}  // namespace skyserver
