// The progress line of tessarn-cli on standard error: the window's status
// text and how far the current step is, rewritten in place.
#pragma once

#include "crypto/operation.h"
#include "crypto/secure.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace tessarn::cli {

class ProgressLine final : public crypto::OperationObserver {
public:
    /// Disabled, it prints nothing (--quiet, or standard error no terminal).
    explicit ProgressLine(bool enabled) : m_enabled(enabled) {}
    ~ProgressLine() override { clear(); }

    /// The status line as the window repaints it (the label of the next steps).
    void setLabel(const crypto::Text& status);
    /// Reports may come from several threads at once (the two salt derivations
    /// run side by side).
    void progress(std::uint64_t done, std::uint64_t total) override;
    /// A SIGINT or SIGTERM during the work.
    bool cancelRequested() const override;
    /// Erases the line, so that what follows on standard error starts clean.
    void clear();

private:
    void drawLocked();

    std::mutex m_mutex;
    const bool m_enabled;
    std::string m_label;
    int m_percent = -1;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_lastDraw{};
};

}  // namespace tessarn::cli
