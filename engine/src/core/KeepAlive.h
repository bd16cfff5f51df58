#pragma once
// Keeps an object alive while its own call-back runs (the dispatcher rule): one reference for
// the scope, skipped for objects already inside their destructor.
#include "kite/Ref.h"

namespace kite {

class KeepAlive {
public:
    explicit KeepAlive(Ref* obj) : m_obj(obj && obj->getReferenceCount() > 0 ? obj : nullptr) {
        if (m_obj)
            m_obj->retain();
    }
    ~KeepAlive() {
        if (m_obj)
            m_obj->release();
    }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Ref* m_obj;
};

}  // namespace kite
