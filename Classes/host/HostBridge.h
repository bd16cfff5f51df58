#pragma once
// The bridge to the host program that starts the game: the services the game calls by name
// (network state, payments, purchase reports, feedback, agreement). Each host installs its
// own implementation; with none installed every call does nothing and the network reads 0.
#include <string>

class HostBridge {
public:
    virtual ~HostBridge() = default;
    /// Not 0 when the network is usable.
    virtual int getNetState() = 0;
    /// The server address of a successful login.
    virtual void sendIp(const std::string& ip) = 0;
    /// A confirmed gem purchase: the player's id, the tier's price in yuan and its bonus gems.
    virtual void MessageRechange(int uid, int price, int bonusGems) = 0;
    /// Reports of a purchase and of an item use: goods name, count, unit price in gems.
    virtual void buyGoods(const std::string& name, const std::string& count,
                          const std::string& price) = 0;
    virtual void useGoods(const std::string& name, const std::string& count,
                          const std::string& price) = 0;
    virtual void showFeedBackDialog() = 0;
    virtual void OpenUri() = 0;

    /// Installs the host's bridge (not owned; null removes it).
    static void install(HostBridge* bridge);
    static HostBridge* current();
    /// True while the game waits in its call asking the host for a payment: gems the host
    /// hands in now answer that call.
    static bool inPurchase();
};

// The game's calls into the host.
int getJNetState();
void sendHostIp(const std::string& ip);
void messageRechange(int uid, int price, int bonusGems);
void buyGoods(const std::string& name, const std::string& count, const std::string& price);
void useGoods(const std::string& name, const std::string& count, const std::string& price);
void getAndriodFeedBack();
void chakanxieyi();
