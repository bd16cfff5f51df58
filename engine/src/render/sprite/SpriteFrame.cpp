/*
 * Describes a piece of a texture: its rect, whether it is stored rotated, and how it was trimmed.
 * A frame retains its texture for as long as it lives.
 */
#include "kite/SpriteFrame.h"

namespace kite {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // A plain rect is treated as an unrotated frame whose original size is the rect's own size.
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    if (!texture)
        return nullptr;
    auto* f = new SpriteFrame();
    f->m_texture = texture;
    texture->retain();
    f->m_rect = rect;
    f->m_rotated = rotated;
    f->m_offset = offset;
    f->m_originalSize = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() {
    if (m_texture)
        m_texture->release();
}

}  // namespace kite
