#pragma once
// The table-view cell of the pre-run item shop and of the mail list: a plain cell whose one
// content node (the shop row or the mail row) sits under a fixed tag, so a reused cell is
// refilled by finding that node again instead of building a new one.
#include "kite/TableView.h"

class CusTomTableViewCell : public kite::TableViewCell {
public:
    /// The tag of the row's content node.
    static constexpr int kContentTag = 1234;

    static CusTomTableViewCell* create();
    /// A new cell holding `content` at (0, 0) under kContentTag (none when null).
    static CusTomTableViewCell* createWith(kite::Node* content);
    /// The content node, or null when the cell has none.
    kite::Node* getContent() const { return getChildByTag(kContentTag); }
    /// The content as a T, or null when it is missing or of another kind.
    template <class T>
    T* getContentAs() const {
        return dynamic_cast<T*>(getContent());
    }
    /// The cell for row idx of the table: a free cell whose content is a Row, refilled with
    /// Row::setCellIdx, else a new cell holding make(idx).
    template <class Row>
    static kite::TableViewCell* reuseOrCreate(kite::TableView* table, unsigned idx,
                                              Row* (*make)(int)) {
        if (auto* reused = dynamic_cast<CusTomTableViewCell*>(table->dequeueCell())) {
            if (Row* row = reused->getContentAs<Row>()) {
                row->setCellIdx(int(idx));
                return reused;
            }
        }
        return createWith(make(int(idx)));
    }
};
