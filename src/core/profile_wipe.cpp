/*
 * Runs the random overwriting passes of a wipe, leaving the file itself to the caller's writePass.
 * The pause between passes is shared, replaceable state behind a mutex.
 */
#include "core/profile_wipe.h"

#include "crypto/operation.h"

#include <mutex>
#include <thread>

namespace tessarn::core {
namespace {

std::mutex g_wipePauseLock;
WipePassPause g_wipePause;

WipePassPause wipePassPause() {
    std::lock_guard<std::mutex> lock(g_wipePauseLock);
    // Returned as a copy, so the lock is not held while a pause runs.
    if (g_wipePause) return g_wipePause;
    return [](int) { std::this_thread::sleep_for(kWipePause); };
}

}  // namespace

void setWipePassPause(WipePassPause pause) {
    std::lock_guard<std::mutex> lock(g_wipePauseLock);
    g_wipePause = std::move(pause);
}

WipeEnd overwritePasses(crypto::TipcEzRand& random,
                        const std::function<void(const Text&)>& writePass) {
    crypto::OperationObserver* observer = crypto::currentObserver();
    // Fetched once: a pause set during a run applies from the next run.
    const WipePassPause pause = wipePassPause();
    for (int pass = 1; pass <= kWipePasses; ++pass) {
        // Checked before each pass but the first; a cancel during the last pass still returns
        // Overwritten.
        if (pass > 1 && observer && observer->cancelRequested()) return WipeEnd::StoppedAfterPass;
        random.GetNextBytes();
        writePass(random.RandBytes());
        pause(pass);
        if (observer) observer->progress(static_cast<std::uint64_t>(pass), kWipePasses);
    }
    return WipeEnd::Overwritten;
}

}  // namespace tessarn::core
