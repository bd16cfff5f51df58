#pragma once
// A silver coin: 100 score when collected.
#include "enemies/PropModel.h"

class Silver : public PropModel {
public:
    static Silver* create();
    /// Constructed without set-up (the drops of monsters).
    static Silver* createBare();
    Silver();
    void effecting() override;
};
