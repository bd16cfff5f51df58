/*
 * Plays a run without a player and reports how it went. run() prepares a scene, puts a bot node in
 * it and drives the director's main loop frame by frame until the requested time is used up or a
 * death is heard. Meanwhile the scheduler calls think(), which reads the craft, the enemies and
 * the skill through EntityMgr and answers with at most one injected tap. Deaths arrive by
 * notification, while distance, score, coins and kills are read after the loop ends.
 */
#include "run/Autoplay.h"

#include <chrono>
#include <cstdio>
#include <limits>

#include "core/EntityMgr.h"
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
                  "sim_seconds=%.2f wall_seconds=%.3f",
                  runs, deaths, distance, score, coins, kills, frames, simSeconds, wallSeconds);
    return buf;
}

AutoplayBot* AutoplayBot::create() {
    return createWithInit<AutoplayBot>();
}

AutoplayBot::AutoplayBot() {
    NotificationCenter::getInstance()->addObserver(this, sel(&AutoplayBot::onDeath),
                                                   "MSG_UI_ANS_GAMEOVER");
}

AutoplayBot::~AutoplayBot() {
    NotificationCenter::getInstance()->removeObserver(this, "MSG_UI_ANS_GAMEOVER");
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
    d->injectTouch(int(TouchPhase::Began), m_touchId, p);
    d->injectTouch(int(TouchPhase::Ended), m_touchId, p);
    // Ids cycle through 0 to 7, so two taps in a row never share one.
    m_touchId = (m_touchId + 1) % 8;
    ++m_touches;
}

Vec2 AutoplayBot::clearOfButtons(const Vec2& from, const Vec2& target) const {
    // A player aiming past the buttons taps further along the same line, not on them.
    const Size win = Director::getInstance()->getWinSize();
    auto onButton = [&](const Vec2& p) {
        const bool bottomLeft = p.y < 0.25f * win.height && p.x < 0.5f * win.width;
        const bool topRight = p.x > win.width - 64 && p.y > win.height - 64;
        return bottomLeft || topRight;
    };
    Vec2 p = target;
    // Each turn stretches the line from the barrel by 1.15: a target 100 away moves to 115, then
    // to about 132. The limit of 20 ends the loop when stretching cannot leave a button, as when
    // target equals from.
    for (int i = 0; i < 20 && onButton(p); ++i)
        p = from + (p - from) * 1.15f;
    // The clamp comes last because a stretched point can lie far outside the window.
    p.x = std::min(std::max(p.x, 1.0f), win.width - 1);
    p.y = std::min(std::max(p.y, 1.0f), win.height - 1);
    return p;
}

void AutoplayBot::think(float) {
    EntityMgr* reg = EntityMgr::instance();
    SKYLayer* run = reg->getSKYLayer();
    ActorSprite* craft = reg->getActorSprite();
    if (!run || !craft)
        return;
    // A guide on screen takes the tap before anything else, even while the craft cannot be
    // touched. Returning at once also means a child list changed by the tap is not walked further.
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
    // The skill uses up this turn's tap, so no shot is aimed. The count includes visible enemies
    // behind the craft or past the window's edge.
    if (skill && skill->isVisible() && skill->getIsSkillReady() &&
        int(enemies.size()) >= kSkillWhenEnemies) {
        tap(kSkillButton);
        return;
    }
    const Vec2 barrel = craft->convertToWorldSpace(craft->getCannonBarrel()->getPosition());
    // With no usable enemy the aim stays level with the barrel.
    Vec2 target(0.8f * win.width, barrel.y);
    float best = std::numeric_limits<float>::max();
    for (const Vec2& e : enemies) {
        // With the barrel at x 100, an enemy at 120 is skipped and one at 121 can be chosen.
        if (e.x <= barrel.x + 20 || e.x > win.width || e.y < 0 || e.y > win.height)
            continue;
        const float d = e.distance(barrel);
        if (d < best) {
            best = d;
            target = e;
        }
    }
    tap(clearOfButtons(barrel, target));
}

Summary run(double seconds, const runsetup::RunChoice& choice, bool draw) {
    const auto wallStart = std::chrono::steady_clock::now();
    Summary s;
    Director* d = Director::getInstance();
    Scene* scene = runsetup::prepareRun(choice);
    if (!scene)
        return s;
    AutoplayBot* bot = AutoplayBot::create();
    scene->addChild(bot, 100000);
    if (d->getRunningScene())
        d->replaceScene(scene);
    else
        d->runWithScene(scene);
    s.runs = 1;
    // Adding 0.5 rounds to the nearest frame: 1.035 s at an interval of 0.02 gives 52.25, so 52
    // frames.
    const unsigned frames = unsigned(seconds / d->getAnimationInterval() + 0.5);
    // The extra reference keeps the bot alive for getDeaths() even if its scene goes away during a
    // frame, so release() must follow the last read.
    bot->retain();
    for (unsigned i = 0; i < frames; ++i) {
        d->mainLoop(draw);
        ++s.frames;
        // TODO: start a new run after each death once a run can end and restart.
        if (bot->getDeaths() > 0)
            break;
    }
    EntityMgr* reg = EntityMgr::instance();
    s.deaths = bot->getDeaths();
    bot->release();
    if (BackgroundLayer* bg = reg->getBackgroundLayer())
        s.distance = bg->getDistance();
    if (SkyStatus* status = reg->getSkyStatus()) {
        s.score = status->getGameScore();
        s.coins = status->getTimeCoins();
    }
    s.kills = enemybridge::killCount();
    // A death cuts the loop short, so simulated time comes from the frames really run. Wall time
    // also covers preparing the scene.
    s.simSeconds = double(s.frames) * d->getAnimationInterval();
    s.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return s;
}

}  // namespace autoplay
