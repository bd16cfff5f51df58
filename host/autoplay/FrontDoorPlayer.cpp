/*
 * Plays the game by injecting touches, with at most one decision after each frame of the director.
 * play() alternates mainLoop() with step(), and step() sorts the running scene: a guide mark
 * first, then a run, a paused run, and last the front screens. A run goes to flyRun(), anything
 * else to lookAtScreen(), which passes the hub on to the account tour, the shopper or the arena
 * steps. Results of the run on screen live in m_current until closeRun() adds them to m_totals,
 * and summary() joins the two. The counter m_frame is shared by the run, pause and front-screen
 * branches to space their taps out.
 */
#include "host/autoplay/FrontDoorPlayer.h"

#include <chrono>
#include <thread>

#include "arena/ArenaTables.h"
#include "arena/AthleticsLayer.h"
#include "arena/AthleticsSettlement.h"
#include "arena/ChallengeEntrance.h"
#include "arena/GetItemCongratulations.h"
#include "arena/IntegralDraw.h"
#include "core/EntityMgr.h"
#include "host/autoplay/ScreenLook.h"
#include "hub/PromptLayer.h"
#include "hub/SetName.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"
#include "net/HttpProxy.h"
#include "run/ActorSprite.h"
#include "run/BackgroundLayer.h"
#include "run/EnemyBridge.h"
#include "run/FreshmanGuide.h"
#include "run/GamePauseLayer.h"
#include "run/GemRelive.h"
#include "run/SKYGameOverLayer.h"
#include "run/SKYLayer.h"
#include "run/SkyStatus.h"
#include "server/LoadingProcedure.h"

using namespace kite;
using autoplay::childOf;
using autoplay::shown;

namespace {

constexpr int kRunSceneTag = 1234;
constexpr int kBotZ = 100000;

/// The first entry kind the save data can pay for, or 0.
int affordableEntry() {
    // The table's order decides: the first affordable entry wins, even if a later one could be
    // paid too. 0 is kept for "none", so a usable kind is never 0.
    const CGameParameter& save = EntityMgr::instance()->m_gameParameter;
    for (const arena::EntryKind& entry : arena::kEntryKinds)
        if (arena::affords(entry, save))
            return entry.kind;
    return 0;
}

}  // namespace

void FrontDoorPlayer::tapNode(const Node* node) {
    // The point is given in the node's own space, so a button of 120 by 60 is hit at its local
    // (60, 30) wherever its parents have moved it. The node must not be null.
    const Size s = node->getContentSize();
    tapAt(node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
}

void FrontDoorPlayer::tapAt(const Vec2& p) {
    Director* d = Director::getInstance();
    // Press and release fall on the same point with no move between them, so the pair reads as a
    // click and not as a drag.
    d->injectTouch(int(TouchPhase::Began), 0, p);
    d->injectTouch(int(TouchPhase::Ended), 0, p);
    ++m_taps;
}

// A prompt without a menu, or with an empty one, is left alone and no tap is counted.
void FrontDoorPlayer::tapFirstButton(const PromptLayer* prompt) {
    if (prompt->getMenu() && !prompt->getMenu()->getChildren().empty())
        tapNode(prompt->getMenu()->getChildren().front());
}

void FrontDoorPlayer::step() {
    Scene* scene = Director::getInstance()->getRunningScene();
    // m_stuck is never cleared, so once it is set the player does nothing more.
    if (!scene || m_stuck)
        return;
    // The guide comes before the run check: while its mark is shown flyRun() is not called, so the
    // run's figures are not refreshed and the time after a death does not grow.
    if (followGuide(scene))
        return;
    if (scene->getTag() == kRunSceneTag) {
        flyRun(scene);
        return;
    }
    // This check must stay ahead of closeRun(). The paused scene does not carry the run's tag, and
    // without the early return below the run would be booked as finished and its bot dropped, then
    // counted as a new run on resuming.
    if (GamePauseLayer* pause = childOf<GamePauseLayer>(scene)) {
        // Paused by a stray tap: a player goes on with the run.
        if (++m_frame % kThinkFrames == 0 && !pause->isCountingDown() && pause->getActionMenu() &&
            !pause->getActionMenu()->getChildren().empty())
            tapNode(pause->getActionMenu()->getChildren().front());
        return;
    }
    // A scene that is neither a run nor a pause means the run has been left. Booking it before the
    // screen is looked at also gives the shopper a new visit in time for the hub.
    if (m_runScene)
        closeRun();
    // A change of scene restarts the wait, so a screen that has just come up is not tapped with a
    // decision meant for the last one.
    if (scene != m_screen) {
        m_screen = scene;
        m_screenFrames = 0;
    }
    // The second counter moves only after the first has reached kLookFrames. With m_frame at 0 the
    // first look falls on the screen's frame 109 (90 gives m_frame 1, 109 gives 20) and the next
    // on frame 129; a remainder left in m_frame can bring the first look forward to frame 90.
    if (++m_screenFrames >= kLookFrames && ++m_frame % kThinkFrames == 0)
        lookAtScreen(scene);
}

bool FrontDoorPlayer::followGuide(Scene* scene) {
    // The first-run guide's mark lets only its circle through: a player taps inside it.
    FreshmanGuide* mark = autoplay::findInTree<FreshmanGuide>(scene);
    if (!mark)
        return false;
    // The count runs on from one mark to the next, so a later mark may get its first tap sooner
    // than kLookFrames frames after it appears.
    if (++m_guideFrames % kLookFrames == 0)
        tapAt(mark->getPosition());
    return true;
}

void FrontDoorPlayer::flyRun(Scene* scene) {
    if (scene != m_runScene) {
        // One run scene can follow another with no other screen seen between them; the old run
        // must be booked before its figures are overwritten below.
        if (m_runScene)
            closeRun();
        m_runScene = scene;
        m_bot = autoplay::AutoplayBot::create();
        // m_bot holds its own reference beside the scene's, so closeRun() can still read the
        // deaths after the scene has gone.
        scene->addChild(m_bot.get(), kBotZ);
        m_current = autoplay::Summary();
        m_deadFrames = 0;
        m_matchCounted = false;
        m_reliveTries = 0;
        ++m_runs;
    }
    EntityMgr* reg = EntityMgr::instance();
    // The figures are running values of the whole run, so they are stored and not added. When a
    // layer is missing, the last value read stays.
    if (BackgroundLayer* bg = reg->getBackgroundLayer())
        m_current.distance = bg->getDistance();
    if (SkyStatus* status = reg->getSkyStatus()) {
        m_current.score = status->getGameScore();
        m_current.coins = status->getTimeCoins();
    }
    m_current.kills = enemybridge::killCount();
    // Until the first death the bot flies alone. The count does not fall back after a relive, so
    // from then on the code below runs for the rest of the run.
    if (m_bot->getDeaths() == 0)
        return;
    // A death sprint bought before the run flies on: the run is not stuck while it goes on.
    const bool flying = m_current.distance > m_deathDistance;
    // Stored only after the comparison above. A look that finds 815 after 812 counts as flying,
    // while 815 after 815 does not; storing first would make the two equal each time.
    m_deathDistance = m_current.distance;
    if (ActorSprite* craft = reg->getActorSprite(); craft && !craft->getIsDead() && flying)
        m_deadFrames = 0;
    // After a death: the paid relive (twice a run at most), then the result screen's way to
    // the hub.
    if (SKYLayer* run = reg->getSKYLayer(); run && ++m_frame % kThinkFrames == 0) {
        if (auto* prize = childOf<GetItemCongratulations>(run)) {
            // A finished task's prize lies over the result and takes every touch: OK first.
            if (shown(prize->getMenu()) && !prize->getMenu()->getChildren().empty())
                tapNode(prize->getMenu()->getChildren().front());
        } else if (GemRelive* offer = childOf<GemRelive>(run)) {
            // The paid relive: the first press buys the gems when they are short (the host's
            // test purchase, if it accepts), the next one relives; after that it declines.
            const Menu* buttons = offer->getButtonMenu();  // cancel, relive
            if (buttons && buttons->getChildren().size() == 2) {
                // Presses are counted, not relives: with kReliveTries at 2, counts 0 and 1 press
                // the last button, and from 2 on the first button declines.
                const bool relive = m_reliveTries < kReliveTries;
                m_reliveTries += relive ? 1 : 0;
                tapNode(relive ? buttons->getChildren().back() : buttons->getChildren().front());
            }
        } else if (SKYGameOverLayer* result = childOf<SKYGameOverLayer>(run)) {
            if (shown(result->getButtonMenu()) && !result->getButtonMenu()->getChildren().empty())
                tapNode(result->getButtonMenu()->getChildren().front());
        } else {
            leaveMatch(run);
        }
    }
    // The frames counted are those since the craft last flew on alive. At 60 frames a second the
    // limit is about 3600 of them in a row.
    const double interval = Director::getInstance()->getAnimationInterval();
    if (double(++m_deadFrames) * interval > kStuckAfterDeathSeconds)
        m_stuck = true;
}

void FrontDoorPlayer::leaveMatch(Node* run) {
    auto* settlement = childOf<AthleticsSettlement>(run);
    if (!settlement)
        return;
    if (PromptLayer* retry = childOf<PromptLayer>(settlement)) {
        tapNode(retry->getMenu()->getChildren().back());  // OK: report the match again
        return;
    }
    if (!settlement->isResultShown())
        return;
    // The result stays up for several looks; the flag keeps one match from being counted at each
    // of them, and flyRun() clears it for the next run.
    if (!m_matchCounted) {
        m_matchCounted = true;
        ++m_matches;
        m_wins += settlement->getResult() == AthleticsSettlement::kWon;
    }
    // The notice of a finished task comes first.
    if (PromptLayer* prompt = childOf<PromptLayer>(run))
        tapFirstButton(prompt);
    else if (shown(settlement->getSureMenu()))
        tapNode(settlement->getSureMenu()->getChildren().front());
}

bool FrontDoorPlayer::lookAtScoreShop(SkyOptionLayer* hub) {
    if (auto* notice = childOf<GetItemCongratulations>(hub)) {
        // A draw is counted by its prize notice and not by the tap on the machine, so a draw
        // answered with a message adds nothing.
        ++m_lottery;
        tapNode(notice->getMenu()->getChildren().front());
        return true;
    }
    auto* shop = childOf<IntegralDraw>(hub);
    if (!shop)
        return false;
    if (shop->isBusy())
        return true;  // the machine turns, or its prize is on its way
    if (PromptLayer* message = childOf<PromptLayer>(shop)) {
        tapFirstButton(message);
        // A message gives up the draws of this visit, so the next look without one taps the way
        // back.
        m_drawsLeft = 0;
        return true;
    }
    const auto& buttons = shop->getMainMenu()->getChildren();  // draw, back
    const bool affordable =
        EntityMgr::instance()->LoginHwnd().m_myInfo.m_score >= IntegralDraw::kLotteryCost;
    // The draw is used up when it is tapped, whatever comes of it. lookAtArena() grants one, so
    // one look draws and a later one leaves.
    if (m_drawsLeft > 0 && affordable) {
        --m_drawsLeft;
        tapNode(buttons.front());
    } else {
        tapNode(buttons.back());
    }
    return true;
}

void FrontDoorPlayer::closeRun() {
    // The bot must be read before it is released below.
    m_current.deaths = m_bot ? m_bot->getDeaths() : 0;
    m_totals.deaths += m_current.deaths;
    m_totals.distance += m_current.distance;
    m_totals.score += m_current.score;
    m_totals.coins += m_current.coins;
    m_totals.kills += m_current.kills;
    // Cleared because summary() adds m_current to the totals; left as it was, the finished run
    // would count twice.
    m_current = autoplay::Summary();
    m_bot.reset();
    m_runScene = nullptr;
    m_deathDistance = 0;
    m_shopper.newVisit();
}

void FrontDoorPlayer::lookAtScreen(Scene* scene) {
    if (auto* start = childOf<LoadingProcedure>(scene)) {
        if (PromptLayer* prompt = childOf<PromptLayer>(start)) {
            tapFirstButton(prompt);  // Cancel: stay in the game
            return;
        }
        // Until the mode menu is shown nothing is tapped, and the next look tries again.
        if (shown(start->getModeMenu()))
            tapNode(m_online ? start->getOnlineItem() : start->getOfflineItem());
        return;
    }
    if (auto* hub = childOf<SkyOptionLayer>(scene)) {
        if (PromptLayer* prompt = childOf<PromptLayer>(hub)) {
            tapFirstButton(prompt);
            return;
        }
        // Online, the account screens come first, once a game.
        if (m_online && m_tour.look(hub))
            return;
        // Arena play returns here each time, so the shopper never acts in it and its upgrade and
        // purchase counts stay 0.
        if (m_arena) {
            lookAtArena(hub);
            return;
        }
        // True means the shopper used this look or is waiting. Only when it has nothing left to do
        // does the player go on to a run.
        if (m_shopper.act(hub))
            return;
        if (shown(hub->getStartMenu()))
            tapNode(hub->getStartMenu()->getChildren().front());
        else if (shown(hub->getWujingMenu()))
            tapNode(hub->getWujingMenu()->getChildren().front());
        else
            Director::getInstance()->handleBackKey();  // the arena row: back to the home row
    }
}

// Each look takes one step, and the checks run from what lies on top down to the home row, so a
// button underneath is not tried while something over it still needs an answer.
void FrontDoorPlayer::lookAtArena(SkyOptionLayer* hub) {
    if (hub->getSearchView())
        return;  // the opponent is on its way
    if (lookAtScoreShop(hub))
        return;
    if (auto* name = childOf<SetName>(hub)) {
        if (PromptLayer* question = childOf<PromptLayer>(name)) {
            tapNode(question->getMenu()->getChildren().back());  // OK: into the arena
        } else if (!name->isPending()) {
            // The number stays within 1000 and 9999: 37 taps give Ace1037. The tap on OK raises
            // m_taps, so a second attempt offers a different name.
            name->getNameBox()->setText("Ace" + std::to_string(1000 + m_taps % 9000));
            tapNode(name->getOkItem());
        }
        return;
    }
    if (shown(hub->getStartMenu())) {
        tapNode(hub->getStartMenu()->getChildren().front());
        return;
    }
    // Kinds number the entrance's cards from 1, so kind 1 is the card at index 0. A 0 sends the
    // player back out of the entrance and the lobby.
    const int kind = affordableEntry();
    if (auto* entrance =
            dynamic_cast<ChallengeEntrance*>(hub->getChildByTag(AthleticsLayer::kEntranceTag))) {
        if (PromptLayer* message = childOf<PromptLayer>(entrance)) {
            tapFirstButton(message);
        } else if (entrance != m_shopSeenFrom &&
                   EntityMgr::instance()->LoginHwnd().m_myInfo.m_score >=
                       IntegralDraw::kLotteryCost) {
            // Enough arena score for a draw: once from each visit of the entrance.
            m_shopSeenFrom = entrance;
            // One draw for this visit; remembering the entrance above stops the same one from
            // sending the player to the shop again.
            m_drawsLeft = 1;
            tapNode(entrance->getMenu()->getChildren().front());
        } else if (kind == 0)
            tapNode(entrance->getMenu()->getChildren().back());  // back
        else
            tapNode(entrance->getCardMenu()->getChildren()[size_t(kind - 1)]);
        return;
    }
    auto* lobby = dynamic_cast<AthleticsLayer*>(hub->getChildByTag(SkyOptionLayer::kArenaLobbyTag));
    // A prompt is answered first, then a reward that can be claimed is taken, and only then does
    // the player leave or begin.
    if (lobby && shown(lobby)) {
        if (PromptLayer* prompt = childOf<PromptLayer>(lobby))
            tapFirstButton(prompt);
        else if (lobby->getAcceptBtn()->isEnabled())
            tapNode(lobby->getAcceptBtn());
        else if (kind == 0)
            tapNode(lobby->getBackItem());
        else if (lobby->getRankingView())  // the ranking has come: the lobby is ready
            tapNode(lobby->getBeginItem());
        return;
    }
    // Home: into the arena while an entry can be paid, else an endless run for gold.
    if (kind != 0 && shown(hub->getArenaMenu()))
        tapNode(hub->getArenaMenu()->getChildren().front());
    else if (shown(hub->getWujingMenu()))
        tapNode(hub->getWujingMenu()->getChildren().front());
}

autoplay::Summary FrontDoorPlayer::summary() const {
    autoplay::Summary s = m_totals;
    s.arena = m_arena;
    s.matches = m_matches;
    s.wins = m_wins;
    if (EntityMgr* reg = EntityMgr::instanceIfAny()) {
        s.arenaScore = reg->LoginHwnd().m_myInfo.m_score;
        s.guideStep = reg->getisFirstLogin();
        if (const IntStack* stack = reg->getIntStack())
            s.stages = stack->size();
    }
    s.runs = m_runs;
    s.stuck = m_stuck ? 1 : 0;
    // A run's deaths reach m_current only in closeRun(), so those of the run on screen come from
    // the bot. After closing, the bot is gone and this adds 0.
    s.deaths += m_bot ? m_bot->getDeaths() : 0;
    s.distance += m_current.distance;
    s.score += m_current.score;
    s.coins += m_current.coins;
    s.kills += m_current.kills;
    s.online = m_online;
    s.mails = m_tour.mails();
    s.lottery = m_lottery;
    s.rewards = m_tour.rewards();
    if (EntityMgr* reg = EntityMgr::instanceIfAny()) {
        s.gold = reg->m_gameParameter.m_coinsNumber;
        s.gems = reg->m_gameParameter.m_gemNumber;
    }
    s.spending = true;
    s.upgrades = m_shopper.getUpgrades();
    s.purchases = m_shopper.getPurchases();
    return s;
}

autoplay::Summary FrontDoorPlayer::play(double seconds, bool draw, bool online, bool arena) {
    const auto wallStart = std::chrono::steady_clock::now();
    Director* d = Director::getInstance();
    FrontDoorPlayer player(online, arena);
    // The added half rounds to the nearest frame, so a quotient such as 599.9999 gives 600 and is
    // not cut to 599.
    const unsigned frames = unsigned(seconds / d->getAnimationInterval() + 0.5);
    const auto frame = std::chrono::duration<double>(d->getAnimationInterval());
    unsigned done = 0;
    for (; done < frames && !d->hasEnded() && !player.isStuck(); ++done) {
        // The server answers in real time: racing ahead would run out the wait overlays.
        if (const net::HttpProxy* proxy = net::HttpProxy::instanceIfAny();
            online && proxy && proxy->isBusy())
            std::this_thread::sleep_for(frame);
        d->mainLoop(draw);
        player.step();
    }
    autoplay::Summary s = player.summary();
    s.frames = done;
    // Taken from the frames really run, since the loop may end early. Time slept while waiting for
    // the server shows up in the wall time alone.
    s.simSeconds = double(done) * d->getAnimationInterval();
    s.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return s;
}
