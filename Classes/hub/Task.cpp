/*
 * Builds a modal panel that asks the server for the current task and shows its text, progress and
 * reward. The constructor subscribes to the task notification, then init sends the request, puts
 * up a wait sign and lays out the sprites, an empty bar and the OK button. The reply arrives later
 * in receiveServiceTaskInfo, which takes the wait sign down and fills in text and bar through
 * progressOf. A refused reply or an unknown kind leaves both as they were.
 */
#include "hub/Task.h"

#include <array>
#include <cstdio>

#include "core/ConfigMgr.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/Notifications.h"
#include "hub/PanelKit.h"
#include "kite/kite.h"

using namespace kite;

namespace {

constexpr int kWaitZ = 99;
constexpr int kReward = 500;

/// The target that makes a task kind's 100 percent; kinds are 1 to 4.
constexpr std::array<int, 4> kTargets{1000, 15, 4000, 10};

}  // namespace

Task* Task::create() {
    return createWithInit<Task>();
}

// The observer is registered before init sends the request, so the reply finds a listener. The
// stage pushed here is popped in the destructor; the two must stay paired.
Task::Task() {
    NotificationCenter::getInstance()->addObserver(this, sel(&Task::receiveServiceTaskInfo),
                                                   notify::kTaskState);
    panelkit::pushStage(STAGE_TASK);
}

Task::~Task() {
    NotificationCenter::getInstance()->removeObserver(this, notify::kTaskState);
    panelkit::popStage();
}

bool Task::init() {
    if (!Layer::init())
        return false;
    const Size win = Director::getInstance()->getWinSize();
    const float w = win.width, h = win.height;
    answerBackAt(STAGE_TASK);
    EntityMgr* reg = EntityMgr::instance();
    reg->LoginHwnd().sendTaskRequest(reg->getUserInfo().m_utoken);
    panelkit::showWait(this, kWaitZ);

    addSpriteWith("taskBack.png", Vec2(0.5f * w, 0.5f * h), 0);
    addSpriteWith("taskdes.png", Vec2(200, 356), 0)->setScale(1.2f);
    addSpriteWith("taskjl.png", Vec2(510, 356), 0)->setScale(1.2f);
    addSpriteWith("taskprogress.png", Vec2(200, 266), 0)->setScale(1.2f);
    addSpriteWith("taskzt.png", Vec2(200, 194), 0)->setScale(1.2f);
    addSpriteWith("splitLine.png", Vec2(300, 286), 0);
    addSpriteWith("splitLine.png", Vec2(300, 214), 0);
    addSpriteWith("progressBg.png", Vec2(300, 234), 0);
    addSpriteWith("goldhenduo.png", Vec2(525, 310), 0)->setScale(0.4f);

    LabelAtlas* reward =
        LabelAtlas::create(std::to_string(kReward), "yellownumber.png", 11, 16, '0');
    reward->setAnchorPoint(Vec2(0.5f, 0.5f));
    reward->setPosition(590, 300);
    addChild(reward);

    // The bar starts at 0 and is kept in a member because its percentage is set only when a reply
    // is accepted.
    m_progressBar = ProgressTimer::create(framesprite::spriteOrFallback("progress.png"));
    m_progressBar->setType(ProgressTimer::Type::Bar);
    m_progressBar->setMidpoint(Vec2(0, 0.5f));
    m_progressBar->setBarChangeRate(Vec2(1, 0));
    m_progressBar->setPercentage(0);
    m_progressBar->setPosition(300, 234);
    addChild(m_progressBar);

    m_okItem = framesprite::shrinkingButton("taskRedbtn1.png", this, sel(&Task::sureCallback));
    m_okMenu = Menu::create(m_okItem);
    m_okMenu->setPosition(0.5f * w, 76);
    m_okMenu->setHandlerPriority(kMenuPriority, true);
    addChild(m_okMenu);

    LabelTTF* state = LabelTTF::create(ConfigMgr::instance()->text("weiWancheng"),
                                       LabelTTF::defaultFontName(), 20);
    state->setPosition(255, 175);
    addChild(state);

    takeEveryTouch(kTouchPriority);
    return true;
}

Sprite* Task::addSpriteWith(const char* frame, const Vec2& point, int z) {
    return panelkit::addSprite(this, frame, point, z);
}

// Back also ends here with a null sender, so the argument must stay unused. Removal may destroy
// the panel, so nothing may touch its members afterwards.
void Task::sureCallback(Ref*) {
    panelkit::clickSound();
    removeFromParentAndCleanup(true);
}

// The kind, counted from 1, picks both the counter and its target. Kind 3 with a recordCount of
// 1000 gives 1000 / 4000 * 100 = 25. The result is not capped: a counter past its target gives
// more than 100.
float Task::progressOf(int kind, int goldCount, int jjcPkCount, int recordCount, int gameCount) {
    if (kind < 1 || kind > int(kTargets.size()))
        return -1;
    const int counters[] = {goldCount, jjcPkCount, recordCount, gameCount};
    return float(counters[kind - 1]) / float(kTargets[size_t(kind - 1)]) * 100;
}

void Task::receiveServiceTaskInfo(Ref* object) {
    // Comes before the checks, so that a failed reply also ends the wait.
    panelkit::removeWait(this);
    const auto* info = static_cast<const TaskInfo*>(object);
    if (!info || !info->m_ok || info->m_ret != kTaskReplyOk)
        return;
    const float percent = progressOf(info->m_runningTaskId, info->m_goldCount, info->m_jjcPkCount,
                                     info->m_recordCount, info->m_gameCount);
    // A kind this client does not know has no text of its own and no bar.
    if (percent < 0)
        return;
    // Kind 2 makes the key "taskDes2". The buffer holds the prefix, any 32-bit int and the
    // terminator.
    char key[24];
    std::snprintf(key, sizeof key, "taskDes%d", info->m_runningTaskId);
    // A further reply replaces the earlier text instead of drawing over it.
    if (m_description)
        m_description->removeFromParentAndCleanup(true);
    m_description =
        LabelTTF::create(ConfigMgr::instance()->text(key), LabelTTF::defaultFontName(), 20);
    m_description->setPosition(300, 330);
    addChild(m_description);
    m_progressBar->setPercentage(percent);
}
