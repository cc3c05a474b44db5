// Progress and cancellation of long work. A front end that runs a handler on a
// worker installs an observer for that thread; the PBKDF2 core (and the wipe
// passes) report to it and stop when it asks them to.
#pragma once

#include "crypto/error.h"
#include "crypto/secure.h"
#include "i18n/translate.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessarn::crypto {

class Plan;

class OperationObserver {
public:
    virtual ~OperationObserver() = default;
    /// done out of total units of the current step (PBKDF2 iterations, wipe passes);
    /// for an observer that follows whole operations, done out of
    /// kOperationScale over the whole operation, never going back.
    virtual void progress(std::uint64_t done, std::uint64_t total) = 0;
    virtual bool cancelRequested() const = 0;
    /// True: see the operations of OperationScope as one run each, with their names.
    virtual bool followsOperations() const { return false; }
    /// The operation the user started, in plain words ("Initialize Keys").
    virtual void operationStarted(std::u16string_view /*name*/) {}
    /// What the work is doing now, in the words of the window's status line.
    virtual void statusShown(std::u16string_view /*text*/) {}
};

/// Thrown where a cancel request is noticed; it ends the handler like any
/// failure. A handler that has already changed what cannot be put back (a
/// profile overwritten by a wipe pass) finishes its clean-up and throws one
/// that keeps its changes, with a line that says what happened.
class ECancelled : public ETessarn {
public:
    ECancelled() : ETessarn(i18n::tr("crypto", "Operation cancelled.")) {}
    ECancelled(Text detail, bool keepsChanges)
        : ETessarn(i18n::tr("crypto", "Operation cancelled.")),
          m_detail(std::move(detail)),
          m_keepsChanges(keepsChanges) {}
    const Text& detail() const { return m_detail; }
    bool keepsChanges() const { return m_keepsChanges; }

private:
    Text m_detail;
    bool m_keepsChanges = false;
};

/// The whole of an operation, as its observer sees it.
inline constexpr std::uint64_t kOperationScale = 1000000;

/// One operation, or one step of it, with its share of the work in units that
/// every step shares (PBKDF2 iterations, or their equivalent in time). The
/// outermost scope of a thread names the operation and turns the progress of
/// everything inside into one run from 0 to kOperationScale. A scope opened
/// inside another takes the next `work` units of it, so a handler that runs
/// another handler needs no knowledge of the inner one's steps. Progress
/// reported inside a scope by a loop of its own (done out of total) runs over
/// that scope's share.
class OperationScope {
public:
    OperationScope(std::u16string_view name, std::uint64_t work);
    explicit OperationScope(std::uint64_t work) : OperationScope({}, work) {}
    ~OperationScope();
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

    /// The work still to come, when it is only known part-way (the PIM stored
    /// in a profile). The bar keeps its place and runs on from there.
    void setRemainingWork(std::uint64_t work);

private:
    Plan* m_plan = nullptr;
    std::size_t m_frame = 0;
    bool m_owner = false;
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
