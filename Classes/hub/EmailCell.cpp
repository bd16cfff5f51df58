/*
 * Lays out one mail row once and fills its two labels from the list the server client holds. The
 * row keeps the mail's index, not a pointer, and looks the mail up at each fill, so a new row ends
 * its setup in the same setCellIdx that refills a reused one.
 */
#include "hub/EmailCell.h"

#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "hub/PanelKit.h"
#include "kite/kite.h"

using namespace kite;

namespace {

/// Mail `index` of the list, or null once the list has fewer mails.
const MailInfo* mailAt(int index) {
    const std::vector<MailInfo>& mails = EntityMgr::instance()->LoginHwnd().m_mailList;
    // The negative test must come before the cast, which would turn -1 into a huge size. The
    // result points into the vector, so use it before the list changes.
    return index >= 0 && size_t(index) < mails.size() ? &mails[size_t(index)] : nullptr;
}

}  // namespace

EmailCell* EmailCell::EmailCellWith(int index) {
    auto* cell = new EmailCell();
    if (!cell->initEmailCellWith(index)) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool EmailCell::initEmailCellWith(int index) {
    if (!Node::init())
        return false;
    m_mailIndex = index;
    Sprite* back = framesprite::spriteOrFallback("mail_cellback.png");
    MenuItemSprite* button =
        MenuItemSprite::create(back, framesprite::spriteOrFallback("mail_cellback.png"), this,
                               sel(&EmailCell::cellClickCallBack));
    button->setPosition(372, 50);
    m_background = button;
    m_cellMenu = Menu::create(button);
    m_cellMenu->setPosition(0, 0);
    m_cellMenu->setHandlerPriority(kMenuPriority, false);
    addChild(m_cellMenu);

    Sprite* icon = framesprite::spriteOrFallback("mail_mailicon.png");
    const float iconWidth = icon->getContentSize().width;
    icon->setPosition(iconWidth / 2 + 10, 50);
    addChild(icon);

    m_titleLabel = LabelTTF::create("", LabelTTF::defaultFontName(), 27);
    m_titleLabel->setAnchorPoint(Vec2(0, 0.5f));
    m_titleLabel->setPosition(iconWidth + 20, 70);
    addChild(m_titleLabel);
    m_contentLabel = LabelTTF::create("", LabelTTF::defaultFontName(), 18);
    m_contentLabel->setAnchorPoint(Vec2(0, 0.5f));
    m_contentLabel->setPosition(iconWidth + 20, 30);
    addChild(m_contentLabel);
    setCellIdx(index);
    return true;
}

void EmailCell::setCellIdx(int index) {
    m_mailIndex = index;
    const MailInfo* mail = mailAt(index);
    // An index past the end empties both labels; otherwise a reused row would keep showing its
    // former mail.
    m_titleLabel->setString(mail ? mail->m_title : "");
    m_contentLabel->setString(mail ? mail->m_content : "");
}

void EmailCell::cellClickCallBack(Ref*) {}
