#pragma once
// The phone-credit exchange: the points held, the phone number typed twice, and the exchange
// sent to the server, which answers with one message. One exchange at a time: the exchange
// button, close and Back do nothing while one is under way.
#include "hub/ModalPanel.h"

namespace kite {
class EditBox;
class LabelTTF;
class Menu;
class MenuItem;
}  // namespace kite

class Duihuafei : public ModalPanel {
public:
    static constexpr int kTouchPriority = -99999;
    static constexpr int kMenuPriority = -999991;
    static constexpr int kMaxPhoneCharacters = 12;
    /// Accepted lengths of a trimmed number, in bytes.
    static constexpr size_t kMinPhoneBytes = 4;
    static constexpr size_t kMaxPhoneBytes = 19;

    static Duihuafei* create();
    Duihuafei();
    ~Duihuafei() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    /// The exchange button.
    void registerBtnCallback(kite::Ref* sender);
    /// Close and Back.
    void closeBtnCallback(kite::Ref* sender);
    /// The exchange reply ("MSG_DUIHUAFEI").
    void onDuihuafeiDone(kite::Ref* object);

    /// The message key for a local check of the two typed numbers, or null when they pass.
    static const char* phoneProblem(const std::string& first, const std::string& second);
    /// The message key of the server's answer.
    static const char* answerKey(bool ok, int ret);

    kite::EditBox* getPhoneBox() const { return m_phoneBox; }
    kite::EditBox* getConfirmBox() const { return m_confirmBox; }
    kite::MenuItem* getExchangeItem() const { return m_exchangeItem; }
    kite::MenuItem* getCloseItem() const { return m_closeItem; }
    kite::LabelTTF* getPointsLabel() const { return m_pointsLabel; }
    bool isPending() const { return m_pending; }

private:
    void onBack() override { closeBtnCallback(nullptr); }
    kite::EditBox* addPhoneBox(float y);

    kite::Size m_winSize;
    kite::EditBox* m_phoneBox = nullptr;
    kite::EditBox* m_confirmBox = nullptr;
    kite::Menu* m_menu = nullptr;
    kite::MenuItem* m_exchangeItem = nullptr;
    kite::MenuItem* m_closeItem = nullptr;
    kite::LabelTTF* m_pointsLabel = nullptr;
    bool m_pending = false;
};
