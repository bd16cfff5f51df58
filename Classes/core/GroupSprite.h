#pragma once
// A sprite made of a frame plus a fixed set of decorations: a caption, or a boost button's
// icon and gem price.
#include "kite/Label.h"
#include "kite/Sprite.h"

/// The decoration kind of a GroupSprite (0 and 2 are reserved).
enum GorupSpriteType {
    GROUP_SPRITE_TEXT = 1,
    GROUP_SPRITE_WAPENUP = 3,
    GROUP_SPRITE_ADDHP = 4,
};

class GroupSprite : public kite::Sprite {
public:
    /// A sprite of the frame with the decorations of the kind; `text` is the caption of
    /// kind 1 and ignored otherwise. A missing frame shows "ui_guanb0.png".
    static GroupSprite* GroupSpriteWith(const char* frameName, const char* text,
                                        GorupSpriteType kind);
    /// The same, keeping the point as the relative position.
    static GroupSprite* GroupSpriteWith(const char* frameName, const char* text,
                                        GorupSpriteType kind, const kite::Vec2& point,
                                        const char* extra);

    /// Adds the decorations of the kind.
    bool initGroupSprite(const char* frameName, const char* text, GorupSpriteType kind);

    // These act on the caption of kind 1 and do nothing for the other kinds.
    void setTextSize(float size);
    void setTextColor(unsigned char r, unsigned char g, unsigned char b);
    void setTextContent(const char* text);
    /// Relative position: (x * width, y * height).
    void setTextPosition(float x, float y);

    kite::LabelTTF* getTextLabel() const { return m_textLabel; }
    const kite::Vec2& getRelativePos() const { return m_relativePos; }
    GorupSpriteType getKind() const { return m_kind; }

private:
    void addBoostDecorations(const char* icon, float gemX, const char* price, float priceX);

    kite::LabelTTF* m_textLabel = nullptr;
    kite::Vec2 m_relativePos;
    GorupSpriteType m_kind = GROUP_SPRITE_TEXT;
};
