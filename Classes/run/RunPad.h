#pragma once
// The run on a game controller or the keyboard. A virtual finger aims the cannon: the stick,
// the D-pad or the arrow keys steer it over the sky at a fixed speed, and it is down while
// it steers or while A (Space, Enter) is held. X (E) taps the skill button, the shoulders
// (1, 2) tap the weapon boost and the heal, Start (P) is the Back key, which pauses. It all
// reaches the run as touches and Back presses through the director's door, so a replay plays
// it back like a finger; a small ring shows where the finger is.
#include "kite/PadDispatcher.h"

class SKYLayer;

namespace kite {
class DrawNode;
}

class RunPad : public kite::PadDelegate {
public:
    /// The finger's own touch id.
    static constexpr int kFingerId = 8;
    /// Design points per second at full stick.
    static constexpr float kFingerSpeed = 420;

    explicit RunPad(SKYLayer* run);
    ~RunPad() override;
    RunPad(const RunPad&) = delete;
    RunPad& operator=(const RunPad&) = delete;
    /// Takes the pad while the run is on screen.
    void attach();
    void detach();

    bool padButton(kite::PadButton button, bool down) override;
    void padStep(const kite::Vec2& direction, float dt) override;

    const kite::Vec2& getFinger() const { return m_finger; }
    bool isFingerDown() const { return m_down; }
    /// Where the finger may go: right of the craft, clear of the buttons at the edges.
    static kite::Rect fingerArea();

private:
    bool steerable() const;
    void touch(int phase);
    void lift();
    void showRing();

    SKYLayer* m_run;
    kite::Vec2 m_finger;
    bool m_down = false;
    bool m_fire = false;
    kite::DrawNode* m_ring = nullptr;  // a child of the run layer, made on first use
};
