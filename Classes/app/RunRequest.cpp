/*
 * Passes a host's run requests straight on to the run set-up, the enemy manager and the loading
 * screen, keeping no state itself.
 */
#include "app/RunRequest.h"

#include "enemies/EnemyManager.h"
#include "hub/LoadingResources.h"
#include "kite/Director.h"
#include "kite/Scene.h"
#include "server/LoadingProcedure.h"

namespace app {

std::string validateRun(const RunChoice& choice) {
    return runsetup::validate(choice);
}

void forceBoss(int draw) {
    EnemyManager::setForcedBoss(draw);
}

void openRun(const RunChoice& choice) {
    LoadingProcedure::prepareOfflinePlay();
    // The choice is applied before the loading scene is built.
    runsetup::applyChoice(choice);
    if (kite::Scene* scene = LoadingResources::scene(LoadingResources::kToRun))
        kite::Director::getInstance()->replaceScene(scene);
}

}  // namespace app
