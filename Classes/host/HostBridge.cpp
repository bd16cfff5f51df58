/*
 * Passes the game's free-function calls on to the one installed HostBridge, and does nothing, or
 * returns 0, while none is installed.
 */
#include "host/HostBridge.h"

namespace {
HostBridge* g_bridge = nullptr;
int g_purchases = 0;
}  // namespace

void HostBridge::install(HostBridge* bridge) {
    g_bridge = bridge;
}

HostBridge* HostBridge::current() {
    return g_bridge;
}

bool HostBridge::inPurchase() {
    return g_purchases > 0;
}

int getJNetState() {
    return g_bridge ? g_bridge->getNetState() : 0;
}

void sendHostIp(const std::string& ip) {
    if (g_bridge)
        g_bridge->sendIp(ip);
}

void messageRechange(int uid, int price, int bonusGems) {
    if (!g_bridge)
        return;
    // inPurchase() is true for just the length of this call. A counter rather than a flag keeps it
    // true if the host starts another purchase before returning: the inner call goes from 2 back
    // to 1, not to 0.
    ++g_purchases;
    g_bridge->MessageRechange(uid, price, bonusGems);
    --g_purchases;
}

void buyGoods(const std::string& name, const std::string& count, const std::string& price) {
    if (g_bridge)
        g_bridge->buyGoods(name, count, price);
}

void useGoods(const std::string& name, const std::string& count, const std::string& price) {
    if (g_bridge)
        g_bridge->useGoods(name, count, price);
}

void getAndriodFeedBack() {
    if (g_bridge)
        g_bridge->showFeedBackDialog();
}

void chakanxieyi() {
    if (g_bridge)
        g_bridge->OpenUri();
}
