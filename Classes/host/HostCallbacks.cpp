/*
 * Turns the text the host hands in into game state held by EntityMgr. The two gem calls also
 * report to the replay hook before they change the count, then post kRefreshMoney so that screens
 * showing it can redraw.
 */
#include "host/HostCallbacks.h"

#include <cstdlib>

#include "core/EntityMgr.h"
#include "core/Notifications.h"
#include "kite/NotificationCenter.h"
#include "replay/RunHook.h"

namespace {

int decimal(const std::string& text) {
    // atoi() reads leading digits: "12x" gives 12, and empty or non-numeric text gives 0.
    return std::atoi(text.c_str());
}

}  // namespace

void HostCallbacks::sendIMEI(const std::string& id) {
    EntityMgr::instance()->setMacAddress(id);
}

void HostCallbacks::sendSimCardKind(const std::string& kind) {
    EntityMgr::instance()->setSimCardKind(decimal(kind));
}

void HostCallbacks::sendAddDiamndCount(const std::string& count) {
    // A run's gems decide what it can buy: a replay keeps the count at the step it came.
    replay::gemsHandedIn(false, decimal(count));
    EntityMgr::instance()->m_gameParameter.m_gemNumber += decimal(count);
    kite::NotificationCenter::getInstance()->postNotification(notify::kRefreshMoney);
}

void HostCallbacks::sendRefashDiamndCount(const std::string& count) {
    // The flag true marks a new total; sendAddDiamndCount() passes false for an amount to add.
    replay::gemsHandedIn(true, decimal(count));
    EntityMgr::instance()->m_gameParameter.m_gemNumber = decimal(count);
    kite::NotificationCenter::getInstance()->postNotification(notify::kRefreshMoney);
}

void HostCallbacks::sendChannel(const std::string& channel) {
    EntityMgr::instance()->setQudaoNum(channel);
}

void HostCallbacks::sendNetWorkInfo(const std::string& state) {
    // Anything but 1 counts as no network, unreadable text included.
    EntityMgr::instance()->setIsNetWorkEnable(decimal(state) == 1);
}

void HostCallbacks::sendVersionInfo(const std::string& version, const std::string& /*unused*/) {
    EntityMgr::instance()->setVersion(version);
}
