/*
 * Provides a window-sized node that can take touches and keypad presses, and a variant that fills
 * its rectangle with one colour. Whether a layer is registered depends on its enable flags and on
 * whether it is running: the setters store the flag and act at once only on a running layer,
 * onEnter registers by the flags, and onExit unregisters whatever they say. Touch priority and
 * swallowing are handed over only at registration, so changing either on a live layer removes it
 * and adds it again.
 */
#include "kite/Layer.h"

#include "kite/Director.h"
#include "kite/KeypadDispatcher.h"
#include "kite/Renderer.h"
#include "kite/TouchDispatcher.h"

namespace kite {

namespace {
TouchDispatcher* touchDispatcher() {
    return Director::getInstance()->getTouchDispatcher();
}
KeypadDispatcher* keypadDispatcher() {
    return Director::getInstance()->getKeypadDispatcher();
}
}  // namespace

Layer* Layer::create() {
    return createWithInit<Layer>();
}

bool Layer::init() {
    // The position now places the lower-left corner of the unscaled, unrotated layer, while scale
    // and rotation still work around the centre set by the anchor.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::onEnter() {
    // Handlers register before the children's, in tree order: a parent's catch-all comes
    // before its menus (which then win at equal priority), and Back-key order stays the
    // order the layers were built in.
    if (m_touchEnabled)
        registerWithTouchDispatcher();
    if (m_keypadEnabled)
        keypadDispatcher()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    // Whatever registered it (the flags or a direct call in an onEnter override), a layer that
    // leaves the running scene takes no more touches or Back presses.
    touchDispatcher()->removeDelegate(this);
    // Removal ignores the flags, which stay set, so a layer that enters again registers again in
    // onEnter.
    keypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled)
        return;
    m_touchEnabled = enabled;
    // Off the running scene, storing the flag is enough: onEnter reads it later.
    if (!m_running)
        return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        touchDispatcher()->removeDelegate(this);
    }
}

void Layer::setTouchPriority(int priority) {
    if (m_touchPriority == priority)
        return;
    m_touchPriority = priority;
    if (m_touchEnabled && m_running) {
        touchDispatcher()->removeDelegate(this);
        registerWithTouchDispatcher();
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (m_swallowsTouches == swallows)
        return;
    m_swallowsTouches = swallows;
    if (m_touchEnabled && m_running) {
        touchDispatcher()->removeDelegate(this);
        registerWithTouchDispatcher();
    }
}

void Layer::registerWithTouchDispatcher() {
    touchDispatcher()->addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
}

void Layer::setKeypadEnabled(bool enabled) {
    if (m_keypadEnabled == enabled)
        return;
    m_keypadEnabled = enabled;
    if (!m_running)
        return;
    if (enabled) {
        keypadDispatcher()->addDelegate(this);
    } else {
        keypadDispatcher()->removeDelegate(this);
    }
}

// ---- LayerColor ----

LayerColor* LayerColor::create() {
    return create(Color4B(0, 0, 0, 0));
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    // The new object is not in the autorelease pool yet, so a failed init has to delete it here.
    if (!l->initWithColor(color, width, height)) {
        delete l;
        return nullptr;
    }
    // The caller gets no reference of its own: it must add the layer to a parent or retain it
    // before the pool drains.
    l->autorelease();
    return l;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init())
        return false;
    // Replaces the window size that Layer::init has just set.
    setContentSize(Size(width, height));
    // The displayed values are written directly, as if there were no parent; addChild works them
    // out again from the real one. The colour's alpha becomes the node's opacity.
    m_color = m_displayedColor = Color3B(color.r, color.g, color.b);
    m_opacity = m_displayedOpacity = color.a;
    return true;
}

void LayerColor::changeWidth(float w) {
    setContentSize(Size(w, m_contentSize.height));
}
void LayerColor::changeHeight(float h) {
    setContentSize(Size(m_contentSize.width, h));
}
void LayerColor::changeWidthAndHeight(float w, float h) {
    setContentSize(Size(w, h));
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // Colour (200, 100, 0) at opacity 128 gives 200 * 128 / 255 = 100 and 100 * 128 / 255 = 50, so
    // the vertices carry (100, 50, 0, 128).
    const uint8_t a = m_displayedOpacity;
    if (a == 0)
        return;
    // Vertex colours are premultiplied.
    const Color4B c(static_cast<uint8_t>(unsigned(m_displayedColor.r) * a / 255),
                    static_cast<uint8_t>(unsigned(m_displayedColor.g) * a / 255),
                    static_cast<uint8_t>(unsigned(m_displayedColor.b) * a / 255), a);
    const float w = m_contentSize.width, h = m_contentSize.height;
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    Vertex v[4];
    // The corners are transformed here, so the renderer receives world coordinates and needs no
    // matrix for this quad.
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = nodeToWorld.apply(corners[i]);
        v[i] = Vertex{p.x, p.y, 0, 0, c};
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    static constexpr uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(nullptr, v, 4, kQuad, 6, m_blend);
}

}  // namespace kite
