#pragma once
// The pause menu of a run. The run layer pushes it as a scene of its own over a grey snapshot
// of the run; it offers continue (after a 3-2-1 countdown), a new start or the way back to the
// hub (both leave the run unsettled), and the music and sound-effect switches. Start on a
// game controller (P on the keyboard) taps continue, as it paused the run.
#include "kite/Layer.h"
#include "kite/PadDispatcher.h"

namespace kite {
class Menu;
class MenuItemToggle;
class Sprite;
}  // namespace kite

class GamePauseLayer : public kite::Layer, public kite::PadDelegate {
public:
    static constexpr int kPanelTag = 111;
    static constexpr int kTouchPriority = -1000;
    static constexpr int kMenuPriority = -2000;
    static constexpr float kCountdownSeconds = 3;

    /// The pause menu over the snapshot (its first child, at z-order 0; may be null).
    static GamePauseLayer* create(kite::Sprite* snapshot = nullptr);
    bool initWith(kite::Sprite* snapshot);

    void gameResume(kite::Ref* sender);
    void resume_callback(float dt);
    void countDownMusic(float dt);
    void restart_callback(kite::Ref* sender);
    void goback_callback(kite::Ref* sender);
    void controlMusic_callback(kite::Ref* sender);
    void controlEffects_callback(kite::Ref* sender);

    void onEnter() override;
    void onExit() override;
    bool touchBegan(kite::Touch* touch) override;
    bool padButton(kite::PadButton button, bool down) override;

    kite::Node* getPanel() const { return m_panel; }
    kite::Menu* getActionMenu() const { return m_actionMenu; }
    kite::Menu* getSwitchMenu() const { return m_switchMenu; }
    kite::MenuItemToggle* getMusicToggle() const { return m_musicToggle; }
    kite::MenuItemToggle* getEffectsToggle() const { return m_effectsToggle; }
    /// The countdown digit on screen (null before continue).
    kite::Sprite* getCountdown() const { return m_countdown; }
    int getCountdownStep() const { return m_countdownStep; }
    bool isCountingDown() const { return m_countdown != nullptr; }

private:
    void leaveToHub();
    void showCountdownStep(int step);

    kite::Node* m_panel = nullptr;
    kite::Menu* m_actionMenu = nullptr;
    kite::Menu* m_switchMenu = nullptr;
    kite::MenuItemToggle* m_musicToggle = nullptr;
    kite::MenuItemToggle* m_effectsToggle = nullptr;
    kite::Sprite* m_countdown = nullptr;
    int m_countdownStep = 0;
    bool m_leaving = false;
};
