#pragma once
// The end of an arena match, over the run: the run's score and gold with the pet and lucky
// bonuses go to the server, and its answer shows victory or defeat, both players side by
// side and the arena score gained, with a button back to the hub.
#include "kite/Layer.h"

namespace kite {
class LabelAtlas;
class LabelTTF;
class Menu;
}  // namespace kite

class AthleticsSettlement : public kite::Layer {
public:
    static constexpr int kTouchPriority = -200;
    /// The OK button is served before the settlement's own catch-all.
    static constexpr int kMenuPriority = -201;
    static constexpr int kSettled = 17;
    static constexpr int kWon = 1;

    static AthleticsSettlement* create();
    AthleticsSettlement();
    ~AthleticsSettlement() override;
    bool init() override;
    void onEnter() override;
    bool touchBegan(kite::Touch* touch) override;

    void onSettlementDone(kite::Ref* object);
    /// OK: back to the hub through the loading screen.
    void sureCallback(kite::Ref* sender);
    /// OK of the retry question: the same numbers again.
    void popuplayerSureBtnCallback(kite::Node* sender);
    /// Cancel of the retry question: leaves as OK does.
    void popuplayerCancelBtnCallback(kite::Node* sender);

    int getFinalScore() const { return m_finalScore; }
    int getFinalGold() const { return m_finalGold; }
    bool isResultShown() const { return m_resultShown; }
    int getResult() const { return m_result; }
    kite::Menu* getSureMenu() const { return m_sureMenu; }
    kite::LabelAtlas* getMyScoreLabel() const { return m_myScoreLabel; }
    kite::LabelAtlas* getRivalScoreLabel() const { return m_rivalScoreLabel; }
    kite::LabelTTF* getMyNameLabel() const { return m_myNameLabel; }
    kite::LabelTTF* getRivalNameLabel() const { return m_rivalNameLabel; }
    kite::LabelTTF* getScoreDeltaLabel() const { return m_scoreDeltaLabel; }
    /// The frame of the victory or defeat picture once shown ("" before).
    const char* getOutcomeFrame() const { return m_outcomeFrame; }

private:
    void report();
    void showResult(int result, int scoreDelta);

    kite::LabelAtlas* m_myScoreLabel = nullptr;
    kite::LabelAtlas* m_rivalScoreLabel = nullptr;
    kite::LabelTTF* m_rivalNameLabel = nullptr;
    kite::LabelTTF* m_myNameLabel = nullptr;
    kite::LabelTTF* m_scoreDeltaLabel = nullptr;
    kite::Menu* m_sureMenu = nullptr;
    int m_finalScore = 0;
    int m_finalGold = 0;
    int m_result = 0;
    bool m_resultShown = false;
    bool m_leaving = false;
    const char* m_outcomeFrame = "";
};
