/*
 * Lets nodes be drawn into a texture that is then shown through an owned sprite or saved as a PNG.
 * Drawing between begin and end goes to the texture, because begin pushes it as the renderer's
 * target and end pops it again. The two must be paired, or later drawing lands in the wrong
 * target.
 */
#include "kite/RenderTexture.h"

#include <algorithm>

#include "kite/Director.h"
#include "kite/Log.h"
#include "kite/Renderer.h"
#include "kite/Sprite.h"
#include "kite/Texture2D.h"

namespace kite {

RenderTexture* RenderTexture::create(int width, int height) {
    Texture2D* tex = Texture2D::createWithRGBA(width, height, nullptr);
    if (!tex)
        return nullptr;
    auto* rt = new RenderTexture();
    rt->init();
    rt->m_width = width;
    rt->m_height = height;
    rt->m_sprite = Sprite::createWithTexture(tex);
    // The sprite is autoreleased, so this reference keeps it alive until the destructor gives it
    // back.
    rt->m_sprite->retain();
    rt->setContentSize(Size(float(width), float(height)));
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    if (m_sprite)
        m_sprite->release();
}

Texture2D* RenderTexture::getTexture() const {
    return m_sprite->getTexture();
}

void RenderTexture::begin() {
    Director::getInstance()->getRenderer()->pushRenderTarget(getTexture());
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 128, and 1.5 gives 255.
    auto ch = [](float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    Director::getInstance()->getRenderer()->clear(Color4B(ch(r), ch(g), ch(b), ch(a)));
}

void RenderTexture::end() {
    Renderer* r = Director::getInstance()->getRenderer();
    r->popRenderTarget();
    r->flush();
}

// A complete begin and end pair, so it must not be followed by another end.
void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

bool RenderTexture::saveToFile(const std::string& path) const {
    std::vector<uint8_t> rgba;
    if (!Director::getInstance()->getRenderer()->readTargetPixels(getTexture(), rgba)) {
        // Nothing was drawn on a device: the stored pixels are the image.
        rgba = getTexture()->getPixels();
    }
    // Stored bottom-up; the file is upright.
    const size_t row = size_t(m_width) * 4;
    std::vector<uint8_t> upright(rgba.size());
    // Rows are copied in reverse order: with a height of 4, stored row 0 becomes file row 3. The
    // pixel buffer must hold m_width * m_height * 4 bytes.
    for (int y = 0; y < m_height; ++y)
        std::copy_n(rgba.begin() + ptrdiff_t(size_t(y) * row), row,
                    upright.begin() + ptrdiff_t(size_t(m_height - 1 - y) * row));
    return savePng(path, upright, m_width, m_height);
}

}  // namespace kite
