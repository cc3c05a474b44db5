// A one-way signal between two threads, waited for at most a minute (a bound
// for a hang, never reached by working code on any machine).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tessarn::test {

class Gate {
public:
    void open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

}  // namespace tessarn::test
