/*
 * Draws an image stretched to the node's content size while keeping its borders from being
 * distorted. The frame is cut into a 3 by 3 grid: corners keep their size, edges stretch along one
 * axis and the centre along both. The insets name the stretchable centre in frame pixels from the
 * top-left. The sprite retains its frame, and the grid is worked out again on each draw.
 */
#include <algorithm>

#include "kite/Log.h"
#include "kite/Sprite.h"
#include "kite/SpriteFrameCache.h"
#include "kite/TextureCache.h"
#include "render/sprite/Quad.h"

namespace kite {

Scale9Sprite::Scale9Sprite() {
    m_anchorPoint = {0.5f, 0.5f};
}

Scale9Sprite* Scale9Sprite::create(const std::string& frameOrFile) {
    // A cached frame name wins over an image file; a file is wrapped in a frame that covers the
    // whole texture.
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(frameOrFile);
    if (!frame) {
        Texture2D* tex = TextureCache::getInstance()->addImage(frameOrFile);
        if (tex)
            frame = SpriteFrame::createWithTexture(
                tex, Rect(0, 0, float(tex->getPixelsWide()), float(tex->getPixelsHigh())));
    }
    if (!frame) {
        KITE_WARN("nine-slice image not found: %s", frameOrFile.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    auto* s = new Scale9Sprite();
    s->init();
    frame->retain();
    s->m_frame = frame;
    // The node starts at the frame's original size; resizing it afterwards is what makes the grid
    // stretch.
    s->setContentSize(frame->getOriginalSize());
    s->autorelease();
    return s;
}

Scale9Sprite::~Scale9Sprite() {
    if (m_frame)
        m_frame->release();
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_frame)
        return;
    Texture2D* tex = m_frame->getTexture();
    const Rect& fr = m_frame->getRect();
    float fw = fr.size.width, fh = fr.size.height;
    Rect inset = m_insets;
    // Without a usable inset the frame is cut into thirds: a 90 by 60 frame gets borders of 30 at
    // the sides and 20 at the top and bottom.
    if (inset.size.width <= 0 || inset.size.height <= 0)
        inset = Rect(fw / 3, fh / 3, fw / 3, fh / 3);
    // Source edges in frame pixels (from the top-left) and destination edges in points (y up).
    float sx[4] = {0, inset.getMinX(), inset.getMaxX(), fw};
    float sy[4] = {0, inset.getMinY(), inset.getMaxY(), fh};
    float cw = m_contentSize.width, ch = m_contentSize.height;
    // Border thicknesses in frame pixels, which are also their unshrunk sizes on the node.
    float left = sx[1], right = fw - sx[2], top = sy[1], bottom = fh - sy[2];
    // Corners shrink together when the box is smaller than both of them.
    float kx = left + right > cw && left + right > 0 ? cw / (left + right) : 1;
    float ky = top + bottom > ch && top + bottom > 0 ? ch / (top + bottom) : 1;
    // With side borders of 30 each and a width of 40, kx is 2/3 and the edges are 0, 20, 20, 40:
    // the borders meet and the middle column has no width.
    float dx[4] = {0, left * kx, cw - right * kx, cw};
    // Runs from top to bottom, since sy counts down from the frame's top while node space has y
    // up. The same row index then picks matching edges in both arrays.
    float dy[4] = {ch, ch - top * ky, bottom * ky, 0};
    Color4B color = detail::premultiplied(m_displayedColor, m_displayedOpacity);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Corners follow drawQuad's order: bottom-left, bottom-right, top-left, top-right. The
            // lower edge of a row is therefore row + 1, and the texture coordinates below must use
            // the same order.
            const Vec2 pos[4] = {{dx[col], dy[row + 1]},
                                 {dx[col + 1], dy[row + 1]},
                                 {dx[col], dy[row]},
                                 {dx[col + 1], dy[row]}};
            const Vec2 uv[4] = {
                detail::frameUV(tex, fr, m_frame->isRotated(), sx[col], sy[row + 1]),
                detail::frameUV(tex, fr, m_frame->isRotated(), sx[col + 1], sy[row + 1]),
                detail::frameUV(tex, fr, m_frame->isRotated(), sx[col], sy[row]),
                detail::frameUV(tex, fr, m_frame->isRotated(), sx[col + 1], sy[row])};
            detail::drawQuad(renderer, tex, nodeToWorld, pos, uv, color,
                             BlendFunc::ALPHA_PREMULTIPLIED);
        }
    }
}

}  // namespace kite
