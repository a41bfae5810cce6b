#pragma once

// Makes a race window wide open: the test thread and a thread of the library are put on one CPU,
// and the library's thread, once it has done what the test waits for, runs only when no other
// thread of that CPU wants to. Whatever the test thread does next (release a session, log in
// again) then happens before the library's thread takes its next step, as on a loaded machine
// where that thread lost the CPU at the worst moment.
//
// Where the system refuses (no affinity calls, a scheduler without SCHED_IDLE) the threads just
// run as they are: the test still runs, with the ordinary chances of hitting the window.

#include <sched.h>

namespace shared_cpu {

// Pins the constructing thread to the CPU it runs on, for the object's life; the affinity it had
// comes back at destruction. Threads it starts meanwhile inherit the pinning.
class Pinned {
public:
    Pinned() {
        m_saved = sched_getaffinity(0, sizeof m_mask, &m_mask) == 0;
        const int cpu = sched_getcpu();
        if (!m_saved || cpu < 0) {
            m_saved = false;
            return;
        }
        m_cpu = cpu;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    ~Pinned() {
        if (m_saved) {
            sched_setaffinity(0, sizeof m_mask, &m_mask);
        }
    }
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;

    // Moves the calling thread to the pinned CPU and lowers it to SCHED_IDLE for the rest of its
    // life: from now on it runs only while the test's threads on that CPU wait. Meant for a
    // library thread that ends with its user session.
    void giveWay() const {
        if (m_cpu >= 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(m_cpu, &one);
            sched_setaffinity(0, sizeof one, &one);
        }
        sched_param param{};
        param.sched_priority = 0;
        sched_setscheduler(0, SCHED_IDLE, &param);
    }

private:
    cpu_set_t m_mask{};
    bool m_saved = false;
    int m_cpu = -1;
};

}  // namespace shared_cpu
