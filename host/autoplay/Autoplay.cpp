#include "host/autoplay/Autoplay.h"

#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>

#include "core/EntityMgr.h"
#include "core/Notifications.h"
#include "kite/kite.h"
#include "run/ActorSprite.h"
#include "run/BackgroundLayer.h"
#include "run/EnemyBridge.h"
#include "run/FreshmanGuide.h"
#include "run/SKYLayer.h"
#include "run/SkySkill.h"
#include "run/SkyStatus.h"

using namespace kite;

namespace autoplay {

namespace {
const Vec2 kSkillButton(80, 50);
constexpr int kSkillWhenEnemies = 3;
}  // namespace

std::string Summary::line() const {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "runs=%d deaths=%d distance=%d score=%d coins=%d kills=%d frames=%u "
                  "sim_seconds=%.2f wall_seconds=%.3f stuck=%d left=%d",
                  runs, deaths, distance, score, coins, kills, frames, simSeconds, wallSeconds,
                  stuck, left);
    std::string out = buf;
    if (spending) {
        std::snprintf(buf, sizeof buf, " gold=%d gems=%d upgrades=%d purchases=%d", gold, gems,
                      upgrades, purchases);
        out += buf;
    }
    if (online) {
        std::snprintf(buf, sizeof buf, " mails=%d rewards=%d guide_step=%d lottery=%d", mails,
                      rewards, guideStep, lottery);
        out += buf;
    }
    if (arena) {
        std::snprintf(buf, sizeof buf, " matches=%d wins=%d arena_score=%d stages=%d", matches,
                      wins, arenaScore, stages);
        out += buf;
    }
    return out;
}

AutoplayBot* AutoplayBot::create() {
    return createWithInit<AutoplayBot>();
}

AutoplayBot::AutoplayBot() {
    NotificationCenter::getInstance()->addObserver(this, sel(&AutoplayBot::onDeath),
                                                   notify::kGameOver);
}

AutoplayBot::~AutoplayBot() {
    NotificationCenter::getInstance()->removeObserver(this, notify::kGameOver);
}

bool AutoplayBot::init() {
    schedule(sel(&AutoplayBot::think), kThinkInterval);
    return true;
}

void AutoplayBot::onDeath(Ref*) {
    ++m_deaths;
}

void AutoplayBot::tap(const Vec2& p) {
    Director* d = Director::getInstance();
    // Through the input queue, as a finger between two steps: the tap reaches the run at the
    // start of the next step, where a replay gives it back.
    InputEvent e;
    e.id = m_touchId;
    e.point = p;
    e.phase = int(TouchPhase::Began);
    d->queueInput(e);
    e.phase = int(TouchPhase::Ended);
    d->queueInput(e);
    m_touchId = (m_touchId + 1) % 8;
    ++m_touches;
}

namespace {

/// The on-screen boxes of a menu's items, a little enlarged: where a finger would press them.
void addButtonBoxes(const Menu* menu, std::vector<Rect>& out) {
    if (!menu || !menu->isVisible())
        return;
    constexpr float kMargin = 8;
    for (const Node* item : menu->getChildren()) {
        const Rect box = item->getBoundingBox();
        const Vec2 lo = menu->convertToWorldSpace(Vec2(box.getMinX(), box.getMinY()));
        const Vec2 hi = menu->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
        out.emplace_back(lo.x - kMargin, lo.y - kMargin, hi.x - lo.x + 2 * kMargin,
                         hi.y - lo.y + 2 * kMargin);
    }
}

}  // namespace

bool AutoplayBot::clearOfButtons(const Vec2& from, const Vec2& target, Vec2& out) const {
    // A player aiming past a button taps elsewhere on the same line, never on the button.
    std::vector<Rect> buttons;
    if (SKYLayer* run = EntityMgr::instance()->getSKYLayer()) {
        addButtonBoxes(run->getPauseMenu(), buttons);
        addButtonBoxes(run->getItemMenu(), buttons);
    }
    if (SkySkill* skill = EntityMgr::instance()->getSkySkill())
        addButtonBoxes(skill->getSkillMenu(), buttons);
    const Size win = Director::getInstance()->getWinSize();
    auto usable = [&](const Vec2& p) {
        if (p.x < 1 || p.y < 1 || p.x > win.width - 1 || p.y > win.height - 1)
            return false;
        for (const Rect& r : buttons)
            if (r.containsPoint(p))
                return false;
        return true;
    };
    for (float scale : {1.0f, 1.15f, 1.3f, 1.5f, 1.75f, 2.0f, 0.85f, 0.7f, 0.55f, 0.4f}) {
        const Vec2 p = from + (target - from) * scale;
        if (usable(p)) {
            out = p;
            return true;
        }
    }
    return false;
}

void AutoplayBot::think(float) {
    EntityMgr* reg = EntityMgr::instance();
    SKYLayer* run = reg->getSKYLayer();
    ActorSprite* craft = reg->getActorSprite();
    if (!run || !craft)
        return;
    for (Node* child : run->getChildren()) {
        if (auto* guide = dynamic_cast<FreshmanGuide*>(child)) {
            tap(guide->getPosition());
            return;
        }
    }
    if (craft->getIsDead() || !craft->getIsTouchEnable())
        return;
    const std::vector<Vec2> enemies = enemybridge::enemyPositions();
    const Size win = Director::getInstance()->getWinSize();
    SkySkill* skill = reg->getSkySkill();
    if (skill && skill->isVisible() && skill->getIsSkillReady() &&
        int(enemies.size()) >= kSkillWhenEnemies) {
        tap(kSkillButton);
        return;
    }
    const Vec2 barrel = craft->convertToWorldSpace(craft->getCannonBarrel()->getPosition());
    Vec2 target(0.8f * win.width, barrel.y);
    float best = std::numeric_limits<float>::max();
    for (const Vec2& e : enemies) {
        if (e.x <= barrel.x + 20 || e.x > win.width || e.y < 0 || e.y > win.height)
            continue;
        const float d = e.distance(barrel);
        if (d < best) {
            best = d;
            target = e;
        }
    }
    Vec2 p;
    if (clearOfButtons(barrel, target, p))
        tap(p);
}

namespace {

/// One run flown by the bot inside a stretch of autoplay.
class FlownRun {
public:
    /// Builds a run from the choice and shows it; false when it cannot be built.
    bool start(const runsetup::RunChoice& choice) {
        Scene* scene = runsetup::prepareRun(choice);
        if (!scene)
            return false;
        m_bot = AutoplayBot::create();
        scene->addChild(m_bot, 100000);
        Director* d = Director::getInstance();
        if (d->getRunningScene())
            d->replaceScene(scene);
        else
            d->runWithScene(scene);
        return true;
    }

    enum class State { Flying, Ended, Stuck, Left };

    /// After a frame: Ended once the run is over and its result has been on screen a while,
    /// Stuck when it stopped without ending, Left when the player has had enough of it.
    State check() {
        EntityMgr* reg = EntityMgr::instance();
        SKYLayer* run = reg->getSKYLayer();
        ActorSprite* craft = reg->getActorSprite();
        if (run && run->getIsGameOver())
            return ++m_endedFrames >= kResultFrames ? State::Ended : State::Flying;
        if (craft && craft->getIsDead()) {
            if (++m_deadFrames >= kStuckDeadFrames)
                return State::Stuck;
        } else {
            m_deadFrames = 0;
        }
        // The distance stands still only for a boss (and the special background's short
        // while); a run whose world has stopped shows it here.
        BackgroundLayer* bg = reg->getBackgroundLayer();
        if (bg && (bg->getDistance() != m_lastDistance || bg->getIsBoos())) {
            m_lastDistance = bg->getDistance();
            m_stillFrames = 0;
        } else if (++m_stillFrames >= kStuckStillFrames) {
            return State::Stuck;
        }
        return ++m_frames >= kLongestRunFrames ? State::Left : State::Flying;
    }

    /// Adds this run's numbers to the totals.
    void addTo(Summary& s) const {
        EntityMgr* reg = EntityMgr::instance();
        if (BackgroundLayer* bg = reg->getBackgroundLayer())
            s.distance += bg->getDistance();
        if (SkyStatus* status = reg->getSkyStatus()) {
            s.score += status->getGameScore();
            s.coins += status->getTimeCoins();
        }
        s.kills += enemybridge::killCount();
        if (m_bot)
            s.deaths += m_bot->getDeaths();
    }

private:
    // A player looks at the result for two seconds before playing again.
    static constexpr unsigned kResultFrames = 120;
    static constexpr unsigned kStuckDeadFrames = 60 * 30;
    static constexpr unsigned kStuckStillFrames = 60 * 60;
    static constexpr unsigned kLongestRunFrames = unsigned(kLongestRunSeconds * 60);
    RefPtr<AutoplayBot> m_bot;
    unsigned m_frames = 0;
    unsigned m_endedFrames = 0;
    unsigned m_deadFrames = 0;
    unsigned m_stillFrames = 0;
    int m_lastDistance = -1;
};

}  // namespace

Summary run(double seconds, const runsetup::RunChoice& choice, bool draw) {
    const auto wallStart = std::chrono::steady_clock::now();
    Summary s;
    Director* d = Director::getInstance();
    const unsigned frames = unsigned(seconds / d->getAnimationInterval() + 0.5);
    auto current = std::make_unique<FlownRun>();
    if (!current->start(choice))
        return s;
    s.runs = 1;
    for (unsigned i = 0; i < frames; ++i) {
        d->mainLoop(draw);
        ++s.frames;
        const FlownRun::State state = current->check();
        if (state == FlownRun::State::Flying)
            continue;
        if (state == FlownRun::State::Stuck) {
            KITE_ERROR("autoplay: run %d stopped without ending after %.0f s", s.runs,
                       double(s.frames) * d->getAnimationInterval());
            ++s.stuck;
        }
        s.left += state == FlownRun::State::Left;
        current->addTo(s);
        // The old run leaves the stage (and the registry) before the next one is built.
        current.reset();
        d->replaceScene(Scene::create());
        if (++i >= frames)
            break;
        d->mainLoop(draw);
        ++s.frames;
        current = std::make_unique<FlownRun>();
        if (!current->start(choice))
            break;
        ++s.runs;
    }
    if (current)
        current->addTo(s);
    s.simSeconds = double(s.frames) * d->getAnimationInterval();
    s.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return s;
}

}  // namespace autoplay
