/*
 * Draws one status line on standard error, redrawn when the label changes or progress reports a
 * new percentage. Both take the mutex before calling drawLocked, which relies on it being held.
 * The erase in clear happens only if something was drawn since the last one.
 */
#include "cli/progress.h"

#include "cli/input.h"
#include "crypto/codepage.h"

#include <unistd.h>

namespace tessarn::cli {
namespace {

// Fast enough to look alive, slow enough not to flood a slow terminal.
constexpr std::chrono::milliseconds kRedrawInterval{100};

}  // namespace

void ProgressLine::setLabel(const crypto::Text& status) {
    if (!m_enabled) return;
    std::lock_guard lock(m_mutex);
    m_label = crypto::utf16ToUtf8(status);
    m_percent = -1;
    drawLocked();
}

void ProgressLine::progress(std::uint64_t done, std::uint64_t total) {
    if (!m_enabled || total == 0) return;
    // The division rounds down, so 999 of 1000 gives 99 and 100 appears only once done reaches
    // total.
    const int percent = done >= total ? 100 : static_cast<int>(done * 100 / total);
    std::lock_guard lock(m_mutex);
    if (percent == m_percent) return;
    const auto now = std::chrono::steady_clock::now();
    // A skipped report leaves m_percent alone, so the same percentage can still be drawn later.
    if (percent != 100 && m_percent >= 0 && now - m_lastDraw < kRedrawInterval) return;
    m_percent = percent;
    m_lastDraw = now;
    drawLocked();
}

bool ProgressLine::cancelRequested() const {
    return cli::cancelRequested();
}

void ProgressLine::clear() {
    if (!m_enabled) return;
    std::lock_guard lock(m_mutex);
    if (m_shown) writeAll(STDERR_FILENO, "\r\033[K");
    m_shown = false;
}

void ProgressLine::drawLocked() {
    std::string line = "\r\033[K" + m_label;
    if (m_percent >= 0) {
        line += ' ';
        line += std::to_string(m_percent);
        line += '%';
    }
    writeAll(STDERR_FILENO, line);
    m_shown = true;
}

}  // namespace tessarn::cli
