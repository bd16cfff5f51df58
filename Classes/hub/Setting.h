#pragma once
// The settings panel: three tabs (the server notices in the embedded notice board, the sound
// switches and volume sliders, and the about texts with the user-agreement link). Sound
// choices are stored at once and take effect at once; the panel opens on the sound tab.
#include "hub/ModalPanel.h"

namespace kite {
class LabelTTF;
class Menu;
class MenuItem;
class MenuItemSprite;
class MenuItemToggle;
class Node;
class Slider;
class Sprite;
}  // namespace kite
class GongGao;

class Setting : public ModalPanel {
public:
    static constexpr int kTouchPriority = -999999;
    static constexpr int kMenuPriority = -9999991;
    static constexpr int kLinkPriority = -9999992;

    static Setting* create();
    Setting();
    ~Setting() override;
    bool init() override;

    kite::Sprite* addSpriteWith(const char* frame, const kite::Vec2& point, int z);

    // Tabs and the close button.
    void gonggaoCallBack(kite::Ref* sender);
    void soundCallBack(kite::Ref* sender);
    void aboutCallBack(kite::Ref* sender);
    void close(kite::Ref* sender);

    // Sound page.
    void controlMusic_callback(kite::Ref* sender);
    void controlEffects_callback(kite::Ref* sender);
    void musicVoiceChange(kite::Ref* sender);
    void effectVoiceChange(kite::Ref* sender);

    // About page.
    void toUserPortion(kite::Ref* sender);

    kite::MenuItemSprite* getNoticeTab() const { return m_noticeTab; }
    kite::MenuItemSprite* getSoundTab() const { return m_soundTab; }
    kite::MenuItemSprite* getAboutTab() const { return m_aboutTab; }
    kite::MenuItem* getCloseItem() const { return m_closeItem; }
    kite::Sprite* getTabMark() const { return m_tabMark; }
    kite::Node* getSoundPage() const { return m_soundPage; }
    kite::Node* getAboutPage() const { return m_aboutPage; }
    GongGao* getNoticeBoard() const { return m_noticeBoard; }
    kite::MenuItemToggle* getMusicToggle() const { return m_musicToggle; }
    kite::MenuItemToggle* getEffectsToggle() const { return m_effectsToggle; }
    kite::LabelTTF* getMusicLabel() const { return m_musicLabel; }
    kite::LabelTTF* getEffectsLabel() const { return m_effectsLabel; }
    kite::Slider* getMusicSlider() const { return m_musicSlider; }
    kite::Slider* getEffectsSlider() const { return m_effectsSlider; }
    kite::Menu* getAgreementMenu() const { return m_agreementMenu; }

private:
    void onBack() override { close(nullptr); }
    void buildTabs();
    void buildSoundPage();
    void buildAboutPage();
    /// Shows one of the three contents and marks its tab.
    void openTab(kite::MenuItemSprite* tab, kite::Node* content);
    kite::Slider* addVolumeSlider(const kite::Vec2& at, const char* key,
                                  kite::SEL_CallFuncO handler);

    kite::Size m_winSize;
    kite::Menu* m_tabMenu = nullptr;
    kite::MenuItemSprite* m_noticeTab = nullptr;
    kite::MenuItemSprite* m_soundTab = nullptr;
    kite::MenuItemSprite* m_aboutTab = nullptr;
    kite::MenuItem* m_closeItem = nullptr;
    kite::Sprite* m_tabMark = nullptr;
    kite::Node* m_soundPage = nullptr;
    kite::Node* m_aboutPage = nullptr;
    GongGao* m_noticeBoard = nullptr;
    kite::Menu* m_toggleMenu = nullptr;
    kite::MenuItemToggle* m_musicToggle = nullptr;
    kite::MenuItemToggle* m_effectsToggle = nullptr;
    kite::LabelTTF* m_musicLabel = nullptr;
    kite::LabelTTF* m_effectsLabel = nullptr;
    kite::Slider* m_musicSlider = nullptr;
    kite::Slider* m_effectsSlider = nullptr;
    kite::Menu* m_agreementMenu = nullptr;
};
