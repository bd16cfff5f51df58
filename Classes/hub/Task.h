#pragma once
// The task panel: the current task the server names, its progress bar and its reward. It asks
// the server as it is built and fills in when the reply comes.
#include "hub/ModalPanel.h"

namespace kite {
class LabelTTF;
class Menu;
class MenuItem;
class ProgressTimer;
class Sprite;
}  // namespace kite

class Task : public ModalPanel {
public:
    static constexpr int kTouchPriority = -99999;
    static constexpr int kMenuPriority = -999991;
    static constexpr int kTaskReplyOk = 69;

    static Task* create();
    Task();
    ~Task() override;
    bool init() override;

    /// OK and Back: removes the panel.
    void sureCallback(kite::Ref* sender);
    /// The task reply ("MSG_GTASKSTATE").
    void receiveServiceTaskInfo(kite::Ref* object);
    kite::Sprite* addSpriteWith(const char* frame, const kite::Vec2& point, int z);

    /// The bar's percentage for a task kind and its counters; -1 for a kind without a bar.
    static float progressOf(int kind, int goldCount, int jjcPkCount, int recordCount,
                            int gameCount);

    kite::ProgressTimer* getProgressBar() const { return m_progressBar; }
    kite::MenuItem* getOkItem() const { return m_okItem; }
    /// The task's text once the reply named it, else null.
    kite::LabelTTF* getDescription() const { return m_description; }

private:
    void onBack() override { sureCallback(nullptr); }
    kite::ProgressTimer* m_progressBar = nullptr;
    kite::Menu* m_okMenu = nullptr;
    kite::MenuItem* m_okItem = nullptr;
    kite::LabelTTF* m_description = nullptr;
};
