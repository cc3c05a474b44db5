// Progress and cancellation of long work. A front end that runs a handler on a
// worker installs an observer for that thread; the PBKDF2 core (and the wipe
// passes) report to it and stop when it asks them to.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace tessarn::crypto {

class OperationObserver {
public:
    virtual ~OperationObserver() = default;
    /// done out of total units of the current step (PBKDF2 iterations, wipe passes).
    virtual void progress(std::uint64_t done, std::uint64_t total) = 0;
    virtual bool cancelRequested() const = 0;
};

/// Thrown where a cancel request is noticed; it ends the handler like any failure.
class ECancelled : public std::runtime_error {
public:
    ECancelled() : std::runtime_error("Operation cancelled.") {}
};

/// The observer of the calling thread, or nullptr.
OperationObserver* currentObserver() noexcept;

/// Installs an observer for the calling thread for the lifetime of the scope.
class ScopedObserver {
public:
    explicit ScopedObserver(OperationObserver* observer) noexcept;
    ~ScopedObserver();
    ScopedObserver(const ScopedObserver&) = delete;
    ScopedObserver& operator=(const ScopedObserver&) = delete;

private:
    OperationObserver* m_previous;
};

/// Throws ECancelled when the observer asks for it.
void checkCancelled(const OperationObserver* observer);

}  // namespace tessarn::crypto
