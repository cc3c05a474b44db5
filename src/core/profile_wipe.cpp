#include "core/profile_wipe.h"

#include "core/profile_file.h"
#include "crypto/operation.h"

#include <thread>

namespace tessarn::core {

WipeEnd overwritePasses(crypto::TipcEzRand& random,
                        const std::function<void(const Text&)>& writePass) {
    crypto::OperationObserver* observer = crypto::currentObserver();
    for (int pass = 1; pass <= kWipePasses; ++pass) {
        if (pass > 1 && observer && observer->cancelRequested()) return WipeEnd::StoppedAfterPass;
        crypto::checkCancelled(observer);
        random.GetNextBytes();
        try {
            writePass(random.RandBytes());
        } catch (const ENotOverwritable&) {
            return WipeEnd::NotOverwritable;
        }
        std::this_thread::sleep_for(kWipePause);
        if (observer) observer->progress(static_cast<std::uint64_t>(pass), kWipePasses);
    }
    return WipeEnd::Overwritten;
}

}  // namespace tessarn::core
