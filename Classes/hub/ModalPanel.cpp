/*
 * Blocks touches below a panel by claiming and swallowing each one, and ignores the Back key until
 * answerBackAt has stored a non-zero stage.
 */
#include "hub/ModalPanel.h"

#include "hub/PanelKit.h"

bool ModalPanel::touchBegan(kite::Touch*) {
    return true;
}

void ModalPanel::takeEveryTouch(int priority) {
    setTouchPriority(priority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

void ModalPanel::answerBackAt(LayerStage stage) {
    m_backStage = stage;
    setKeypadEnabled(true);
}

void ModalPanel::keyBackClicked() {
    if (m_backStage != 0 && panelkit::stageOnTop(LayerStage(m_backStage)))
        onBack();
}
