#pragma once
// A one-line text field on a nine-slice background. A tap inside starts editing (SDL text
// input in a window); typed text arrives through the static handlers, which the host's event
// loop calls, or directly in tests. The length limit counts characters (UTF-8 code points)
// of typed text; text set by code is kept whole. Touch priority 0, swallowing its own touches.
#include <string>

#include "kite/Node.h"
#include "kite/TouchDelegate.h"

union SDL_Event;

namespace kite {

class EditBox;
class LabelTTF;
class Scale9Sprite;

/// Told about editing; every call-back may be left as it is. Not retained.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) { (void)box; }
    virtual void editBoxEditingDidEnd(EditBox* box) { (void)box; }
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) {
        (void)box;
        (void)text;
    }
    virtual void editBoxReturn(EditBox* box) { (void)box; }
};

enum class EditBoxInputFlag {
    Password,
    Sensitive,
    InitialCapsWord,
    InitialCapsSentence,
    InitialCapsAllCharacters
};
enum class EditBoxInputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
enum class KeyboardReturnType { Default, Done, Send, Search, Go };

/// Keys an edit box reacts to while editing.
enum class EditKey { Backspace, Return, Escape };

class EditBox : public Node, public TouchDelegate {
public:
    /// A box of the given size over the background (stretched to it); null background = none.
    static EditBox* create(const Size& size, Scale9Sprite* background);
    bool initWithSizeAndBackground(const Size& size, Scale9Sprite* background);
    ~EditBox() override;

    /// Replaces the text (not cut to the length limit); tells the delegate of the change.
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setFontColor(const Color3B& color);
    void setFont(const std::string& name, float size);
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    void setPlaceholderFont(const std::string& name, float size);
    void setPlaceholderFontColor(const Color3B& color);
    /// Most characters typing may bring the text to; 0 or less = no limit.
    void setMaxLength(int characters) { m_maxLength = characters; }
    int getMaxLength() const { return m_maxLength; }
    void setInputFlag(EditBoxInputFlag flag);
    EditBoxInputFlag getInputFlag() const { return m_inputFlag; }
    void setInputMode(EditBoxInputMode mode) { m_inputMode = mode; }
    EditBoxInputMode getInputMode() const { return m_inputMode; }
    void setReturnType(KeyboardReturnType type) { m_returnType = type; }
    KeyboardReturnType getReturnType() const { return m_returnType; }
    void setDelegate(EditBoxDelegate* delegate) { m_delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return m_delegate; }
    /// Re-registers at the new priority when in the scene.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    void setSwallowsTouches(bool swallows);

    /// Starts editing (the box takes the keyboard; another editing box stops).
    void beginEditing();
    /// Stops editing and tells the delegate "did end".
    void endEditing();
    bool isEditing() const { return s_focused == this; }
    /// Appends typed UTF-8 text, cut to the length limit at a character boundary.
    void insertText(const std::string& utf8);
    /// Removes the last character.
    void deleteBackward();

    /// The box being edited, or null.
    static EditBox* getFocused() { return s_focused; }
    /// Host entry point for typed text; false when no box is editing.
    static bool handleTextInput(const std::string& utf8);
    /// Host entry point for editing keys; false when no box is editing (the key is the host's).
    static bool handleKey(EditKey key);

    /// Window event hook (Window::setEventHook): routes typed text and the keys to the box
    /// being edited, so that Backspace deletes instead of going Back and letters are not the
    /// pad's keys (F11 and F12 stay the window's). True = consumed.
    static bool handleSdlEvent(const SDL_Event& event);

    /// Number of UTF-8 characters in a string.
    static size_t characterCount(const std::string& utf8);

    void onEnter() override;
    void onExit() override;
    bool touchBegan(Touch* touch) override;
    void touchEnded(Touch* touch) override;

private:
    void refreshLabels();
    bool isShownInTree() const;
    bool containsTouch(Touch* touch) const;

    static EditBox* s_focused;
    std::string m_text, m_placeholder;
    Scale9Sprite* m_background = nullptr;    // child
    LabelTTF* m_label = nullptr;             // child
    LabelTTF* m_placeholderLabel = nullptr;  // child
    EditBoxDelegate* m_delegate = nullptr;
    EditBoxInputFlag m_inputFlag = EditBoxInputFlag::InitialCapsAllCharacters;
    EditBoxInputMode m_inputMode = EditBoxInputMode::SingleLine;
    KeyboardReturnType m_returnType = KeyboardReturnType::Default;
    int m_maxLength = 0;
    int m_touchPriority = 0;
    bool m_swallows = true;
    bool m_registered = false;
};

}  // namespace kite
