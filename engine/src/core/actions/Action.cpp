#include "kite/Action.h"

#include <algorithm>
#include <vector>

#include "core/KeepAlive.h"
#include "core/PointerMap.h"
#include "kite/Log.h"
#include "kite/Node.h"

namespace kite {

namespace {
// Tolerance for accumulated float steps: 18 steps of 1/60 s complete a 0.3 s action.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    m_originalTarget = target;
    m_target = target;
}

void Action::stop() {
    m_target = nullptr;
}

void Action::update(float) {}

bool Action::isDone() const {
    return true;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    KITE_ERROR("this action has no reverse");
    return nullptr;
}

bool ActionInterval::initWithDuration(float d) {
    m_duration = std::max(0.0f, d);
    m_elapsed = 0;
    m_firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
    m_firstTick = true;
}

float ActionInterval::progress() const {
    if (m_duration <= 0 || isDone())
        return 1;
    return static_cast<float>(std::min(1.0, m_elapsed / m_duration));
}

void ActionInterval::step(float dt) {
    // The first step counts its dt too: a duration-t action ends after exactly t seconds.
    m_firstTick = false;
    m_elapsed += dt;
    update(progress());
}

bool ActionInterval::isDone() const {
    return m_elapsed + kTimeEpsilon >= m_duration;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    m_done = true;
    update(1);
}

bool ActionInstant::isDone() const {
    return m_done;
}

// ---- the manager ----

namespace {
// The actions of one node: most nodes run one or two, kept inline so that the per-frame walk
// does not chase another pointer.
class ActionList {
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    Action** data() { return m_heap.empty() ? m_inline : m_heap.data(); }
    Action* const* data() const { return m_heap.empty() ? m_inline : m_heap.data(); }
    Action*& operator[](size_t i) { return data()[i]; }
    Action* operator[](size_t i) const { return data()[i]; }
    Action** begin() { return data(); }
    Action** end() { return data() + m_size; }
    Action* const* begin() const { return data(); }
    Action* const* end() const { return data() + m_size; }
    void push_back(Action* a) {
        if (m_heap.empty() && m_size < kInline) {
            m_inline[m_size++] = a;
            return;
        }
        if (m_heap.empty())
            m_heap.assign(m_inline, m_inline + m_size);
        m_heap.push_back(a);
        ++m_size;
    }
    void removeNulls() {
        Action** d = data();
        size_t kept = 0;
        for (size_t i = 0; i < m_size; ++i) {
            if (d[i])
                d[kept++] = d[i];
        }
        m_size = static_cast<uint32_t>(kept);
        if (!m_heap.empty()) {
            m_heap.resize(kept);
            if (kept <= kInline) {
                std::copy(m_heap.begin(), m_heap.end(), m_inline);
                m_heap.clear();
                m_heap.shrink_to_fit();
            }
        }
    }

private:
    static constexpr uint32_t kInline = 2;
    Action* m_inline[kInline] = {};
    std::vector<Action*> m_heap;
    uint32_t m_size = 0;
};
}  // namespace

struct ActionManager::Impl {
    struct alignas(64) Element {
        Node* target = nullptr;
        ActionList actions;  // retained; null slots are removed after the update
        bool paused = false;
        bool dead = false;
        bool hasHoles = false;
    };
    PointerMap<Element*> map;
    std::vector<Element*> order;     // targets in order of their first action
    std::vector<Element*> holey;     // elements with removed actions, cleaned after an update
    std::vector<Element*> cleaning;  // holey's list while compact() walks it
    // Elements of targets that lost their last action, kept for the next targets: nodes come
    // and go all the time (a shot, a floating number), their elements need not.
    std::vector<Element*> spare;
    bool updating = false;
    bool hasDead = false;

    ~Impl() {
        for (Element* e : spare)
            delete e;
    }

    Element* find(const Node* target) const {
        Element* const* e = map.find(target);
        return e ? *e : nullptr;
    }

    Element* make(Node* target) {
        Element* e;
        if (spare.empty()) {
            e = new Element();
        } else {
            e = spare.back();
            spare.pop_back();
            *e = Element();
        }
        e->target = target;
        map[target] = e;
        order.push_back(e);
        return e;
    }

    void releaseSlot(Element* e, size_t i) {
        Action* a = e->actions[i];
        if (!a)
            return;
        e->actions[i] = nullptr;
        if (!e->hasHoles) {
            e->hasHoles = true;
            holey.push_back(e);
        }
        a->stop();
        a->release();
    }

    void removeElement(Element* e) {
        if (e->dead)
            return;
        e->dead = true;
        hasDead = true;
        map.erase(e->target);
        for (size_t i = 0; i < e->actions.size(); ++i)
            releaseSlot(e, i);
    }

    // Dirty-flag clean-up, once per update: only elements that lost actions are looked at,
    // and the order list is rebuilt only when an element went away.
    void compact() {
        cleaning.swap(holey);
        for (Element* e : cleaning) {
            e->hasHoles = false;
            if (e->dead)
                continue;
            e->actions.removeNulls();
            if (e->actions.empty()) {
                // An element without actions is forgotten; its pause state lives in the node.
                e->dead = true;
                map.erase(e->target);
                hasDead = true;
            }
        }
        cleaning.clear();
        if (!hasDead)
            return;
        size_t kept = 0;
        for (Element* e : order) {
            if (e->dead) {
                spare.push_back(e);
            } else {
                order[kept++] = e;
            }
        }
        order.resize(kept);
        hasDead = false;
    }

    void stepElement(Element* e, float dt) {
        // The node whose actions run is kept alive for its own call-backs.
        KeepAlive keepTarget(e->target);
        // Actions started by a call-back during this step begin with the next one.
        size_t count = e->actions.size();
        for (size_t i = 0; i < count; ++i) {
            if (e->dead || e->paused)
                break;
            Action* a = e->actions[i];
            if (!a)
                continue;
            KeepAlive keepAction(a);
            a->step(dt);
            if (!e->dead && i < e->actions.size() && e->actions[i] == a && a->isDone()) {
                releaseSlot(e, i);
            }
        }
    }
};

ActionManager::ActionManager() : m_impl(new Impl()) {}

ActionManager::~ActionManager() {
    removeAllActions();
    m_impl->compact();
    delete m_impl;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target)
        return;
    Impl::Element* e = m_impl->find(target);
    if (!e)
        e = m_impl->make(target);
    e->paused = paused;
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) {
        KITE_WARN("action already running on this node");
        return;
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Impl::Element* e = m_impl->find(target))
        m_impl->removeElement(e);
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    Impl::Element* e = m_impl->find(action->getOriginalTarget());
    if (!e)
        return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] == action) {
            m_impl->releaseSlot(e, i);
            break;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Impl::Element* e = m_impl->find(target);
    if (!e)
        return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            m_impl->releaseSlot(e, i);
            break;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Impl::Element* e = m_impl->find(target);
    if (!e)
        return nullptr;
    for (Action* a : e->actions) {
        if (a && a->getTag() == tag)
            return a;
    }
    return nullptr;
}

unsigned ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Impl::Element* e = m_impl->find(target);
    if (!e)
        return 0;
    return static_cast<unsigned>(
        std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Impl::Element* e = m_impl->find(target))
        e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Impl::Element* e = m_impl->find(target))
        e->paused = false;
}

void ActionManager::removeAllActions() {
    std::vector<Impl::Element*> elements = m_impl->order;
    for (Impl::Element* e : elements)
        m_impl->removeElement(e);
}

void ActionManager::update(float dt) {
    bool outer = !m_impl->updating;
    m_impl->updating = true;
    // Targets that get their first action during this update start with the next one.
    size_t n = m_impl->order.size();
    const auto& order = m_impl->order;
    for (size_t i = 0; i < n; ++i) {
        // The walk is bound by memory latency (element -> action list -> action -> node):
        // fetch the next elements' chains ahead, a stage further for nearer ones.
        if (i + 8 < n)
            __builtin_prefetch(order[i + 8]);
        if (i + 4 < n && !order[i + 4]->actions.empty()) {
            // Both lines of the node: the transform and the colour fields.
            __builtin_prefetch(order[i + 4]->target);
            __builtin_prefetch(reinterpret_cast<const char*>(order[i + 4]->target) + 64);
        }
        if (i + 2 < n && !order[i + 2]->actions.empty() && order[i + 2]->actions[0]) {
            __builtin_prefetch(order[i + 2]->actions[0]);
        }
        if (i + 1 < n && !order[i + 1]->actions.empty() && order[i + 1]->actions[0]) {
            // One level down a composite (forever -> sequence -> running child).
            if (const Action* inner = order[i + 1]->actions[0]->getStepHint()) {
                __builtin_prefetch(inner);
                if (const Action* deeper = inner->getStepHint()) {
                    __builtin_prefetch(deeper);
                    __builtin_prefetch(reinterpret_cast<const char*>(deeper) + 64);
                }
            }
        }
        Impl::Element* e = order[i];
        if (e->dead || e->paused || e->actions.empty())
            continue;
        m_impl->stepElement(e, dt);
    }
    if (outer) {
        m_impl->updating = false;
        m_impl->compact();
    }
}

}  // namespace kite
