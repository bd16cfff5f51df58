/*
 * Works through the hub's account screens with at most one tap per look. look() offers the hub to
 * the handlers in a fixed order, and the first that finds its panel takes the look; with none
 * open, openNext() taps the current step's button and moves m_step on. The handlers share one
 * wait, m_panel and m_looks, through lingered(). Progress inside the settings, mail, credit and
 * name panels starts over when freshPanel() sees a different one. m_tap has to act before it
 * returns, as typing and the mail check use its effect at once.
 */
#include "host/autoplay/AccountTour.h"

#include "core/EntityMgr.h"
#include "host/autoplay/ScreenLook.h"
#include "hub/CusTomTableViewCell.h"
#include "hub/Duihuafei.h"
#include "hub/EmailCell.h"
#include "hub/EmailLayer.h"
#include "hub/EmailScorllLayer.h"
#include "hub/EveryDayLoginReward.h"
#include "hub/GongGao.h"
#include "hub/PanelKit.h"
#include "hub/PromptLayer.h"
#include "hub/SetName.h"
#include "hub/Setting.h"
#include "hub/SkyOptionLayer.h"
#include "hub/Task.h"
#include "kite/kite.h"

using namespace kite;

namespace autoplay {

namespace {

// The hub's bottom menu, left to right.
constexpr size_t kTaskButton = 1;
constexpr size_t kPhoneCreditButton = 2;
constexpr size_t kMailButton = 3;
constexpr size_t kSettingButton = 4;

constexpr const char* kPhoneNumber = "13800138000";

// Null when the menu has too few buttons.
Node* bottomButton(SkyOptionLayer* hub, size_t i) {
    const auto& items = hub->getBottomMenu()->getChildren();
    return i < items.size() ? items[i] : nullptr;
}

/// The dialog's last button: a message's only one, a question's OK.
const Node* okOf(PromptLayer* prompt) {
    Menu* menu = prompt ? prompt->getMenu() : nullptr;
    return menu && !menu->getChildren().empty() ? menu->getChildren().back() : nullptr;
}

bool waiting(Node* panel) {
    return panel->getChildByTag(panelkit::kWaitTag) != nullptr;
}

}  // namespace

// With kLingerLooks at 4, the fifth look at the same panel is the first to return true. It then
// stays true on every look until m_looks is set to 0 or another panel is asked about, so a handler
// that does not reset the count may tap again on the very next look.
bool AccountTour::lingered(const Node* panel) {
    if (panel != m_panel) {
        m_panel = panel;
        m_looks = 0;
    }
    return ++m_looks > kLingerLooks;
}

// The tap comes first because handleTextInput names no box: the text goes to the one being edited.
void AccountTour::type(const Node* box, const std::string& text) {
    m_tap(box);
    EditBox::handleTextInput(text);
    m_looks = 0;
}

// Compares addresses only and never reads through the remembered pointer, which may outlive its
// panel.
bool AccountTour::freshPanel(const Node* panel, const Node*& seen) {
    if (panel == seen)
        return false;
    seen = panel;
    return true;
}

bool AccountTour::look(SkyOptionLayer* hub) {
    // A panel on the hub is answered whenever it shows up (the arena asks for a name too).
    if (handleNoticeBoard(hub) || handleReward(hub) || handleSetting(hub) || handleTask(hub) ||
        handleMail(hub) || handlePhoneCredit(hub) || handleName(hub))
        return true;
    // Screens open from the home row only; the item shop and a starting run come first.
    if (m_step == Step::Done || !shown(hub->getWujingMenu()))
        return false;
    openNext(hub);
    // The tap that ends the round already returns false. Panels that turn up afterwards are still
    // answered, since the handlers run before the step is checked.
    return m_step != Step::Done;
}

bool AccountTour::handleNoticeBoard(SkyOptionLayer* hub) {
    GongGao* board = childOf<GongGao>(hub);
    if (!board)
        return false;
    if (!lingered(board))
        return true;
    // Next is tried before OK and Close, so pages are turned while there are any; resetting the
    // count gives each page its own wait.
    if (shown(board->getNextItem()))
        m_tap(board->getNextItem());
    else if (shown(board->getOkItem()))
        m_tap(board->getOkItem());
    else
        m_tap(board->getCloseItem());
    m_looks = 0;
    return true;
}

bool AccountTour::handleReward(SkyOptionLayer* hub) {
    EveryDayLoginReward* reward = childOf<EveryDayLoginReward>(hub);
    CGameParameter& save = EntityMgr::instance()->m_gameParameter;
    if (!reward) {
        // A collect is counted only after the panel has gone and the coins have grown: from 500 to
        // 700 adds one reward, while an unchanged 500 adds none. Clearing m_collecting keeps later
        // looks from counting it again.
        if (m_collecting && save.m_coinsNumber > m_goldBefore)
            ++m_rewards;
        m_collecting = false;
        return false;
    }
    if (!lingered(reward) || reward->isPending())
        return true;
    if (const Node* ok = okOf(childOf<PromptLayer>(reward))) {
        m_tap(ok);  // a failed collect: the panel stays for another try
        return true;
    }
    // Noted just before the tap, so a retry after a failure compares with the latest amount.
    m_goldBefore = save.m_coinsNumber;
    m_collecting = true;
    m_tap(reward->getCollectItem());
    return true;
}

bool AccountTour::handleSetting(SkyOptionLayer* hub) {
    Setting* panel = childOf<Setting>(hub);
    if (!panel)
        return false;
    if (freshPanel(panel, m_settingPanel))
        m_settingTabs = 0;
    if (!lingered(panel))
        return true;
    const Node* next[] = {panel->getNoticeTab(), panel->getAboutTab(), panel->getCloseItem()};
    // Tabs 0 and 1 are visited in turn, then Close. The index is held at 2 so that further tries
    // at closing stay inside the array.
    m_tap(next[m_settingTabs < 2 ? m_settingTabs : 2]);
    ++m_settingTabs;
    m_looks = 0;
    return true;
}

bool AccountTour::handleTask(SkyOptionLayer* hub) {
    Task* panel = childOf<Task>(hub);
    if (!panel)
        return false;
    // While the panel waits for its answer, lingered() is not called, so that time does not count
    // towards the look at the task.
    if (!waiting(panel) && lingered(panel))
        m_tap(panel->getOkItem());
    return true;
}

bool AccountTour::handleMail(SkyOptionLayer* hub) {
    EmailLayer* box = childOf<EmailLayer>(hub);
    if (!box)
        return false;
    if (freshPanel(box, m_mailBox))
        m_mailRow = 0;
    EmailScorllLayer* list = box->getList();
    // The list must not be touched or judged until its request is answered.
    if (list->isPending())
        return true;
    // A player cannot see which mail pays: each row is touched once, top to bottom; a claimed
    // mail leaves the list, so the next one moves up into its row.
    if (PromptLayer* message = childOf<PromptLayer>(list)) {
        // Success keeps m_mailRow, because the next mail moves into that row. With rows A, B, C
        // and m_mailRow at 0, claiming A leaves B at 0; after a refusal, m_mailRow becomes 1 to
        // pass over A.
        if (message->getM_Tips() && std::string(message->getM_Tips()) == "getRewardSucceed")
            ++m_mails;
        else
            ++m_mailRow;
        m_tap(okOf(message));
        m_looks = 0;
        return true;
    }
    if (!lingered(box))
        return true;
    auto* row = dynamic_cast<CusTomTableViewCell*>(list->getTableView()->cellAtIndex(m_mailRow));
    EmailCell* mail = row ? row->getContentAs<EmailCell>() : nullptr;
    // No mail cell at this row means the reading is over, which also covers an empty list.
    if (!mail) {
        m_tap(box->getBackItem());
        return true;
    }
    m_tap(mail->getBackground());
    // A tap that sent a claim leaves the list pending, and the message that follows decides about
    // the row instead.
    if (!list->isPending())
        ++m_mailRow;  // this one only had something to read
    m_looks = 0;
    return true;
}

bool AccountTour::handlePhoneCredit(SkyOptionLayer* hub) {
    Duihuafei* panel = childOf<Duihuafei>(hub);
    if (!panel)
        return false;
    if (freshPanel(panel, m_creditPanel))
        m_exchangeSent = false;
    if (panel->isPending() || !lingered(panel))
        return true;
    // The order of these branches is the order of play: an open message is answered first, then a
    // sent request leads to Close, and only before that are the two boxes filled, one per turn,
    // and the exchange tapped.
    if (const Node* ok = okOf(childOf<PromptLayer>(panel))) {
        m_tap(ok);
        m_looks = 0;
    } else if (m_exchangeSent) {
        m_tap(panel->getCloseItem());
    } else if (panel->getPhoneBox()->getText().empty()) {
        type(panel->getPhoneBox(), kPhoneNumber);
    } else if (panel->getConfirmBox()->getText().empty()) {
        type(panel->getConfirmBox(), kPhoneNumber);
    } else {
        m_tap(panel->getExchangeItem());
        m_exchangeSent = true;
    }
    return true;
}

bool AccountTour::handleName(SkyOptionLayer* hub) {
    SetName* panel = childOf<SetName>(hub);
    if (!panel)
        return false;
    // Only m_nameSent starts over with a new panel; m_nameTries lasts for the whole tour, so a
    // name sent from an earlier panel is not simply repeated.
    if (freshPanel(panel, m_namePanel))
        m_nameSent = false;
    if (panel->isPending() || !lingered(panel))
        return true;
    if (const Node* ok = okOf(childOf<PromptLayer>(panel))) {
        m_tap(ok);  // the success question's OK leads into the arena
        m_looks = 0;
    } else if (m_nameSent) {
        m_tap(panel->getCloseItem());  // refused: no arena this time
    } else if (panel->getNameBox()->getText().empty()) {
        // A name taken already gets a letter more on the next try.
        std::string name = "Pilot" + std::to_string(EntityMgr::instance()->getUserInfo().m_uid);
        // For m_uid 42 the first try is Pilot42 and the second Pilot42x.
        name.append(size_t(m_nameTries), 'x');
        type(panel->getNameBox(), name.substr(0, SetName::kMaxNameBytes));
    } else {
        m_tap(panel->getOkItem());
        m_nameSent = true;
        ++m_nameTries;
    }
    return true;
}

void AccountTour::openNext(SkyOptionLayer* hub) {
    // The hub gets its own wait, started afresh after a panel was looked at, so screens do not
    // open back to back.
    if (!lingered(hub))
        return;
    switch (m_step) {
        case Step::Settings:
            m_tap(bottomButton(hub, kSettingButton));
            // The step moves on with the tap, whether or not a panel appears, so a button that
            // opens nothing cannot hold up the round.
            m_step = Step::Task;
            break;
        case Step::Task:
            m_tap(bottomButton(hub, kTaskButton));
            m_step = Step::Mail;
            break;
        case Step::Mail:
            m_tap(bottomButton(hub, kMailButton));
            m_step = Step::PhoneCredit;
            break;
        case Step::PhoneCredit:
            m_tap(bottomButton(hub, kPhoneCreditButton));
            m_step = Step::Name;
            break;
        case Step::Name:
            // The name's question leads into the arena row, which the front door leaves again.
            m_tap(hub->getArenaMenu()->getChildren().front());
            m_step = Step::Done;
            break;
        case Step::Done:
            break;
    }
    m_looks = 0;
}

}  // namespace autoplay
