/*
 * Pages through the notices held by the server client, showing title, date and content of one at a
 * time. The page buttons move m_page and call showNotice, which makes the labels on first use and
 * then only changes their texts. On the last page Next gives way to OK, and stepping back swaps
 * them again. The embedded form hides the frame and the closing buttons, and must be chosen after
 * init, since it works on the nodes made there.
 */
#include "hub/GongGao.h"

#include <string>

#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "hub/PanelKit.h"
#include "kite/kite.h"

using namespace kite;

namespace {

const std::vector<NoticeInfo>& notices() {
    return EntityMgr::instance()->LoginHwnd().m_noticeList;
}

std::string prefixed(const char* key, const char* text) {
    return std::string(ConfigMgr::instance()->text(key)) + text;
}

// The anchor is the top left corner, so texts of different lengths all start at the same point.
LabelTTF* noticeLabel(Node* parent, const Vec2& at, const Color3B& colour) {
    LabelTTF* label = LabelTTF::create("", LabelTTF::defaultFontName(), 22);
    label->setAnchorPoint(Vec2(0, 1));
    label->setColor(colour);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

}  // namespace

GongGao* GongGao::create() {
    return createWithInit<GongGao>();
}

bool GongGao::init() {
    if (!Layer::init())
        return false;
    m_winSize = Director::getInstance()->getWinSize();
    const float w = m_winSize.width, h = m_winSize.height;
    m_background = panelkit::addSprite(this, "gonggaobg.png", Vec2(0.5f * w, 0.5f * h));
    m_banner = panelkit::addSprite(this, "gonggao.png", Vec2(0.5f * w, 400));

    m_previousItem =
        framesprite::shrinkingButton("previousPage.png", this, sel(&GongGao::previousPageCallBack));
    m_nextItem =
        framesprite::shrinkingButton("gonggaonextpage.png", this, sel(&GongGao::nextPageCallBack));
    m_pageMenu = Menu::create(m_previousItem, m_nextItem);
    m_pageMenu->alignItemsHorizontallyWithPadding(40);
    m_pageMenu->setPosition(0.5f * w, 90);
    m_pageMenu->setHandlerPriority(kMenuPriority, true);
    addChild(m_pageMenu);

    m_closeItem = framesprite::shrinkingButton("close.png", this, sel(&GongGao::sureBtnCallBack));
    m_closeItem->setPosition(680, 405);
    m_closeItem->setScale(0.7f);
    m_okItem =
        framesprite::shrinkingButton("gonggaosurebtn.png", this, sel(&GongGao::sureBtnCallBack));
    m_okItem->setPosition(520, 90);
    // Hidden at first; nextPageCallBack shows it when Next goes away on the last page.
    m_okItem->setVisible(false);
    m_closeMenu = Menu::create(m_closeItem, m_okItem);
    m_closeMenu->setPosition(0, 0);
    m_closeMenu->setHandlerPriority(kMenuPriority, true);
    addChild(m_closeMenu);

    panelkit::popIn(this);
    if (noticeCount() > 0)
        showNotice();
    // With no notice or a single one there is nowhere to turn to, so both page buttons go.
    if (noticeCount() < 2) {
        m_previousItem->setVisible(false);
        m_nextItem->setVisible(false);
    }

    takeEveryTouch(kTouchPriority);
    return true;
}

int GongGao::noticeCount() const {
    return int(notices().size());
}

void GongGao::showNotice() {
    // With an empty list this returns before any label is made, so the label getters give null
    // until a notice has been shown.
    if (m_page < 0 || m_page >= noticeCount())
        return;
    if (!m_titleLabel) {
        const float x0 = 0.25f * m_winSize.width - 30;
        m_titleLabel = noticeLabel(this, Vec2(x0, 360), Color3B(20, 250, 0));
        m_dateLabel = noticeLabel(this, Vec2(x0, 330), Color3B(255, 0, 0));
        // The content has a fixed box of 480 by 170, so long text wraps inside the board, unlike
        // the one-line title and date.
        m_contentLabel = LabelTTF::create("", "HelveticaNeue-Bold", 22, Size(480, 170),
                                          TextHAlignment::Left, TextVAlignment::Top);
        m_contentLabel->setAnchorPoint(Vec2(0, 1));
        m_contentLabel->setPosition(x0, 300);
        addChild(m_contentLabel);
    }
    const NoticeInfo& notice = notices()[size_t(m_page)];
    m_titleLabel->setString(prefixed("huodongtitle", notice.m_title));
    m_dateLabel->setString(prefixed("huodongtime", notice.m_date));
    m_contentLabel->setString(prefixed("huodongcontent", notice.m_content));
}

// Hiding the close menu takes both Close and OK away, as they share it. The flag also tells
// nextPageCallBack to leave Next alone.
void GongGao::setBgvisible() {
    m_embedded = 1;
    m_background->setVisible(false);
    m_closeMenu->setVisible(false);
    m_banner->setVisible(false);
}

void GongGao::nextPageCallBack(Ref*) {
    const int n = noticeCount();
    if (m_page + 1 < n) {
        ++m_page;
        showNotice();
    }
    // With 3 notices, going from page 1 to page 2 makes 2 + 1 reach 3, so OK replaces Next. In the
    // embedded form Next stays, and pressing it on the last page changes nothing.
    if (m_page + 1 >= n && m_embedded != 1) {
        m_nextItem->setVisible(false);
        m_okItem->setVisible(true);
    }
}

void GongGao::previousPageCallBack(Ref*) {
    if (m_page > 0) {
        --m_page;
        showNotice();
    }
    // True when the page is now the last but one: back from page 2 of 3 notices, m_page is 1 and 1
    // + 2 equals 3, so Next returns.
    if (noticeCount() == m_page + 2) {
        m_nextItem->setVisible(true);
        m_okItem->setVisible(false);
    }
}

void GongGao::sureBtnCallBack(Ref*) {
    removeFromParentAndCleanup(true);
}
