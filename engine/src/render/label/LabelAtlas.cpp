/*
 * Draws text from a texture cut into equal cells, one cell per byte of the string. Creation loads
 * the texture and fixes the cell size and first character; setString then only stores the text and
 * resizes the node. The cell lookup happens afresh in draw, so changing the text never touches the
 * texture.
 */
#include "kite/Label.h"
#include "kite/Log.h"
#include "kite/Texture2D.h"
#include "kite/TextureCache.h"
#include "render/sprite/Quad.h"

namespace kite {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, int startChar) {
    // draw divides the texture size by these, so zero must be stopped here.
    if (itemWidth <= 0 || itemHeight <= 0) {
        KITE_ERROR("digit atlas %s has an empty cell", charMapFile.c_str());
        return nullptr;
    }
    Texture2D* tex = TextureCache::getInstance()->addImage(charMapFile);
    if (!tex)
        return nullptr;
    auto* label = new LabelAtlas();
    label->init();
    tex->retain();
    label->m_texture = tex;
    label->m_itemWidth = itemWidth;
    label->m_itemHeight = itemHeight;
    label->m_startChar = startChar;
    // Needs the cell size set above: three characters of 16 pixels make the label 48 wide.
    label->setString(text);
    label->autorelease();
    return label;
}

LabelAtlas::~LabelAtlas() {
    if (m_texture)
        m_texture->release();
}

void LabelAtlas::setString(const std::string& text) {
    m_text = text;
    setContentSize(Size(float(m_itemWidth) * float(text.size()), float(m_itemHeight)));
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture || m_text.empty())
        return;
    const int cols = m_texture->getPixelsWide() / m_itemWidth;
    const int rows = m_texture->getPixelsHigh() / m_itemHeight;
    const float tw = float(m_texture->getPixelsWide()), th = float(m_texture->getPixelsHigh());
    const Color4B color = detail::premultiplied(m_displayedColor, m_displayedOpacity);
    const float w = float(m_itemWidth), h = float(m_itemHeight);
    for (size_t i = 0; i < m_text.size(); ++i) {
        // The cast keeps bytes above 127 from turning negative. With '0' as the start character,
        // '7' gives index 7.
        int index = int(static_cast<unsigned char>(m_text[i])) - m_startChar;
        if (index < 0 || cols <= 0 || index >= cols * rows)
            continue;  // takes its cell, blank
        // Cells count left to right, then down from the top. With 10 columns of 16x20 cells, index
        // 12 is column 2, row 1, so its corner is at (32, 20).
        float cx = float(index % cols) * w, cy = float(index / cols) * h;
        float x0 = float(i) * w;
        const Vec2 pos[4] = {{x0, 0}, {x0 + w, 0}, {x0, h}, {x0 + w, h}};
        // The quad's lower edge comes first and takes the larger v, because v grows downwards in
        // the image while y grows upwards in the node.
        const Vec2 uv[4] = {{cx / tw, (cy + h) / th},
                            {(cx + w) / tw, (cy + h) / th},
                            {cx / tw, cy / th},
                            {(cx + w) / tw, cy / th}};
        detail::drawQuad(renderer, m_texture, nodeToWorld, pos, uv, color,
                         BlendFunc::ALPHA_PREMULTIPLIED);
    }
}

}  // namespace kite
