/*
 * Settles a finished run and then presents it in two stages. init first has setResult add up coins
 * and score and keep them as texts, then takes off the booked gems and builds the buttons and
 * fireworks hidden. After a short delay actionIsDone_schedule turns the stored texts into labels,
 * starts the staggered entrances, records the best distance and reveals the buttons. The fireworks
 * and the removal of the stars are driven by callbacks inside those action sequences. Both buttons
 * leave through leaveTo, which replaces the scene once.
 */
#include "run/SKYGameOverLayer.h"

#include <string>

#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/StoredKeys.h"
#include "hub/LoadingResources.h"
#include "kite/kite.h"
#include "run/BackgroundLayer.h"
#include "run/FreshmanGuide.h"
#include "run/RunSound.h"
#include "run/SKYLayer.h"
#include "run/SkyStatus.h"

using namespace kite;

namespace {

constexpr float kButtonSpacing = 20;
constexpr float kPresentationDelay = 0.1f;
constexpr float kStep = 0.1f;

/// A number atlas: the picture, its cell size and its first character.
struct Atlas {
    const char* file;
    int cellW, cellH;
    char first;
};
// Cells are counted from the first character. With '/' first, the separator set by insertDouhao is
// cell 0 and '0' is cell 1; in the atlas below, which starts at '.', '/' is cell 1 and '0' is cell
// 2.
constexpr Atlas kScoreAtlas{"pfsz.png", 48, 55, '/'};
constexpr Atlas kNumberAtlas{"sz.png", 18, 23, '.'};

/// Grows from nothing to full size after the delay, then bounces up and back.
FiniteTimeAction* popIn(float delay, float bounce) {
    // Scaling over 0 seconds is a jump, so callers set the scale to 0 beforehand to keep the node
    // unseen during the delay. The whole action lasts delay + 0.2 s.
    return Sequence::create(DelayTime::create(delay), ScaleTo::create(0, 1.0f),
                            MoveBy::create(kStep, Vec2(0, bounce)),
                            MoveBy::create(kStep, Vec2(0, -bounce)));
}

Sprite* addFrame(Node* parent, const std::string& frame, const Vec2& at, int z) {
    Sprite* s = framesprite::spriteOrFallback(frame);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

// The text is taken by value, so the separators go into a copy and the caller's stored string
// keeps plain digits. The result is null when the atlas cannot be loaded, and callers must check
// for that.
LabelAtlas* addNumber(Node* parent, const Atlas& atlas, std::string text, const Vec2& at, int z) {
    SKYGameOverLayer::insertDouhao(text);
    LabelAtlas* label = LabelAtlas::create(text, atlas.file, atlas.cellW, atlas.cellH, atlas.first);
    if (!label) {
        KITE_WARN("result: number atlas %s missing", atlas.file);
        return nullptr;
    }
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(at);
    parent->addChild(label, z);
    return label;
}

}  // namespace

SKYGameOverLayer* SKYGameOverLayer::create() {
    return createWithInit<SKYGameOverLayer>();
}

bool SKYGameOverLayer::init() {
    const Size win = Director::getInstance()->getWinSize();
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 120), win.width, win.height))
        return false;
    runsound::playEffect("music/failed.mp3");

    // Has to run before the presentation, which builds its labels from the texts stored here.
    setResult();

    CGameParameter& save = EntityMgr::instance()->m_gameParameter;
    // Remembered before the counter is cleared below, since it decides whether the offline save
    // has to be written again.
    const bool gemsBooked = save.m_gemsUsedInRun != 0;
    // During the run gems are only booked in m_gemsUsedInRun; here they leave the balance.
    // Clearing the counter afterwards keeps the same gems from being subtracted twice.
    save.m_gemNumber -= save.m_gemsUsedInRun;
    save.m_gemsUsedInRun = 0;
    if (gemsBooked && !EntityMgr::instance()->getIsOnline())
        save.SaveGameData();

    m_againItem =
        framesprite::shrinkingButton("zlyc.png", this, sel(&SKYGameOverLayer::again_callback));
    m_beStrongItem = framesprite::shrinkingButton("bestrong.png", this,
                                                  sel(&SKYGameOverLayer::beStrongCallBack));
    m_beStrongItem->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.3f, 0.8f))));
    m_buttonMenu = Menu::create(m_againItem, m_beStrongItem);
    m_buttonMenu->alignItemsHorizontallyWithPadding(kButtonSpacing);
    m_buttonMenu->setPosition(win.width / 2, 50);
    // Stays hidden until actionIsDone_schedule has finished, which includes storing the best
    // distance.
    m_buttonMenu->setVisible(false);
    addChild(m_buttonMenu, 20);

    // Two bursts on each side of the portrait, shown by the left wing's entrance.
    const float w = win.width;
    const std::array<Vec2, 2> sides{Vec2(w / 2 - 170, 350), Vec2(w / 2 + 170, 350)};
    // Slots 0 and 1 hold the first effect on the left and right, slots 2 and 3 the second effect
    // on the same sides. A slot whose effect fails to load stays null, so each user of the array
    // checks for null.
    for (size_t i = 0; i < m_fireworks.size(); ++i) {
        const bool first = i < 2;
        ParticleSystem* p = ParticleSystem::create(first ? "ParticleSystem/lihua.plist"
                                                         : "ParticleSystem/lihua2.plist");
        if (!p)
            continue;
        if (first)
            p->setScale(1.5f);
        p->setPosition(sides[i % 2]);
        p->setVisible(false);
        // Keeps the system from emitting while hidden; showLiHua restarts it with resetSystem.
        p->stopSystem();
        addChild(p, 100);
        m_fireworks[i] = p;
    }

    scheduleOnce(sel(&SKYGameOverLayer::actionIsDone_schedule), kPresentationDelay);

    EntityMgr* reg = EntityMgr::instance();
    // Step 8 is set by the run's guidUserToUseSaleItem. Moving on to 10 keeps this hint from being
    // shown on a later result screen.
    if (reg->getisFirstLogin() == 8) {
        reg->setisFirstLogin(10);
        FreshmanGuide::showOn(this, Vec2(516, 51), 1, 50);
    }

    // The layer swallows touches so that they do not reach the run beneath. onEnter gives the menu
    // the lower number -230, which puts its buttons ahead of this layer.
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void SKYGameOverLayer::setGameEndDate(int, int) {
    // Empty on purpose: setResult reads the score and the distance from the run's own objects.
}

void SKYGameOverLayer::setResult() {
    EntityMgr* reg = EntityMgr::instance();
    CGameParameter& save = reg->m_gameParameter;
    const int pet = save.m_currentPet;
    const int lucky = reg->getLuckyType();
    SkyStatus* status = reg->getSkyStatus();
    BackgroundLayer* bg = reg->getBackgroundLayer();

    // Uses the same bonus rules as the run layer's final figures. A missing status bar counts as 0
    // coins.
    const int coins = SKYLayer::bonusCoins(status ? status->getTimeCoins() : 0, pet, lucky);
    m_coinsText = std::to_string(coins);
    save.m_coinsNumber += coins;
    // Offline the new gold is written at once; online it is changed in memory only at this point.
    if (!reg->getIsOnline())
        save.SaveGameData();

    m_distanceText = bg ? std::to_string(bg->getDistance()) : std::string();

    const unsigned score =
        unsigned(SKYLayer::bonusScore(status ? status->getGameScore() : 0, pet, lucky));
    m_scoreText = std::to_string(score);

    // Taken before the record is replaced, so on a record run this column shows the best score
    // from before the run.
    m_maxScoreText = std::to_string(save.m_maxScore);
    // Only a strictly higher score is a record; equalling the old one changes nothing. A record is
    // saved online as well as offline.
    if (unsigned(save.m_maxScore) < score) {
        m_isNewRecord = true;
        save.m_maxScore = int(score);
        save.SaveGameData();
    }
}

void SKYGameOverLayer::insertDouhao(std::string& text) {
    // Walks from right to left so that an insertion does not shift the positions still to come.
    // "1234567" has size 7: at 4 it becomes "1234/567", at 1 "1/234/567", and -2 ends the loop.
    // "123" starts at 0 and stays as it is, as does an empty text.
    for (int at = int(text.size()) - 3; at > 0; at -= 3)
        text.insert(size_t(at), 1, '/');
}

void SKYGameOverLayer::actionIsDone_schedule(float) {
    if (m_presented)
        return;
    m_presented = true;
    const float w = getContentSize().width;

    // The score on its plate, with the ribbon, title, wings and the actor's portrait.
    Sprite* plate = addFrame(this, "pft.png", Vec2(w / 2, 235), 3);
    m_scoreLabel = addNumber(this, kScoreAtlas, m_scoreText, Vec2(w / 2, 235), 4);
    // The plate and its number pulse together. The label may be null if its atlas is missing, and
    // is then skipped.
    for (Node* n : {static_cast<Node*>(plate), static_cast<Node*>(m_scoreLabel)}) {
        if (!n)
            continue;
        n->runAction(Sequence::create(DelayTime::create(0.2f), ScaleTo::create(kStep, 0.8f),
                                      ScaleTo::create(kStep, 1.0f)));
    }
    Sprite* ribbon = addFrame(this, "hd.png", Vec2(w / 2, 242), 1);
    ribbon->setAnchorPoint(Vec2(0.5f, 1.0f));
    ribbon->setScale(0);
    ribbon->runAction(popIn(0.2f, 10));
    Sprite* title = addFrame(this, "zzpf.png", Vec2(w / 2, 267), 2);
    title->setScale(0);
    title->runAction(popIn(0.3f, 15));

    Sprite* leftWing = addFrame(this, "p.png", Vec2(w / 2 - 115 + 25, 280), 1);
    leftWing->setScale(0);
    // The entrance ends 0.5 s after the start (0.3 delay plus two steps of 0.1), which sets off
    // the first fireworks; the second round follows at 1.5 s.
    leftWing->runAction(Sequence::create(
        popIn(0.3f, 20), CallFunc::create(this, sel(&SKYGameOverLayer::showLiHua)),
        DelayTime::create(1.0f), CallFunc::create(this, sel(&SKYGameOverLayer::showLiHua))));
    Sprite* rightWing = addFrame(this, "p.png", Vec2(w / 2 + 115 - 25, 280), 1);
    rightWing->setFlipX(true);
    rightWing->setScale(0);
    rightWing->runAction(popIn(0.3f, 20));

    const int actor = EntityMgr::instance()->m_gameParameter.m_currentActor;
    Sprite* portrait = addFrame(this, "mainscene_actor" + std::to_string(actor) + ".png",
                                Vec2(w / 2 - 23, 340), 1);
    portrait->setScale(0);
    portrait->runAction(popIn(0.4f, 25));

    // Three stars that wobble until the new-record mark takes their place.
    Node* stars = Node::create();
    struct Star {
        Vec2 at;
        float scale;
    };
    const std::array<Star, 3> starRow{{{Vec2(w / 2 - 90, 400), 0.7f},
                                       {Vec2(w / 2 + 100, 380), 1.0f},
                                       {Vec2(w / 2 + 50, 460), 0.5f}}};
    float delay = 0.4f;
    for (const Star& st : starRow) {
        Sprite* star = addFrame(stars, "xx.png", st.at, 0);
        star->setScale(0);
        star->runAction(Sequence::create(
            DelayTime::create(delay), ScaleTo::create(0, st.scale),
            MoveBy::create(kStep, Vec2(0, 10)), MoveBy::create(kStep, Vec2(0, -10)),
            CallFuncN::create([](Node* n) {
                n->runAction(RepeatForever::create(Sequence::create(
                    MoveBy::create(0.2f, Vec2(0, 5)), MoveBy::create(0.2f, Vec2(0, -5)))));
            })));
        delay += 0.05f;
    }
    addChild(stars, 1, kStarsTag);

    // Coins, distance and best score under their captions.
    struct Column {
        const char* caption;
        float x;
        const std::string* text;
        // Points at the member that receives the created label, so one loop can fill all three.
        LabelAtlas** label;
    };
    const std::array<Column, 3> columns{
        {{"jbz.png", w / 5, &m_coinsText, &m_coinsLabel},
         {"jlz.png", w / 2, &m_distanceText, &m_distanceLabel},
         {"lszg.png", 4 * w / 5, &m_maxScoreText, &m_maxScoreLabel}}};
    // Captions enter at 0.3, 0.4 and 0.5 s, each number 0.1 s after its caption.
    delay = 0.3f;
    for (const Column& c : columns) {
        Sprite* caption = addFrame(this, c.caption, Vec2(c.x, 150), 2);
        caption->setScale(0);
        caption->runAction(popIn(delay, 10));
        *c.label = addNumber(this, kNumberAtlas, *c.text, Vec2(c.x, 115), 2);
        if (*c.label) {
            (*c.label)->setScale(0);
            (*c.label)->runAction(popIn(delay + 0.1f, 10));
        }
        delay += 0.1f;
    }

    if (m_isNewRecord) {
        Sprite* mark = addFrame(this, "zxjl.png", Vec2(w / 2 + 150, 345), 10);
        mark->setScale(0);
        // The wait of 2.2 s lets the second fireworks at 1.5 s start first; then the stars go and
        // the mark drops from double size into place.
        mark->runAction(Sequence::create(
            DelayTime::create(2.2f), CallFunc::create(this, sel(&SKYGameOverLayer::removeStar)),
            ScaleTo::create(0, 2.0f), ScaleTo::create(kStep, 0.4f), ScaleTo::create(kStep, 0.9f)));
        m_newRecordMark = mark;
    }

    // The best distance: the sky shows it as its marker in the next run.
    if (BackgroundLayer* bg = EntityMgr::instance()->getBackgroundLayer()) {
        UserDefault* store = UserDefault::getInstance();
        const int best = store->getIntegerForKey(storedkeys::kDistance,
                                                 int(storedkeys::defaultOf(storedkeys::kDistance)));
        // This best is kept in UserDefault, apart from the save data, and flushed at once so the
        // next run can read it.
        if (bg->getDistance() >= best) {
            store->setIntegerForKey(storedkeys::kDistance, bg->getDistance());
            store->flush();
        }
    }

    m_buttonMenu->setVisible(true);
}

void SKYGameOverLayer::showLiHua() {
    for (ParticleSystem* p : m_fireworks) {
        if (!p)
            continue;
        // Undoes the hiding done in init and onEnter, then restarts the emission, so the same
        // systems serve both rounds.
        p->setVisible(true);
        p->resetSystem();
    }
}

void SKYGameOverLayer::removeStar() {
    if (Node* stars = getChildByTag(kStarsTag))
        removeChild(stars);
}

void SKYGameOverLayer::onEnter() {
    LayerColor::onEnter();
    m_buttonMenu->setHandlerPriority(kMenuPriority, true);
    for (ParticleSystem* p : m_fireworks)
        if (p)
            p->setVisible(false);
}

void SKYGameOverLayer::onExit() {
    LayerColor::onExit();
}

bool SKYGameOverLayer::touchBegan(Touch*) {
    return true;
}

void SKYGameOverLayer::leaveTo(int destination, int toLayer) {
    // Ignores a second tap once a scene change is under way. The flag is set only after the next
    // scene exists, so a failed load leaves the buttons usable.
    if (m_leaving)
        return;
    // A toLayer of 0 means the hub without a particular screen opened on it.
    Scene* next = toLayer ? LoadingResources::scene(destination, toLayer)
                          : LoadingResources::scene(destination);
    if (!next)
        return;
    m_leaving = true;
    Director::getInstance()->replaceScene(next);
}

void SKYGameOverLayer::again_callback(Ref*) {
    leaveTo(LoadingResources::kToHub, 0);
}

void SKYGameOverLayer::beStrongCallBack(Ref*) {
    leaveTo(LoadingResources::kToHub, LoadingResources::kToUpgrade);
}
