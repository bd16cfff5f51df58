// Scale, rotation, fades, tint and blink.
#include <algorithm>
#include <cmath>

#include "core/actions/Autoreleased.h"
#include "kite/ActionsProps.h"
#include "kite/Log.h"
#include "kite/Node.h"

namespace kite {

namespace {
// Blends one colour or opacity channel: from 0 to 255 at t = 0.5 gives 127.5, which the cast cuts
// to 127. Because of that cut, a t of 1 or more returns the target itself, so a finished fade or
// tint lands exactly on its value.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    if (t >= 1)
        return to;
    const float v = float(from) + (float(to) - float(from)) * t;
    // A t below 0 can push the value out of the byte range, and converting such a float to uint8_t
    // is undefined, so it is clamped first: 0 to 255 at t = -0.1 gives -25.5 and becomes 0.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}
}  // namespace

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float d, float s) {
    return create(d, s, s);
}

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    auto* a = new ScaleTo();
    a->initWithDuration(d);
    a->m_endX = sx;
    a->m_endY = sy;
    return autoreleased(a);
}

// The starting scale is read here and not in create(), so the action continues from whatever scale
// the node has when it begins to run.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    m_deltaX = m_endX - m_startX;
    m_deltaY = m_endY - m_startY;
}

void ScaleTo::update(float t) {
    if (!m_target)
        return;
    // The end is set directly because start plus delta can miss it by a float rounding error.
    if (t >= 1) {
        m_target->setScaleX(m_endX);
        m_target->setScaleY(m_endY);
        return;
    }
    m_target->setScaleX(m_startX + m_deltaX * t);
    m_target->setScaleY(m_startY + m_deltaY * t);
}

// Copies the settings only; start and delta values belong to one run and are taken again by
// startWithTarget().
ScaleTo* ScaleTo::clone() const {
    return create(m_duration, m_endX, m_endY);
}

ScaleBy* ScaleBy::create(float d, float s) {
    return create(d, s, s);
}

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    auto* a = new ScaleBy();
    a->initWithDuration(d);
    a->m_byX = sx;
    a->m_byY = sy;
    return autoreleased(a);
}

// The factors become an absolute end scale at the start: a node at 2 with factor 1.5 gets end 3
// and delta 1. These are the fields ScaleTo::update() works from.
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    m_endX = m_startX * m_byX;
    m_endY = m_startY * m_byY;
    m_deltaX = m_endX - m_startX;
    m_deltaY = m_endY - m_startY;
}

// Undoes the scaling with reciprocal factors, so 2 becomes 0.5. A factor of 0 has no reciprocal
// and stays 0, which avoids dividing by zero.
ScaleBy* ScaleBy::reverse() const {
    return create(m_duration, m_byX != 0 ? 1 / m_byX : 0, m_byY != 0 ? 1 / m_byY : 0);
}

ScaleBy* ScaleBy::clone() const {
    return create(m_duration, m_byX, m_byY);
}

// ---- RotateTo / RotateBy ----

RotateTo* RotateTo::create(float d, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(d);
    a->m_dst = degrees;
    return autoreleased(a);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Turn the short way round.
    m_start = target->getRotation();
    // fmod keeps the sign of its first operand, so 370 becomes 10 and -370 becomes -10.
    m_start = m_start > 0 ? std::fmod(m_start, 360.0f) : std::fmod(m_start, -360.0f);
    m_diff = m_dst - m_start;
    // From 10 to 350 the plain difference is 340; subtracting 360 turns the node by -20 instead.
    // It then ends at -10, the same heading as 350.
    if (m_diff > 180)
        m_diff -= 360;
    if (m_diff < -180)
        m_diff += 360;
}

void RotateTo::update(float t) {
    if (m_target)
        m_target->setRotation(m_start + m_diff * t);
}

RotateTo* RotateTo::clone() const {
    return create(m_duration, m_dst);
}

RotateBy* RotateBy::create(float d, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(d);
    a->m_angle = degrees;
    return autoreleased(a);
}

// Unlike RotateTo, the angle is not wrapped, so 720 degrees gives two full turns.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float t) {
    if (m_target)
        m_target->setRotation(m_start + m_angle * t);
}

RotateBy* RotateBy::reverse() const {
    return create(m_duration, -m_angle);
}

RotateBy* RotateBy::clone() const {
    return create(m_duration, m_angle);
}

// ---- fades ----

FadeTo* FadeTo::create(float d, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(d);
    a->m_to = opacity;
    return autoreleased(a);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target)
        m_target->setOpacity(lerpByte(m_from, m_to, t));
}

FadeTo* FadeTo::clone() const {
    return create(m_duration, m_to);
}

// A fade in goes from transparent to opaque whatever the opacity was; a fade out the other way.
FadeIn* FadeIn::create(float d) {
    auto* a = new FadeIn();
    a->initWithDuration(d);
    a->m_to = 255;
    return autoreleased(a);
}

FadeTo* FadeIn::reverse() const {
    return FadeOut::create(m_duration);
}

FadeIn* FadeIn::clone() const {
    return create(m_duration);
}

FadeOut* FadeOut::create(float d) {
    auto* a = new FadeOut();
    a->initWithDuration(d);
    a->m_to = 0;
    return autoreleased(a);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(m_duration);
}

FadeOut* FadeOut::clone() const {
    return create(m_duration);
}

// Calls the ActionInterval version directly and then sets its own start value, so the node's
// current opacity is not used as it is in FadeTo.
void FadeIn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = 0;
}

void FadeOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = 255;
}

// ---- tint, blink ----

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo();
    a->initWithDuration(d);
    a->m_to = Color3B(r, g, b);
    return autoreleased(a);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintTo::update(float t) {
    if (!m_target)
        return;
    m_target->setColor(Color3B(lerpByte(m_from.r, m_to.r, t), lerpByte(m_from.g, m_to.g, t),
                               lerpByte(m_from.b, m_to.b, t)));
}

TintTo* TintTo::clone() const {
    return create(m_duration, m_to.r, m_to.g, m_to.b);
}

Blink* Blink::create(float d, int blinks) {
    auto* a = new Blink();
    a->initWithDuration(d);
    // At least one blink, because update() divides by this count.
    a->m_times = std::max(1, blinks);
    return autoreleased(a);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Remembered so that both a finished and an interrupted blink can put the node back as it was.
    m_originalVisible = target->isVisible();
}

// Each blink takes an equal slice of the time, hidden in its first half and visible in its second.
// With 2 blinks a slice is 0.5, so the node is hidden up to t = 0.25 and shown from there until
// just before 0.5.
void Blink::update(float t) {
    if (!m_target)
        return;
    if (t >= 1) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    const float slice = 1.0f / float(m_times);
    m_target->setVisible(std::fmod(t, slice) > slice / 2);
}

// An action stopped in the hidden half would leave the node invisible, so the visibility is
// restored before the base class stops it.
void Blink::stop() {
    if (m_target)
        m_target->setVisible(m_originalVisible);
    ActionInterval::stop();
}

Blink* Blink::clone() const {
    return create(m_duration, m_times);
}

}  // namespace kite
