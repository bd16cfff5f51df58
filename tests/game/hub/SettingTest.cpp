// The settings panel: its tabs, the sound switches and sliders stored at once, offline too.
#include "hub/AccountFixture.h"
#include "hub/GongGao.h"
#include "hub/Setting.h"

namespace {

// Opens the settings panel from the hub's bottom menu and checks each control in three places:
// what the panel shows, what UserDefault stores and what the audio engine does. Changes take
// effect at the press or tap, with no separate save step. The engine's recording and the stored
// settings outlive a hub, so tests that start a second one reset the Director first and clear the
// recording or reload the settings as they need. open() sets the hub pointer and has to come
// before any use of it.
class SettingPanel : public hubtest::AccountTest {
protected:
    Setting* open() {
        m_hub = runHub();
        // The settings button is the last item of the bottom menu; adding an item after it would
        // make this press open something else.
        pressItem(m_hub->getBottomMenu()->getChildren().back());
        Setting* panel = childOf<Setting>(m_hub);
        EXPECT_NE(panel, nullptr);
        step(1);
        return panel;
    }
    // Counts over the whole recording, so a test that wants only later events has to call
    // clearRecording() first.
    static int audioEvents(kite::AudioEvent::Kind kind) {
        int n = 0;
        for (const kite::AudioEvent& e : kite::AudioEngine::getInstance()->getRecording())
            n += e.kind == kind;
        return n;
    }
    // A missing key reads as true. A false result therefore proves that the switch wrote the flag,
    // while true may also mean that nothing was stored.
    static bool stored(const char* key) {
        return kite::UserDefault::getInstance()->getBoolForKey(key, true);
    }
    /// Taps the slider at a fraction of its track.
    static void tapSlider(kite::Slider* slider, float fraction) {
        // The point is worked out in the slider's own coordinates, at half its height, and then
        // turned into world coordinates for the tap. On a track 200 wide, 0.75 gives x = 150.
        const kite::Size s = slider->getContentSize();
        tap(slider->convertToWorldSpace(kite::Vec2(s.width * fraction, s.height / 2)));
    }

    SkyOptionLayer* m_hub = nullptr;
};

TEST_F(SettingPanel, OpensOfflineOnTheSoundTabAndBackClosesIt) {
    Setting* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getZOrder(), SkyOptionLayer::kSettingZ);
    EXPECT_EQ(stackTop(), STAGE_SETTING);
    EXPECT_TRUE(panel->getSoundPage()->isVisible());
    EXPECT_FALSE(panel->getAboutPage()->isVisible());
    EXPECT_FALSE(panel->getNoticeBoard()->isVisible());
    EXPECT_TRUE(panel->getNoticeBoard()->isEmbedded());
    // The tab that is showing cannot be pressed again; its disabled item and the mark lying on it
    // both tell which page is open.
    EXPECT_FALSE(panel->getSoundTab()->isEnabled());
    EXPECT_TRUE(panel->getNoticeTab()->isEnabled());
    EXPECT_EQ(panel->getTabMark()->getPosition(), panel->getSoundTab()->getPosition());
    kite::Director::getInstance()->handleBackKey();
    step(1);
    EXPECT_EQ(childOf<Setting>(m_hub), nullptr);
    EXPECT_EQ(stackTop(), STAGE_HUB);
}

TEST_F(SettingPanel, EachTabShowsItsPageAndMovesTheMark) {
    // Set before the panel is opened, so that the about page can show this text when it is built.
    EntityMgr::instance()->setVersion("9.8.7");
    Setting* panel = open();
    ASSERT_NE(panel, nullptr);
    struct Case {
        kite::MenuItemSprite* tab;
        kite::Node* page;
    };
    // Sound comes last on purpose: it is the tab showing at the start, so its item is disabled
    // until another tab has been chosen.
    const Case cases[] = {
        {panel->getNoticeTab(), panel->getNoticeBoard()},
        {panel->getAboutTab(), panel->getAboutPage()},
        {panel->getSoundTab(), panel->getSoundPage()},
    };
    for (const Case& c : cases) {
        pressItem(c.tab);
        // The cast gives the braced list a single element type, which a range-for over such a list
        // needs.
        for (kite::Node* page : {static_cast<kite::Node*>(panel->getNoticeBoard()),
                                 panel->getSoundPage(), panel->getAboutPage()})
            EXPECT_EQ(page->isVisible(), page == c.page);
        for (kite::MenuItemSprite* tab :
             {panel->getNoticeTab(), panel->getSoundTab(), panel->getAboutTab()})
            EXPECT_EQ(tab->isEnabled(), tab != c.tab);
        EXPECT_EQ(panel->getTabMark()->getPosition(), c.tab->getPosition());
    }
    // The version label is looked for among the page's children by type and text; one match is
    // enough, wherever it stands.
    bool version = false;
    for (kite::Node* child : panel->getAboutPage()->getChildren())
        if (auto* label = dynamic_cast<kite::LabelTTF*>(child))
            version |= label->getString() == "9.8.7";
    EXPECT_TRUE(version);
}

TEST_F(SettingPanel, MusicSwitchedOffStaysOffInTheNextHub) {
    Setting* panel = open();
    ASSERT_NE(panel, nullptr);
    // The switch takes its first picture from the music that is playing, so the checks below hold
    // only if the hub has started it.
    ASSERT_TRUE(kite::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    // Index 1 is the picture for on and index 0 the one for off.
    EXPECT_EQ(panel->getMusicToggle()->getSelectedIndex(), 1u);
    EXPECT_EQ(panel->getMusicLabel()->getString(), "Music on");
    pressItem(panel->getMusicToggle());
    EXPECT_FALSE(stored("isPlayMusic"));
    EXPECT_FALSE(kite::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_EQ(panel->getMusicToggle()->getSelectedIndex(), 0u);
    EXPECT_EQ(panel->getMusicLabel()->getString(), "Music off");
    pressItem(panel->getCloseItem());

    kite::Director::reset();
    // The first hub's own start of the music is in the recording too. Without clearing it, the
    // count of 0 below could not hold.
    kite::AudioEngine::getInstance()->clearRecording();
    runHub();
    step(2);
    EXPECT_EQ(audioEvents(kite::AudioEvent::Kind::PlayMusic), 0);
}

TEST_F(SettingPanel, TheMusicSwitchOpensOffWhenNoMusicPlays) {
    Setting* panel = open();
    ASSERT_NE(panel, nullptr);
    pressItem(panel->getCloseItem());
    step(1);
    // Something else stopped the music; the stored flag still says on.
    kite::AudioEngine::getInstance()->stopBackgroundMusic();
    pressItem(m_hub->getBottomMenu()->getChildren().back());
    // The first panel went with the close press, so the old pointer must not be used; the new
    // panel has to be looked up.
    panel = childOf<Setting>(m_hub);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(stored("isPlayMusic"));
    EXPECT_EQ(panel->getMusicToggle()->getSelectedIndex(), 0u);
    EXPECT_EQ(panel->getMusicLabel()->getString(), "Music off");
    // The first press stores off and stops the silent music, while the picture turns on.
    kite::AudioEngine::getInstance()->clearRecording();
    pressItem(panel->getMusicToggle());
    EXPECT_FALSE(stored("isPlayMusic"));
    EXPECT_EQ(audioEvents(kite::AudioEvent::Kind::StopMusic), 1);
    EXPECT_EQ(panel->getMusicToggle()->getSelectedIndex(), 1u);
    EXPECT_EQ(panel->getMusicLabel()->getString(), "Music off");
    pressItem(panel->getMusicToggle());
    EXPECT_TRUE(stored("isPlayMusic"));
    // The recording was cleared before the two presses, so this one start comes from the second
    // press.
    EXPECT_EQ(audioEvents(kite::AudioEvent::Kind::PlayMusic), 1);
}

TEST_F(SettingPanel, TheEffectsSwitchStoresAndTellsTheRegistry) {
    Setting* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getEffectsToggle()->getSelectedIndex(), 1u);
    pressItem(panel->getEffectsToggle());
    EXPECT_FALSE(stored("isPlayEffects"));
    // The switch has to reach both the stored flag and the registry's copy; with only one changed,
    // the two would disagree about playing effects.
    EXPECT_FALSE(EntityMgr::instance()->getEffectState());
    EXPECT_EQ(panel->getEffectsLabel()->getString(), "Effects off");
    pressItem(panel->getEffectsToggle());
    EXPECT_TRUE(stored("isPlayEffects"));
    EXPECT_TRUE(EntityMgr::instance()->getEffectState());
    EXPECT_EQ(panel->getEffectsLabel()->getString(), "Effects on");
}

TEST_F(SettingPanel, TheSlidersValuesSurviveARestart) {
    Setting* panel = open();
    ASSERT_NE(panel, nullptr);
    // With nothing stored yet the slider stands in the middle.
    EXPECT_FLOAT_EQ(panel->getMusicSlider()->getValue(), 0.5f);
    // The two taps go to opposite sides of the middle, so values stored or applied under the wrong
    // slider would show.
    tapSlider(panel->getMusicSlider(), 0.75f);
    tapSlider(panel->getEffectsSlider(), 0.25f);
    // The values are read back, since a tap need not land exactly on the fraction. The bounds
    // below are loose, while the comparisons with the engine use the real value.
    const float music = panel->getMusicSlider()->getValue();
    const float effects = panel->getEffectsSlider()->getValue();
    EXPECT_GT(music, 0.6f);
    EXPECT_LT(effects, 0.4f);
    EXPECT_FLOAT_EQ(kite::AudioEngine::getInstance()->getBackgroundMusicVolume(), music);
    EXPECT_FLOAT_EQ(kite::AudioEngine::getInstance()->getEffectsVolume(), effects);

    // A restart: the settings file is read again and the hub sets the volumes from it.
    kite::Director::reset();
    // Dropping the instance forces the next access to read the file. Otherwise the values could
    // come from memory and prove nothing about storage.
    kite::UserDefault::destroyInstance();
    panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->getMusicSlider()->getValue(), music);
    EXPECT_FLOAT_EQ(panel->getEffectsSlider()->getValue(), effects);
    EXPECT_FLOAT_EQ(kite::AudioEngine::getInstance()->getBackgroundMusicVolume(), music);
}

}  // namespace
