#pragma once
// A textured quad. Anchor (0.5, 0.5); content size = the frame's original (untrimmed) size.
#include <string>

#include "kite/Node.h"
#include "kite/SpriteFrame.h"

namespace kite {

class Sprite : public Node {
public:
    Sprite();
    static Sprite* create();
    /// From an image file (texture cache); null when missing.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    /// From a frame of the frame cache; null when missing.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    /// rect in texture pixels, origin at the image's top-left.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    void setDisplayFrame(SpriteFrame* frame);
    /// Shows a frame of the frame cache; false (frame unchanged) when missing.
    bool setDisplayFrameWithName(const std::string& name);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    /// The frame shown now (a new frame object over the current texture rect).
    SpriteFrame* displayFrame() const;
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }
    /// Shows part of the texture; the content size follows the rect.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    /// True when the rect lies in the texture turned a quarter clockwise (sheet packing).
    bool isTextureRectRotated() const { return m_rectRotated; }
    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }
    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Texture2D* m_texture = nullptr;  // retained
    SpriteFrame* m_frame = nullptr;  // retained: the frame last set, if any
    Rect m_rect;
    bool m_rectRotated = false;
    Vec2 m_frameOffset;
    bool m_flipX = false, m_flipY = false;
    BlendFunc m_blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

/// A grouping node whose sprite children share one texture. The capacity is a hint: it grows.
class SpriteBatchNode : public Node {
public:
    bool initWithTexture(Texture2D* texture);
    static SpriteBatchNode* create(const std::string& file, unsigned capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = 29);
    ~SpriteBatchNode() override;
    Texture2D* getTexture() const { return m_texture; }
    /// Children must be sprites of the batch's texture (others are refused and logged).
    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;

private:
    Texture2D* m_texture = nullptr;
};

/// A sprite stretched in nine parts (corners kept, edges and centre stretched).
class Scale9Sprite : public Node {
public:
    Scale9Sprite();
    /// From a frame name or an image file; insets default to thirds.
    static Scale9Sprite* create(const std::string& frameOrFile);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);
    ~Scale9Sprite() override;
    void setPreferredSize(const Size& size) { setContentSize(size); }
    void setCapInsets(const Rect& insets) { m_insets = insets; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    SpriteFrame* m_frame = nullptr;
    Rect m_insets;
};

}  // namespace kite
