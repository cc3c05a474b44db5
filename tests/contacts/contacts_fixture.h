// A window on the headless front end with its own working folder.
#pragma once

#include "core/convert.h"
#include "core/message.h"
#include "core/profile.h"
#include "crypto/codepage.h"
#include "support/headless.h"
#include "support/wipe_steps.h"
#include "window_logic/tessarn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace contacts_test {

namespace fs = std::filesystem;
using tessarn::app::Control;
using tessarn::app::HeadlessFrontEnd;
using tessarn::app::Text;
using tessarn::app::TTessarn;
using tessarn::app::Unit1;

inline const tessarn::app::SampleTexts kSamples{u"Password10", u"SampleAPassphrase19",
                                                u"BuddyListSamplePassword"};

/// A fresh folder below the test temp folder, removed with its content.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::path(testing::TempDir()) / "tessarn-contacts-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

/// One run of the program: the window state, the unit and the main window.
/// Its wipes run their passes without the pauses between them unless a test
/// gives wipeSteps a pause of its own.
struct Window {
    explicit Window(const fs::path& workDir)
        : fe(tessarn::app::initialWindowState(kSamples), workDir), form(fe, unit) {
        form.setWipeSteps(wipeSteps);
    }
    Text operator[](Control c) const { return fe.text(c); }
    /// Selects Paranoia and runs "Initialize Keys" on the given inputs, as a user would.
    void initializeKeys(const Text& password, const Text& passphrase, const Text& pim,
                        Control style = Control::Default) {
        fe.userType(Control::I, password);
        fe.userType(Control::K, passphrase);
        fe.userType(Control::Iter, pim);
        fe.userClick(style);
        fe.userClick(Control::Calc);
    }
    tessarn::test::TestWipeSteps wipeSteps;
    HeadlessFrontEnd fe;
    Unit1 unit;
    TTessarn form;
};

/// The profiles folder as the program makes it: readable by the user only.
inline fs::path makeProfilesFolder(const fs::path& workDir) {
    const fs::path folder = workDir / "profiles";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all);
    return folder;
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline bool isUpperHex(const std::string& s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}
inline bool isUpperHex(const Text& t) {
    for (char16_t c : t)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) return false;
    return true;
}

/// Length of the file that nine layers make of an n-byte record: each layer of
/// block size b turns n bytes into 2 * (n + b - n mod b) hex characters.
inline std::size_t sealedLength(std::size_t n) {
    for (std::size_t b : {16u, 8u, 16u, 16u, 8u, 16u, 8u, 16u, 8u}) n = 2 * (n + b - n % b);
    return n;
}

/// A profile file of any plain text, also one that no add writes (lines
/// missing or left over), made by the sealing's steps: the profile keys of
/// the sample buddy-list password and the PIN, their "Initialize Keys" and the
/// sealing's three presses.
inline std::string sealedFileOf(const Text& plain, const Text& pin) {
    namespace core = tessarn::core;
    core::Components c;
    const core::ProfileKeys keys =
        core::deriveProfileKeys(c, kSamples.buddyListPassword, core::StrToInt(pin));
    const core::KeyMaterial material = core::deriveKeys(
        c, core::profileKeyInputs(keys, core::presetTexts(core::KeyStyle::Paranoia)));
    tessarn::crypto::Bytes bytes = tessarn::crypto::textToBytes(plain);
    for (const core::Choice choice : core::kSealingChoices)
        core::encryptMessage(c, choice, material, bytes);
    return tessarn::crypto::toStdString(bytes);
}

inline std::string utf8(const Text& t) {
    return tessarn::crypto::utf16ToUtf8(t);
}

}  // namespace contacts_test
