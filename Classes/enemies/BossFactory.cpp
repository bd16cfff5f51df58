/*
 * Turns a draw number into a boss on stage: each case creates its boss, gives up with false if
 * that fails, and otherwise adds it to the manager's children and enemy array through
 * addEnemyChild().
 */
#include "enemies/BossFactory.h"

#include "enemies/Boss.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyTables.h"
#include "enemies/MachineBoss.h"
#include "enemies/MonkeyBoss.h"
#include "enemies/SharkBoss.h"

namespace bossfactory {

using namespace enemytables;

bool build(EnemyManager* mgr, int draw) {
    switch (draw) {
        case kDrawBoss:
        case kDrawMonkey: {
            Boss* boss = draw == kDrawBoss ? Boss::create() : MonkeyBoss::create();
            if (!boss)
                return false;
            mgr->addEnemyChild(boss, 0);
            // BossBrother::die() finds the boss by this tag to ask for the next gun.
            boss->setTag(kBossTag);
            return true;
        }
        case kDrawShark: {
            SharkBoss* shark = SharkBoss::create();
            if (!shark)
                return false;
            mgr->addEnemyChild(shark, 2);
            return true;
        }
        case kDrawCrocodile: {
            // Built by hand so that the kind is set before init(); until autorelease() is called,
            // a failed shark has to be deleted here.
            auto* shark = new SharkBoss();
            shark->setBossKind(2);
            if (!shark->init()) {
                delete shark;
                return false;
            }
            shark->autorelease();
            mgr->addEnemyChild(shark, 2);
            return true;
        }
        case kDrawMachine: {
            MachineBoss* machine = MachineBoss::create();
            if (!machine)
                return false;
            machine->run();
            mgr->m_bossOnStage = true;
            mgr->addEnemyChild(machine, 0);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace bossfactory
