#pragma once
// One row of the mail list: the mail's icon, title and text over the row's background button.
#include "kite/Node.h"

namespace kite {
class LabelTTF;
class Menu;
}  // namespace kite

class EmailCell : public kite::Node {
public:
    static constexpr int kMenuPriority = -945;

    /// A row showing mail `index` of the server client's list.
    static EmailCell* EmailCellWith(int index);
    bool initEmailCellWith(int index);
    /// Refills a reused row with mail `index`.
    void setCellIdx(int index);
    /// The row's background button: a row claims through the list, not through this.
    void cellClickCallBack(kite::Ref* sender);

    int getMailIndex() const { return m_mailIndex; }
    /// The row's background button, the whole row's face.
    kite::Node* getBackground() const { return m_background; }
    kite::LabelTTF* getTitleLabel() const { return m_titleLabel; }
    kite::LabelTTF* getContentLabel() const { return m_contentLabel; }

private:
    kite::Menu* m_cellMenu = nullptr;
    kite::Node* m_background = nullptr;
    kite::LabelTTF* m_titleLabel = nullptr;
    kite::LabelTTF* m_contentLabel = nullptr;
    int m_mailIndex = 0;
};
