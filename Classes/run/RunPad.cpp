/*
 * Turns pad input into touches for the run layer. padButton() handles presses: A sets the fire
 * flag, the boost and skill buttons tap menu items, and Start goes to the director. padStep()
 * combines the flag with the steering direction, and it alone begins and moves the virtual touch,
 * while lift() ends it. m_down records whether a touch is open, so a Began is not sent twice and
 * an Ended is not sent without one.
 */
#include "run/RunPad.h"

#include <algorithm>

#include "core/EntityMgr.h"
#include "kite/kite.h"
#include "run/ActorSprite.h"
#include "run/SKYLayer.h"
#include "run/SkySkill.h"

using namespace kite;

namespace {
constexpr float kRingRadius = 17;
constexpr float kTickLength = 9;
constexpr int kRingZOrder = 150;
constexpr Color4F kRingEdge{0.24f, 0.15f, 0.11f, 0.9f};
constexpr Color4F kRingGold{1, 0.84f, 0, 0.95f};

// The n-th item of a menu, when the menu shows and the item takes taps.
MenuItem* tappable(Menu* menu, size_t n) {
    // The size is tested before the child is fetched: a menu with one item gives null for n = 1.
    if (!menu || !menu->isShown() || menu->getChildren().size() <= n)
        return nullptr;
    auto* item = dynamic_cast<MenuItem*>(menu->getChildren()[n]);
    return item && item->isVisible() ? item : nullptr;
}
}  // namespace

// The finger starts 60% across the allowed area and halfway up. On an 800 by 480 window the area
// begins at (360, 105.6) and measures 410 by 274.4, so the start is (606, 242.8).
RunPad::RunPad(SKYLayer* run) : m_run(run) {
    const Rect area = fingerArea();
    m_finger = Vec2(area.origin.x + area.size.width * 0.6f, area.origin.y + area.size.height / 2);
}

RunPad::~RunPad() {
    detach();
}

Rect RunPad::fingerArea() {
    const Size win = Director::getInstance()->getWinSize();
    // Right of the craft and its skill button, above the boosts, below the status bar and the
    // pause button.
    const float x0 = 0.45f * win.width, y0 = 0.22f * win.height;
    // Width and height are what remains after the margins: 30 points stay free at the right edge
    // and 100 at the top.
    return {x0, y0, win.width - 30 - x0, win.height - 100 - y0};
}

void RunPad::attach() {
    Director::getInstance()->getPadDispatcher()->addDelegate(this);
}

void RunPad::detach() {
    // The run leaves the screen (the pause covers it): its touches went with it, so the next
    // steer begins a new one.
    m_down = false;
    m_fire = false;
    if (m_ring)
        m_ring->setVisible(false);
    Director::getInstance()->getPadDispatcher()->removeDelegate(this);
}

// Steering needs a registered craft that accepts touches, a run that is not over and a run layer
// on stage. padStep() asks again on each call, so losing any of these lifts the finger.
bool RunPad::steerable() const {
    const ActorSprite* craft = EntityMgr::instance()->getActorSprite();
    return craft && craft->getIsTouchEnable() && !m_run->getIsGameOver() && m_run->isRunning();
}

// Sends the finger's current position, so m_finger must be updated before a Moved is sent.
void RunPad::touch(int phase) {
    InputEvent e;
    e.phase = phase;
    e.id = kFingerId;
    e.point = m_finger;
    Director::getInstance()->deliver(e);
}

// Can be called repeatedly: the ring is hidden each time, but Ended goes out only when a touch is
// open.
void RunPad::lift() {
    if (m_ring)
        m_ring->setVisible(false);
    if (!m_down)
        return;
    m_down = false;
    touch(int(TouchPhase::Ended));
}

void RunPad::showRing() {
    if (!m_ring) {
        // A gold sight with four ticks, edged dark so that it reads on sky and monsters alike.
        m_ring = DrawNode::create();
        const Vec2 ticks[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (const Vec2& t : ticks)
            m_ring->drawSegment(t * kRingRadius, t * (kRingRadius + kTickLength), 3.5f, kRingEdge);
        // The discs are painted over one another from large to small. Gold of radius 17 covered by
        // dark of radius 13 leaves a gold band 4 wide, with a dark rim of 3 outside it.
        m_ring->drawDot(Vec2(), kRingRadius + 3, kRingEdge);
        for (const Vec2& t : ticks)
            m_ring->drawSegment(t * kRingRadius, t * (kRingRadius + kTickLength), 2, kRingGold);
        m_ring->drawDot(Vec2(), kRingRadius, kRingGold);
        m_ring->drawDot(Vec2(), kRingRadius - 4, kRingEdge);
        m_ring->drawDot(Vec2(), kRingRadius - 6, Color4F(1, 1, 1, 0.3f));
        m_ring->drawDot(Vec2(), 2.5f, kRingGold);
        m_run->addChild(m_ring, kRingZOrder);
    }
    m_ring->setPosition(m_finger);
    m_ring->setVisible(true);
}

bool RunPad::padButton(PadButton button, bool down) {
    switch (button) {
        case PadButton::Up:
        case PadButton::Down:
        case PadButton::Left:
        case PadButton::Right:
            // Not flying (dead, a dialog up): the directions move the menu focus instead.
            return steerable();
        case PadButton::A:
            if (!steerable())
                return false;
            // Only the flag changes here; the touch itself follows in the next padStep().
            m_fire = down;
            return true;
        case PadButton::X:
            // The press is claimed even when no tap results, after game over or with no usable
            // item, so it does not pass to another delegate.
            if (down && !m_run->getIsGameOver())
                if (SkySkill* skill = EntityMgr::instance()->getSkySkill())
                    if (MenuItem* item = tappable(skill->getSkillMenu(), 0))
                        PadDispatcher::tap(item);
            return true;
        case PadButton::LeftShoulder:
        case PadButton::RightShoulder:
            if (down && !m_run->getIsGameOver()) {
                const size_t n = button == PadButton::LeftShoulder ? 0 : 1;
                if (MenuItem* item = tappable(m_run->getItemMenu(), n))
                    PadDispatcher::tap(item);
            }
            return true;
        case PadButton::Start:
            if (down)
                Director::getInstance()->handleBackKey();
            return true;
        default:
            return false;
    }
}

void RunPad::padStep(const Vec2& direction, float dt) {
    const bool steering = direction.x != 0 || direction.y != 0;
    // Without steering or fire, or when the craft cannot be steered, the finger comes up and keeps
    // its place for the next touch.
    if (!steerable() || (!steering && !m_fire)) {
        lift();
        return;
    }
    // Began is sent at the old position, before any movement, so the run sees a touch start and
    // then move.
    if (!m_down) {
        m_down = true;
        touch(int(TouchPhase::Began));
    }
    if (steering) {
        const Rect area = fingerArea();
        // Distance depends on the elapsed time: at full stick, 420 points per second over 1/60
        // second is 7 points. Each axis is clamped separately, so the finger slides along an edge
        // instead of stopping there.
        const Vec2 to(std::clamp(m_finger.x + direction.x * kFingerSpeed * dt, area.origin.x,
                                 area.origin.x + area.size.width),
                      std::clamp(m_finger.y + direction.y * kFingerSpeed * dt, area.origin.y,
                                 area.origin.y + area.size.height));
        // Pushing against an edge leaves the position unchanged and sends no Moved.
        if (to.x != m_finger.x || to.y != m_finger.y) {
            m_finger = to;
            touch(int(TouchPhase::Moved));
        }
    }
    showRing();
}
