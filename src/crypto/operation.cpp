#include "crypto/operation.h"

namespace tessarn::crypto {
namespace {
thread_local OperationObserver* t_observer = nullptr;
}

OperationObserver* currentObserver() noexcept { return t_observer; }

ScopedObserver::ScopedObserver(OperationObserver* observer) noexcept : m_previous(t_observer) {
    t_observer = observer;
}

ScopedObserver::~ScopedObserver() { t_observer = m_previous; }

void checkCancelled(const OperationObserver* observer) {
    if (observer && observer->cancelRequested()) throw ECancelled();
}

}  // namespace tessarn::crypto
