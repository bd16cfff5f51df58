#pragma once
// Counts kept for the whole benchmark program: heap allocations (every operator new) and calls
// into the file system (stat, open, access and their relatives, as the program and the
// libraries it loads make them), so a benchmark can report them per frame.
#include <cstdint>

namespace benchcount {

uint64_t allocations();
uint64_t fileSystemCalls();

/// The counts between its construction and now, without the stretches set aside by pause().
class Span {
public:
    Span() : m_allocs(allocations()), m_calls(fileSystemCalls()) {}
    /// Leaves out what happens until resume() (a scene rebuilt outside the timing).
    void pause() {
        m_pausedAllocs = allocations();
        m_pausedCalls = fileSystemCalls();
    }
    void resume() {
        m_allocs += allocations() - m_pausedAllocs;
        m_calls += fileSystemCalls() - m_pausedCalls;
    }
    uint64_t allocs() const { return allocations() - m_allocs; }
    uint64_t calls() const { return fileSystemCalls() - m_calls; }

private:
    uint64_t m_allocs, m_calls;
    uint64_t m_pausedAllocs = 0, m_pausedCalls = 0;
};

}  // namespace benchcount
