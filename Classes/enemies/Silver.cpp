#include "enemies/Silver.h"

#include "enemies/EnemySound.h"
#include "enemies/EnemyTables.h"
#include "enemies/RunBridge.h"

Silver* Silver::create() {
    return kite::createWithInit<Silver>();
}

Silver* Silver::createBare() {
    auto* silver = new Silver();
    silver->autorelease();
    return silver;
}

Silver::Silver() : PropModel("silver.png") {}

void Silver::effecting() {
    kite::RefPtr<Silver> keep(this);
    // The silver chime is the one pickup sound that plays over a boss's own sound.
    enemysound::playOverBoss("music/slivereffect.mp3");
    runbridge::addGameScore(enemytables::kKillScore);
    PropModel::effecting();
}
