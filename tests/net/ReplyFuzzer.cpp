// Every reply handler fed with one arbitrary body, as the HTTP queue would hand it over.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/EntityMgr.h"
#include "net/HttpProxy.h"
#include "server/Login.h"

namespace {

using Handler = void (Login::*)(bool, Json::Value&, void*);

constexpr Handler kHandlers[] = {
    &Login::onRequestLogin,     &Login::onRequestConfig_info,   &Login::onRequestLoginReward,
    &Login::onRequestnotice,    &Login::onMailRequest,          &Login::onMailRewardRequest,
    &Login::onRequestgetTili,   &Login::onRequestrechargeQuery, &Login::onRequestBuyItem,
    &Login::onRequestcurItem,   &Login::onRequestSetName,       &Login::onActorLevel,
    &Login::onRequestTask,      &Login::onRequestDuihuafei,     &Login::onRequestStartGame,
    &Login::onRequestUseItem,   &Login::onRequestBaoHufeidian,  &Login::onRequestBaoHufeidian2,
    &Login::onRequestGameOver,  &Login::onRequestAthletics,     &Login::onRequestbeginjjc,
    &Login::onRequestChallenge, &Login::onRequestGetScore,      &Login::onRequestchouJiang,
    &Login::onRequestduihuan,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    Login& login = EntityMgr::instance()->LoginHwnd();
    for (Handler h : kHandlers) {
        Json::Value reply;
        const bool ok = net::HttpProxy::parseReply(body, reply);
        (login.*h)(ok, reply, nullptr);
    }
    // The lists grow with every accepted reply; keep a long run's memory flat.
    login.m_noticeList.clear();
    login.m_mailList.clear();
    login.m_rankList.clear();
    return 0;
}
