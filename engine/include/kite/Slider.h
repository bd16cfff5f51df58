#pragma once
// A horizontal slider: a track, its filled part up to the value, and a knob. Pictures are
// sprite-frame names or image files. Touching the track or the knob sets the value at the
// finger and dragging follows it; the value-changed call-back runs on every change (also
// when the value is set by code). Touch priority 0, swallowing its own touches.
#include <functional>
#include <string>

#include "kite/Node.h"
#include "kite/TouchDelegate.h"

namespace kite {

class ProgressTimer;
class Sprite;

class Slider : public Node, public TouchDelegate {
public:
    /// Null (logged) when a picture is missing.
    static Slider* create(const std::string& track, const std::string& progress,
                          const std::string& thumb);
    bool initWithPictures(const std::string& track, const std::string& progress,
                          const std::string& thumb);
    ~Slider() override;

    void setMinimumValue(float v);
    float getMinimumValue() const { return m_min; }
    void setMaximumValue(float v);
    float getMaximumValue() const { return m_max; }
    /// Sets the value (clamped to the range) and tells the call-back when it changed.
    void setValue(float v);
    float getValue() const { return m_value; }
    /// Member call-back, called with this slider as the sender.
    void setValueChangedCallback(Ref* target, SEL_CallFuncO selector);
    void setValueChangedCallback(std::function<void(Slider*)> callback);
    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    /// Re-registers at the new priority when in the scene.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    void setSwallowsTouches(bool swallows);

    void onEnter() override;
    void onExit() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

private:
    void layout();
    void setValueFromTouch(Touch* touch);
    void notify();
    bool isShownInTree() const;

    Sprite* m_track = nullptr;            // child
    ProgressTimer* m_progress = nullptr;  // child
    Sprite* m_thumb = nullptr;            // child
    float m_min = 0, m_max = 1, m_value = 0;
    Ref* m_target = nullptr;  // not retained
    SEL_CallFuncO m_selector = nullptr;
    std::function<void(Slider*)> m_callback;
    bool m_enabled = true, m_tracking = false, m_registered = false, m_swallows = true;
    int m_touchPriority = 0;
};

}  // namespace kite
