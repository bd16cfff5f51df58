/*
 * A one-line text field drawn with two labels, one for the text and one for the placeholder. At
 * most one box has the focus, held in the static s_focused: a tap that ends inside calls
 * beginEditing, and SDL events then go through handleSdlEvent to handleTextInput or handleKey.
 * Typing and deleting work at the end of the text and meet in setText, which refreshes the labels
 * and tells the delegate. A delegate may drop the box during a call, so the calling methods hold a
 * RefPtr to it.
 */
#include "kite/EditBox.h"

#include <SDL.h>

#include "kite/Director.h"
#include "kite/Label.h"
#include "kite/Sprite.h"
#include "kite/Touch.h"
#include "kite/TouchDispatcher.h"
#include "widgets/WidgetUtil.h"

namespace kite {

namespace {

constexpr float kTextPadding = 6;
constexpr Color3B kPlaceholderColor{128, 128, 128};

// UTF-8 continuation bytes have 10 as their top bits: "é" is C3 A9, and only A9 passes.
bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/// Starts or stops the platform keyboard when a window exists.
void setPlatformTextInput(bool on) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

}  // namespace

// Does not own the box; endEditing and the destructor clear it so that it does not dangle.
EditBox* EditBox::s_focused = nullptr;

EditBox* EditBox::create(const Size& size, Scale9Sprite* background) {
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackground(size, background)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool EditBox::initWithSizeAndBackground(const Size& size, Scale9Sprite* background) {
    if (!init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    if (background) {
        m_background = background;
        background->setPreferredSize(size);
        background->setAnchorPoint(Vec2(0.5f, 0.5f));
        background->setPosition(size.width / 2, size.height / 2);
        addChild(background, -1);
    }
    float fontSize = size.height * 2 / 3;
    m_label = LabelTTF::create("", LabelTTF::defaultFontName(), fontSize);
    m_placeholderLabel = LabelTTF::create("", LabelTTF::defaultFontName(), fontSize);
    // Failing here lets the other methods use both labels without null checks.
    if (!m_label || !m_placeholderLabel) {
        return false;
    }
    for (LabelTTF* label : {m_label, m_placeholderLabel}) {
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(kTextPadding, size.height / 2);
        addChild(label);
    }
    m_placeholderLabel->setColor(kPlaceholderColor);
    refreshLabels();
    return true;
}

EditBox::~EditBox() {
    // endEditing is not used here: it would take a new reference to a box already being destroyed
    // and pass it to the delegate.
    if (s_focused == this) {
        s_focused = nullptr;
        setPlatformTextInput(false);
    }
}

void EditBox::refreshLabels() {
    if (m_inputFlag == EditBoxInputFlag::Password) {
        // One star per character, not per byte: "né" is 3 bytes and shows 2 stars.
        m_label->setString(std::string(characterCount(m_text), '*'));
    } else {
        m_label->setString(m_text);
    }
    m_placeholderLabel->setString(m_placeholder);
    m_placeholderLabel->setVisible(m_text.empty());
    m_label->setVisible(!m_text.empty());
}

void EditBox::setText(const std::string& text) {
    // Unchanged text stops here, so a delegate may set the same text again without a loop. The
    // length limit is not applied; insertText does that.
    if (text == m_text) {
        return;
    }
    m_text = text;
    refreshLabels();
    if (m_delegate) {
        RefPtr<EditBox> keepAlive(this);
        m_delegate->editBoxTextChanged(this, m_text);
    }
}

void EditBox::setFontColor(const Color3B& color) {
    m_label->setColor(color);
}

void EditBox::setFont(const std::string& name, float size) {
    m_label->setFontName(name);
    m_label->setFontSize(size);
}

void EditBox::setPlaceHolder(const std::string& text) {
    m_placeholder = text;
    refreshLabels();
}

void EditBox::setPlaceholderFont(const std::string& name, float size) {
    m_placeholderLabel->setFontName(name.empty() ? LabelTTF::defaultFontName() : name);
    m_placeholderLabel->setFontSize(size);
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    m_placeholderLabel->setColor(color);
}

// Only the display changes; m_text keeps the plain text.
void EditBox::setInputFlag(EditBoxInputFlag flag) {
    m_inputFlag = flag;
    refreshLabels();
}

void EditBox::setTouchPriority(int priority) {
    m_touchPriority = priority;
    // Before onEnter the value is only stored, and onEnter passes it on.
    if (m_registered) {
        Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority,
                                                                           m_swallows);
    }
}

void EditBox::setSwallowsTouches(bool swallows) {
    m_swallows = swallows;
    setTouchPriority(m_touchPriority);
}

void EditBox::onEnter() {
    Node::onEnter();
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority,
                                                                       m_swallows);
    m_registered = true;
}

void EditBox::onExit() {
    // Editing ends first, so the delegate hears of it while the box is still registered for
    // touches.
    if (isEditing()) {
        endEditing();
    }
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    m_registered = false;
    Node::onExit();
}

bool EditBox::isShownInTree() const {
    return isShown();
}

bool EditBox::containsTouch(Touch* touch) const {
    Vec2 p = convertToNodeSpace(touch->getLocation());
    // In node space the box starts at 0,0 whatever its anchor point and position.
    return Rect(0, 0, m_contentSize.width, m_contentSize.height).containsPoint(p);
}

bool EditBox::touchBegan(Touch* touch) {
    if (!isShownInTree()) {
        return false;
    }
    if (!containsTouch(touch)) {
        // A tap elsewhere closes the keyboard but stays someone else's touch.
        if (isEditing()) {
            endEditing();
        }
        return false;
    }
    return true;
}

void EditBox::touchEnded(Touch* touch) {
    // Editing starts on release, so sliding out of the box before lifting cancels the tap.
    if (containsTouch(touch)) {
        beginEditing();
    }
}

void EditBox::beginEditing() {
    if (s_focused == this) {
        return;
    }
    RefPtr<EditBox> keepAlive(this);
    if (s_focused) {
        // The old box switches the keyboard off, so this has to happen before it is switched on
        // below.
        s_focused->endEditing();
    }
    s_focused = this;
    setPlatformTextInput(true);
    if (m_delegate) {
        m_delegate->editBoxEditingDidBegin(this);
    }
}

void EditBox::endEditing() {
    if (s_focused != this) {
        return;
    }
    RefPtr<EditBox> keepAlive(this);
    // Cleared before the delegate runs, so the delegate can focus another box, and a nested
    // endEditing returns at once.
    s_focused = nullptr;
    setPlatformTextInput(false);
    if (m_delegate) {
        m_delegate->editBoxEditingDidEnd(this);
    }
}

size_t EditBox::characterCount(const std::string& utf8) {
    size_t n = 0;
    for (char c : utf8) {
        n += isContinuationByte(c) ? 0 : 1;
    }
    return n;
}

void EditBox::insertText(const std::string& utf8) {
    std::string accepted;
    size_t count = characterCount(m_text);
    for (size_t i = 0; i < utf8.size();) {
        // end moves past the whole character, so the limit does not cut one in half. With a limit
        // of 5, "abc" plus "d€f" takes d and €, drops f and gives "abcd€".
        size_t end = i + 1;
        while (end < utf8.size() && isContinuationByte(utf8[end])) {
            ++end;
        }
        // A limit of 0 or less means no limit.
        if (m_maxLength > 0 && count >= size_t(m_maxLength)) {
            break;
        }
        // One line only: control characters (new lines, tabs) are not text here.
        if (static_cast<unsigned char>(utf8[i]) >= 0x20 && utf8[i] != 0x7f) {
            accepted.append(utf8, i, end - i);
            ++count;
        }
        i = end;
    }
    if (!accepted.empty()) {
        setText(m_text + accepted);
    }
}

void EditBox::deleteBackward() {
    if (m_text.empty()) {
        return;
    }
    // Steps back over continuation bytes to the start of the last character: "a€" is 4 bytes, end
    // goes 3, 2, 1, and "a" remains.
    size_t end = m_text.size() - 1;
    while (end > 0 && isContinuationByte(m_text[end])) {
        --end;
    }
    setText(m_text.substr(0, end));
}

bool EditBox::handleTextInput(const std::string& utf8) {
    if (!s_focused) {
        return false;
    }
    RefPtr<EditBox> box(s_focused);
    box->insertText(utf8);
    return true;
}

bool EditBox::handleKey(EditKey key) {
    if (!s_focused) {
        return false;
    }
    RefPtr<EditBox> box(s_focused);
    switch (key) {
        case EditKey::Backspace:
            box->deleteBackward();
            break;
        case EditKey::Return:
            // The delegate hears of Return before the end of editing. If it moves the focus
            // itself, endEditing finds another box focused and does nothing.
            if (box->m_delegate) {
                box->m_delegate->editBoxReturn(box.get());
            }
            box->endEditing();
            break;
        case EditKey::Escape:
            box->endEditing();
            break;
    }
    return true;
}

bool EditBox::handleSdlEvent(const SDL_Event& event) {
    // True claims the event; without a focused box every event is left to others.
    if (!s_focused) {
        return false;
    }
    switch (event.type) {
        case SDL_TEXTINPUT:
            return handleTextInput(event.text.text);
        case SDL_TEXTEDITING:
            return true;  // composition in progress: the text arrives as SDL_TEXTINPUT
        case SDL_KEYDOWN:
            switch (event.key.keysym.sym) {
                case SDLK_BACKSPACE:
                    // Repeats are not filtered, so holding the key keeps deleting.
                    return handleKey(EditKey::Backspace);
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    return handleKey(EditKey::Return);
                case SDLK_ESCAPE:
                    return handleKey(EditKey::Escape);
                case SDLK_F11:
                case SDLK_F12:
                    return false;  // the window's full screen and screenshot keys
                default:
                    return true;  // letters typed are text, not the pad's keys
            }
        case SDL_KEYUP:
            // Other releases go on: a key held since before the editing must let go.
            return event.key.keysym.sym == SDLK_BACKSPACE || event.key.keysym.sym == SDLK_ESCAPE;
        default:
            return false;
    }
}

}  // namespace kite
