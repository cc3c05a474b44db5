// Handing work to the GUI thread from another thread, in order of posting.
//
// Qt's event queue orders what it delivers under locks of its own, which a
// ThreadSanitizer build does not see (Qt itself is not built with it). The
// hand-over points therefore say so themselves: what one thread wrote before
// it handed something over, the thread that takes it over may read. In other
// builds they are empty.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <utility>

#if defined(__SANITIZE_THREAD__)
#define TESSARN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TESSARN_THREAD_SANITIZER 1
#endif
#endif

#ifdef TESSARN_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace tessarn::gui {

/// Everything the calling thread wrote so far becomes visible to the thread
/// that calls takeOver() on the same token after it.
inline void handOver(const void* token) {
#ifdef TESSARN_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(token));
#else
    static_cast<void>(token);
#endif
}
inline void takeOver(const void* token) {
#ifdef TESSARN_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(token));
#else
    static_cast<void>(token);
#endif
}

namespace detail {

inline const char kGuiQueue = 0;

// A function on its way through the event queue. Qt moves it into storage
// of its own before posting it; the last move is the hand-over, so that the
// storage itself is written before it.
template <class F>
class Delivery {
public:
    explicit Delivery(F f) : m_f(std::move(f)) {}
    Delivery(Delivery&& other) noexcept : m_f(std::move(other.m_f)) { handOver(&kGuiQueue); }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
    Delivery& operator=(Delivery&&) = delete;
    ~Delivery() = default;
    void operator()() {
        takeOver(&kGuiQueue);
        m_f();
    }

private:
    F m_f;
};

}  // namespace detail

/// Runs f later on the thread of `context` (the GUI thread for a widget),
/// after everything posted before it; nothing runs if `context` is gone.
template <class F>
void postTo(QObject* context, F f) {
    QMetaObject::invokeMethod(context, detail::Delivery<F>(std::move(f)), Qt::QueuedConnection);
}

}  // namespace tessarn::gui
