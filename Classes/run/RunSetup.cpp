/*
 * Carries a run from a set of optional choices to a finished scene. prepareRun() shows the
 * required order: the save is prepared, the choices are written over it, the sheets are loaded for
 * the actor now in the save, and the scene is built last. The steps share their state through
 * EntityMgr rather than passing it along. validate() stands apart and has to be called before
 * applyChoice(), which checks nothing itself.
 */
#include "run/RunSetup.h"

#include <utility>

#include "core/AnimationManager.h"
#include "core/EntityMgr.h"
#include "kite/kite.h"
#include "run/RunTables.h"
#include "run/SKYLayer.h"
#include "server/LoadingProcedure.h"

namespace runsetup {

namespace {
constexpr int kRunSceneTag = 1234;
constexpr int kTopAnyLevel = 70;
}  // namespace

// Reports the first bad value in the order actor, level, pet, lucky. The actor comes first because
// it then indexes kActors to find the level limit.
std::string validate(const RunChoice& c) {
    if (c.actor && (*c.actor < 0 || *c.actor >= int(runtables::kActors.size())))
        return "--actor: expected 0 to 3, not " + std::to_string(*c.actor);
    const int actor = c.actor.value_or(0);
    // With no actor given, the level is checked against the general limit of 70, not against the
    // saved actor's own limit.
    const int top = c.actor ? runtables::kActors[size_t(actor)].topLevel : kTopAnyLevel;
    if (c.level && (*c.level < 0 || *c.level > top))
        return "--level: expected 0 to " + std::to_string(top) + ", not " +
               std::to_string(*c.level);
    if (c.pet && (*c.pet < 10 || *c.pet > 13))
        return "--pet: expected 10 to 13, not " + std::to_string(*c.pet);
    if (c.lucky && *c.lucky < 0)
        return "--lucky: expected a lucky kind of 0 or more, not " + std::to_string(*c.lucky);
    return "";
}

void offlineStart() {
    // The start-up screen's offline branch, without the hub.
    LoadingProcedure::prepareOfflinePlay();
}

void applyChoice(const RunChoice& c) {
    EntityMgr* reg = EntityMgr::instance();
    CGameParameter& save = reg->m_gameParameter;
    // The actor is set before the level, as the level goes to whichever actor is current. Actor 2
    // with level 5 writes 5 to entry 2; level 5 alone goes to the saved actor.
    if (c.actor)
        save.m_currentActor = *c.actor;
    if (c.level)
        save.m_itemInfo[save.m_currentActor].level = *c.level;
    if (c.pet)
        save.m_currentPet = *c.pet;
    // Unlike the other choices, a missing lucky kind is not left as it was but reset to none.
    reg->setLuckyType(c.lucky.value_or(runtables::kLuckyNone));
}

// Reads the current actor from the save, so it must follow applyChoice(). Actor 2, for example,
// adds "actor2bullet.plist" and "actor2.plist".
std::vector<std::string> playSheets() {
    const std::string a = std::to_string(EntityMgr::instance()->m_gameParameter.m_currentActor);
    std::vector<std::string> sheets = {"commonResources.plist",
                                       "pet.plist",
                                       "enemy.plist",
                                       "gold.plist",
                                       "gameLayerResources.plist",
                                       "mainLayerResources2.plist",
                                       "machineBoss.plist",
                                       "shark.plist",
                                       "newBossTwo.plist",
                                       "background/backgroundjj.plist",
                                       "actor" + a + "bullet.plist",
                                       "actor" + a + ".plist"};
    // Only while the first-run guide is under way.
    if (EntityMgr::instance()->getisFirstLogin() != 0)
        sheets.push_back("freshmanGuide.plist");
    return sheets;
}

std::vector<std::string> runSheets() {
    std::vector<std::string> sheets = {"loading.plist"};
    for (std::string& sheet : playSheets())
        sheets.push_back(std::move(sheet));
    return sheets;
}

// A missing sheet is only logged and the rest still load. The animations are registered after the
// loop, once the sheets' frames have been added to the cache.
void loadRunResources() {
    kite::SpriteFrameCache* frames = kite::SpriteFrameCache::getInstance();
    for (const std::string& sheet : runSheets())
        if (!frames->addSpriteFramesWithFile(sheet))
            KITE_WARN("run: sheet %s missing", sheet.c_str());
    AnimationManager::instance()->initAnimationMapGamelayer();
}

// May return null when SKYLayer gives no scene, and prepareRun() passes that on to its caller.
kite::Scene* buildRunScene() {
    kite::Scene* scene = SKYLayer::scene();
    if (scene)
        scene->setTag(kRunSceneTag);
    return scene;
}

kite::Scene* prepareRun(const RunChoice& choice) {
    offlineStart();
    applyChoice(choice);
    loadRunResources();
    return buildRunScene();
}

}  // namespace runsetup
