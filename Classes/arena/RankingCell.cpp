/*
 * Builds a ranking row and keeps it in step with the login object's ranking list. Creation makes
 * the labels, sprites and challenge button once, then runs the same fill that a reused row runs
 * alone. The row stores a kind and an index, not an entry, and asks RankingView for the entry at
 * each fill and each tap. A tap on the button puts the opponent into the login object before the
 * hub is told to move on.
 */
#include "arena/RankingCell.h"

#include <array>
#include <cstdio>
#include <string>

#include "arena/RankingView.h"
#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "hub/PanelKit.h"
#include "hub/SkyOptionLayer.h"
#include "kite/kite.h"

using namespace kite;

namespace {

constexpr std::array<const char*, 3> kMedals{"goldMedal.png", "silverMedal.png", "copperMedal.png"};
constexpr const char* kNoMedal = "null.png";

std::string frameName(const char* pattern, int n) {
    char name[48];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// When no frame comes back, the sprite keeps the picture it already had.
void setFrame(Sprite* sprite, const std::string& name) {
    if (SpriteFrame* frame = framesprite::frameOrFallback(name))
        sprite->setDisplayFrame(frame);
}

LabelAtlas* addDigits(Node* parent, const char* atlas, int w, int h, const Vec2& anchor,
                      const Vec2& at, int z) {
    LabelAtlas* digits = LabelAtlas::create("0", atlas, w, h, '0');
    digits->setAnchorPoint(anchor);
    digits->setPosition(at);
    parent->addChild(digits, z);
    return digits;
}

/// The level of the player's current character in the save data.
int ownLevel() {
    // The index is checked before it reaches the item array; a current actor outside 0 to
    // kItemCount - 1 gives level 0.
    const CGameParameter& save = EntityMgr::instance()->m_gameParameter;
    const int actor = save.m_currentActor;
    if (actor < 0 || actor >= CGameParameter::kItemCount)
        return 0;
    return save.m_itemInfo[actor].level;
}

}  // namespace

RankingCell* RankingCell::ceateWithIndex(int index, int kind) {
    auto* cell = new RankingCell();
    // The kind must be set before the init, because the init ends in fill, which looks the entry
    // up by kind and index.
    cell->m_kind = kind;
    if (!cell->initWithIndex(index)) {
        delete cell;
        return nullptr;
    }
    // The caller gets an autoreleased row and must add it to a parent to keep it.
    cell->autorelease();
    return cell;
}

bool RankingCell::initWithIndex(int index) {
    if (!Node::init())
        return false;
    setContentSize(Size(kWidth, kHeight));
    m_nameLabel = LabelTTF::create("", LabelTTF::defaultFontName(), 20);
    m_nameLabel->setColor(Color3B(248, 198, 114));
    m_nameLabel->setPosition(140, 50);
    addChild(m_nameLabel, 3);

    m_challengeBtn =
        framesprite::dimmedButton("challengeBtn.png", this, sel(&RankingCell::challenge));
    m_challengeBtn->setPosition(280, 35);
    m_challengeBtn->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.4f, 0.9f), ScaleTo::create(0.3f, 1.0f))));
    m_challengeMenu = Menu::create(m_challengeBtn);
    m_challengeMenu->setPosition(0, 0);
    addChild(m_challengeMenu, 2);

    m_rankNumber =
        addDigits(this, "athleticsNumber.png", 23, 20, Vec2(0.5f, 0.5f), Vec2(45, 35), 3);
    m_background = panelkit::addSprite(this, "newplayerpaimingbg.png", Vec2(0, 0), 0);
    m_background->setAnchorPoint(Vec2(0, 0));
    m_head = panelkit::addSprite(this, "newActorhead0.png", Vec2(230, 45), 2);
    panelkit::addSprite(this, "newLVbg.png", Vec2(236, 15), 2);
    m_levelNumber = addDigits(this, "whiteNumber.png", 14, 18, Vec2(0, 0.5f), Vec2(235, 15), 2);
    // Scales the 14-wide digits to about 9: 14 * 0.642857 = 9.
    m_levelNumber->setScale(0.642857f);
    m_pet = panelkit::addSprite(this, "newLittlePet0.png", Vec2(310, 43), 2);
    panelkit::addSprite(this, "littlefeichuan.png", Vec2(390, 42), 2);
    m_medal = panelkit::addSprite(this, kNoMedal, Vec2(45, 35), 2);
    m_recordNumber = addDigits(this, "whiteNumber.png", 14, 18, Vec2(0.5f, 0.5f), Vec2(140, 24), 2);
    m_recordNumber->setScale(0.6f);
    // Must stay last: fill writes to the labels, sprites and menu made above without null checks.
    fill(index);
    return true;
}

void RankingCell::initAgain(int index) {
    fill(index);
}

const UserAthleticsInfo* RankingCell::entry() const {
    // Looked up anew on each call, so after the list shrinks the row gets null instead of a stale
    // pointer.
    return RankingView::entryAt(m_kind, m_index);
}

void RankingCell::fill(int index) {
    m_index = index;
    const UserAthleticsInfo* e = entry();
    // A row without an entry shows the default values of a blank record, so nothing of the entry
    // shown before stays in the labels.
    const UserAthleticsInfo blank;
    const UserAthleticsInfo& shown = e ? *e : blank;
    const UserAthleticsInfo& me = EntityMgr::instance()->LoginHwnd().m_myInfo;
    // Testing e first keeps a blank record from passing as the player's own row.
    const bool own = e && shown.m_uid == me.m_uid;

    m_nameLabel->setString(shown.m_id);
    // The number is the row's place in the list, not the record's m_rank: index 0 shows 1.
    m_rankNumber->setString(std::to_string(index + 1));
    // The player's own row is marked by its background; its place may be past the list.
    m_rankNumber->setVisible(!own);
    setFrame(m_background, own ? "newmypaimingbg.png" : "newplayerpaimingbg.png");
    // Roles and pets count from 1 and their pictures from 0, so role 3 uses newActorhead2.png.
    setFrame(m_head, frameName("newActorhead%d.png", shown.m_curRole - 1));
    // The player's own level comes from the save data, other players' levels from the list.
    m_levelNumber->setString(std::to_string(own ? ownLevel() : shown.m_curRoleLevel));
    setFrame(m_pet, frameName("newLittlePet%d.png", shown.m_curPet - 1));
    setFrame(m_medal,
             index >= 0 && size_t(index) < kMedals.size() ? kMedals[size_t(index)] : kNoMedal);
    m_recordNumber->setString(std::to_string(shown.m_jjcMaxRecord));
    // Rows offer a direct challenge only outside the world ranking, and only against
    // players ranked at or above the player.
    const bool offer = e && !own && m_kind != RankingView::kWorldKind && me.m_rank >= shown.m_rank;
    // With the player at rank 7, a row of rank 4 gets the button and a row of rank 9 does not. It
    // is set on every fill, since a reused row may have shown the other case.
    m_challengeMenu->setVisible(offer);
}

void RankingCell::challenge(Ref*) {
    panelkit::clickSound();
    const UserAthleticsInfo* e = entry();
    if (!e)
        return;
    EntityMgr* reg = EntityMgr::instance();
    Login& login = reg->LoginHwnd();
    login.setG_Ischallenging(true);
    // The opponent is in place before toItem runs, so whatever the hub opens can already read it.
    login.setPK_player(*e);
    if (SkyOptionLayer* hub = reg->getG_skyOptionLayer())
        hub->toItem(nullptr);
}
