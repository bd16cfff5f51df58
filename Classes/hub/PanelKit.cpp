/*
 * Supplies helpers that keep no state of their own: they act on the node passed in or on the stage
 * stack held by the registry. Each pushStage needs a matching popStage, or stageOnTop will answer
 * for the wrong panel.
 */
#include "hub/PanelKit.h"

#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "hub/LoadingLayer.h"
#include "hub/PromptLayer.h"
#include "kite/kite.h"

using namespace kite;

namespace panelkit {

Sprite* addSprite(Node* parent, const char* frame, const Vec2& point, int z) {
    Sprite* sprite = framesprite::spriteOrFallback(frame);
    sprite->setPosition(point);
    parent->addChild(sprite, z);
    return sprite;
}

void popIn(Node* panel) {
    // The four steps take 0.28 seconds together and end at exactly 1.0, the panel's normal size.
    panel->runAction(Sequence::create(ScaleTo::create(0.06f, 0.5f), ScaleTo::create(0.06f, 1.05f),
                                      ScaleTo::create(0.08f, 0.95f), ScaleTo::create(0.08f, 1.0f)));
}

void addWideFrame(Node* parent) {
    const float midY = 0.5f * Director::getInstance()->getWinSize().height;
    addSprite(parent, "duihuafeibg.png", Vec2(313, midY))->setScaleX(1.5f);
    addSprite(parent, "duihuafeibg.png", Vec2(590, midY))->setFlipX(true);
}

void showMessage(Node* parent, const char* key) {
    if (PromptLayer* message = PromptLayer::createPromptLayerWith(PROMPT_MESSAGE, key))
        parent->addChild(message, kMessageZ);
}

void showWait(Node* parent, int z) {
    if (LoadingLayer* wait = LoadingLayer::createWith(""))
        parent->addChild(wait, z, kWaitTag);
}

void removeWait(Node* parent) {
    // The overlay may already be gone, because its time-out notice lets the player close it before
    // the reply arrives.
    if (Node* wait = parent->getChildByTag(kWaitTag))
        wait->removeFromParentAndCleanup(true);
}

void pushStage(LayerStage stage) {
    if (IntStack* stack = EntityMgr::instance()->getIntStack())
        stack->push(stage);
}

void popStage() {
    EntityMgr* reg = EntityMgr::instanceIfAny();
    if (IntStack* stack = reg ? reg->getIntStack() : nullptr)
        stack->pop();
}

bool stageOnTop(LayerStage stage) {
    IntStack* stack = EntityMgr::instance()->getIntStack();
    LayerStage top;
    // The order of the tests matters: top has no value until getStackTop succeeds, so it is
    // compared last.
    return stack && stack->getStackTop(top) && top == stage;
}

void clickSound() {
    NotificationCenter::getInstance()->postNotification(notify::kClickButton);
}

}  // namespace panelkit
