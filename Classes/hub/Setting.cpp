/*
 * Builds a panel with three tabs and turns its controls into stored settings. All three contents
 * are made in init and stay children of the panel; openTab is the single place that switches
 * between them, so the tab callbacks only name a tab and its content. The sliders and the effects
 * switch start from UserDefault, the music switch from the audio engine, and their callbacks both
 * apply and store a change. Closing therefore has nothing left to save.
 */
#include "hub/Setting.h"

#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/StoredKeys.h"
#include "host/HostBridge.h"
#include "hub/GongGao.h"
#include "hub/PanelKit.h"
#include "kite/kite.h"

using namespace kite;

namespace {

constexpr const char* kMenuMusic = "zcdyy.mp3";
constexpr int kContentZ = 99;

bool storedFlag(const char* key) {
    // A key never written yields its default from storedkeys, where any number but 0 means on.
    return UserDefault::getInstance()->getBoolForKey(key, storedkeys::defaultOf(key) != 0);
}

float storedVolume(const char* key) {
    return UserDefault::getInstance()->getFloatForKey(key, float(storedkeys::defaultOf(key)));
}

const char* text(const char* key) {
    return ConfigMgr::instance()->text(key);
}

/// A tab: its normal picture, and one picture for both pressed and disabled.
MenuItemSprite* tabButton(const char* normal, const char* active, Ref* target,
                          SEL_MenuHandler handler) {
    // Disabled looks like pressed on purpose: openTab disables the open tab, and that is what
    // highlights it. The active picture is made twice because each state needs a sprite of its
    // own.
    return MenuItemSprite::create(framesprite::spriteOrFallback(normal),
                                  framesprite::spriteOrFallback(active),
                                  framesprite::spriteOrFallback(active), target, handler);
}

/// A two-state switch: state 0 shows the off picture, state 1 the on picture.
MenuItemToggle* switchButton(const char* off, const char* on, bool isOn, Ref* target,
                             SEL_MenuHandler handler) {
    // The order of the two items fixes their indexes. Swapping them would turn the pictures
    // against the labels.
    MenuItemToggle* toggle =
        MenuItemToggle::create(target, handler,
                               MenuItemSprite::create(framesprite::spriteOrFallback(off),
                                                      framesprite::spriteOrFallback(off)),
                               MenuItemSprite::create(framesprite::spriteOrFallback(on),
                                                      framesprite::spriteOrFallback(on)));
    toggle->setSelectedIndex(isOn ? 1 : 0);
    return toggle;
}

/// A switch's text starts just right of the switch, so that a long text never runs under it.
void placeSwitchLabel(LabelTTF* label, float y) {
    // With the anchor at the left middle, x is the left edge of the text, so the on and off texts
    // begin at the same point when a callback swaps them.
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(632, y);
}

// `at` is the left middle of the text, so lines placed at the same x share a left edge whatever
// their length.
LabelTTF* aboutLine(Node* page, const char* line, float size, const Vec2& at, int z = 0) {
    LabelTTF* label = LabelTTF::create(line, LabelTTF::defaultFontName(), size);
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(at);
    page->addChild(label, z);
    return label;
}

}  // namespace

Setting* Setting::create() {
    return createWithInit<Setting>();
}

Setting::Setting() {
    // Paired with the pop in the destructor, so the stage is given back however the panel goes
    // away.
    panelkit::pushStage(STAGE_SETTING);
}

Setting::~Setting() {
    panelkit::popStage();
}

bool Setting::init() {
    if (!Layer::init())
        return false;
    m_winSize = Director::getInstance()->getWinSize();
    const float w = m_winSize.width, h = m_winSize.height;
    answerBackAt(STAGE_SETTING);
    addSpriteWith("settingBack.png", Vec2(0.5f * w, 0.5f * h), 0);
    // Added after the background and before the tab menu, all at z 0, so the mark is drawn between
    // the two.
    m_tabMark = addSpriteWith("settingSelectBtn.png", Vec2(170, 403), 0);
    buildTabs();

    // Plain nodes serve as pages: hiding one hides everything on it, so openTab need not know the
    // single controls. They must exist before the build calls below, which add children to them.
    m_soundPage = Node::create();
    addChild(m_soundPage);
    m_aboutPage = Node::create();
    addChild(m_aboutPage);
    buildSoundPage();
    buildAboutPage();
    m_soundPage->setVisible(false);
    m_aboutPage->setVisible(false);

    m_noticeBoard = GongGao::create();
    m_noticeBoard->setBgvisible();
    addChild(m_noticeBoard, kContentZ);
    m_noticeBoard->setVisible(false);

    takeEveryTouch(kTouchPriority);
    // Opens the first tab as if it had been pressed. It has to follow the building steps, because
    // openTab uses the board, both pages, the three tabs and the mark.
    soundCallBack(nullptr);
    return true;
}

void Setting::buildTabs() {
    const float w = m_winSize.width;
    m_noticeTab = tabButton("gonggao1.png", "gonggao11.png", this, sel(&Setting::gonggaoCallBack));
    m_noticeTab->setPosition(0.5f * w - 140, 403);
    m_soundTab = tabButton("sound1.png", "sound.png", this, sel(&Setting::soundCallBack));
    m_soundTab->setPosition(0.5f * w, 403);
    m_aboutTab = tabButton("about1.png", "about.png", this, sel(&Setting::aboutCallBack));
    m_aboutTab->setPosition(0.5f * w + 140, 403);
    m_closeItem = framesprite::shrinkingButton("close.png", this, sel(&Setting::close));
    m_closeItem->setPosition(740, 403);
    m_tabMenu = Menu::create(m_noticeTab, m_soundTab, m_aboutTab, m_closeItem);
    // With the menu at the origin, item positions equal panel coordinates. openTab depends on this
    // when it copies a tab's position to the mark, a child of the panel.
    m_tabMenu->setPosition(0, 0);
    // The buttons must come before the panel's catch-all: -9999991 is asked ahead of -999999.
    m_tabMenu->setHandlerPriority(kMenuPriority, true);
    addChild(m_tabMenu);
}

void Setting::buildSoundPage() {
    const float w = m_winSize.width, h = m_winSize.height;
    const bool effectsOn = storedFlag(storedkeys::kIsPlayEffects);
    m_effectsToggle =
        switchButton("yxg.png", "yxk.png", effectsOn, this, sel(&Setting::controlEffects_callback));
    m_effectsLabel =
        LabelTTF::create(text(effectsOn ? "soundon" : "soundoff"), LabelTTF::defaultFontName(), 20);
    placeSwitchLabel(m_effectsLabel, 170);
    m_soundPage->addChild(m_effectsLabel);

    // The switch shows what is heard now, not only what is stored.
    const bool musicOn = AudioEngine::getInstance()->isBackgroundMusicPlaying();
    m_musicToggle =
        switchButton("yyg.png", "yyk.png", musicOn, this, sel(&Setting::controlMusic_callback));
    m_musicLabel =
        LabelTTF::create(text(musicOn ? "musicon" : "musicoff"), LabelTTF::defaultFontName(), 20);
    placeSwitchLabel(m_musicLabel, 270);
    m_soundPage->addChild(m_musicLabel);

    // The items are stacked from the top in this order, which is why the music label stands at 270
    // and the effects label at 170, on either side of the menu's centre at 220.
    m_toggleMenu = Menu::create(m_musicToggle, m_effectsToggle);
    m_toggleMenu->alignItemsVerticallyWithPadding(30);
    m_toggleMenu->setPosition(0.5f * w + 140, 220);
    m_toggleMenu->setHandlerPriority(kMenuPriority, true);
    m_soundPage->addChild(m_toggleMenu, kContentZ);

    // The sliders lie 50 above and 50 below the middle, music on top as in the switch menu.
    m_musicSlider = addVolumeSlider(Vec2(w / 3 + 50, 0.5f * h + 50), storedkeys::kMusicValue,
                                    sel(&Setting::musicVoiceChange));
    m_effectsSlider = addVolumeSlider(Vec2(w / 3 + 50, 0.5f * h - 50), storedkeys::kSoundValue,
                                      sel(&Setting::effectVoiceChange));
}

Slider* Setting::addVolumeSlider(const Vec2& at, const char* key, SEL_CallFuncO handler) {
    Slider* slider = Slider::create("voicebg.png", "voicebgup.png", "changeVoicebtn.png");
    // The page then goes without this slider and the member stays null, so users of the slider
    // getters must allow for null.
    if (!slider)
        return nullptr;
    // The range is the scale the audio engine is given, so the callbacks pass on and store the
    // value without converting it. It is set before the value, so that a stored 0.5 lands halfway.
    slider->setMinimumValue(0);
    slider->setMaximumValue(1);
    slider->setAnchorPoint(Vec2(0.5f, 1));
    slider->setPosition(at);
    // The stored value first, then the call-back: building stores nothing.
    slider->setValue(storedVolume(key));
    slider->setValueChangedCallback(this, handler);
    slider->setTouchPriority(kMenuPriority);
    m_soundPage->addChild(slider, 1);
    return slider;
}

void Setting::buildAboutPage() {
    aboutLine(m_aboutPage, text("abouttext0"), 23, Vec2(130, 320));
    aboutLine(m_aboutPage, text("abouttext1"), 23, Vec2(130, 270));
    // Same height as the line before it but starting at x 250, so the version reads as the end of
    // that line.
    aboutLine(m_aboutPage, EntityMgr::instance()->getVersion().c_str(), 20, Vec2(250, 270),
              kContentZ);
    aboutLine(m_aboutPage, text("abouttext2"), 23, Vec2(130, 220));
    LabelTTF* link = LabelTTF::create(text("abouttext3"), LabelTTF::defaultFontName(), 23);
    link->setColor(Color3B(248, 185, 16));
    MenuItemLabel* linkItem = MenuItemLabel::create(link, this, sel(&Setting::toUserPortion));
    linkItem->setAnchorPoint(Vec2(0, 0.5f));
    m_agreementMenu = Menu::create(linkItem);
    // The link item stays at the menu's origin with a left anchor, so this position is where its
    // text begins, in line with the other texts at x 130.
    m_agreementMenu->setPosition(130, 170);
    m_agreementMenu->setHandlerPriority(kLinkPriority, true);
    m_aboutPage->addChild(m_agreementMenu);
    aboutLine(m_aboutPage, text("abouttext4"), 23, Vec2(130, 120));
}

Sprite* Setting::addSpriteWith(const char* frame, const Vec2& point, int z) {
    return panelkit::addSprite(this, frame, point, z);
}

void Setting::openTab(MenuItemSprite* tab, Node* content) {
    // The cast gives the list a single element type; a GongGao* beside Node* entries would not
    // compile.
    for (Node* page : {static_cast<Node*>(m_noticeBoard), m_soundPage, m_aboutPage})
        page->setVisible(page == content);
    // The open tab is disabled, so it cannot be pressed again while its content is showing.
    for (MenuItemSprite* each : {m_noticeTab, m_soundTab, m_aboutTab})
        each->setEnabled(each != tab);
    m_tabMark->setPosition(tab->getPosition());
}

void Setting::gonggaoCallBack(Ref*) {
    openTab(m_noticeTab, m_noticeBoard);
}

void Setting::soundCallBack(Ref*) {
    openTab(m_soundTab, m_soundPage);
}

void Setting::aboutCallBack(Ref*) {
    openTab(m_aboutTab, m_aboutPage);
}

// The Back key comes here as well, through onBack.
void Setting::close(Ref*) {
    panelkit::clickSound();
    removeFromParentAndCleanup(true);
}

// The new state is the opposite of the stored flag, not read from the toggle. The switch was built
// from the same flag, so picture and flag turn together.
void Setting::controlEffects_callback(Ref*) {
    // The picture has turned already; the label and the stored flag follow the stored flag.
    const bool on = !storedFlag(storedkeys::kIsPlayEffects);
    UserDefault::getInstance()->setBoolForKey(storedkeys::kIsPlayEffects, on);
    m_effectsLabel->setString(text(on ? "soundon" : "soundoff"));
    EntityMgr::instance()->setEffectState(on);
}

void Setting::controlMusic_callback(Ref*) {
    AudioEngine* audio = AudioEngine::getInstance();
    const bool on = !storedFlag(storedkeys::kIsPlayMusic);
    // Switching on starts the menu track as a loop; switching off stops it instead of lowering the
    // volume, so the slider's stored value is untouched.
    if (on)
        audio->playBackgroundMusic(kMenuMusic, true);
    else
        audio->stopBackgroundMusic();
    m_musicLabel->setString(text(on ? "musicon" : "musicoff"));
    UserDefault::getInstance()->setBoolForKey(storedkeys::kIsPlayMusic, on);
}

void Setting::musicVoiceChange(Ref* sender) {
    // The cast relies on addVolumeSlider, which registers this handler on a Slider only.
    const float value = static_cast<Slider*>(sender)->getValue();
    AudioEngine::getInstance()->setBackgroundMusicVolume(value);
    UserDefault::getInstance()->setFloatForKey(storedkeys::kMusicValue, value);
}

// Changes the level alone: the on/off flag of the effects is stored under another key and keeps
// its value.
void Setting::effectVoiceChange(Ref* sender) {
    const float value = static_cast<Slider*>(sender)->getValue();
    AudioEngine::getInstance()->setEffectsVolume(value);
    UserDefault::getInstance()->setFloatForKey(storedkeys::kSoundValue, value);
}

void Setting::toUserPortion(Ref*) {
    chakanxieyi();
}
