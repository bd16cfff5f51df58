#pragma once
// The host services done the desktop way: the network state is a real check of the
// configured server, payments are clearly labelled test purchases, purchase reports go to a
// log file, and the feedback and agreement pages are local text files.
#include <functional>
#include <string>

#include "host/HostBridge.h"

class DesktopBridge : public HostBridge {
public:
    enum class TestPurchase { Ask, Accept, Decline };
    /// Asks the player (title, message); true accepts. Used when the answer is Ask.
    using Confirm = std::function<bool(const std::string&, const std::string&)>;
    /// Opens a file for reading; false when no viewer could be started.
    using OpenFile = std::function<bool(const std::string&)>;

    struct Options {
        std::string serverUrl;
        std::string writableDir;
        TestPurchase testPurchase = TestPurchase::Ask;
        Confirm confirm;
        OpenFile openFile;
        /// Starts a server for the address when none runs yet (the local one); called when
        /// the player goes online, before the network is checked. Empty: nothing to start.
        std::function<void()> startServer;
        /// True when startServer can start one: until the player goes online the network
        /// counts as usable without a server running.
        bool serverOnDemand = false;
        /// A replay plays: no server is ever asked (the network reads unusable).
        bool noServer = false;
    };

    static constexpr const char* kPurchaseLog = "purchases.log";
    static constexpr const char* kFeedbackPage = "feedback.txt";
    static constexpr const char* kAgreementPage = "agreement.txt";
    static constexpr long kNetCheckMillis = 1000;

    explicit DesktopBridge(Options options);

    /// The player is going online: the server is started if need be, then checked.
    int getNetState() override;
    void sendIp(const std::string& ip) override;
    void MessageRechange(int uid, int price, int bonusGems) override;
    void buyGoods(const std::string& name, const std::string& count,
                  const std::string& price) override;
    void useGoods(const std::string& name, const std::string& count,
                  const std::string& price) override;
    void showFeedBackDialog() override;
    void OpenUri() override;

    /// Hands in the device id, SIM kind 0, channel "0", the version and the network state
    /// (usable when a server can be started on demand, which this does not do).
    void handInValues(const std::string& version);

    /// The gems a tier gives: its price x 10 plus its bonus.
    static int gemsFor(int price, int bonusGems) { return price * 10 + bonusGems; }
    /// Starts xdg-open on the file when it is installed; false otherwise.
    static bool openWithXdg(const std::string& path);

private:
    /// Whether the configured server answers now.
    int askNetState();
    bool askForPurchase(int gems);
    bool creditOnServer(int uid, int price, int bonusGems, int& credited);
    void report(const char* what, const std::string& name, const std::string& count,
                const std::string& price);
    void openPage(const char* fileName, const char* contents);
    std::string writablePath(const char* fileName) const;

    Options m_options;
};
