/*
 * Flies a small picture with a points label from its start position along a curve, then bursts it
 * and removes it. init() builds the children and starts the flight; moveToHeroFinish() is called
 * when the flight ends and hands over to effecting(). The number is read from EntityMgr once, in
 * init(), so a later change there does not show.
 */
#include "enemies/HuaFeiDian.h"

#include <cstdlib>
#include <string>

#include "core/EntityMgr.h"
#include "core/FrameSprite.h"
#include "core/RunRandom.h"
#include "enemies/EnemyFx.h"
#include "enemies/EnemyManager.h"
#include "kite/Actions.h"
#include "kite/Director.h"
#include "kite/Label.h"

HuaFeiDian* HuaFeiDian::create() {
    return createAt(kite::Vec2());
}

HuaFeiDian* HuaFeiDian::createAt(const kite::Vec2& at) {
    auto* token = new HuaFeiDian();
    // The position has to be set before init(), which reads getPosition() as the first control
    // point of the curve.
    token->setPosition(at);
    if (!token->init()) {
        delete token;
        return nullptr;
    }
    token->autorelease();
    return token;
}

HuaFeiDian::~HuaFeiDian() = default;

bool HuaFeiDian::init() {
    if (!kite::Node::init())
        return false;
    m_sprite = framesprite::spriteOrFallback("huafeipoint.png");
    addChild(m_sprite);
    const std::string points = std::to_string(EntityMgr::instance()->getBossHuaFeidian());
    if (kite::LabelAtlas* hidden = kite::LabelAtlas::create(points, "jfxiaohao.png", 11, 16, '0')) {
        hidden->setPositionX(-3000);
        addChild(hidden);
    }
    if (kite::LabelAtlas* shown = kite::LabelAtlas::create(points, "bluenumber.png", 11, 16, '0')) {
        shown->setAnchorPoint(kite::Vec2(0, 0.5f));
        shown->setPositionX(33);
        addChild(shown);
    }
    const kite::Size win = kite::Director::getInstance()->getWinSize();
    kite::BezierConfig path;
    path.controlPoint_1 = getPosition();
    // The middle of the path varies in height: with a window 480 high, a remainder of 200 puts
    // this point at y = 300.
    path.controlPoint_2 =
        kite::Vec2(win.width / 2, float(runrandom::next() % long(win.height)) + 100);
    path.endPosition = kite::Vec2(win.width / 7, win.height / 2);
    runAction(kite::Sequence::create(
        kite::BezierTo::create(4.0f, path),
        kite::CallFuncN::create(this, kite::sel(&HuaFeiDian::moveToHeroFinish))));
    return true;
}

void HuaFeiDian::moveToHeroFinish(kite::Node*) {
    effecting();
}

void HuaFeiDian::effecting() {
    kite::RefPtr<HuaFeiDian> keep(this);
    if (EnemyManager* mgr = EntityMgr::instance()->getEnemyManager())
        enemyfx::burst(mgr->getGoldHitParticleBatchNode(), "ParticleSystem/hitGold.plist",
                       getPosition());
    removeFromParent();
}
