#pragma once
// The notice board: the server notices the client holds, one page per notice, with page
// buttons and a close button, and an OK button on the last page. The settings panel holds a
// second one in its embedded form: no frame, no close or OK, only the texts and the pages.
#include "hub/ModalPanel.h"

namespace kite {
class LabelTTF;
class Menu;
class MenuItem;
class Sprite;
}  // namespace kite

class GongGao : public ModalPanel {
public:
    static constexpr int kTouchPriority = -300;
    static constexpr int kMenuPriority = -9999991;

    static GongGao* create();
    bool init() override;

    /// The embedded form of the settings panel.
    void setBgvisible();
    void nextPageCallBack(kite::Ref* sender);
    void previousPageCallBack(kite::Ref* sender);
    /// Close and OK: the board leaves its parent.
    void sureBtnCallBack(kite::Ref* sender);

    int getPage() const { return m_page; }
    bool isEmbedded() const { return m_embedded == 1; }
    kite::MenuItem* getPreviousItem() const { return m_previousItem; }
    kite::MenuItem* getNextItem() const { return m_nextItem; }
    kite::MenuItem* getOkItem() const { return m_okItem; }
    kite::MenuItem* getCloseItem() const { return m_closeItem; }
    kite::Menu* getCloseMenu() const { return m_closeMenu; }
    kite::LabelTTF* getTitleLabel() const { return m_titleLabel; }
    kite::LabelTTF* getDateLabel() const { return m_dateLabel; }
    kite::LabelTTF* getContentLabel() const { return m_contentLabel; }

private:
    int noticeCount() const;
    /// Makes the three labels (first time) and sets them to notice m_page.
    void showNotice();

    int m_page = 0;
    int m_embedded = 0;
    kite::Size m_winSize;
    kite::Sprite* m_background = nullptr;
    kite::Sprite* m_banner = nullptr;
    kite::Menu* m_pageMenu = nullptr;
    kite::MenuItem* m_previousItem = nullptr;
    kite::MenuItem* m_nextItem = nullptr;
    kite::Menu* m_closeMenu = nullptr;
    kite::MenuItem* m_closeItem = nullptr;
    kite::MenuItem* m_okItem = nullptr;
    kite::LabelTTF* m_titleLabel = nullptr;
    kite::LabelTTF* m_dateLabel = nullptr;
    kite::LabelTTF* m_contentLabel = nullptr;
};
