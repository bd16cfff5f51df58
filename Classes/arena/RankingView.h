#pragma once
// The arena's world ranking: a scrolling table of RankingCell rows over the server client's
// ranking list, in which the player's own record is one of the entries or the last one.
#include "kite/Layer.h"
#include "kite/TableView.h"

class UserAthleticsInfo;

class RankingView : public kite::Layer,
                    public kite::TableViewDataSource,
                    public kite::TableViewDelegate {
public:
    /// The world ranking, the only kind the lobby makes.
    static constexpr int kWorldKind = 1;
    static constexpr int kCellTag = 456;
    static constexpr float kViewWidth = 440;
    static constexpr float kViewHeight = 307;

    static RankingView* createWith(int kind);
    RankingView();
    ~RankingView() override;
    bool initWith(int kind);

    /// "MSG_REFASHDATA": a name or a reward changed what the rows show.
    void refashData(kite::Ref* object);

    kite::Size cellSizeForTable(kite::TableView* table) override;
    kite::TableViewCell* tableCellAtIndex(kite::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(kite::TableView* table) override;
    void tableCellTouched(kite::TableView* table, kite::TableViewCell* cell) override;

    /// Entry `index` of the list a view of `kind` shows, or null past its end. A view of
    /// another kind than the world ranking shows the first rows up to the player's rank
    /// when that rank is 10 or less, and nothing otherwise (the list behind it is never
    /// filled).
    static const UserAthleticsInfo* entryAt(int kind, int index);
    static int rowCount(int kind);

    int getKind() const { return m_kind; }
    kite::TableView* getTableView() const { return m_tableView; }

private:
    int m_kind = kWorldKind;
    kite::TableView* m_tableView = nullptr;
};
