/*
 * Holds the steps bosses share at entry and fall, as free functions that reach the manager, the
 * server and the run through EntityMgr and runbridge. A boss calls requestPoints() on entry and
 * creditPoints() on its fall; endBossState() comes after these and lets addBossDelay() accept the
 * next boss.
 */
#include "enemies/BossFrame.h"

#include <cstdio>

#include "core/EntityMgr.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemySound.h"
#include "enemies/Gold.h"
#include "enemies/HuaFeiDian.h"
#include "enemies/RunBridge.h"
#include "kite/Label.h"
#include "kite/TMXTiledMap.h"

namespace bossframe {

void requestPoints() {
    // Sent offline too: without a token the server refuses and the charge stays 0.
    EntityMgr* reg = EntityMgr::instance();
    reg->LoginHwnd().sendBaoHufeidianRequest(reg->getUserInfo().m_utoken);
}

void creditPoints(const kite::Vec2& at) {
    EntityMgr* reg = EntityMgr::instance();
    if (reg->getBossHuaFeidian() <= 0)
        return;
    reg->LoginHwnd().sendBaoHufeidianRequest2(reg->getUserInfo().m_utoken);
    kite::Node* layer = runbridge::skyLayerNode();
    // The report has gone out by now; without a layer only the token is left out.
    if (!layer)
        return;
    if (HuaFeiDian* token = HuaFeiDian::createAt(at))
        layer->addChild(token);
}

void addLevelLabel(kite::Node* boss, const kite::Vec2& at) {
    EnemyManager* mgr = EntityMgr::instance()->getEnemyManager();
    const int tier = mgr ? mgr->m_waveTier : 0;
    char text[16];
    // Tier 0 reads Lv10 and tier 3 reads Lv16.
    std::snprintf(text, sizeof text, "Lv%d", 2 * (tier + 5));
    kite::LabelTTF* label = kite::LabelTTF::create(text, kite::LabelTTF::defaultFontName(), 20);
    if (!label)
        return;
    label->setPosition(at);
    boss->addChild(label, 12);
}

void playBossSound(const char* file, float holdSeconds) {
    // With effects off the hold is not set either.
    if (!enemysound::effectsOn())
        return;
    enemysound::playOverBoss(file);
    runbridge::setisBossPlayMusicFalseDelay(holdSeconds);
}

void heartOfCoins(const kite::Vec2& from) {
    EnemyManager* mgr = EntityMgr::instance()->getEnemyManager();
    if (!mgr || mgr->m_isCrazy)
        return;
    // Loaded only for its object positions and never added to the scene; the RefPtr keeps it while
    // the loop walks its group.
    kite::RefPtr<kite::TMXTiledMap> map(kite::TMXTiledMap::create("special.tmx"));
    kite::TMXObjectGroup* heart = map ? map->objectGroupNamed("heart") : nullptr;
    if (!heart)
        return;
    for (kite::ValueMap& object : heart->getObjects()) {
        Gold* coin = Gold::createBare();
        // Placed before jumpTo() so that the coin leaves from the given point.
        if (coin->getM_sprite())
            coin->getM_sprite()->setPosition(from);
        coin->jumpTo(kite::Vec2(object["x"].asFloat(), object["y"].asFloat()));
        mgr->addChild(coin);
    }
}

void endBossState() {
    runbridge::setIsBoos(false);
    if (EnemyManager* mgr = EntityMgr::instance()->getEnemyManager())
        mgr->m_bossOnStage = false;
}

}  // namespace bossframe
