/*
 * Fills one layer with samples of the engine's nodes and keeps them moving through actions, a
 * timer and menu call-backs. init runs the add helpers in turn, and each creates its nodes and
 * attaches them at a fixed z order. Sprites are looked up by frame name, so the ball sheet must be
 * in the sprite frame cache before scene() is called. The layer is also the table's data source
 * and delegate, so the table calls back here for its rows and taps. Later call-backs reach nodes
 * made during init through member pointers.
 */
#include "DemoLayer.h"

#include <cmath>
#include <string>

namespace demo {

using namespace kite;

namespace {

constexpr int kBallCount = 24;
constexpr unsigned kTableRows = 40;
const Color3B kTitleColor{250, 230, 160};

}  // namespace

Scene* DemoLayer::scene() {
    Scene* s = Scene::create();
    s->addChild(create());
    return s;
}

bool DemoLayer::init() {
    if (!Layer::init())
        return false;
    // The backdrop's -100 keeps it below the layer's other children, which use z orders from 0 to
    // 20.
    addChild(LayerColor::create(Color4B(24, 30, 56, 255)), -100);
    addTileMap();
    addBalls();
    addParticles();
    addProgress();
    addTable();
    addLabels();
    addMenu();
    schedule(sel(&DemoLayer::tick), 0.1f);
    return true;
}

void DemoLayer::addBalls() {
    // Sprites of one sheet share one texture, so the whole flock is one batch.
    m_balls = SpriteBatchNode::create("balls.png", kBallCount);
    addChild(m_balls, 1);
    for (int i = 0; i < kBallCount; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName("ball" + std::to_string(i % 4) + ".png");
        if (!s)
            continue;
        // Eight columns 60 apart and three rows 70 apart: ball 13 is in column 5 of row 1, at
        // (360, 240).
        float x = 60 + float(i % 8) * 60, y = 170 + float(i / 8) * 70;
        s->setPosition(x, y);
        s->setScale(0.6f + 0.1f * float(i % 3));
        m_balls->addChild(s);
        // Odd balls first move right and even ones left, while dy runs from -16 to 16 in steps of
        // 8. Ball 3 gets (30, 8).
        float dx = (i % 2 ? 1.f : -1.f) * 30, dy = float(i % 5) * 8 - 16;
        // The second move is the exact opposite of the first, so a cycle ends where it began and
        // the ball does not wander off over many repeats.
        s->runAction(RepeatForever::create(
            Sequence::create(EaseSineInOut::create(MoveBy::create(1.2f, Vec2(dx, dy))),
                             EaseSineInOut::create(MoveBy::create(1.2f, Vec2(-dx, -dy))))));
        s->runAction(RepeatForever::create(RotateBy::create(2.f + float(i % 4), 360)));
        // Balls 0, 6, 12 and 18 also pulse. Their index is a multiple of 3, so they started at
        // scale 0.6, and the last ScaleTo brings them back to it. Changing the scale formula above
        // means changing this value too.
        if (i % 6 == 0)
            s->runAction(RepeatForever::create(
                Sequence::create(ScaleTo::create(0.5f, 1.f), FadeTo::create(0.4f, 120),
                                 ScaleTo::create(0.5f, 0.6f), FadeTo::create(0.4f, 255))));
    }
}

void DemoLayer::addLabels() {
    LabelTTF* title = LabelTTF::create("kite: one engine, every node", "HelveticaNeue-Bold", 26);
    title->setColor(kTitleColor);
    title->setPosition(427, 452);
    addChild(title, 10);
    LabelTTF* note = LabelTTF::create(
        "Sprites from one sheet, actions and easings, a menu, TTF and digit-atlas labels, "
        "particles, a tile map's objects, a progress ring and a table view.",
        "Helvetica", 14, Size(520, 40), TextHAlignment::Left, TextVAlignment::Top);
    // Anchored by its top left corner, the 40-high text box hangs down from y = 428 to 388.
    note->setAnchorPoint(Vec2(0, 1));
    note->setPosition(20, 428);
    addChild(note, 10);
    // Cell size and first character must match the strip that digits() draws: ten cells of 16 x
    // 24, beginning at '0'.
    m_counter = LabelAtlas::create("0", "digits.png", 16, 24, '0');
    if (m_counter) {
        m_counter->setPosition(20, 20);
        addChild(m_counter, 10);
    }
}

void DemoLayer::addMenu() {
    MenuItemFont* pause = MenuItemFont::create("Pause", this, sel(&DemoLayer::onPause));
    MenuItemFont* burst = MenuItemFont::create("Burst", this, sel(&DemoLayer::onBurst));
    pause->setFontSizeObj(24);
    burst->setFontSizeObj(24);
    // A menu at (0, 0) holds items placed in window coordinates.
    pause->setPosition(Vec2(440, 110));
    burst->setPosition(Vec2(440, 60));
    Menu* menu = Menu::create(pause, burst);
    menu->setPosition(Vec2(0, 0));
    addChild(menu, 20);
}

void DemoLayer::addParticles() {
    ParticleSystem* sparks = ParticleSystem::create("sparks.plist");
    if (!sparks)
        return;
    sparks->setPosition(300, 60);
    addChild(sparks, 5);
}

void DemoLayer::addTileMap() {
    TMXTiledMap* map = TMXTiledMap::create("stars.tmx");
    if (!map)
        return;
    map->setPosition(20, 40);
    addChild(map, 0);
    // The map draws nothing itself; a marker shows where each object lies.
    if (TMXObjectGroup* stars = map->objectGroupNamed("stars")) {
        for (ValueMap& obj : stars->getObjects()) {
            Sprite* marker = Sprite::createWithSpriteFrameName("ball3.png");
            if (!marker)
                continue;
            // A 48-pixel ball at 0.33 is about 16 pixels wide. The zero anchor puts its lower left
            // corner on the object's position, which is relative to the map because the marker is
            // the map's child.
            marker->setScale(0.33f);
            marker->setAnchorPoint(Vec2(0, 0));
            marker->setPosition(obj["x"].asFloat(), obj["y"].asFloat());
            map->addChild(marker);
        }
    }
    Size size = map->getContentSize();
    LayerColor* frame = LayerColor::create(Color4B(255, 255, 255, 40), size.width, size.height);
    // At -1 the translucent panel lies behind the markers, which have the default z order.
    map->addChild(frame, -1);
}

void DemoLayer::addProgress() {
    Sprite* disc = Sprite::createWithSpriteFrameName("ball1.png");
    if (!disc)
        return;
    m_ring = ProgressTimer::create(disc);
    m_ring->setPosition(560, 80);
    m_ring->setPercentage(0);
    addChild(m_ring, 5);
    // The ring fills in two seconds, then the zero-length ProgressTo sets it back to 0 so that the
    // next cycle fills from empty.
    m_ring->runAction(RepeatForever::create(
        Sequence::create(ProgressTo::create(2, 100), ProgressTo::create(0, 0))));
}

void DemoLayer::addTable() {
    TableView* table = TableView::create(this, Size(220, 300));
    table->setDirection(ScrollViewDirection::Vertical);
    table->setDelegate(this);
    table->setPosition(Vec2(610, 130));
    addChild(table, 8);
    table->reloadData();
    m_picked = LabelTTF::create("Drag the list, tap a row", "Helvetica", 14);
    m_picked->setPosition(720, 112);
    addChild(m_picked, 8);
}

Size DemoLayer::cellSizeForTable(TableView*) {
    return {220, 44};
}

unsigned DemoLayer::numberOfCellsInTableView(TableView*) {
    return kTableRows;
}

TableViewCell* DemoLayer::tableCellAtIndex(TableView* table, unsigned idx) {
    // A reused cell is refilled: its old content goes, so no row shows another's text.
    TableViewCell* cell = table->dequeueCell();
    if (!cell)
        cell = TableViewCell::create();
    cell->removeAllChildren();
    uint8_t shade = idx % 2 ? 70 : 50;
    // The strip is 42 high in a 44-high cell, which leaves a gap of 2 between rows. Even and odd
    // rows differ in shade: 50, 50, 90 against 70, 70, 110.
    cell->addChild(LayerColor::create(Color4B(shade, shade, uint8_t(shade + 40), 255), 220, 42));
    LabelTTF* text = LabelTTF::create("Row " + std::to_string(idx), "Helvetica", 18);
    text->setAnchorPoint(Vec2(0, 0.5f));
    text->setPosition(14, 21);
    cell->addChild(text);
    return cell;
}

void DemoLayer::tableCellTouched(TableView*, TableViewCell* cell) {
    // addTable sets m_picked only after the table has been created and loaded, hence the test.
    if (m_picked)
        m_picked->setString("Tapped row " + std::to_string(cell->getIdx()));
}

void DemoLayer::tick(float dt) {
    m_elapsed += dt;
    // Shows whole tenths of a second, so 2.5 seconds reads 25. m_counter stays null when the digit
    // atlas could not be created.
    if (m_counter)
        m_counter->setString(std::to_string(int(m_elapsed * 10)));
}

void DemoLayer::onPause(Ref*) {
    m_paused = !m_paused;
    // Only the balls are held. The ring, the particles, the table and the counter are not children
    // of m_balls and carry on.
    for (Node* ball : m_balls->getChildren()) {
        if (m_paused)
            ball->pauseSchedulerAndActions();
        else
            ball->resumeSchedulerAndActions();
    }
}

void DemoLayer::onBurst(Ref*) {
    ParticleSystem* burst = ParticleSystem::create("sparks.plist");
    if (!burst)
        return;
    burst->setDuration(0.2f);
    // Every press adds another particle system, so each must remove itself when finished or they
    // would pile up on the layer.
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(427, 300);
    addChild(burst, 6);
}

}  // namespace demo
