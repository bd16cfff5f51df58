#pragma once
// A map from object addresses to small values, kept in one array (open addressing, linear
// probing, deletion by shifting back). The managers look a node up every time it gets an
// action or a timer and forget it when it has none left; a node-based hash map would allocate
// and free an entry each time, this one only grows its array to the largest count seen.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kite {

template <class V>
class PointerMap {
public:
    /// The value kept for the key, or null. The pointer lasts until the next insertion.
    V* find(const void* key) {
        if (m_count == 0)
            return nullptr;
        for (size_t i = home(key);; i = (i + 1) & m_mask) {
            Slot& s = m_slots[i];
            if (!s.used)
                return nullptr;
            if (s.key == key)
                return &s.value;
        }
    }
    const V* find(const void* key) const { return const_cast<PointerMap*>(this)->find(key); }

    /// The value kept for the key, made (value-initialised) when there was none. The
    /// reference lasts until the next insertion.
    V& operator[](const void* key) {
        if (V* v = find(key))
            return *v;
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        for (size_t i = home(key);; i = (i + 1) & m_mask) {
            Slot& s = m_slots[i];
            if (!s.used) {
                s.used = true;
                s.key = key;
                s.value = V();
                ++m_count;
                return s.value;
            }
        }
    }

    /// Forgets the key (nothing when it is not there).
    void erase(const void* key) {
        if (m_count == 0)
            return;
        size_t i = home(key);
        for (;; i = (i + 1) & m_mask) {
            if (!m_slots[i].used)
                return;
            if (m_slots[i].key == key)
                break;
        }
        // Shift back the entries after the hole that would no longer be found past it.
        for (size_t j = (i + 1) & m_mask;; j = (j + 1) & m_mask) {
            Slot& next = m_slots[j];
            if (!next.used)
                break;
            const size_t k = home(next.key);
            const bool reachable = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (reachable)
                continue;
            m_slots[i] = next;
            i = j;
        }
        m_slots[i].used = false;
        --m_count;
    }

    /// Forgets every key; the array stays for the next ones.
    void clear() {
        for (Slot& s : m_slots)
            s.used = false;
        m_count = 0;
    }

    size_t size() const { return m_count; }

private:
    struct Slot {
        const void* key = nullptr;
        V value{};
        bool used = false;
    };

    size_t home(const void* key) const {
        // Fibonacci hashing: addresses share their low bits (alignment), the product's high
        // bits do not.
        const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
        return size_t(h >> 32) & m_mask;
    }

    void grow() {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.resize(old.empty() ? 64 : old.size() * 2);
        m_mask = m_slots.size() - 1;
        m_count = 0;
        for (const Slot& s : old) {
            if (s.used)
                (*this)[s.key] = s.value;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
};

}  // namespace kite
