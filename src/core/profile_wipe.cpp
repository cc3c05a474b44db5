#include "core/profile_wipe.h"

#include "core/profile_file.h"
#include "crypto/operation.h"
#include "i18n/translate.h"

#include <exception>
#include <optional>
#include <thread>

namespace tessarn::core {

void WipeSteps::pause(int /*pass*/) {
    std::this_thread::sleep_for(kWipePause);
}

WipeSteps& plainWipeSteps() {
    static WipeSteps steps;
    return steps;
}

std::u16string_view wipeEndMessage(WipeEnd end) {
    switch (end) {
        case WipeEnd::NameOnly:
            return kNameOnlyDeletedMessage;
        case WipeEnd::NotWritable:
            return kNotWritableNameOnlyDeletedMessage;
        case WipeEnd::WipedMeanwhile:
            return kWipedMeanwhileMessage;
        case WipeEnd::NoFile:
        case WipeEnd::Overwritten:
        case WipeEnd::StoppedAfterPass:
            break;
    }
    return {};
}

namespace {

// The line added to a failure that ended a wipe once it had deleted the file.
std::string deletedAfterPassesLine(int passes) {
    if (passes == 0)
        return i18n::tr("core",
                        "The profile file was deleted without being overwritten: its contents "
                        "may still be readable on the disk.");
    return i18n::arg(
        i18n::tr("core", "The profile file was overwritten %1 of %2 times, then deleted."),
        {std::to_string(passes), std::to_string(kWipePasses)});
}

WipeEnd endOf(crypto::WipeFile::Kind kind) {
    switch (kind) {
        case crypto::WipeFile::Kind::NameOnly:
            return WipeEnd::NameOnly;
        case crypto::WipeFile::Kind::NotWritable:
            return WipeEnd::NotWritable;
        case crypto::WipeFile::Kind::Superseded:
            return WipeEnd::WipedMeanwhile;
        case crypto::WipeFile::Kind::Overwritable:
            break;
    }
    return WipeEnd::Overwritten;
}

// The passes: each draws the next block, hands its text on and writes it
// over the file. After the first pass what is left of the file is random
// text, so a cancel stops the passes and the file is still deleted.
WipeEnd writePasses(crypto::WipeFile& file, crypto::TipcEzRand& random, WipeSteps& steps,
                    const std::function<void(const Text&)>& showPass, int& written) {
    crypto::OperationObserver* observer = crypto::currentObserver();
    for (int pass = 1; pass <= kWipePasses; ++pass) {
        if (pass > 1 && observer && observer->cancelRequested()) return WipeEnd::StoppedAfterPass;
        random.GetNextBytes();
        const auto& text = random.RandBytes();
        if (showPass) showPass(text);
        file.overwrite(encodeMemoText(text));
        written = pass;
        steps.reached(WipeStep::PassWritten);
        steps.pause(pass);
        if (observer) observer->progress(static_cast<std::uint64_t>(pass), kWipePasses);
    }
    return WipeEnd::Overwritten;
}

// A failure once the file was deleted says how far the passes had got.
[[noreturn]] void rethrowAfterDeletion(std::exception_ptr failure, int passes) {
    try {
        std::rethrow_exception(failure);
    } catch (const crypto::EFileError& e) {
        throw crypto::EFileError(std::string(e.what()) + "\n" + deletedAfterPassesLine(passes));
    }
}

}  // namespace

WipeEnd wipeProfile(const std::filesystem::path& path, crypto::TipcEzRand& random, WipeSteps& steps,
                    const std::function<void(const Text&)>& showPass) {
    crypto::checkCancelled(crypto::currentObserver());
    std::optional<crypto::WipeFile> file = crypto::WipeFile::take(path, &steps);
    if (!file) return WipeEnd::NoFile;
    WipeEnd end = endOf(file->kind());
    int passes = 0;
    std::exception_ptr failure;
    if (end == WipeEnd::Overwritten) {
        try {
            end = writePasses(*file, random, steps, showPass, passes);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Let go of the file whether its deletion works or not.
    crypto::WipeFile taken = std::move(*file);
    file.reset();
    try {
        taken.remove();
    } catch (...) {
        if (failure) std::rethrow_exception(failure);
        throw;
    }
    if (end != WipeEnd::WipedMeanwhile) steps.reached(WipeStep::Removed);
    if (failure) rethrowAfterDeletion(failure, passes);
    return end;
}

}  // namespace tessarn::core
