#include "enemies/BossFactory.h"

#include "enemies/EnemyManager.h"

namespace bossfactory {

bool build(EnemyManager* mgr, int draw) {
    (void)mgr;
    (void)draw;
    // TODO: build Boss, SharkBoss, MachineBoss, SharkBoss of kind 2 or MonkeyBoss.
    return false;
}

}  // namespace bossfactory
