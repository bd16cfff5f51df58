#pragma once
// A gold coin: one coin when collected.
#include "enemies/PropModel.h"

class Gold : public PropModel {
public:
    static Gold* create();
    /// Constructed without set-up (the drops of monsters and the heart of a boss).
    static Gold* createBare();
    Gold();
    /// A coin of any frame on the coin sheet.
    explicit Gold(const char* frame);
    void effecting() override;
};
