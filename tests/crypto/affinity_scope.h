// Narrows the calling thread's affinity mask to its first few processors for
// one scope, as taskset would for a whole process.
#pragma once

#include <sched.h>

#include <cstddef>

class AffinityScope {
public:
    explicit AffinityScope(int wanted) {
        m_saved = sched_getaffinity(0, sizeof m_previous, &m_previous) == 0;
        if (!m_saved) return;
        cpu_set_t narrow;
        CPU_ZERO(&narrow);
        for (std::size_t cpu = 0; cpu < CPU_SETSIZE && m_cores < wanted; ++cpu)
            if (CPU_ISSET(cpu, &m_previous)) {
                CPU_SET(cpu, &narrow);
                ++m_cores;
            }
        if (sched_setaffinity(0, sizeof narrow, &narrow) != 0) m_cores = 0;
    }
    ~AffinityScope() {
        if (m_saved) sched_setaffinity(0, sizeof m_previous, &m_previous);
    }
    AffinityScope(const AffinityScope&) = delete;
    AffinityScope& operator=(const AffinityScope&) = delete;

    /// The processors left to the thread (0 where the mask could not be set).
    int cores() const { return m_cores; }

private:
    cpu_set_t m_previous;
    bool m_saved = false;
    int m_cores = 0;
};
