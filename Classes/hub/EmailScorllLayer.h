#pragma once
// The mail list: one row per mail the server client holds. Touching a row with a reward
// claims it; one claim at a time, and the reply's handler has already taken the claimed mail
// (every copy of its id) out of the list when the list reloads.
#include "kite/Layer.h"
#include "kite/TableView.h"

class EmailScorllLayer : public kite::Layer,
                         public kite::TableViewDataSource,
                         public kite::TableViewDelegate {
public:
    static constexpr int kTablePriority = -941;
    static constexpr int kWaitZ = 99;

    /// `count`: the mails held when the box opens (the rows always follow the list itself).
    static EmailScorllLayer* EmailScorllLayerWith(int count);
    EmailScorllLayer();
    ~EmailScorllLayer() override;
    bool intEmailScorllLayerWith(int count);

    /// The claim reply ("MSG_GET_SYSTEM_REWARD_INFO").
    void getSystemRewardDone(kite::Ref* object);
    /// Claims the reward of row `index`; a row without reward or past the list does nothing.
    void claimRow(unsigned index);

    kite::Size cellSizeForTable(kite::TableView* table) override;
    kite::TableViewCell* tableCellAtIndex(kite::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(kite::TableView* table) override;
    void tableCellTouched(kite::TableView* table, kite::TableViewCell* cell) override;

    kite::TableView* getTableView() const { return m_tableView; }
    bool isPending() const { return m_pending; }

private:
    kite::TableView* m_tableView = nullptr;
    int m_selectedMail = 0;
    bool m_pending = false;
};
