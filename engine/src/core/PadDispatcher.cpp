#include "kite/PadDispatcher.h"

#include <array>
#include <cmath>
#include <vector>

#include "core/DelegateList.h"
#include "core/KeepAlive.h"
#include "kite/Director.h"
#include "kite/Node.h"
#include "kite/TouchDispatcher.h"

namespace kite {

namespace {

// A stick this close to its centre is at rest (pads never rest at exactly zero).
constexpr float kDeadZone = 0.25f;
// Pushed past this along one axis the stick presses that direction for the menu focus; back
// under the lower mark it lets go.
constexpr float kStickPress = 0.6f;
constexpr float kStickRelease = 0.35f;
constexpr int kButtonCount = int(PadButton::Start) + 1;
// A direction held on the menus moves again after this long, then at this pace.
constexpr float kRepeatDelay = 0.4f;
constexpr float kRepeatEvery = 0.12f;

struct Handler {
    PadDelegate* delegate = nullptr;
    Ref* ref = nullptr;
    bool removed = false;
};
using HandlerPtr = std::shared_ptr<Handler>;

bool isDirection(PadButton b) {
    return b == PadButton::Up || b == PadButton::Down || b == PadButton::Left ||
           b == PadButton::Right;
}

Vec2 unitOf(PadButton b) {
    switch (b) {
        case PadButton::Up:
            return {0, 1};
        case PadButton::Down:
            return {0, -1};
        case PadButton::Left:
            return {-1, 0};
        case PadButton::Right:
            return {1, 0};
        default:
            return {0, 0};
    }
}

bool hostInput() {
    return Director::getInstance()->isHostInputEnabled();
}

}  // namespace

struct PadDispatcher::Impl : DelegateList<Handler> {
    std::array<bool, kButtonCount> held{};
    Vec2 stick;
    bool stickPressing = false;
    PadButton stickButton = PadButton::Up;
    std::unique_ptr<PadFocus> focus;
    std::vector<HandlerPtr> stepSnapshot;
    int repeating = -1;  // the direction the focus moves by again while it is held
    float repeatIn = 0;

    // Newest registration first: a screen opened over another takes the pad before it.
    bool offer(PadButton b, bool down) {
        const std::vector<HandlerPtr> snapshot = handlers;
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            const HandlerPtr& h = *it;
            if (h->removed)
                continue;
            KeepAlive keep(h->ref);
            if (h->delegate->padButton(b, down))
                return true;
        }
        return false;
    }

    void dispatch(PadButton b, bool down) {
        if (repeating == int(b))
            repeating = -1;
        if (offer(b, down)) {
            if (focus)
                focus->hide();  // a screen that steers with the pad shows no menu focus
            return;
        }
        if (!down)
            return;
        if (focus && isDirection(b)) {
            repeating = int(b);
            repeatIn = kRepeatDelay;
        }
        if (b == PadButton::B) {
            Director::getInstance()->handleBackKey();
        } else if (focus && (isDirection(b) || b == PadButton::Next || b == PadButton::Previous ||
                             b == PadButton::A)) {
            focus->press(b);
        }
    }
};

PadDispatcher::PadDispatcher() : m_impl(std::make_unique<Impl>()) {}

PadDispatcher::~PadDispatcher() {
    removeAllDelegates();
}

void PadDispatcher::addDelegate(PadDelegate* delegate) {
    if (!delegate || m_impl->find(delegate))
        return;
    m_impl->handlers.push_back(Impl::make(delegate));
}

void PadDispatcher::removeDelegate(PadDelegate* delegate) {
    if (HandlerPtr h = m_impl->find(delegate))
        m_impl->remove(h);
}

void PadDispatcher::removeAllDelegates() {
    m_impl->removeAll();
}

bool PadDispatcher::isRegistered(const PadDelegate* delegate) const {
    return m_impl->find(delegate) != nullptr;
}

void PadDispatcher::button(PadButton b, bool down) {
    if (!hostInput())
        return;
    bool& held = m_impl->held[size_t(b)];
    if (held == down)
        return;  // a second pad holding the same button, or a release never pressed
    held = down;
    m_impl->dispatch(b, down);
}

void PadDispatcher::setStick(const Vec2& stick) {
    if (!hostInput())
        return;
    const float length = std::hypot(stick.x, stick.y);
    m_impl->stick = length < kDeadZone ? Vec2() : stick;
    // The stick as one direction press for the menus: its main axis, with some hysteresis.
    const bool horizontal = std::fabs(stick.x) >= std::fabs(stick.y);
    const float along = horizontal ? std::fabs(stick.x) : std::fabs(stick.y);
    const PadButton dir = horizontal ? (stick.x > 0 ? PadButton::Right : PadButton::Left)
                                     : (stick.y > 0 ? PadButton::Up : PadButton::Down);
    if (m_impl->stickPressing && (along < kStickRelease || dir != m_impl->stickButton)) {
        m_impl->stickPressing = false;
        m_impl->dispatch(m_impl->stickButton, false);
    }
    if (!m_impl->stickPressing && along >= kStickPress) {
        m_impl->stickPressing = true;
        m_impl->stickButton = dir;
        m_impl->dispatch(dir, true);
    }
}

void PadDispatcher::releaseAll() {
    for (int b = 0; b < kButtonCount; ++b)
        button(PadButton(b), false);
    setStick(Vec2());
}

bool PadDispatcher::isDown(PadButton b) const {
    return m_impl->held[size_t(b)];
}

Vec2 PadDispatcher::getDirection() const {
    Vec2 d = m_impl->stick;
    for (PadButton b : {PadButton::Up, PadButton::Down, PadButton::Left, PadButton::Right}) {
        if (isDown(b))
            d = d + unitOf(b);
    }
    const float length = std::hypot(d.x, d.y);
    return length > 1 ? Vec2(d.x / length, d.y / length) : d;
}

void PadDispatcher::step(float dt) {
    if (!hostInput())
        return;
    if (m_impl->repeating >= 0 && (m_impl->repeatIn -= dt) <= 0) {
        // Pressed again the way a first press goes: a screen that took the pad since (a run
        // started) takes it, and the repeat ends.
        const int b = m_impl->repeating;
        m_impl->dispatch(PadButton(b), true);
        if (m_impl->repeating == b)
            m_impl->repeatIn = kRepeatEvery;
    }
    if (m_impl->handlers.empty())
        return;
    const Vec2 direction = getDirection();
    // A snapshot in a kept buffer: a run's every step allocates nothing here.
    std::vector<HandlerPtr>& snapshot = m_impl->stepSnapshot;
    snapshot.assign(m_impl->handlers.begin(), m_impl->handlers.end());
    for (const HandlerPtr& h : snapshot) {
        if (h->removed)
            continue;
        KeepAlive keep(h->ref);
        h->delegate->padStep(direction, dt);
    }
    snapshot.clear();
}

void PadDispatcher::tap(const Node* node) {
    const Size s = node->getContentSize();
    tapAt(node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
}

void PadDispatcher::tapAt(const Vec2& at) {
    Director* d = Director::getInstance();
    InputEvent touch;
    touch.id = kPadTapTouchId;
    touch.point = at;
    touch.phase = int(TouchPhase::Began);
    d->deliver(touch);
    touch.phase = int(TouchPhase::Ended);
    d->deliver(touch);
}

void PadDispatcher::setFocus(std::unique_ptr<PadFocus> focus) {
    if (!m_impl->focus)
        m_impl->focus = std::move(focus);
}

bool PadDispatcher::hasFocus() const {
    return m_impl->focus != nullptr;
}

Node* PadDispatcher::getFocused() {
    return m_impl->focus ? m_impl->focus->focused() : nullptr;
}

void PadDispatcher::drawFocus(Renderer& renderer) {
    if (m_impl->focus)
        m_impl->focus->draw(renderer);
}

void PadDispatcher::hideFocus() {
    if (m_impl->focus)
        m_impl->focus->hide();
}

void PadDispatcher::reset() {
    removeAllDelegates();
    m_impl->held.fill(false);
    m_impl->stick = Vec2();
    m_impl->stickPressing = false;
    m_impl->repeating = -1;
    if (m_impl->focus)
        m_impl->focus->reset();
}

}  // namespace kite
