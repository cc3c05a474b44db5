// The progress of one derivation, counted in iterations over all its blocks.
#pragma once

#include "crypto/operation.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace tessarn::crypto::detail {

// Shared by the threads of one derivation; only the calling thread ever talks
// to the observer, so an observer need not be thread-safe.
struct Progress {
    OperationObserver* observer = nullptr;
    std::uint64_t total = 0;
    bool threaded = false;
    std::uint64_t done = 0;                // sequential count
    std::atomic<std::uint64_t> shared{0};  // threaded count
    std::atomic<bool> stop{false};
    std::thread::id caller = std::this_thread::get_id();

    // Thrown inside a worker to unwind it when the caller has stopped the work.
    struct Stopped {};

    void checkpoint(std::uint64_t units) {
        if (!threaded) {
            done += units;
            observer->progress(done, total);
            checkCancelled(observer);
            return;
        }
        const std::uint64_t now = shared.fetch_add(units, std::memory_order_relaxed) + units;
        if (std::this_thread::get_id() == caller) {
            observer->progress(now, total);
            if (observer->cancelRequested()) {
                stop = true;
                throw ECancelled();
            }
        } else if (stop.load(std::memory_order_relaxed)) {
            throw Stopped{};
        }
    }
};

}  // namespace tessarn::crypto::detail
