#pragma once
// The seven-day login calendar the start-up flow puts over a new hub: the days collected, the
// day reached, and the button that collects today's reward. One collect at a time; a transfer
// that failed keeps the panel open so that the reward can be collected again.
#include "hub/ModalPanel.h"

namespace kite {
class Menu;
class MenuItem;
}  // namespace kite

class EveryDayLoginReward : public ModalPanel {
public:
    static constexpr int kTouchPriority = -999999;
    static constexpr int kMenuPriority = -9999991;
    static constexpr int kRewardOk = 21;
    static constexpr int kDays = 7;

    /// `today`: the consecutive-day count of the login, 1 to 7.
    static EveryDayLoginReward* createWith(int today);
    EveryDayLoginReward();
    ~EveryDayLoginReward() override;
    bool initWith(int today);

    /// The collect button.
    void onClickBtn(kite::Ref* sender);
    /// The collect reply ("MSG_ONlOGINREWARDGET").
    void getLoginRewardDone(kite::Ref* object);
    /// One calendar tile for the day at the point.
    void addItem(const kite::Vec2& point, int day);

    /// The amount a day's tile shows (1000 for a day outside 1 to 7).
    static int amountOf(int day);

    int getToday() const { return m_today; }
    kite::MenuItem* getCollectItem() const { return m_collectItem; }
    bool isPending() const { return m_pending; }
    /// The tiles' nodes by day (index 0 is day 1): background, icon or text, amount, day.
    kite::Node* getTile(int day) const;

private:
    int m_today = 0;
    kite::Menu* m_getMenu = nullptr;
    kite::MenuItem* m_collectItem = nullptr;
    kite::Node* m_tiles[kDays] = {};
    bool m_pending = false;
};
