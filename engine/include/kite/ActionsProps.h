#pragma once
// Actions on a node's properties: scale, rotation, fades, tint and blink.
#include "kite/Action.h"
#include "kite/Types.h"

namespace kite {

class ScaleTo : public ActionInterval {
public:
    /// Scales to s (or sx, sy) over d seconds.
    static ScaleTo* create(float d, float s);
    /// Scales to s (or sx, sy) over d seconds.
    static ScaleTo* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float m_startX = 1, m_startY = 1, m_endX = 1, m_endY = 1, m_deltaX = 0, m_deltaY = 0;
};

class ScaleBy : public ScaleTo {
public:
    /// Multiplies the scale by s (or sx, sy) over d seconds.
    static ScaleBy* create(float d, float s);
    /// Multiplies the scale by s (or sx, sy) over d seconds.
    static ScaleBy* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    ScaleBy* reverse() const override;
    ScaleBy* clone() const override;

private:
    float m_byX = 1, m_byY = 1;
};

class RotateTo : public ActionInterval {
public:
    /// Turns to the angle (degrees, clockwise) the short way round.
    static RotateTo* create(float d, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    float m_dst = 0, m_start = 0, m_diff = 0;
};

class RotateBy : public ActionInterval {
public:
    /// Turns by the angle (degrees, clockwise).
    static RotateBy* create(float d, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* reverse() const override;
    RotateBy* clone() const override;

private:
    float m_angle = 0, m_start = 0;
};

class FadeTo : public ActionInterval {
public:
    /// Changes the opacity to `opacity` over d seconds.
    static FadeTo* create(float d, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t m_to = 255, m_from = 255;
};

/// Fades from transparent to opaque (whatever the opacity was).
class FadeIn : public FadeTo {
public:
    /// Fades from 0 to 255 over d seconds.
    static FadeIn* create(float d);
    void startWithTarget(Node* target) override;
    FadeTo* reverse() const override;
    FadeIn* clone() const override;
};

/// Fades from opaque to transparent (whatever the opacity was).
class FadeOut : public FadeTo {
public:
    /// Fades from 255 to 0 over d seconds.
    static FadeOut* create(float d);
    void startWithTarget(Node* target) override;
    FadeTo* reverse() const override;
    FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
public:
    /// Changes the colour over d seconds.
    static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

private:
    Color3B m_to, m_from;
};

class Blink : public ActionInterval {
public:
    /// Blinks `blinks` times over d seconds, then restores the visibility.
    static Blink* create(float d, int blinks);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* clone() const override;

private:
    int m_times = 1;
    bool m_originalVisible = true;
};

}  // namespace kite
