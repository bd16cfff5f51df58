#pragma once
// Helpers shared by the engine core tests: a fresh director per test, a renderer that
// records what is drawn, and nodes that log their life.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kite/Renderer.h"
#include "kite/kite.h"

namespace coretest {

/// A bare node of the given size: the picture a menu item shows, as far as hit tests go.
inline kite::Node* image(float w, float h) {
    kite::Node* n = kite::Node::create();
    n->setContentSize(kite::Size(w, h));
    return n;
}

/// Every test starts with an empty director, no pending objects and a fresh clock.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        kite::Director::reset();
        kite::NotificationCenter::destroyInstance();
    }
    void TearDown() override {
        kite::Director::reset();
        kite::NotificationCenter::destroyInstance();
    }
    static void step(int frames = 1) { kite::Director::getInstance()->stepFrames(frames); }
    // Outlives every node of the test: TearDown frees them before the members go.
    std::vector<std::string> events;
};

/// Records every draw call: the first vertex's position and colour.
class RecordingRenderer : public kite::Renderer {
public:
    struct Draw {
        float x, y;
        kite::Color4B color;
    };
    std::vector<Draw> draws;
    void beginFrame(const kite::Color4B&) override { draws.clear(); }
    void endFrame() override {}
    void drawTriangles(kite::Texture2D*, const kite::Vertex* v, int, const uint16_t*, int,
                       const kite::BlendFunc&) override {
        draws.push_back({v[0].x, v[0].y, v[0].color});
    }
    void pushClipRect(const kite::Rect&) override {}
    void popClipRect() override {}
    void pushRenderTarget(kite::Texture2D*) override {}
    void popRenderTarget() override {}
    void flush() override {}
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    unsigned getLastFrameBatches() const override { return 0; }
    void invalidateTextures() override {}
};

/// A node that writes its life events and call-backs into a shared log.
class LogNode : public kite::Node {
public:
    static LogNode* create(std::vector<std::string>* log, const std::string& name) {
        auto* n = new LogNode();
        n->m_log = log;
        n->m_name = name;
        n->autorelease();
        return n;
    }
    ~LogNode() override {
        if (m_log)
            m_log->push_back(m_name + ":dtor");
    }
    void onEnter() override {
        m_log->push_back(m_name + ":enter");
        kite::Node::onEnter();
    }
    void onExit() override {
        m_log->push_back(m_name + ":exit");
        kite::Node::onExit();
    }
    void tick(float) { m_log->push_back(m_name + ":tick"); }
    std::vector<std::string>* m_log = nullptr;
    std::string m_name;
};

/// A scene that logs its life, with an optional timer.
class LogScene : public kite::Scene {
public:
    static LogScene* create(std::vector<std::string>* log, const std::string& name) {
        auto* s = new LogScene();
        s->init();
        s->m_log = log;
        s->m_name = name;
        s->autorelease();
        return s;
    }
    ~LogScene() override {
        if (m_log)
            m_log->push_back(m_name + ":dtor");
    }
    void onEnter() override {
        m_log->push_back(m_name + ":enter");
        kite::Scene::onEnter();
    }
    void onExit() override {
        m_log->push_back(m_name + ":exit");
        kite::Scene::onExit();
    }
    void tick(float) { ++ticks; }
    int ticks = 0;
    std::vector<std::string>* m_log = nullptr;
    std::string m_name;
};

inline int count(const std::vector<std::string>& log, const std::string& entry) {
    int n = 0;
    for (const auto& e : log)
        n += e == entry;
    return n;
}

}  // namespace coretest
