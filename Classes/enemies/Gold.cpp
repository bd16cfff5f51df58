/*
 * Adds one coin through runbridge on collection, then lets PropModel::effecting() finish, while
 * keep holds the coin alive until the method returns.
 */
#include "enemies/Gold.h"

#include "enemies/EnemySound.h"
#include "enemies/RunBridge.h"

Gold* Gold::create() {
    return kite::createWithInit<Gold>();
}

Gold* Gold::createBare() {
    auto* gold = new Gold();
    gold->autorelease();
    return gold;
}

Gold::Gold() : PropModel("gold.png") {}

Gold::Gold(const char* frame) : PropModel(frame) {}

void Gold::effecting() {
    kite::RefPtr<Gold> keep(this);
    enemysound::play("music/goldeffect.mp3");
    runbridge::addCoins(1);
    PropModel::effecting();
}
