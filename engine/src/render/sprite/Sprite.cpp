/*
 * Shows a rectangle of a texture as a node, and groups sprites that share one texture under a
 * batch node. The factories look up a texture or frame, then the init methods pass it to
 * setTexture, setTextureRect or setDisplayFrame, which keep texture, rect, rotation, trim offset
 * and content size consistent. From that state draw computes one quad. Sprites and batches hold
 * references to what they use and release them in their destructors.
 */
#include "kite/Sprite.h"

#include "kite/Log.h"
#include "kite/SpriteFrameCache.h"
#include "kite/TextureCache.h"
#include "render/sprite/Quad.h"

namespace kite {

Sprite::Sprite() {
    m_anchorPoint = {0.5f, 0.5f};
}

Sprite* Sprite::create() {
    auto* s = new Sprite();
    s->init();
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file) {
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    return tex ? createWithTexture(tex) : nullptr;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    return tex ? createWithTexture(tex, rect) : nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!frame) {
        KITE_WARN("sprite frame not found: %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    auto* s = new Sprite();
    // A sprite that fails to initialise is deleted directly, because it has not been handed to
    // autorelease yet.
    if (!s->initWithSpriteFrame(frame)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture)
        return nullptr;
    // The default rect covers the texture's content size, starting at its top-left corner.
    return createWithTexture(
        texture, Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture)
        return nullptr;
    auto* s = new Sprite();
    if (!s->initWithTexture(texture, rect)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!init())
        return false;
    // On a new sprite this may first select the whole texture; the rect set next replaces that
    // choice.
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init())
        return false;
    setDisplayFrame(frame);
    return true;
}

Sprite::~Sprite() {
    if (m_frame)
        m_frame->release();
    if (m_texture)
        m_texture->release();
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    // Retain comes before release so that setting the current frame again cannot destroy it.
    frame->retain();
    if (m_frame)
        m_frame->release();
    m_frame = frame;
    // The order matters: setTexture may select the whole texture through the one-argument
    // setTextureRect, which resets the offset. The frame's offset must therefore be stored
    // afterwards, and the three-argument overload used last leaves it untouched.
    setTexture(frame->getTexture());
    m_frameOffset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::setDisplayFrameWithName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!frame) {
        KITE_WARN("sprite frame not found: %s", name.c_str());
        return false;
    }
    setDisplayFrame(frame);
    return true;
}

// Compares what is shown, not the frame object: another frame with the same texture, rect and
// rotation also matches. Offset and original size are not compared.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == m_texture && frame->getRect() == m_rect &&
           frame->isRotated() == m_rectRotated;
}

// Builds a new autoreleased frame from the current state and does not return the one that was set.
// The result is null when the sprite has no texture.
SpriteFrame* Sprite::displayFrame() const {
    return SpriteFrame::createWithTexture(m_texture, m_rect, m_rectRotated, m_frameOffset,
                                          m_contentSize);
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == m_texture)
        return;
    // The new texture is retained before the old one is released; the early return has already
    // dealt with setting the same texture again.
    if (texture)
        texture->retain();
    if (m_texture)
        m_texture->release();
    m_texture = texture;
    // Only an empty rect is filled in. A sprite that already has one keeps it when its texture is
    // swapped, so the new texture should have the same layout.
    if (m_texture && m_rect.size.width == 0 && m_rect.size.height == 0)
        setTextureRect(
            Rect(0, 0, float(m_texture->getPixelsWide()), float(m_texture->getPixelsHigh())));
}

// A plain rect counts as untrimmed and unrotated, so any offset left from an earlier frame has to
// go.
void Sprite::setTextureRect(const Rect& rect) {
    m_frameOffset = {};
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    // The node takes the untrimmed size, so frames trimmed differently keep the same size and
    // anchor position during an animation.
    setContentSize(untrimmedSize);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture || m_rect.size.width <= 0 || m_rect.size.height <= 0)
        return;
    float w = m_rect.size.width, h = m_rect.size.height;
    // Centres the trimmed rect in the untrimmed box, then shifts it by the offset. A 60 by 40 rect
    // in a 100 by 100 box with offset (5, 0) starts at (25, 30).
    float x0 = (m_contentSize.width - w) / 2 + m_frameOffset.x;
    float y0 = (m_contentSize.height - h) / 2 + m_frameOffset.y;
    const Vec2 pos[4] = {{x0, y0}, {x0 + w, y0}, {x0, y0 + h}, {x0 + w, y0 + h}};
    // Texture edges are measured from the frame's top-left, so the bottom is h. Flips swap these
    // edges while the quad stays where it is.
    float left = 0, right = w, top = 0, bottom = h;
    if (m_flipX)
        std::swap(left, right);
    if (m_flipY)
        std::swap(top, bottom);
    const Vec2 uv[4] = {detail::frameUV(m_texture, m_rect, m_rectRotated, left, bottom),
                        detail::frameUV(m_texture, m_rect, m_rectRotated, right, bottom),
                        detail::frameUV(m_texture, m_rect, m_rectRotated, left, top),
                        detail::frameUV(m_texture, m_rect, m_rectRotated, right, top)};
    detail::drawQuad(renderer, m_texture, nodeToWorld, pos, uv,
                     detail::premultiplied(m_displayedColor, m_displayedOpacity), m_blend);
}

// --- SpriteBatchNode ---

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    return tex ? createWithTexture(tex, capacity) : nullptr;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    if (!texture)
        return nullptr;
    auto* b = new SpriteBatchNode();
    if (!b->initWithTexture(texture)) {
        delete b;
        return nullptr;
    }
    // The capacity is only a hint for the first allocation; the batch grows past it.
    b->m_children.reserve(capacity);
    b->autorelease();
    return b;
}

// The texture must not be null, as it is retained without a check; createWithTexture rules that
// out beforehand.
bool SpriteBatchNode::initWithTexture(Texture2D* texture) {
    if (!init())
        return false;
    texture->retain();
    m_texture = texture;
    return true;
}

SpriteBatchNode::~SpriteBatchNode() {
    if (m_texture)
        m_texture->release();
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    // The cast gives null for a null child as well as for other node types, so one test rejects
    // both. The texture is compared just here, so a sprite that changes its texture later is not
    // noticed.
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite || sprite->getTexture() != m_texture) {
        KITE_ERROR("a sprite batch takes only sprites of its own texture %s",
                   m_texture ? m_texture->getPath().c_str() : "");
        return;
    }
    Node::addChild(child, zOrder, tag);
}

}  // namespace kite
