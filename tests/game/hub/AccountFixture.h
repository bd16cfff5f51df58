#pragma once
// What the account-screen tests share: an online hub, the number of requests the server
// client queued, server replies handed to the client's real reply handlers, and the message
// a screen shows.
#include <json/json.h>

#include <string>

#include "hub/HubFixture.h"
#include "net/HttpProxy.h"

namespace hubtest {

class AccountTest : public HubTest {
protected:
    /// An online hub as the only layer of the running scene.
    SkyOptionLayer* runOnlineHub() {
        EntityMgr::instance()->setIsOnline(true);
        return runHub();
    }

    /// Requests queued so far (no worker runs in these tests, so they stay queued).
    static size_t queued() { return net::HttpProxy::instance()->pendingRequests(); }

    static Json::Value json(const std::string& text) {
        Json::Value value;
        EXPECT_TRUE(net::HttpProxy::parseReply(text, value)) << text;
        return value;
    }
    static Login& login() { return EntityMgr::instance()->LoginHwnd(); }

    /// The text key of the first dialog on the node, or "" when there is none.
    static std::string promptKey(kite::Node* parent) {
        PromptLayer* prompt = childOf<PromptLayer>(parent);
        return prompt && prompt->getM_Tips() ? prompt->getM_Tips() : "";
    }
    /// Presses the dialog's last button (OK; the only one of a message).
    static void confirmPrompt(kite::Node* parent) {
        PromptLayer* prompt = childOf<PromptLayer>(parent);
        ASSERT_NE(prompt, nullptr);
        step(1);
        pressItem(prompt->getMenu()->getChildren().back());
    }
    /// Presses a question's Cancel.
    static void cancelPrompt(kite::Node* parent) {
        PromptLayer* prompt = childOf<PromptLayer>(parent);
        ASSERT_NE(prompt, nullptr);
        step(1);
        pressItem(prompt->getMenu()->getChildren().front());
    }
    /// The children of the parent that are sprites showing the frame.
    static int spritesShowing(kite::Node* parent, const char* frame) {
        kite::SpriteFrame* wanted = kite::SpriteFrameCache::getInstance()->spriteFrameByName(frame);
        EXPECT_NE(wanted, nullptr) << frame;
        int n = 0;
        for (kite::Sprite* sprite : childrenOf<kite::Sprite>(parent))
            n += wanted && sprite->isFrameDisplayed(wanted);
        return n;
    }
    /// Lets a panel's pop-in finish so that its buttons stand where they belong.
    static void settle() { seconds(0.5); }
};

}  // namespace hubtest
