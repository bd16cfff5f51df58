#pragma once
// The stages of the hub's layers. Each menu pushes its stage on the registry's stack when it
// opens and pops it when it closes; only the layer whose stage is on top answers the Back key.
enum LayerStage {
    STAGE_HUB = 30,
    STAGE_STORE = 31,
    STAGE_ITEM_SHOP = 32,
    STAGE_TASK = 33,
    STAGE_PHONE_CREDIT = 34,
    STAGE_SETTING = 35,
    STAGE_ARENA = 36,
    STAGE_SET_NAME = 37,
    STAGE_SCORE_LOTTERY = 38,
    STAGE_PROMPT = 39,
    STAGE_ARENA_ENTRANCE = 40,
    STAGE_MAIL = 41,
    STAGE_ARENA_SEARCH = 42,
};
