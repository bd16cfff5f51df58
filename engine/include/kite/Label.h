#pragma once
// Text drawn with a TrueType font (SDL_ttf). Font names resolve to shipped fonts: the
// default font and "Helvetica" to DejaVu Sans, "HelveticaNeue-Bold" to DejaVu Sans Bold
// (a name ending in ".ttf" is loaded as a file). Content size = the rendered text's size,
// or the box when one is given (text word-wrapped inside it). Anchor (0.5, 0.5).
#include <string>

#include "kite/Node.h"

namespace kite {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Texture2D;

class LabelTTF : public Node {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment h,
                            TextVAlignment v = TextVAlignment::Top);
    ~LabelTTF() override;
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& name);
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(const Size& size);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    /// The default font's name.
    static const char* defaultFontName();

private:
    void rebuild();
    std::string m_text, m_fontName;
    float m_fontSize = 12;
    Size m_dimensions;
    TextHAlignment m_hAlign = TextHAlignment::Center;
    TextVAlignment m_vAlign = TextVAlignment::Top;
    Texture2D* m_texture = nullptr;
};

/// Text drawn from a digit atlas: the image is cut into equal cells, left to right and top to
/// bottom; glyph index = character code - first character. Anchor (0, 0); content size =
/// length x cell width, cell height. Characters outside the atlas draw nothing but take a cell.
class LabelAtlas : public Node {
public:
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, int startChar);
    ~LabelAtlas() override;
    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    std::string m_text;
    Texture2D* m_texture = nullptr;
    int m_itemWidth = 0, m_itemHeight = 0, m_startChar = 0;
};

}  // namespace kite
