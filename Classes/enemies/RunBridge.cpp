/*
 * Forwards enemy and pickup calls to the craft, the status bar, the background and the run layer.
 * Each function fetches its object from EntityMgr through one of four small helpers and does
 * nothing, or returns a neutral value, when the object is null. Callers therefore need no null
 * checks for commands, but must check the pointers they get back.
 */
#include "enemies/RunBridge.h"

#include "core/EntityMgr.h"
#include "enemies/RecoverHPProp.h"
#include "kite/Node.h"
#include "kite/RefArray.h"
#include "run/ActorSprite.h"
#include "run/BackgroundLayer.h"
#include "run/SKYLayer.h"
#include "run/SkyStatus.h"

namespace runbridge {

namespace {
// The helpers ask the registry on each call and keep no pointer, so a replaced or cleared object
// is noticed at the next call.
ActorSprite* actor() {
    return EntityMgr::instance()->getActorSprite();
}
SkyStatus* status() {
    return EntityMgr::instance()->getSkyStatus();
}
BackgroundLayer* background() {
    return EntityMgr::instance()->getBackgroundLayer();
}
SKYLayer* skyLayer() {
    return EntityMgr::instance()->getSKYLayer();
}
}  // namespace

bool hasActor() {
    return actor() != nullptr;
}

void hitActor(int damage) {
    if (ActorSprite* a = actor())
        a->hitToReduceHp(damage);
}

bool actorSprinting() {
    ActorSprite* a = actor();
    return a && a->getIsSprinting();
}

kite::RefArray* actorBullets() {
    ActorSprite* a = actor();
    return a ? a->getM_pBulletArray() : nullptr;
}

kite::RefPtr<kite::Node> takeActorBulletTouching(const kite::Rect& box) {
    ActorSprite* a = actor();
    return a ? a->takeBulletTouching(box) : nullptr;
}

// The kind comes as an int holding a Propkind value. A number without a case, such as 1, has no
// effect.
void applyBubble(int kind) {
    ActorSprite* a = actor();
    if (!a)
        return;
    switch (kind) {
        case PROPKIND_HEAL:
            a->bigEnergyGem();
            break;
        case PROPKIND_DEVIL_BLOOD:
            a->DevilBlood();
            break;
        case PROPKIND_GOLD_BLESS:
            a->GoldBless();
            break;
        case PROPKIND_GEM_DEFINE:
            a->GemDefine();
            break;
        case PROPKIND_SUPER_GEM:
            a->superGem(5);
            break;
        default:
            break;
    }
}

void addGameScore(int score) {
    if (SkyStatus* s = status())
        s->addGameScore(score);
}

void addCoins(int coins) {
    if (SkyStatus* s = status())
        s->addCoins(coins);
}

void setEnergyRotate(int energy) {
    if (SkyStatus* s = status())
        s->setEnergyRotate(energy);
}

bool hasBackground() {
    return background() != nullptr;
}

float distance() {
    BackgroundLayer* b = background();
    // A result of 0 can mean a run at its start or no background; hasBackground tells them apart.
    return b ? float(b->getDistance()) : 0.0f;
}

void setDistance(float distance) {
    if (BackgroundLayer* b = background())
        b->setDistance(int(distance));
}

void setIsBoos(bool on) {
    if (BackgroundLayer* b = background())
        b->setIsBoos(on);
}

kite::Node* skyLayerNode() {
    // The conversion to Node needs the full SKYLayer type, hence its include above.
    return skyLayer();
}

void guidUserToUseDaBaoDelay(float seconds) {
    if (SKYLayer* l = skyLayer())
        l->guidUserToUseDaBaoDelay(seconds);
}

void setisBossPlayMusicFalseDelay(float seconds) {
    if (SKYLayer* l = skyLayer())
        l->setisBossPlayMusicFalseDelay(seconds);
}

}  // namespace runbridge
