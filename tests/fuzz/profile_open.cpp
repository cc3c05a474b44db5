// Loading a profile file of any bytes through the whole path a double click on
// the contact list takes: the file is written as profiles/x.bddy in a working
// folder of its own, a fresh headless window selects it and runs the load. The
// PIN 0 keeps the two profile-key derivations empty; "Initialize Keys" and the
// nine cipher layers run as always, so this target is slow (about a second an
// input) and complements profile_text, which fuzzes the parsing alone.
// The load either succeeds or ends in one of the system's own errors.
#include "core/convert.h"
#include "core/errors.h"
#include "core/profile_file.h"
#include "crypto/eipccore.h"
#include "fuzz_input.h"
#include "support/headless.h"
#include "window_logic/tessarn.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tessarn;

const app::SampleTexts kSamples{u"Password1234", u"Passphrase1234", u"BuddyListSample23Letter"};

const fs::path& workFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "tessarn-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        fs::create_directory(fs::path(pattern) / "profiles");
        return fs::path(pattern);
    }();
    return folder;
}

// The folder goes when the fuzzer ends normally.
struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        fs::remove_all(workFolder(), ec);
    }
} g_cleanup;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = workFolder() / "profiles" / "x.bddy";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }

    app::HeadlessFrontEnd fe(app::initialWindowState(kSamples), workFolder());
    app::Unit1 unit;
    app::TTessarn form(fe, unit);
    fe.userType(app::Control::Pin, u"0");
    FUZZ_CHECK(fe.selectBuddyItem(u"x.bddy"));
    try {
        form.BuddyListDblClick();
        // The plain record never stays in the memo.
        FUZZ_CHECK(fe.text(app::Control::Message).empty());
    } catch (const crypto::EIPCCore&) {
        // A layer refused the text: invalid padding or not whole blocks.
    } catch (const core::EFileError&) {
    } catch (const core::EConvertError&) {
        // All nine layers passed and the record's PIM is no number.
    } catch (const core::EFailureWithDetail&) {
        // All nine layers passed and the record holds inputs that no save
        // could have written: the file is damaged or the password is wrong.
    }
    return 0;
}
