#pragma once
// The mechanical-monkey variant of the first boss line: no crew, its own ship, gun and shell.
#include "enemies/Boss.h"

class MonkeyBoss : public Boss {
public:
    static MonkeyBoss* create();
    bool init() override;
    void hurt(int damage, kite::Vec2 point) override;
    void hurtFinished(kite::Node* node) override;
    void addFlyGunAfterDelay(kite::Node* node) override;
    void addMissile(kite::Node* node) override;

protected:
    void buildPictures() override;
    kite::Vec2 missileStart() const override;
    kite::Vec2 missileTarget() const override;
};
