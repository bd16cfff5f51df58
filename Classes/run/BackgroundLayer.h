#pragma once
// The run's far and near sky pictures, sliding left at their own speeds, and the run's clock:
// every 0.02 s it advances the distance and hands it to the enemy manager and the status bar.
// It shows the player's best distance as a marker flying past, and the special space.
#include "kite/Layer.h"

namespace kite {
class RepeatForever;
class Sprite;
}  // namespace kite

class BackgroundLayer : public kite::Layer {
public:
    static BackgroundLayer* create();
    BackgroundLayer();
    ~BackgroundLayer() override;
    bool init() override;

    virtual int getDistance() const { return m_distance; }
    virtual void setDistance(int v) { m_distance = v; }
    virtual bool getIsStart() const { return m_isStart; }
    virtual void setIsStart(bool v) { m_isStart = v; }
    virtual bool getIsBoos() const { return m_isBoos; }
    virtual void setIsBoos(bool v) { m_isBoos = v; }

    void setBackground(const char* far, const char* nearer, const char* third);
    void setSpeed(int far, int nearer, int mark);
    void scollBackground(float dt);
    void enterSpecialBackground();
    void quitSpecialBackground();
    void scollSpecialBackground(float dt);
    void enterSprint();
    void quitSprint();
    void pause();
    void resume();
    void stopRollBackGround(kite::Ref* object);
    void resumeRollBackGround(kite::Ref* object);

    bool getIsSpecial() const { return m_isSpecial; }
    int getSpeedScale() const { return m_speedScale; }
    int getBestDistance() const { return m_bestDistance; }
    kite::Sprite* getRecordMark() const { return m_recordMark; }
    kite::Sprite* getRecordLine() const { return m_recordLine; }
    bool getIsMarkTurning() const { return m_isMarkTurning; }
    kite::Layer* getFarLayer() const { return m_farLayer; }
    kite::Layer* getNearLayer() const { return m_nearLayer; }
    kite::Layer* getSpecialLayer() const { return m_specialLayer; }

private:
    void stepPair(kite::Layer* layer, int firstTag, int secondTag, int speed);
    kite::Layer* makePair(const char* file, int firstTag, int secondTag, int z);

    int m_distance = 0;
    bool m_isStart = false;
    bool m_isBoos = false;
    bool m_isSpecial = false;
    kite::Layer* m_farLayer = nullptr;
    kite::Layer* m_nearLayer = nullptr;
    kite::Layer* m_specialLayer = nullptr;
    kite::Sprite* m_recordMark = nullptr;
    kite::Sprite* m_recordLine = nullptr;
    bool m_isMarkTurning = false;
    bool m_showRecord = true;
    int m_bestDistance = 0;
    int m_farSpeed = 5, m_nearSpeed = 5, m_markSpeed = 5;
    int m_speedScale = 1;
    kite::RefPtr<kite::RepeatForever> m_markTurn;
    kite::Size m_winSize;
};

/// A tile of a scrolling pair: anchor (0, 0), nearest filtering so the seam stays invisible.
kite::Sprite* makeScrollTile(const char* fileOrFrame, bool isFrame);
