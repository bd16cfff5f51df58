/*
 * Gives the registry its starting state: the music and effect flags come from the stored settings,
 * the version and channel strings from fixed values, and the stage stack is allocated here and
 * deleted by the destructor.
 */
#include "core/EntityMgr.h"

#include "core/StoredKeys.h"
#include "kite/UserDefault.h"

EntityMgr::EntityMgr() {
    kite::UserDefault* store = kite::UserDefault::getInstance();
    m_effectState = store->getBoolForKey(storedkeys::kIsPlayEffects,
                                         storedkeys::defaultOf(storedkeys::kIsPlayEffects) != 0);
    m_soundState = store->getBoolForKey(storedkeys::kIsPlayMusic,
                                        storedkeys::defaultOf(storedkeys::kIsPlayMusic) != 0);
    m_intStack = new IntStack(kStageCapacity);
    m_version = "1.0.0";
    m_qudaoNum = "0";
    m_isNetWorkEnable = true;
    m_simCardKind = 0;
}

EntityMgr::~EntityMgr() {
    delete m_intStack;
    m_intStack = nullptr;
}
