#pragma once
// The modal dialog of every screen: a title picture, one text and one or two buttons over a
// dimmed screen. Its kind fixes the text source, the buttons and what they do.
#include "kite/Layer.h"
#include "kite/Menu.h"
#include "kite/Selectors.h"

enum PromptType {
    PROMPT_LACK_COINS = 0,
    PROMPT_LACK_GEMS = 1,
    PROMPT_NOTICE_TIPS3 = 2,
    PROMPT_BUY_SUCCESS = 3,
    PROMPT_MESSAGE = 4,
    PROMPT_CONFIRM_CANCEL = 6,
    PROMPT_PLAIN_TEXT = 7,
    PROMPT_ARENA_RULES = 8,
};

class PromptLayer : public kite::Layer {
public:
    /// With this `m_protype` the Back key ends the application after closing the dialog.
    static constexpr int kProtypeExitOnBack = 987;
    static constexpr int kTouchPriority = -99999000;
    static constexpr int kMenuPriority = -99999001;

    /// Kinds that need no text or callback (0 to 3 and 8).
    static PromptLayer* createPromptLayerWith(PromptType type);
    /// `text` is a text key (kinds 4 and 6) or the literal text (kind 7); it is not copied.
    static PromptLayer* createPromptLayerWith(PromptType type, const char* text);
    static PromptLayer* createPromptLayerWith(PromptType type, const char* text, kite::Ref* target,
                                              kite::SEL_CallFuncN sure);
    static PromptLayer* createPromptLayerWith(PromptType type, const char* text, kite::Ref* target,
                                              kite::SEL_CallFuncN sure, kite::SEL_CallFuncN cancel);

    void setCallBackFunc(kite::Ref* target, kite::SEL_CallFuncN sure);
    void setCallBackFunc(kite::Ref* target, kite::SEL_CallFuncN sure, kite::SEL_CallFuncN cancel);
    void setprotype(int protype) { m_protype = protype; }
    int getprotype() const { return m_protype; }
    virtual const char* getM_Tips() const { return m_tips; }
    virtual void setM_Tips(const char* tips) { m_tips = tips; }

    /// Builds the dialog; false only when the base layer cannot be initialised.
    bool initPromptLayerWith(PromptType type);
    /// OK.
    void confirm(kite::Ref* sender);
    /// Cancel.
    void cannel(kite::Ref* sender);

    PromptType getPromptType() const { return m_promptType; }
    kite::Menu* getMenu() const { return m_menu; }

    void onEnter() override;
    void onExit() override;
    bool touchBegan(kite::Touch* touch) override;
    void keyBackClicked() override;

private:
    template <class... Setup>
    static PromptLayer* build(PromptType type, Setup&&... setup);

    const char* m_tips = nullptr;
    kite::Ref* m_callbackTarget = nullptr;
    kite::SEL_CallFuncN m_sureCallback = nullptr;
    kite::SEL_CallFuncN m_cancelCallback = nullptr;
    kite::Menu* m_menu = nullptr;
    PromptType m_promptType = PROMPT_LACK_COINS;
    int m_protype = 0;
};
