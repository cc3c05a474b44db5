// Handing work between the GUI thread and the worker through Qt, which orders
// it under locks of its own that a ThreadSanitizer build does not see (Qt is
// not built with it). The hand-over points say so in plain C++: what one
// thread wrote before handOver(), a thread that calls takeOver() after it
// may read.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <utility>

namespace tessarn::gui {

inline std::atomic<unsigned> handOvers{0};
inline void handOver() {
    handOvers.fetch_add(1, std::memory_order_release);
}
inline void takeOver() {
    static_cast<void>(handOvers.load(std::memory_order_acquire));
}

/// Runs f later on the thread of `context` (the GUI thread for a widget),
/// after everything posted before it; nothing runs if `context` is gone. Qt
/// moves f into storage of its own: the last move is the hand-over.
template <class F>
void postTo(QObject* context, F f) {
    struct Delivery {
        F f;
        explicit Delivery(F g) : f(std::move(g)) {}
        Delivery(Delivery&& other) noexcept : f(std::move(other.f)) { handOver(); }
        void operator()() {
            takeOver();
            f();
        }
    };
    QMetaObject::invokeMethod(context, Delivery(std::move(f)), Qt::QueuedConnection);
}

}  // namespace tessarn::gui
