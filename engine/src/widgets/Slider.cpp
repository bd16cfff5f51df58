/*
 * Draws a value between m_min and m_max as a filled track with a thumb, and lets one finger drag
 * it. Touches become values in setValueFromTouch and pass through setValue, which clamps, redraws
 * with layout and calls notify only on a change. The limit setters take the same path, so they can
 * trigger the callbacks too. The slider is registered for touches from onEnter to onExit.
 */
#include "kite/Slider.h"

#include <algorithm>

#include "kite/Director.h"
#include "kite/Log.h"
#include "kite/ProgressTimer.h"
#include "kite/Sprite.h"
#include "kite/Touch.h"
#include "kite/TouchDispatcher.h"
#include "widgets/WidgetUtil.h"

namespace kite {

Slider* Slider::create(const std::string& track, const std::string& progress,
                       const std::string& thumb) {
    auto* slider = new Slider();
    if (!slider->initWithPictures(track, progress, thumb)) {
        delete slider;
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

bool Slider::initWithPictures(const std::string& track, const std::string& progress,
                              const std::string& thumb) {
    if (!init()) {
        return false;
    }
    m_track = createSpriteFromFrameOrFile(track);
    Sprite* fill = createSpriteFromFrameOrFile(progress);
    m_thumb = createSpriteFromFrameOrFile(thumb);
    if (!m_track || !fill || !m_thumb) {
        KITE_ERROR("slider: missing picture");
        return false;
    }
    m_progress = ProgressTimer::create(fill);
    if (!m_progress) {
        return false;
    }
    // The filled part grows from the left edge only.
    m_progress->setType(ProgressTimer::Type::Bar);
    m_progress->setMidpoint(Vec2(0, 0.5f));
    m_progress->setBarChangeRate(Vec2(1, 0));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(m_track->getContentSize());
    addChild(m_track, 0);
    addChild(m_progress, 1);
    addChild(m_thumb, 2);
    layout();
    return true;
}

Slider::~Slider() = default;

void Slider::layout() {
    Size s = m_contentSize;
    m_track->setPosition(s.width / 2, s.height / 2);
    m_progress->setPosition(s.width / 2, s.height / 2);
    // With limits 0 and 50, a value of 20 gives 0.4: the bar fills 40 percent and the thumb sits
    // at 0.4 of the width. Equal limits give 0 instead of a division by zero.
    float fraction = m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0;
    m_progress->setPercentage(fraction * 100);
    m_thumb->setPosition(fraction * s.width, s.height / 2);
}

void Slider::setMinimumValue(float v) {
    m_min = v;
    // Raises the maximum if needed, because std::clamp in setValue requires m_min <= m_max. A
    // value of 2 with a new minimum of 5 then becomes 5.
    m_max = std::max(m_max, m_min);
    setValue(m_value);
}

void Slider::setMaximumValue(float v) {
    m_max = v;
    // Pulls the minimum down if needed: limits 3 to 10 with a new maximum of 1 become 1 to 1.
    m_min = std::min(m_min, m_max);
    setValue(m_value);
}

void Slider::setValue(float v) {
    v = std::clamp(v, m_min, m_max);
    if (v == m_value) {
        // The value is the same but the limits may have moved, which shifts the thumb.
        layout();
        return;
    }
    m_value = v;
    // State and picture are updated before notify, so a callback sees the new value; setting that
    // value again from it ends at the equality check.
    layout();
    notify();
}

void Slider::setValueChangedCallback(Ref* target, SEL_CallFuncO selector) {
    m_target = target;
    m_selector = selector;
}

void Slider::setValueChangedCallback(std::function<void(Slider*)> callback) {
    m_callback = std::move(callback);
}

void Slider::notify() {
    // A callback may drop the last reference to the slider, while m_target and m_selector are
    // still read after the first one.
    RefPtr<Slider> keepAlive(this);
    if (m_callback) {
        m_callback(this);
    }
    if (m_target && m_selector) {
        (m_target->*m_selector)(this);
    }
}

void Slider::setTouchPriority(int priority) {
    m_touchPriority = priority;
    // Registers again to pass on the new settings. Outside onEnter and onExit storing them is
    // enough, as onEnter reads them.
    if (m_registered) {
        Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority,
                                                                           m_swallows);
    }
}

void Slider::setSwallowsTouches(bool swallows) {
    m_swallows = swallows;
    setTouchPriority(m_touchPriority);
}

void Slider::onEnter() {
    Node::onEnter();
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority,
                                                                       m_swallows);
    m_registered = true;
}

void Slider::onExit() {
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    m_registered = false;
    // Ends a drag that is cut short; otherwise touchBegan would refuse touches after the slider
    // enters again.
    m_tracking = false;
    Node::onExit();
}

bool Slider::isShownInTree() const {
    return isShown();
}

bool Slider::touchBegan(Touch* touch) {
    if (!m_enabled || m_tracking || !isShownInTree()) {
        return false;
    }
    // The knob may stick out of the track: half of it counts at each end and above/below.
    Vec2 p = convertToNodeSpace(touch->getLocation());
    Size knob = m_thumb->getContentSize();
    float height = std::max(m_contentSize.height, knob.height);
    // A 200 by 10 track with a 30 by 30 knob accepts x from -15 to 215 and y from -10 to 20.
    Rect area(-knob.width / 2, (m_contentSize.height - height) / 2,
              m_contentSize.width + knob.width, height);
    if (!area.containsPoint(p)) {
        return false;
    }
    m_tracking = true;
    setValueFromTouch(touch);
    return true;
}

void Slider::touchMoved(Touch* touch) {
    if (m_tracking) {
        setValueFromTouch(touch);
    }
}

void Slider::touchEnded(Touch* touch) {
    if (m_tracking) {
        // Cleared before the value is set, since the callback run from there may remove the
        // slider.
        m_tracking = false;
        setValueFromTouch(touch);
    }
}

void Slider::touchCancelled(Touch*) {
    // The value stays where the drag left it.
    m_tracking = false;
}

void Slider::setValueFromTouch(Touch* touch) {
    if (m_contentSize.width <= 0) {
        return;
    }
    float x = convertToNodeSpace(touch->getLocation()).x;
    // Positions beyond the track count as its ends: at width 200, x = 80 gives 0.4 and x = -15
    // gives 0.
    float fraction = std::clamp(x / m_contentSize.width, 0.0f, 1.0f);
    setValue(m_min + fraction * (m_max - m_min));
}

}  // namespace kite
