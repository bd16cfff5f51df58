/*
 * Shows TrueType text by rendering the whole string into one texture and drawing that as a single
 * quad. Each setter stores its value and calls rebuild, which drops the old texture, renders white
 * text through SDL_ttf, and copies it into a buffer the size of the label's box. Colour and
 * opacity are applied only in draw, so changing them needs no rebuild. The font comes from the
 * shared cache and is not owned here.
 */
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "kite/Label.h"
#include "kite/Log.h"
#include "kite/Texture2D.h"
#include "kite/TextureCache.h"
#include "render/label/FontCache.h"
#include "render/sprite/Quad.h"

namespace kite {

namespace {

int toTtfAlign(TextHAlignment h) {
    switch (h) {
        case TextHAlignment::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case TextHAlignment::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextHAlignment::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

const char* LabelTTF::defaultFontName() {
    return "Helvetica";
}

LabelTTF* LabelTTF::create() {
    return create("", defaultFontName(), 12);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    // Fields are filled in directly rather than through the setters, so the text is rendered once
    // instead of once per property.
    auto* label = new LabelTTF();
    label->init();
    label->setAnchorPoint({0.5f, 0.5f});
    label->m_text = text;
    label->m_fontName = fontName;
    label->m_fontSize = fontSize;
    label->m_dimensions = dimensions;
    label->m_hAlign = h;
    label->m_vAlign = v;
    label->rebuild();
    label->autorelease();
    return label;
}

LabelTTF::~LabelTTF() {
    if (m_texture)
        m_texture->release();
}

void LabelTTF::setString(const std::string& text) {
    // Setting the same text again, as a score display may do each frame, costs no new render.
    if (text == m_text)
        return;
    m_text = text;
    rebuild();
}

void LabelTTF::setFontName(const std::string& name) {
    m_fontName = name;
    rebuild();
}

void LabelTTF::setFontSize(float size) {
    m_fontSize = size;
    rebuild();
}

void LabelTTF::setDimensions(const Size& size) {
    m_dimensions = size;
    rebuild();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment h) {
    m_hAlign = h;
    rebuild();
}

void LabelTTF::setVerticalAlignment(TextVAlignment v) {
    m_vAlign = v;
    rebuild();
}

void LabelTTF::rebuild() {
    if (m_texture) {
        m_texture->release();
        m_texture = nullptr;
    }
    // Width alone decides whether there is a box; a height without a width is ignored.
    const bool boxed = m_dimensions.width > 0;
    // Rounds to whole pixels and never below 1: 12.5 becomes 13, 0.3 becomes 1.
    TTF_Font* font = detail::openFont(m_fontName, std::max(1, int(std::lround(m_fontSize))));
    if (!font || m_text.empty()) {
        // Empty text without a box keeps the font's line height at zero width, so the label's
        // height does not collapse.
        setContentSize(boxed ? m_dimensions : Size(0, font ? float(TTF_FontHeight(font)) : 0));
        return;
    }
    // The cached font is shared between labels, so the alignment left by another one must be
    // overwritten before each render.
    TTF_SetFontWrappedAlign(font, toTtfAlign(m_hAlign));
    // White text: the label's colour tints it when drawn.
    const SDL_Color white{255, 255, 255, 255};
    // A wrap width of 0 breaks lines only at newlines in the text.
    SDL_Surface* text = TTF_RenderUTF8_Blended_Wrapped(font, m_text.c_str(), white,
                                                       boxed ? uint32_t(m_dimensions.width) : 0);
    if (!text) {
        KITE_ERROR("cannot render text \"%s\": %s", m_text.c_str(), TTF_GetError());
        setContentSize(boxed ? m_dimensions : Size());
        return;
    }
    // RGBA32 means bytes in R, G, B, A order on any machine, which the four-byte copy below relies
    // on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(text);
    if (!rgba)
        return;
    int tw = rgba->w, th = rgba->h;
    // The texture is the label's box (or the text's own size); the text sits aligned in it.
    int bw = boxed ? int(std::ceil(m_dimensions.width)) : tw;
    // A box height of 0 leaves the height to the wrapped text.
    int bh = boxed && m_dimensions.height > 0 ? int(std::ceil(m_dimensions.height)) : th;
    int ox = 0, oy = 0;
    // Slack is shared out only when the text is smaller than the box. Text 120x20 centred in a
    // 200x50 box gets ox 40 and oy 15; larger text starts at 0 and is cut off at the right and
    // bottom.
    if (tw < bw) {
        if (m_hAlign == TextHAlignment::Center)
            ox = (bw - tw) / 2;
        if (m_hAlign == TextHAlignment::Right)
            ox = bw - tw;
    }
    if (th < bh) {
        if (m_vAlign == TextVAlignment::Center)
            oy = (bh - th) / 2;
        if (m_vAlign == TextVAlignment::Bottom)
            oy = bh - th;
    }
    // Starts fully transparent, so the area around the text stays invisible.
    std::vector<uint8_t> px(size_t(bw) * size_t(bh) * 4, 0);
    SDL_LockSurface(rgba);
    for (int y = 0; y < th && y + oy < bh; ++y) {
        // Surface rows may be padded, so step by pitch rather than by width times 4.
        const auto* row =
            static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        int n = std::min(tw, bw - ox);
        // The target has no padding. With the sizes above, row 0 starts at byte (15 * 200 + 40) *
        // 4 = 12160.
        std::copy(row, row + size_t(n) * 4, px.begin() + (ptrdiff_t(y + oy) * bw + ox) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    m_texture = Texture2D::createWithRGBA(bw, bh, px.data());
    // This reference is given back by the next rebuild or by the destructor.
    if (m_texture)
        m_texture->retain();
    setContentSize(boxed ? m_dimensions : Size(float(bw), float(bh)));
}

void LabelTTF::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture)
        return;
    float w = float(m_texture->getPixelsWide()), h = float(m_texture->getPixelsHigh());
    // The box may be fractional while the texture is rounded up: a height of 50.5 gives a 51 pixel
    // texture and y0 of -0.5, keeping the tops level.
    float y0 = m_contentSize.height - h;  // the texture hangs from the top of the box
    const Vec2 pos[4] = {{0, y0}, {w, y0}, {0, y0 + h}, {w, y0 + h}};
    // The first image row is the top of the text, so the lower corners take v = 1.
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    detail::drawQuad(renderer, m_texture, nodeToWorld, pos, uv,
                     detail::premultiplied(m_displayedColor, m_displayedOpacity),
                     BlendFunc::ALPHA_PREMULTIPLIED);
}

}  // namespace kite
