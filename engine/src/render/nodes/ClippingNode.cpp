#include "kite/ClippingNode.h"

#include "kite/Director.h"
#include "kite/Renderer.h"
#include "kite/Texture2D.h"
#include "render/sprite/Quad.h"

namespace kite {

namespace {

// One scratch target per design size serves every inverted clip: clips draw one at a time.
Texture2D* scratchTarget(const Size& design) {
    static RefPtr<Texture2D> scratch;
    int w = int(design.width), h = int(design.height);
    if (!scratch || scratch->getPixelsWide() != w || scratch->getPixelsHigh() != h)
        scratch = Texture2D::createWithRGBA(w, h, nullptr);
    return scratch.get();
}

}  // namespace

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* n = new ClippingNode();
    n->init();
    n->setStencil(stencil);
    n->autorelease();
    return n;
}

ClippingNode::~ClippingNode() {
    if (m_stencil)
        m_stencil->release();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == m_stencil)
        return;
    if (stencil)
        stencil->retain();
    Node* old = m_stencil;
    m_stencil = stencil;
    if (old) {
        if (m_running)
            old->onExit();
        old->release();
    }
    // The stencil belongs to the running tree, so its own actions run (a pulsing hole).
    if (m_stencil && m_running)
        m_stencil->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (m_stencil)
        m_stencil->onEnter();
}

void ClippingNode::onExit() {
    if (m_stencil)
        m_stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (m_stencil)
        m_stencil->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!m_visible)
        return;
    if (!m_stencil) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    const AffineTransform world = parentToWorld.concat(nodeToParentTransform());
    if (!m_inverted) {
        // Only the inverted form matters to the game; the plain form clips to the stencil's box.
        const Size& s = m_stencil->getContentSize();
        AffineTransform stencilWorld = world.concat(m_stencil->nodeToParentTransform());
        renderer.pushClipRect(stencilWorld.applyRect(Rect(0, 0, s.width, s.height)));
        Node::visit(renderer, parentToWorld);
        renderer.popClipRect();
        return;
    }
    // Inverted: draw the content off-screen, erase the stencil's shape from it, then lay the
    // result over the target.
    const Size design = Director::getInstance()->getWinSize();
    Texture2D* scratch = scratchTarget(design);
    renderer.pushRenderTarget(scratch);
    renderer.clear(Color4B(0, 0, 0, 0));
    Node::visit(renderer, parentToWorld);
    renderer.setEraseMode(true);
    m_stencil->visit(renderer, world);
    renderer.setEraseMode(false);
    renderer.popRenderTarget();
    // The scratch image is stored bottom-up, so v runs upwards here.
    const Vec2 pos[4] = {
        {0, 0}, {design.width, 0}, {0, design.height}, {design.width, design.height}};
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    detail::drawQuad(renderer, scratch, AffineTransform(), pos, uv, Color4B(255, 255, 255, 255),
                     BlendFunc::ALPHA_PREMULTIPLIED);
}

}  // namespace kite
