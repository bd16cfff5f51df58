#pragma once
// Draws its children only where the stencil is (or, inverted, everywhere except there).
// The stencil is part of the running tree: it gets onEnter/onExit, so its actions run.
#include "kite/Node.h"

namespace kite {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;
    void setStencil(Node* stencil);
    Node* getStencil() const { return m_stencil; }
    void setInverted(bool inverted) { m_inverted = inverted; }
    bool isInverted() const { return m_inverted; }
    void setAlphaThreshold(float t) { m_alphaThreshold = t; }
    float getAlphaThreshold() const { return m_alphaThreshold; }
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    Node* m_stencil = nullptr;  // retained
    bool m_inverted = false;
    float m_alphaThreshold = 1;
};

}  // namespace kite
