/*
 * Shows the pause panel and leads out of it by one of two paths. Continue runs gameResume(), which
 * starts two timers: countDownMusic() changes the digit each second and resume_callback() finally
 * wakes the sound and the run and pops this scene. The other two buttons both end in leaveToHub().
 * m_countdown and m_leaving act as guards, so that once a path has begun, further presses of
 * continue are ignored. The two sound switches change their settings at once and leave the panel
 * open.
 */
#include "run/GamePauseLayer.h"

#include <array>

#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/StoredKeys.h"
#include "hub/LoadingResources.h"
#include "kite/kite.h"
#include "run/RunSound.h"
#include "run/SKYLayer.h"

using namespace kite;

namespace {

/// The countdown digits "3", "2", "1" as cells of the countdown texture.
constexpr const char* kCountdownTexture = "fhsz.png";
// Left edges of the cells, indexed by countdown step: step 0 starts at x = 144 and step 2 at x =
// 49, so the digits are read from right to left. The array's size also sets where countDownMusic()
// stops.
constexpr std::array<float, 3> kCountdownCellX{144, 97, 49};
constexpr float kCountdownCellW = 48, kCountdownCellH = 68;

constexpr float kActionSpacing = 20;
constexpr float kSwitchSpacing = 150;

// The step must be 0 to 2, as the array is indexed without a check. Step 1, for example, gives the
// cell from x = 97 to x = 145.
Rect countdownCell(int step) {
    return Rect(kCountdownCellX[size_t(step)], 0, kCountdownCellW, kCountdownCellH);
}

// One frame serves as both the normal and the selected picture, so the item looks the same while
// pressed.
MenuItemSprite* frameItem(const char* frame, Ref* target, SEL_MenuHandler handler) {
    return MenuItemSprite::create(framesprite::spriteOrFallback(frame),
                                  framesprite::spriteOrFallback(frame), target, handler);
}

MenuItemToggle* switchItem(const char* offFrame, const char* onFrame, bool on, Ref* target,
                           SEL_MenuHandler handler) {
    // The two inner items get no target because the toggle itself reports the tap. Their order
    // matters: index 0 is the off picture and index 1 the on picture, which the selected index
    // below relies on.
    MenuItemToggle* toggle =
        MenuItemToggle::create(target, handler, frameItem(offFrame, nullptr, nullptr),
                               frameItem(onFrame, nullptr, nullptr));
    toggle->setSelectedIndex(on ? 1 : 0);
    return toggle;
}

}  // namespace

GamePauseLayer* GamePauseLayer::create(Sprite* snapshot) {
    auto* layer = new GamePauseLayer();
    if (!layer->initWith(snapshot)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Layers by z-order: the snapshot at 0, the panel at 1, and later the countdown digit at 2. Veil,
// title and menus hang on the panel, so gameResume() can hide them all in one call.
bool GamePauseLayer::initWith(Sprite* snapshot) {
    if (!Layer::init())
        return false;
    if (snapshot)
        addChild(snapshot, 0);
    const Size win = Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;

    m_panel = Node::create();
    m_panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    // At the origin, the panel lets its children be placed in window coordinates.
    m_panel->setPosition(0, 0);

    Sprite* veil = framesprite::spriteOrFallback("tmd.png");
    veil->setPosition(w / 2, h / 2);
    m_panel->addChild(veil, 1);
    Sprite* title = framesprite::spriteOrFallback("ztz.png");
    title->setPosition(w / 2, 390);
    m_panel->addChild(title, 1);

    // Continue has to stay the first item: padButton() taps the front child of this menu.
    m_actionMenu = Menu::create(frameItem("jxyx.png", this, sel(&GamePauseLayer::gameResume)),
                                frameItem("cxks.png", this, sel(&GamePauseLayer::restart_callback)),
                                frameItem("fhdt.png", this, sel(&GamePauseLayer::goback_callback)));
    m_actionMenu->alignItemsVerticallyWithPadding(kActionSpacing);
    m_actionMenu->setPosition(w / 2, 250);
    m_panel->addChild(m_actionMenu, 1);

    m_musicToggle = switchItem("yyg.png", "yyk.png", runsound::musicOn(), this,
                               sel(&GamePauseLayer::controlMusic_callback));
    m_effectsToggle = switchItem("yxg.png", "yxk.png", runsound::effectsOn(), this,
                                 sel(&GamePauseLayer::controlEffects_callback));
    m_switchMenu = Menu::create(m_musicToggle, m_effectsToggle);
    m_switchMenu->alignItemsHorizontallyWithPadding(kSwitchSpacing);
    m_switchMenu->setPosition(w / 2, 140);
    m_panel->addChild(m_switchMenu, 1);

    // Pops in from 0.6 to full size, dips to 0.9 and settles at 1.0, 0.3 seconds in all.
    m_panel->setScale(0.6f);
    m_panel->runAction(Sequence::create(ScaleTo::create(0.1f, 1.0f), ScaleTo::create(0.1f, 0.9f),
                                        ScaleTo::create(0.1f, 1.0f)));
    addChild(m_panel, 1, kPanelTag);

    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void GamePauseLayer::onEnter() {
    // The base call comes first, so the menus are on stage before their handler priorities are
    // changed.
    Layer::onEnter();
    // The buttons are served before the catch-all that keeps touches off the snapshot.
    m_actionMenu->setHandlerPriority(kMenuPriority, true);
    m_switchMenu->setHandlerPriority(kMenuPriority, true);
    Director::getInstance()->getPadDispatcher()->addDelegate(this);
}

void GamePauseLayer::onExit() {
    Director::getInstance()->getPadDispatcher()->removeDelegate(this);
    // Stops the digit timer if the layer leaves the stage in the middle of a countdown.
    unschedule(sel(&GamePauseLayer::countDownMusic));
    Layer::onExit();
}

// Claims every touch that the menus did not take; with swallowing on, it goes no further.
bool GamePauseLayer::touchBegan(Touch*) {
    return true;
}

// Start is claimed on press and release alike, even when the guards block the tap, so it can't
// reach another delegate. Other buttons are declined.
bool GamePauseLayer::padButton(PadButton button, bool down) {
    if (button != PadButton::Start)
        return false;
    // The way it came: the same button that paused continues, as a tap on continue would.
    if (down && !m_countdown && !m_leaving && !m_actionMenu->getChildren().empty())
        PadDispatcher::tap(m_actionMenu->getChildren().front());
    return true;
}

// Needs m_countdown to exist, so gameResume() creates the sprite before the first call.
void GamePauseLayer::showCountdownStep(int step) {
    m_countdownStep = step;
    m_countdown->setTextureRect(countdownCell(step));
}

// With the timers set here, step 0 shows at once, step 1 after one second, step 2 after two, and
// the run resumes after three.
void GamePauseLayer::gameResume(Ref*) {
    if (m_countdown || m_leaving)
        return;  // a second tap during the countdown changes nothing
    const Size win = Director::getInstance()->getWinSize();
    m_countdown = Sprite::create(kCountdownTexture, countdownCell(0));
    // An empty sprite stands in for the missing texture, because a non-null m_countdown is also
    // the sign that a countdown is under way.
    if (!m_countdown) {
        KITE_WARN("pause: %s missing; the countdown shows no digits", kCountdownTexture);
        m_countdown = Sprite::create();
    }
    m_countdown->setPosition(win.width / 2, win.height / 2);
    addChild(m_countdown, 2);
    showCountdownStep(0);
    if (Node* panel = getChildByTag(kPanelTag))
        panel->setVisible(false);
    m_actionMenu->setEnabled(false);
    m_switchMenu->setEnabled(false);
    runsound::playEffect("music/jsq.mp3");
    schedule(sel(&GamePauseLayer::countDownMusic), 1.0f);
    scheduleOnce(sel(&GamePauseLayer::resume_callback), kCountdownSeconds);
}

void GamePauseLayer::countDownMusic(float) {
    // The last digit stays until the run resumes; the resume itself makes no tick.
    if (m_countdownStep + 1 >= int(kCountdownCellX.size()))
        return;
    showCountdownStep(m_countdownStep + 1);
    runsound::playEffect("music/jsq.mp3");
}

// The scene is popped last, after the sounds are running again and the run layer has been told
// that the menu closed.
void GamePauseLayer::resume_callback(float) {
    runsound::playEffect("music/click_button.mp3");
    unschedule(sel(&GamePauseLayer::countDownMusic));
    AudioEngine::getInstance()->resumeAllEffects();
    AudioEngine::getInstance()->resumeBackgroundMusic();
    if (SKYLayer* run = EntityMgr::instance()->getSKYLayer()) {
        run->stopRechargePolling();
        run->pauseMenuClosed();
    }
    setTouchEnabled(false);
    Director::getInstance()->popScene();
}

// With the run below this scene on the stack, popping brings the run to the top, and replacing
// then puts the hub in its place. Without the pop, the hub would replace only the pause scene and
// the run would stay underneath.
void GamePauseLayer::leaveToHub() {
    if (m_leaving)
        return;
    m_leaving = true;
    runsound::playEffect("music/click_button.mp3");
    m_actionMenu->setEnabled(false);
    m_actionMenu->setTouchEnabled(false);
    Director* director = Director::getInstance();
    // m_leaving is already set here, so a repeated tap cannot pop a second scene.
    director->popScene();
    // The run ends unsettled: nothing is sent and nothing is saved.
    if (Scene* hub = LoadingResources::scene(LoadingResources::kToHub))
        director->replaceScene(hub);
    director->resume();
}

void GamePauseLayer::restart_callback(Ref*) {
    leaveToHub();
}

void GamePauseLayer::goback_callback(Ref*) {
    leaveToHub();
}

void GamePauseLayer::controlMusic_callback(Ref*) {
    AudioEngine* audio = AudioEngine::getInstance();
    UserDefault* store = UserDefault::getInstance();
    // The audio engine's present state decides the direction, not the stored switch. Turning music
    // on starts the track afresh, looping, and the stored value follows.
    if (audio->isBackgroundMusicPlaying()) {
        audio->stopBackgroundMusic();
        store->setBoolForKey(storedkeys::kIsPlayMusic, false);
    } else {
        audio->playBackgroundMusic("bgMusic.mp3", true);
        store->setBoolForKey(storedkeys::kIsPlayMusic, true);
    }
}

void GamePauseLayer::controlEffects_callback(Ref*) {
    // The new value goes both to the store, for later starts, and to EntityMgr, for the current
    // session.
    const bool on = !runsound::effectsOn();
    UserDefault::getInstance()->setBoolForKey(storedkeys::kIsPlayEffects, on);
    EntityMgr::instance()->setEffectState(on);
}
