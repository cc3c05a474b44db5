#include "crypto/detail/pbkdf2_schedule.h"

#include "crypto/cores.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace tessarn::crypto::detail {
namespace {

// Starting threads costs far less than this many compressions.
constexpr std::int64_t kParallelThreshold = 20000;

// The threads one derivation of that many blocks starts beside the caller:
// none where one core is usable (a second thread would only take turns with
// the first), unless the policy asks for threads whatever the cores.
std::size_t helpersFor(Pbkdf2Threading policy, std::size_t blocks, std::int64_t iterations) {
    if (blocks < 2 || policy == Pbkdf2Threading::Sequential) return 0;
    if (policy == Pbkdf2Threading::Automatic &&
        iterations * static_cast<std::int64_t>(blocks - 1) <= kParallelThreshold)
        return 0;
    const unsigned cores = usableCores();
    if (policy == Pbkdf2Threading::Automatic && cores < 2) return 0;
    return std::min<std::size_t>(std::max(cores, 2u), blocks) - 1;
}

// The one loop over the blocks: every thread, the caller's included, takes the
// next free block until none is left.
void takeBlocks(std::atomic<std::size_t>& next, std::size_t blocks, const BlockWork& work) {
    for (std::size_t b; (b = next.fetch_add(1)) < blocks;) work(b);
}

// The threads of one derivation and what they share.
class Workers {
public:
    Workers(std::size_t blocks, Progress& progress, const BlockWork& work)
        : m_blocks(blocks), m_progress(progress), m_work(work) {}
    // Joins on every way out, so no worker outlives the buffers it writes.
    ~Workers() {
        m_progress.stop = true;
        for (auto& t : m_threads)
            if (t.joinable()) t.join();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // A worker that cannot be started only means fewer hands.
    void start(std::size_t wanted) {
        try {
            m_threads.reserve(wanted);
            for (std::size_t i = 0; i < wanted; ++i) startOne();
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
    }

    // ECancelled from here goes straight to the caller after the destructor
    // has stopped and joined the workers.
    void runCallersShare() {
        takeBlocks(m_next, m_blocks, m_work);
        if (m_progress.observer) reportUntilFinished();
        for (auto& t : m_threads) t.join();
        if (m_failure) std::rethrow_exception(m_failure);
    }

private:
    void startOne() {
        {
            std::lock_guard lock(m_mutex);
            ++m_running;
        }
        try {
            m_threads.emplace_back([this] {
                work();
                std::lock_guard lock(m_mutex);
                --m_running;
                m_finished.notify_all();
            });
        } catch (...) {
            std::lock_guard lock(m_mutex);
            --m_running;
            throw;
        }
    }

    void work() {
        try {
            takeBlocks(m_next, m_blocks, m_work);
        } catch (const Progress::Stopped&) {
        } catch (...) {
            m_progress.stop = true;
            std::lock_guard lock(m_mutex);
            if (!m_failure) m_failure = std::current_exception();
        }
    }

    // While the last workers run, keep the observer informed and listening.
    void reportUntilFinished() {
        OperationObserver* const observer = m_progress.observer;
        std::unique_lock lock(m_mutex);
        while (m_running > 0) {
            m_finished.wait_for(lock, std::chrono::milliseconds(20));
            lock.unlock();
            observer->progress(m_progress.shared.load(), m_progress.total);
            if (observer->cancelRequested()) {
                m_progress.stop = true;
                throw ECancelled();
            }
            lock.lock();
        }
        lock.unlock();
        observer->progress(m_progress.shared.load(), m_progress.total);
    }

    const std::size_t m_blocks;
    Progress& m_progress;
    const BlockWork& m_work;
    std::atomic<std::size_t> m_next{0};
    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::size_t m_running = 0;
    std::exception_ptr m_failure;
    std::vector<std::thread> m_threads;
};

}  // namespace

void scheduleBlocks(Pbkdf2Threading policy, std::size_t blocks, std::int64_t iterations,
                    Progress& progress, BlockWork work) {
    const std::size_t helpers = helpersFor(policy, blocks, iterations);
    if (helpers == 0) {
        std::atomic<std::size_t> next{0};
        takeBlocks(next, blocks, work);
        return;
    }
    progress.threaded = true;
    Workers workers(blocks, progress, work);
    workers.start(helpers);
    workers.runCallersShare();
}

}  // namespace tessarn::crypto::detail
