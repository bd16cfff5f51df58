#pragma once
// Draws nodes into a texture: begin(), visit nodes, end(). The image is stored bottom-up (as
// a framebuffer would be), so a sprite of it must be flipped vertically to show upright.
// The sprite outlives the render texture.
#include "kite/Node.h"

namespace kite {

class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);
    Sprite* getSprite() const { return m_sprite; }
    Texture2D* getTexture() const;
    /// Saves the current image as PNG (upright); false on failure.
    bool saveToFile(const std::string& path) const;

private:
    Sprite* m_sprite = nullptr;  // retained
    int m_width = 0, m_height = 0;
};

}  // namespace kite
