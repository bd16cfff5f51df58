#pragma once
// A full-window node that can take touches and the Back key. Positioned by its bottom-left
// corner; scales and rotates about the window centre. On entering, a layer registers its
// handlers before its children enter: a parent's catch-all then comes before its menus at
// equal touch priority (newest first wins), and Back-key order (oldest first) stays the order
// the layers were built in, also after the scene is covered and uncovered. Leaving the running
// scene always unregisters the layer from both dispatchers.
#include "kite/KeypadDelegate.h"
#include "kite/Node.h"
#include "kite/TouchDelegate.h"

namespace kite {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    /// Turns targeted touch handling on; registered while the layer is in the running scene.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    /// Priority and swallow flag used by the default registerWithTouchDispatcher.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_swallowsTouches; }
    /// Registers this layer as a targeted delegate (override to choose another priority).
    virtual void registerWithTouchDispatcher();
    /// Turns Back-key handling on: registered while in the running scene (at once if entered).
    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }

protected:
    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
    int m_touchPriority = 0;
    bool m_swallowsTouches = true;
};

/// A layer filled with one colour (and opacity).
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void changeWidth(float w);
    void changeHeight(float h);
    void changeWidthAndHeight(float w, float h);
    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    BlendFunc m_blend = BlendFunc::ALPHA_PREMULTIPLIED;  // vertex colours are premultiplied
};

}  // namespace kite
