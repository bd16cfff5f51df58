/*
 * Builds a modal dialog from a table that gives each kind its text source, font, text box and
 * buttons. The create functions store the text and callbacks on the new layer before initialising
 * it, because the label is made during initialisation. Entering the scene pushes the prompt stage
 * and puts the buttons ahead of the dialog's own touch handler; leaving pops the stage again. OK
 * closes the dialog before it notifies or calls back, whereas Cancel calls back before it closes.
 */
#include "hub/PromptLayer.h"

#include <array>

#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "kite/Director.h"
#include "kite/Label.h"
#include "kite/MenuItem.h"
#include "kite/NotificationCenter.h"

namespace {

// Key takes the text key from the style row, TipsKey looks up the caller's m_tips as a key, and
// TipsLiteral shows m_tips as it stands.
enum class TextSource { Key, TipsKey, TipsLiteral };

/// How each kind shows its text and which buttons it has.
struct PromptStyle {
    PromptType type;
    TextSource source;
    const char* key;   // for TextSource::Key
    const char* font;  // null: the default font
    float fontSize;
    float boxWidth, boxHeight;
    kite::TextHAlignment hAlign;
    kite::TextVAlignment vAlign;
    bool withCancel;
    const char* okNotification;  // posted by OK after closing, or null
};

using kite::TextHAlignment;
using kite::TextVAlignment;
constexpr const char* kBold = "HelveticaNeue-Bold";

// Rows are found by their type and not by position, since the PromptType values skip 5. A new kind
// needs a row here and a larger array size.
constexpr std::array<PromptStyle, 8> kStyles{{
    {PROMPT_LACK_COINS, TextSource::Key, "tips0", nullptr, 28, 360, 150, TextHAlignment::Center,
     TextVAlignment::Center, true, notify::kAddCoins},
    {PROMPT_LACK_GEMS, TextSource::Key, "tips1", nullptr, 28, 360, 150, TextHAlignment::Center,
     TextVAlignment::Center, true, notify::kAddGem},
    {PROMPT_NOTICE_TIPS3, TextSource::Key, "tips3", nullptr, 28, 360, 150, TextHAlignment::Center,
     TextVAlignment::Center, false, nullptr},
    {PROMPT_BUY_SUCCESS, TextSource::Key, "tips4", nullptr, 28, 360, 150, TextHAlignment::Center,
     TextVAlignment::Center, false, nullptr},
    {PROMPT_MESSAGE, TextSource::TipsKey, nullptr, kBold, 24, 360, 150, TextHAlignment::Center,
     TextVAlignment::Center, false, nullptr},
    {PROMPT_CONFIRM_CANCEL, TextSource::TipsKey, nullptr, kBold, 24, 360, 150,
     TextHAlignment::Center, TextVAlignment::Center, true, nullptr},
    {PROMPT_PLAIN_TEXT, TextSource::TipsLiteral, nullptr, nullptr, 28, 360, 150,
     TextHAlignment::Center, TextVAlignment::Center, false, nullptr},
    {PROMPT_ARENA_RULES, TextSource::Key, "jjcrule", nullptr, 19, 400, 200, TextHAlignment::Left,
     TextVAlignment::Top, true, nullptr},
}};

// Returns null for a kind without a row, such as the value 5. The dialog then has no text but
// still gets both buttons, and OK posts nothing.
const PromptStyle* styleOf(PromptType type) {
    for (const PromptStyle& s : kStyles) {
        if (s.type == type)
            return &s;
    }
    return nullptr;
}

constexpr float kButtonSpacing = 100;

}  // namespace

// Runs each setup on the new layer in the order given and only then initialises it, so the text is
// in place when the label is built. With no setups the fold expression is empty and does nothing.
template <class... Setup>
PromptLayer* PromptLayer::build(PromptType type, Setup&&... setup) {
    auto* layer = new PromptLayer();
    (setup(layer), ...);
    // A layer that fails here has not been handed to the autorelease pool yet, so it is deleted
    // directly.
    if (!layer->initPromptLayerWith(type)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

PromptLayer* PromptLayer::createPromptLayerWith(PromptType type) {
    return build(type);
}

PromptLayer* PromptLayer::createPromptLayerWith(PromptType type, const char* text) {
    return build(type, [text](PromptLayer* l) { l->setM_Tips(text); });
}

PromptLayer* PromptLayer::createPromptLayerWith(PromptType type, const char* text,
                                                kite::Ref* target, kite::SEL_CallFuncN sure) {
    // Capturing by reference works because build runs the setup before it returns, while the
    // parameters still exist.
    return build(type, [&](PromptLayer* l) {
        l->setM_Tips(text);
        l->setCallBackFunc(target, sure);
    });
}

PromptLayer* PromptLayer::createPromptLayerWith(PromptType type, const char* text,
                                                kite::Ref* target, kite::SEL_CallFuncN sure,
                                                kite::SEL_CallFuncN cancel) {
    return build(type, [&](PromptLayer* l) {
        l->setM_Tips(text);
        l->setCallBackFunc(target, sure, cancel);
    });
}

// The target is kept as a plain pointer and is not retained, so it has to outlive the dialog.
void PromptLayer::setCallBackFunc(kite::Ref* target, kite::SEL_CallFuncN sure) {
    m_callbackTarget = target;
    m_sureCallback = sure;
}

void PromptLayer::setCallBackFunc(kite::Ref* target, kite::SEL_CallFuncN sure,
                                  kite::SEL_CallFuncN cancel) {
    m_callbackTarget = target;
    m_sureCallback = sure;
    m_cancelCallback = cancel;
}

bool PromptLayer::initPromptLayerWith(PromptType type) {
    if (!kite::Layer::init())
        return false;
    m_promptType = type;
    const kite::Size win = kite::Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;

    addChild(kite::LayerColor::create(kite::Color4B(0, 0, 0, 150)));
    // The rules kind has its own background and no title picture; its larger, left-aligned text
    // box is also placed slightly higher, at 0.55 of the height.
    if (type == PROMPT_ARENA_RULES) {
        kite::Sprite* back = framesprite::spriteOrFallback("changeRecordBg.png");
        back->setPosition(0.5f * w, 0.5f * h);
        addChild(back);
    } else {
        kite::Sprite* back = framesprite::spriteOrFallback("tips_back.png");
        back->setPosition(0.5f * w, 0.5f * h);
        addChild(back);
        kite::Sprite* title = framesprite::spriteOrFallback("tips_tips.png");
        title->setPosition(0.5f * w, 0.765f * h);
        addChild(title);
    }

    const PromptStyle* style = styleOf(type);
    if (style) {
        const char* text = "";
        switch (style->source) {
            case TextSource::Key:
                text = ConfigMgr::instance()->text(style->key);
                break;
            case TextSource::TipsKey:
                // m_tips is null when the dialog was created without a text; the label is then
                // empty.
                text = m_tips ? ConfigMgr::instance()->text(m_tips) : "";
                break;
            case TextSource::TipsLiteral:
                text = m_tips ? m_tips : "";
                break;
        }
        kite::LabelTTF* label = kite::LabelTTF::create(
            text, style->font ? style->font : kite::LabelTTF::defaultFontName(), style->fontSize,
            kite::Size(style->boxWidth, style->boxHeight), style->hAlign, style->vAlign);
        if (label) {
            label->setPosition(0.5f * w, (type == PROMPT_ARENA_RULES ? 0.55f : 0.5f) * h);
            addChild(label);
        }
    }

    kite::MenuItemSprite* ok =
        framesprite::shrinkingButton("tips_ok0.png", this, kite::sel(&PromptLayer::confirm));
    // OK stands alone only when a row says so. In the other case Cancel is passed first and so
    // stands to the left of OK.
    if (style && !style->withCancel) {
        m_menu = kite::Menu::create(ok);
    } else {
        kite::MenuItemSprite* cancel =
            framesprite::shrinkingButton("tips_cannel.png", this, kite::sel(&PromptLayer::cannel));
        m_menu = kite::Menu::create(cancel, ok);
        m_menu->alignItemsHorizontallyWithPadding(kButtonSpacing);
    }
    m_menu->setPosition(0.5f * w, 0.245f * h);
    addChild(m_menu);

    // Swallowing works together with touchBegan, which claims each touch, to keep the screen below
    // from reacting.
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void PromptLayer::onEnter() {
    kite::Layer::onEnter();
    setKeypadEnabled(true);
    // While this stage is on top, a panel that compares its own stage with the top of the stack
    // ignores the Back key.
    if (EntityMgr* registry = EntityMgr::instanceIfAny(); registry && registry->getIntStack())
        registry->getIntStack()->push(STAGE_PROMPT);
    // The buttons are served before the dialog's catch-all handler (lower number first).
    if (m_menu)
        m_menu->setHandlerPriority(kMenuPriority, true);
}

void PromptLayer::onExit() {
    kite::Layer::onExit();
    // A pop takes whatever is on top, so stages pushed after this dialog's must have been popped
    // before it leaves.
    if (EntityMgr* registry = EntityMgr::instanceIfAny(); registry && registry->getIntStack())
        registry->getIntStack()->pop();
}

bool PromptLayer::touchBegan(kite::Touch* /*touch*/) {
    return true;
}

void PromptLayer::confirm(kite::Ref* sender) {
    kite::NotificationCenter::getInstance()->postNotification(notify::kClickButton);
    // Removing the dialog may drop its last reference; the rest of the handling reads fields.
    kite::RefPtr<PromptLayer> self(this);
    // Closing comes first so that onExit has popped the prompt stage before the handlers below
    // run; a stage they push is then not the one popped.
    removeFromParentAndCleanup(true);
    const PromptStyle* style = styleOf(m_promptType);
    // For example, OK on PROMPT_LACK_COINS posts notify::kAddCoins, while OK on PROMPT_ARENA_RULES
    // only closes the dialog.
    if (style && style->okNotification)
        kite::NotificationCenter::getInstance()->postNotification(style->okNotification);
    // Callbacks are for PROMPT_CONFIRM_CANCEL alone; a target given with another kind is ignored.
    // The sender is still alive here because self keeps the dialog, and with it the menu and its
    // items.
    if (m_promptType == PROMPT_CONFIRM_CANCEL && m_callbackTarget && m_sureCallback)
        (m_callbackTarget->*m_sureCallback)(static_cast<kite::Node*>(sender));
}

void PromptLayer::cannel(kite::Ref* sender) {
    kite::NotificationCenter::getInstance()->postNotification(notify::kClickButton);
    // Keeps the dialog alive through the callback, which might remove it, so that the removal
    // below still has a valid object.
    kite::RefPtr<PromptLayer> self(this);
    // Unlike in confirm, the callback runs while the dialog is still in the scene and its stage is
    // still on the stack.
    if (m_promptType == PROMPT_CONFIRM_CANCEL && m_callbackTarget && m_cancelCallback)
        (m_callbackTarget->*m_cancelCallback)(static_cast<kite::Node*>(sender));
    removeFromParentAndCleanup(true);
}

void PromptLayer::keyBackClicked() {
    EntityMgr* registry = EntityMgr::instanceIfAny();
    IntStack* stack = registry ? registry->getIntStack() : nullptr;
    LayerStage top;
    // Without a registry, a stack or a stage on it, the Back key does nothing here.
    if (!stack || !stack->getStackTop(top))
        return;
    // Needed because m_protype is read after the removal, which may drop the last other reference.
    kite::RefPtr<PromptLayer> self(this);
    // Back closes the dialog without running the cancel callback or posting the click sound. When
    // another stage is on top, the dialog stays.
    if (top == STAGE_PROMPT)
        removeFromParentAndCleanup(true);
    if (m_protype == kProtypeExitOnBack)
        kite::Director::getInstance()->end();
}
