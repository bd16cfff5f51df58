/*
 * Builds a sprite from a frame and hangs its decorations on it as children. The frame must be set
 * first, because initGroupSprite reads the content size to place them; the kind then selects a
 * caption or a boost button's icon, price plate, gem and number. Only the caption kind fills
 * m_textLabel, so the text setters test that pointer before acting.
 */
#include "core/GroupSprite.h"

#include "core/FrameSprite.h"

namespace {

using framesprite::frameOrFallback;
using framesprite::spriteOrFallback;

constexpr float kCaptionFontSize = 18;
// The digit atlas of the boost prices: 22 x 28 cells, first character '0'.
constexpr const char* kPriceAtlas = "showNumber.png";
constexpr int kPriceCellWidth = 22;
constexpr int kPriceCellHeight = 28;

}  // namespace

// Returns null if the sprite or its caption cannot be made. autorelease comes last, so a failed
// sprite can be deleted directly.
GroupSprite* GroupSprite::GroupSpriteWith(const char* frameName, const char* text,
                                          GorupSpriteType kind) {
    auto* sprite = new GroupSprite();
    kite::SpriteFrame* frame = frameOrFallback(frameName);
    const bool ok = frame ? sprite->initWithSpriteFrame(frame) : sprite->init();
    if (!ok || !sprite->initGroupSprite(frameName, text, kind)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// The point is only stored for getRelativePos; it does not move the sprite.
GroupSprite* GroupSprite::GroupSpriteWith(const char* frameName, const char* text,
                                          GorupSpriteType kind, const kite::Vec2& point,
                                          const char* /*extra*/) {
    GroupSprite* sprite = GroupSpriteWith(frameName, text, kind);
    if (sprite)
        sprite->m_relativePos = point;
    return sprite;
}

// Call it once per sprite, since a second call would add another set of children. A kind without a
// case adds nothing and still succeeds; false comes only from a caption that could not be created.
bool GroupSprite::initGroupSprite(const char* /*frameName*/, const char* text,
                                  GorupSpriteType kind) {
    m_kind = kind;
    const kite::Size size = getContentSize();
    switch (kind) {
        case GROUP_SPRITE_TEXT:
            m_textLabel = kite::LabelTTF::create(
                text ? text : "", kite::LabelTTF::defaultFontName(), kCaptionFontSize);
            if (!m_textLabel)
                return false;
            m_textLabel->setPosition(size.width / 2, size.height / 2);
            addChild(m_textLabel);
            break;
        case GROUP_SPRITE_WAPENUP:
            addBoostDecorations("gameitemfireup.png", 0.4f, "5", 0.56f);
            break;
        case GROUP_SPRITE_ADDHP:
            addBoostDecorations("gameitemaddhp.png", 0.38f, "20", 0.54f);
            break;
    }
    return true;
}

// Horizontal places are fractions of the frame's width, while the heights are fixed. On a frame
// 100 wide, the fire boost puts the icon and plate at x 50, the gem at 40 and the price at 56.
void GroupSprite::addBoostDecorations(const char* icon, float gemX, const char* price,
                                      float priceX) {
    const float w = getContentSize().width;
    kite::Sprite* iconSprite = spriteOrFallback(icon);
    iconSprite->setPosition(w / 2, 45);
    addChild(iconSprite);
    kite::Sprite* back = spriteOrFallback("gameitempriceback.png");
    back->setPosition(w / 2, 20);
    addChild(back);
    kite::Sprite* gem = spriteOrFallback("gameitemgemicon.png");
    gem->setPosition(gemX * w, 20);
    addChild(gem);
    // A price label that cannot be created is left out and the button is still built.
    if (kite::LabelAtlas* label =
            kite::LabelAtlas::create(price, kPriceAtlas, kPriceCellWidth, kPriceCellHeight, '0')) {
        label->setPosition(priceX * w, 7);
        addChild(label);
    }
}

void GroupSprite::setTextSize(float size) {
    if (m_textLabel)
        m_textLabel->setFontSize(size);
}

void GroupSprite::setTextColor(unsigned char r, unsigned char g, unsigned char b) {
    if (m_textLabel)
        m_textLabel->setColor(kite::Color3B(r, g, b));
}

void GroupSprite::setTextContent(const char* text) {
    if (m_textLabel)
        m_textLabel->setString(text ? text : "");
}

// On an 80 x 40 frame, (0.5, 0.5) gives (40, 20), the centre where the caption starts.
void GroupSprite::setTextPosition(float x, float y) {
    if (!m_textLabel)
        return;
    const kite::Size size = getContentSize();
    m_textLabel->setPosition(x * size.width, y * size.height);
}
