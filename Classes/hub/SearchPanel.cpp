/*
 * Builds a sprite panel in two stages. Creation lays out two cards, a looping line and three
 * question marks under fixed tags; showOpponent later finds those nodes again by tag, hides the
 * searching ones, fills the second card and moves the cards up. No pointers to the children are
 * kept, so the tag numbers are the only link between the stages, and cardName reads a name back in
 * the same way. Touch registration follows onEnter and onExit.
 */
#include "hub/SearchPanel.h"

#include <cstdio>

#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "kite/kite.h"

using namespace kite;

namespace {

// The pictures take tags 5 to 12, so the question marks start at 13 and end at 15, the last tag
// that showOpponent hides.
constexpr int kSearchPictures = 8;
constexpr float kQuestionXs[] = {410, 470, 530};
constexpr int kFirstQuestionTag = 13;

Sprite* addSprite(Node* parent, const std::string& frame, const Vec2& at, int z, int tag) {
    Sprite* sprite = framesprite::spriteOrFallback(frame);
    sprite->setPosition(at);
    parent->addChild(sprite, z, tag);
    return sprite;
}

// The pattern must hold exactly one %d. A result longer than 47 characters is cut off.
std::string numbered(const char* pattern, int n) {
    char name[48];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

/// Places the node at `from` and slides it to `to` in 0.7 s.
void slide(Node* node, const Vec2& from, const Vec2& to) {
    // Callers pass the result of getChildByTag, which is null when no child has the tag.
    if (!node)
        return;
    node->setPosition(from);
    node->runAction(MoveTo::create(0.7f, to));
}

/// Hidden for 0.8 s, then shown and lowered by 25 in 0.4 s.
void appearLate(Node* node) {
    // The move is relative, so the caller's position is the start: the reward line placed at y 155
    // comes to rest at 130.
    node->setVisible(false);
    node->runAction(Sequence::create(DelayTime::create(0.8f), Show::create(),
                                     MoveBy::create(0.4f, Vec2(0, -25))));
}

}  // namespace

SearchPanel* SearchPanel::create() {
    auto* panel = new SearchPanel();
    if (!panel->build()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool SearchPanel::build() {
    SpriteFrame* back = framesprite::frameOrFallback("searchBg.png");
    if (!back || !initWithSpriteFrame(back))
        return false;
    addSprite(this, "VS.png", Vec2(296, 160), 0, 0);
    Sprite* own = addSprite(this, "blueBottom.png", Vec2(134, 160), 0, kOwnCardTag);
    addSprite(this, "yellowBottom.png", Vec2(475, 160), 0, kRivalCardTag);
    addSprite(this, "searchRadar.png", Vec2(98, 280), 0, 3);
    Sprite* line = addSprite(this, "radarLine.png", Vec2(98, 280), 0, 4);
    // Place jumps the line back to y 346 at the start of each round, so it sweeps down to 260 in
    // one second and never travels back up.
    line->runAction(RepeatForever::create(
        Sequence::create(Place::create(Vec2(97, 346)), MoveTo::create(1.0f, Vec2(97, 260)))));
    for (int i = 0; i < kSearchPictures; ++i)
        addSprite(this, numbered("search%d.png", i), Vec2(176 + 52 * float(i), 276), 1, 5 + i);

    Login& login = EntityMgr::instance()->LoginHwnd();
    const UserAthleticsInfo& me = login.m_myInfo;
    // Role and pet numbers count from 1 while the picture names count from 0: role 3 loads
    // newActorhead2.png.
    fillCard(own, me.m_curRole - 1, me.m_curRoleLevel, me.m_curPet - 1, me.m_id);
    // The settlement shows this name beside the player's score.
    std::snprintf(login.m_playerName, sizeof login.m_playerName, "%s", me.m_id);

    for (int i = 0; i < 3; ++i)
        addSprite(this, "questionMark.png", Vec2(kQuestionXs[i], 160), 1, kFirstQuestionTag + i);
    return true;
}

void SearchPanel::fillCard(Node* card, int head, int level, int pet, const char* name) {
    addSprite(card, numbered("newActorhead%d.png", head), Vec2(38, 41), 2, kInvalidTag);
    addSprite(card, "newLVbg.png", Vec2(40, 17), 2, kInvalidTag);
    LabelAtlas* digits = LabelAtlas::create(std::to_string(level), "levelnumber.png", 9, 12, '0');
    digits->setAnchorPoint(Vec2(0, 0.5f));
    digits->setPosition(44, 17);
    card->addChild(digits, 2);
    addSprite(card, numbered("newLittlePet%d.png", pet), Vec2(102, 41), 2, kInvalidTag);
    addSprite(card, "littlefeichuan.png", Vec2(165, 41), 2, kInvalidTag);
    LabelTTF* label = LabelTTF::create(name, LabelTTF::defaultFontName(), 26);
    label->setPosition(103, -26);
    // Only the name gets a real tag, because cardName has to find it again.
    card->addChild(label, 2, kNameTag);
}

void SearchPanel::onEnter() {
    Sprite::onEnter();
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void SearchPanel::onExit() {
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    Sprite::onExit();
}

bool SearchPanel::touchBegan(Touch*) {
    return isVisible();
}

void SearchPanel::showOpponent(const UserAthleticsInfo& rival, const std::string& reward) {
    for (int tag = kFirstSearchingTag; tag <= kLastSearchingTag; ++tag)
        if (Node* searching = getChildByTag(tag))
            searching->setVisible(false);
    Node* own = getChildByTag(kOwnCardTag);
    Node* card = getChildByTag(kRivalCardTag);
    // The server sends no pet with the opponent: its card shows the first pet.
    if (card)
        fillCard(card, rival.m_curRole - 1, rival.m_curRoleLevel, 0, rival.m_id);
    // All three start together and rise by 80 in the same time, so the cards and the VS sign move
    // as one row.
    slide(own, Vec2(134, 160), Vec2(134, 240));
    slide(card, Vec2(475, 160), Vec2(475, 240));
    slide(getChildByTag(0), Vec2(296, 160), Vec2(296, 240));

    Sprite* mark = addSprite(this, "searchReward.png", Vec2(160, 155), 2, kRewardMarkTag);
    appearLate(mark);
    LabelTTF* text = LabelTTF::create(reward, LabelTTF::defaultFontName(), 26);
    text->setColor(Color3B(248, 198, 114));
    text->setPosition(376, 155);
    addChild(text, 2, kRewardTextTag);
    appearLate(text);
}

std::string SearchPanel::cardName(int cardTag) const {
    const Node* card = getChildByTag(cardTag);
    // The cast of a missing label gives null too, so an unknown tag and a card before fillCard
    // both end in the empty string.
    const auto* label =
        card ? dynamic_cast<const LabelTTF*>(card->getChildByTag(kNameTag)) : nullptr;
    return label ? label->getString() : std::string();
}
