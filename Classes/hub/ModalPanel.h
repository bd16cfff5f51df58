#pragma once
// The base of the hub's modal panels: a layer that takes every touch at its priority, so that
// nothing below it reacts (its own menus register at a lower number and are served first),
// and that answers the Back key only while its own stage is on top of the registry's stack.
#include "core/LayerStage.h"
#include "kite/Layer.h"

class ModalPanel : public kite::Layer {
public:
    bool touchBegan(kite::Touch* touch) override;
    void keyBackClicked() override;

protected:
    /// Registers the panel as a catch-all that swallows every touch at the priority.
    void takeEveryTouch(int priority);
    /// Turns the Back key on; it runs onBack while the stage is on top.
    void answerBackAt(LayerStage stage);
    /// What Back does (the panel's close button by default does the same).
    virtual void onBack() {}

private:
    int m_backStage = 0;
};
