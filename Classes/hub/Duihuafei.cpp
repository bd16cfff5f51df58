/*
 * Runs one exchange of points for phone credit: both typed numbers are checked locally, a request
 * goes to the server and the answer comes back as a notification. The m_pending flag ties these
 * steps together: it is set just before sending, blocks the exchange button and closing, and lets
 * the reply handler ignore answers nobody waits for. The observer lives as long as the object,
 * while the stage and the Back key follow onEnter and onExit.
 */
#include "hub/Duihuafei.h"

#include "ans/AnsString.h"
#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "hub/PanelKit.h"
#include "kite/kite.h"

using namespace kite;

namespace {

constexpr int kWaitZ = 99;
constexpr float kInfoSize = 24;
// Result codes of the reply, read by answerKey; other codes count as a failed exchange.
constexpr int kExchangeDone = 61;
constexpr int kNotEnoughPoints = 63;
constexpr int kPhoneRefused = 65;

const char* text(const char* key) {
    return ConfigMgr::instance()->text(key);
}

}  // namespace

Duihuafei* Duihuafei::create() {
    return createWithInit<Duihuafei>();
}

Duihuafei::Duihuafei() {
    NotificationCenter::getInstance()->addObserver(this, sel(&Duihuafei::onDuihuafeiDone),
                                                   notify::kDuihuafei);
}

Duihuafei::~Duihuafei() {
    // Pairs with the constructor, so a late reply cannot reach a destroyed panel.
    NotificationCenter::getInstance()->removeObserver(this, notify::kDuihuafei);
}

EditBox* Duihuafei::addPhoneBox(float y) {
    EditBox* box = EditBox::create(Size(275, 38), Scale9Sprite::create("shurukuangphone.png"));
    box->setPosition(485, y);
    box->setFontColor(Color3B(255, 0, 0));
    box->setPlaceHolder("");
    box->setMaxLength(kMaxPhoneCharacters);
    box->setInputFlag(EditBoxInputFlag::Sensitive);
    box->setReturnType(KeyboardReturnType::Go);
    // The panel takes every touch at its own priority, so the boxes need the menu's to be reached
    // at all.
    box->setTouchPriority(kMenuPriority);
    addChild(box);
    return box;
}

bool Duihuafei::init() {
    if (!Layer::init())
        return false;
    m_winSize = Director::getInstance()->getWinSize();
    const float w = m_winSize.width;
    panelkit::addWideFrame(this);
    panelkit::addSprite(this, "duihuanhuafei.png", Vec2(0.5f * w, 404));
    panelkit::addSprite(this, "huafeitoshouji.png", Vec2(230, 230));
    panelkit::addSprite(this, "surephonenumber.png", Vec2(250, 176));

    m_phoneBox = addPhoneBox(227);
    m_phoneBox->setPlaceholderFont(LabelTTF::defaultFontName(), 24);
    m_confirmBox = addPhoneBox(174);

    m_exchangeItem =
        framesprite::shrinkingButton("duihuanbtn.png", this, sel(&Duihuafei::registerBtnCallback));
    m_exchangeItem->setPosition(430, 84);

    const std::string held = std::string(text("youhave")) +
                             std::to_string(EntityMgr::instance()->m_gameParameter.m_huaFeiDian) +
                             text("huafeidian");
    // Both lines stand inside the frame's dark field, below its title band, and fit its width.
    m_pointsLabel = LabelTTF::create(held, LabelTTF::defaultFontName(), kInfoSize);
    m_pointsLabel->setColor(Color3B(255, 255, 255));
    m_pointsLabel->setPosition(0.5f * w, 342);
    addChild(m_pointsLabel);
    LabelTTF* how =
        LabelTTF::create(text("howtogethuafeidian"), LabelTTF::defaultFontName(), kInfoSize);
    how->setColor(Color3B(1, 241, 255));
    how->setPosition(0.5f * w, 306);
    addChild(how);

    m_closeItem =
        framesprite::shrinkingButton("close.png", this, sel(&Duihuafei::closeBtnCallback));
    m_closeItem->setPosition(700, 405);
    m_menu = Menu::create(m_exchangeItem, m_closeItem);
    m_menu->setPosition(0, 0);
    m_menu->setHandlerPriority(kMenuPriority, true);
    addChild(m_menu);

    takeEveryTouch(kTouchPriority);
    panelkit::popIn(this);
    return true;
}

void Duihuafei::onEnter() {
    Layer::onEnter();
    // Pushed on entry rather than in the constructor, so a panel that is never shown leaves the
    // stage stack alone; onExit pops it again.
    panelkit::pushStage(STAGE_PHONE_CREDIT);
    answerBackAt(STAGE_PHONE_CREDIT);
}

void Duihuafei::onExit() {
    panelkit::popStage();
    Layer::onExit();
}

const char* Duihuafei::phoneProblem(const std::string& first, const std::string& second) {
    const auto badLength = [](const std::string& number) {
        // Bytes are counted, not characters: twelve plain digits give 12 and pass, but characters
        // of several bytes reach the limit of 19 sooner.
        return number.size() < kMinPhoneBytes || number.size() > kMaxPhoneBytes;
    };
    // Length is tested before equality, so "123" typed twice is reported as illegal, while "1234"
    // and "1235" pass here and fail as different.
    if (badLength(first) || badLength(second))
        return "phoneNumIllegal";
    if (first != second)
        return "twicePhonedifferent";
    return nullptr;
}

const char* Duihuafei::answerKey(bool ok, int ret) {
    // The flag outranks the code: even 61 reads as a failure when ok is false.
    if (!ok)
        return "duihuanFail";
    switch (ret) {
        case kExchangeDone:
            return "duihuafeiSucc";
        case kNotEnoughPoints:
            return "duihuanNotEnough";
        case kPhoneRefused:
            return "duihuanPhoneError";
        default:
            return "duihuanFail";
    }
}

void Duihuafei::registerBtnCallback(Ref*) {
    // The button is served before the wait overlay: a second press must not pay twice.
    if (m_pending)
        return;
    panelkit::clickSound();
    // Trimming comes before the check, so a stray space around one number does not make the two
    // differ; the trimmed text is also what gets sent.
    const std::string first = ans::AnsString::trim(m_phoneBox->getText());
    const std::string second = ans::AnsString::trim(m_confirmBox->getText());
    if (const char* problem = phoneProblem(first, second)) {
        panelkit::showMessage(this, problem);
        return;
    }
    // Set only after the local check has passed, because just a reply clears it again; a refused
    // number must leave the buttons working.
    m_pending = true;
    EntityMgr* reg = EntityMgr::instance();
    reg->LoginHwnd().sendDuihuafeiRequest(reg->getUserInfo().m_utoken, first);
    panelkit::showWait(this, kWaitZ);
}

void Duihuafei::closeBtnCallback(Ref*) {
    // Closing now would drop the answer to an exchange the server may already have made.
    if (m_pending)
        return;
    panelkit::clickSound();
    // Kept last, since removal may release the panel and no member may be used after it.
    removeFromParentAndCleanup(true);
}

void Duihuafei::onDuihuafeiDone(Ref* object) {
    if (!m_pending)
        return;
    m_pending = false;
    panelkit::removeWait(this);
    const auto* reply = static_cast<const DuihuafeiData*>(object);
    // A null object is read as ok false with code 0, which ends in the duihuanFail message.
    panelkit::showMessage(this, answerKey(reply && reply->m_ok, reply ? reply->m_ret : 0));
}
