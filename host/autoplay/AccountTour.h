#pragma once
// The online player's round of the account screens, once a game: it collects the daily
// reward, reads the notice board to its end, opens the settings and looks at each tab, reads
// the current task, claims every mail reward, asks for a phone-credit exchange and sets a name,
// which leads into the arena. Each screen is looked at for a moment before its next tap. It taps
// the middle of buttons, types into edit boxes as a keyboard would, and reads the node tree; the
// registry only for its counts.
#include <functional>
#include <string>

namespace kite {
class Node;
}  // namespace kite
class SkyOptionLayer;

namespace autoplay {

class AccountTour {
public:
    using Tap = std::function<void(const kite::Node*)>;

    /// Looks shown before a tap on a panel (each look is a third of a second).
    static constexpr int kLingerLooks = 4;

    explicit AccountTour(Tap tap) : m_tap(std::move(tap)) {}

    /// Looks at the online hub once; true while the round or one of its panels acts on it
    /// (runs wait until false).
    bool look(SkyOptionLayer* hub);
    bool isDone() const { return m_step == Step::Done; }
    /// Mail rewards claimed and daily rewards collected.
    int mails() const { return m_mails; }
    int rewards() const { return m_rewards; }

private:
    enum class Step { Settings, Task, Mail, PhoneCredit, Name, Done };

    /// True once the panel has been looked at long enough (a new panel starts the count).
    bool lingered(const kite::Node* panel);
    /// True the first time this panel is seen (the identity is remembered in `seen`).
    static bool freshPanel(const kite::Node* panel, const kite::Node*& seen);
    void type(const kite::Node* box, const std::string& text);
    bool handleReward(SkyOptionLayer* hub);
    bool handleNoticeBoard(SkyOptionLayer* hub);
    bool handleSetting(SkyOptionLayer* hub);
    bool handleTask(SkyOptionLayer* hub);
    bool handleMail(SkyOptionLayer* hub);
    bool handlePhoneCredit(SkyOptionLayer* hub);
    bool handleName(SkyOptionLayer* hub);
    void openNext(SkyOptionLayer* hub);

    Tap m_tap;
    Step m_step = Step::Settings;
    const kite::Node* m_panel = nullptr;  // identity only
    int m_looks = 0;
    int m_settingTabs = 0;
    bool m_collecting = false;
    int m_goldBefore = 0;
    bool m_exchangeSent = false;
    bool m_nameSent = false;
    int m_nameTries = 0;
    const kite::Node* m_settingPanel = nullptr;  // identity only
    const kite::Node* m_creditPanel = nullptr;   // identity only
    const kite::Node* m_namePanel = nullptr;     // identity only
    const kite::Node* m_mailBox = nullptr;       // identity only
    unsigned m_mailRow = 0;
    int m_mails = 0;
    int m_rewards = 0;
};

}  // namespace autoplay
