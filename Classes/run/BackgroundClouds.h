/*
 * Declares the cloud layer with the state its scroll step works from. The index and the scenery
 * and special flags choose what moves, and m_speedScale multiplies both the movement and the spawn
 * counter. Sprint and special space are independent switches, so either can be entered or left
 * while the other holds.
 */
#pragma once
// The decoration in front of the sky: drifting clouds or a scenery strip, and the special
// space's own front tiles.
#include "kite/Layer.h"
#include "kite/RefArray.h"

class BackgroundClouds : public kite::Layer {
public:
    static BackgroundClouds* create();
    BackgroundClouds();
    ~BackgroundClouds() override;
    bool init() override;

    virtual int getDistance() const { return m_distance; }
    virtual void setDistance(int v) { m_distance = v; }
    virtual int getInterval() const { return m_interval; }
    virtual void setInterval(int v) { m_interval = v; }
    virtual kite::RefArray* getCloudArray() const { return m_cloudArray; }
    virtual void setCloudArray(kite::RefArray* v) { m_cloudArray = v; }
    virtual int getSpeed() const { return m_speed; }
    virtual void setSpeed(int v) { m_speed = v; }

    void setIndex(int index);
    void scollBackgroundClouds(float dt);
    void enterSpecialBackground();
    void quitSpecialBackground();
    // At the default speed of 16 a sprint moves clouds 80 per step.
    void enterSprint() { m_speedScale = 5; }
    void quitSprint() { m_speedScale = 1; }
    void pause() { pauseSchedulerAndActions(); }
    void resume() { resumeSchedulerAndActions(); }

    bool getIsSpecial() const { return m_isSpecial; }
    bool getIsScenery() const { return m_isScenery; }
    kite::Layer* getCloudLayer() const { return m_cloudLayer; }
    kite::Layer* getNormalHolder() const { return m_normalHolder; }
    kite::Layer* getSpecialHolder() const { return m_specialHolder; }

private:
    void spawnCloud(const char* frame);

    // Counts towards the next cloud and returns to 0 when one is due; it is not the run's
    // distance.
    int m_distance = 0;
    int m_interval = 80;
    kite::RefPtr<kite::RefArray> m_cloudArray;
    int m_speed = 16;
    // These are plain pointers to nodes that init() places in this layer's tree, null until then.
    kite::Layer* m_normalHolder = nullptr;
    kite::Layer* m_specialHolder = nullptr;
    kite::Layer* m_cloudLayer = nullptr;
    kite::Layer* m_specialTiles = nullptr;
    bool m_isSpecial = false;
    bool m_isScenery = false;
    int m_index = 0;
    kite::Size m_winSize;
    int m_speedScale = 1;
};
