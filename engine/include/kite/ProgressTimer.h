#pragma once
// A sprite shown in part: a bar growing from a midpoint along a change rate, or a radial
// sweep from 12 o'clock clockwise. Percentages outside 0..100 are clamped when drawn.
// Colour and opacity apply to the inner sprite. Anchor (0.5, 0.5).
#include "kite/Node.h"

namespace kite {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    void setPercentage(float percent) { m_percentage = percent; }
    float getPercentage() const { return m_percentage; }
    void setMidpoint(const Vec2& p) { m_midpoint = p; }
    const Vec2& getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(const Vec2& r) { m_barChangeRate = r; }
    const Vec2& getBarChangeRate() const { return m_barChangeRate; }
    void setReverseDirection(bool r) { m_reverse = r; }
    bool isReverseDirection() const { return m_reverse; }
    Sprite* getSprite() const { return m_sprite; }
    void setSprite(Sprite* sprite);
    void setColor(const Color3B& c) override;
    void setOpacity(uint8_t o) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    Sprite* m_sprite = nullptr;  // retained
    Type m_type = Type::Radial;
    float m_percentage = 0;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_barChangeRate{1, 1};
    bool m_reverse = false;
};

}  // namespace kite
