#pragma once
#include "kite/NotificationCenter.h"

namespace nettest {

template <class Record>
Catcher<Record>::Catcher(const char* name) : m_name(name) {
    kite::NotificationCenter::getInstance()->addObserver(this, kite::sel(&Catcher::on), m_name);
}

template <class Record>
Catcher<Record>::~Catcher() {
    kite::NotificationCenter::getInstance()->removeObserver(this, m_name);
}

}  // namespace nettest
