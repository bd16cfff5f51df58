#pragma once
// The list of the pre-run item shop: a table of three rows, each a CusTomTableViewCell
// holding one ItemBuyCell. It reloads when the item counts change elsewhere.
#include "kite/Layer.h"
#include "kite/TableView.h"

class ItemBuyView : public kite::Layer,
                    public kite::TableViewDataSource,
                    public kite::TableViewDelegate {
public:
    static ItemBuyView* create();
    ItemBuyView();
    ~ItemBuyView() override;
    bool init() override;
    /// "MSG_REFASHITEMDATA": the counts changed; reload the rows.
    void refrashData(kite::Ref* object);

    kite::Size cellSizeForTable(kite::TableView* table) override;
    kite::TableViewCell* tableCellAtIndex(kite::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(kite::TableView* table) override;
    void tableCellTouched(kite::TableView* table, kite::TableViewCell* cell) override;

    kite::TableView* getTableView() const { return m_tableView; }

private:
    kite::TableView* m_tableView = nullptr;
};
