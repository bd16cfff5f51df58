#pragma once
// What the host hands in: device id, SIM kind, channel, network state, version, and the gem
// counts after a payment. Both hosts call these on the engine's thread.
#include <string>

class HostCallbacks {
public:
    static void sendIMEI(const std::string& id);
    static void sendSimCardKind(const std::string& kind);
    /// Adds the count to the player's gems and tells the hub to refresh.
    static void sendAddDiamndCount(const std::string& count);
    /// Sets the player's gems to the count and tells the hub to refresh.
    static void sendRefashDiamndCount(const std::string& count);
    static void sendChannel(const std::string& channel);
    /// "1" means a usable network.
    static void sendNetWorkInfo(const std::string& state);
    /// The first text is the version; the second is not used.
    static void sendVersionInfo(const std::string& version, const std::string& unused);
};
