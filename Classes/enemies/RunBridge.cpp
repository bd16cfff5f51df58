#include "enemies/RunBridge.h"

#include "core/EntityMgr.h"
#include "kite/Node.h"
#include "kite/RefArray.h"

namespace runbridge {

bool hasActor() {
    return EntityMgr::instance()->getActorSprite() != nullptr;
}

void hitActor(int damage) {
    (void)damage;
    // TODO: ActorSprite::hitToReduceHp(damage) on EntityMgr::getActorSprite.
}

bool actorSprinting() {
    // TODO: ActorSprite's m_isSprinting on EntityMgr::getActorSprite.
    return false;
}

kite::RefArray* actorBullets() {
    // TODO: ActorSprite::getM_pBulletArray on EntityMgr::getActorSprite.
    return nullptr;
}

void applyBubble(int kind) {
    (void)kind;
    // TODO: ActorSprite::bigEnergyGem / DevilBlood / GoldBless / GemDefine / superGem(5).
}

void addGameScore(int score) {
    (void)score;
    // TODO: SkyStatus::addGameScore(score) on EntityMgr::getSkyStatus.
}

void addCoins(int coins) {
    (void)coins;
    // TODO: SkyStatus::addCoins(coins) on EntityMgr::getSkyStatus.
}

void setEnergyRotate(int energy) {
    (void)energy;
    // TODO: SkyStatus::setEnergyRotate(energy) on EntityMgr::getSkyStatus.
}

bool hasBackground() {
    return EntityMgr::instance()->getBackgroundLayer() != nullptr;
}

float distance() {
    // TODO: BackgroundLayer::getDistance on EntityMgr::getBackgroundLayer.
    return 0;
}

void setDistance(float distance) {
    (void)distance;
    // TODO: BackgroundLayer::setDistance(distance) on EntityMgr::getBackgroundLayer.
}

void setIsBoos(bool on) {
    (void)on;
    // TODO: BackgroundLayer::setIsBoos(on) on EntityMgr::getBackgroundLayer.
}

kite::Node* skyLayerNode() {
    // TODO: EntityMgr::getSKYLayer as a node.
    return nullptr;
}

void guidUserToUseDaBaoDelay(float seconds) {
    (void)seconds;
    // TODO: SKYLayer::guidUserToUseDaBaoDelay(seconds) on EntityMgr::getSKYLayer.
}

void setisBossPlayMusicFalseDelay(float seconds) {
    (void)seconds;
    // TODO: SKYLayer::setisBossPlayMusicFalseDelay(seconds) on EntityMgr::getSKYLayer.
}

}  // namespace runbridge
