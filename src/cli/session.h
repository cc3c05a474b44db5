// What the commands of tessarn-cli share: the session of one command, the
// secrets as the window's texts, the output, the form of the window's
// operations and loading a buddy; and the commands themselves, one file per
// group, that run() dispatches to. Private to src/cli.
#pragma once

#include "cli/commands.h"
#include "cli/input.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "core/components.h"
#include "core/contacts_folder.h"
#include "core/errors.h"
#include "core/keys.h"
#include "core/profile.h"
#include "core/profile_file.h"
#include "crypto/error.h"
#include "crypto/operation.h"
#include "crypto/secure.h"

#include <array>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarn::cli {

void warnLossy(const std::string& what);

// The progress line shares the terminal with standard output.
extern ProgressLine* g_progress;

void writeOut(const char* data, std::size_t size);
void writeOut(const std::string& s);
void writeOut(const crypto::SecureString& s);

// A JSON string, appended: only ASCII bytes are escaped, the rest is copied.
void appendJsonString(crypto::SecureString& out, std::string_view utf8);

// Secrets as the window's texts, by kind; wiped when done.
class SecretTexts {
public:
    SecretTexts(const std::vector<Secret>& kinds, std::vector<crypto::SecureString>& lines);
    ~SecretTexts() {
        for (crypto::Text& t : m_texts) crypto::wipe(t);
    }
    SecretTexts(const SecretTexts&) = delete;
    SecretTexts& operator=(const SecretTexts&) = delete;
    const crypto::Text& operator[](Secret s) const { return m_texts[static_cast<std::size_t>(s)]; }

private:
    std::array<crypto::Text, 10> m_texts;
};

// What the window refuses to take by typing is refused here, without quoting
// the secret; the rest is for the handlers to judge.
void checkSecrets(const std::vector<Secret>& kinds, const SecretTexts& s);

// Marks the span of a user's action for the signal handling.
struct Working {
    Working() { setWorking(true); }
    ~Working() { setWorking(false); }
};

std::string utf8(std::u16string_view t);

/// A refusal as the window's message box words it: the text and a line break.
[[noreturn]] void refuse(std::u16string_view text);

/// A step that may need much memory: memory it cannot have ends the command
/// with "not enough memory for " and `what` ("reading the input"), unless a
/// step inside it named itself already.
template <class Step>
auto needingMemory(const char* what, Step&& step) -> decltype(step()) {
    try {
        return step();
    } catch (const crypto::ENoMemory&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw crypto::ENoMemory(what);
    }
}

/// One operation of the window's: what it raises ends the command with the
/// text of the window's error box (a stopped wipe adds its line on what
/// happened). A signal during it asks it to cancel. Memory that ran out is
/// the tool's own failure, with what needed it.
template <class Step>
auto operation(Step&& step) -> decltype(step()) {
    try {
        Working working;
        return step();
    } catch (const WindowFailure&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const crypto::ECancelled& e) {
        std::string text = e.what();
        if (e.keepsChanges() && !e.detail().empty()) text += "\n" + utf8(e.detail());
        throw WindowFailure(text + "\n");
    } catch (const core::EFailureWithDetail& e) {
        throw WindowFailure(std::string(e.what()) + "\n" + utf8(e.detail()) + "\n");
    } catch (...) {
        throw WindowFailure(core::errorTextUtf8(std::current_exception()) + "\n");
    }
}

// The component instances, the folder of the profiles and the status line of
// one command.
class Session {
public:
    Session(const core::ContactsFolder& contacts, ProgressLine& progress);

    core::Components& components() { return m_components; }
    /// The window's status line where it repaints it: the progress line's label.
    void status(std::u16string_view text) { m_progress.setLabel(crypto::Text(text)); }
    std::filesystem::path profiles() const { return m_dir / core::kProfilesFolder; }
    std::filesystem::path path(const std::string& relative) const { return m_dir / relative; }
    std::string contactsLine() const { return core::contactsLine(m_contacts); }

    /// Warns once when group or others may read the profiles folder; a
    /// warning does not end the command.
    void noticeProfilesFolder();
    /// The contact list. A folder that is there but cannot be read (a link
    /// to a volume that is not mounted) is an error: a list that shows
    /// nothing must mean that there are no profiles.
    std::vector<crypto::Text> items() const;
    bool hasBuddy(const std::string& name) const;
    /// A name given on the command line: as a shell hands it over, or as
    /// `buddy list` prints it.
    std::string buddyName(const std::string& argument) const;

    /// Whether the start finished a killed wipe of that buddy.
    bool finishedWipeOf(const std::string& name) const;

private:
    const core::ContactsFolder& m_contacts;
    std::filesystem::path m_dir;
    ProgressLine& m_progress;
    std::vector<std::string> m_finishedWipes;
    core::Components m_components;
    bool m_warned = false;
};

// The key inputs: the style's presets unless the special characters are given.
core::KeyInputs keyInputsOf(const Options& o, const SecretTexts& s);

// "Initialize Keys": the input checks, then the pipeline.
core::KeyMaterial initializeKeys(Session& w, const core::KeyInputs& in);

struct LoadedBuddy {
    LoadedBuddy() = default;
    LoadedBuddy(LoadedBuddy&&) = default;
    LoadedBuddy& operator=(LoadedBuddy&&) = default;
    // Short texts (a PIM, the style code) sit in the object itself, where
    // no allocator wipes them.
    ~LoadedBuddy() {
        for (crypto::Text* t :
             {&record.password, &record.passphrase, &record.pim, &record.keyStyleCode})
            crypto::wipe(*t);
        crypto::wipe(keyStyleCode);
    }

    core::ProfileRecord record;
    crypto::SecureString keyStyleCode;  // the record's fourth line in the code page
    core::KeyMaterial keys;
};

// Loading a buddy: the profile opened with the buddy-list password and the
// PIN, then "Initialize Keys" on what it holds.
LoadedBuddy loadBuddy(Session& w, const std::string& name, const SecretTexts& s);

enum class InputKind { CipherText, Age };

/// What a command works on besides its options: the secrets, the message
/// (encrypt, decrypt), the output.
struct CommandIo {
    const SecretTexts& secrets;
    InputStream& input;
    Output* output;                 // encrypt and decrypt
    std::optional<InputKind> kind;  // decrypt
};

// The commands, one file per group (keygen_command.cpp, crypt_commands.cpp,
// buddy_commands.cpp), each named in its declaration (command_table.cpp).

void runKeygen(Session& w, const Options& o, const CommandIo& io);

// Everything of decrypt's input that can be judged without a secret.
InputKind checkDecryptInput(const Options& o, InputStream& in);
void runEncrypt(Session& w, const Options& o, const CommandIo& io);
void runDecrypt(Session& w, const Options& o, const CommandIo& io);

void runBuddyList(Session& w, const Options& o, const CommandIo& io);
void runBuddyAdd(Session& w, const Options& o, const CommandIo& io);
void runBuddyShow(Session& w, const Options& o, const CommandIo& io);
void runBuddyWipe(Session& w, const Options& o, const CommandIo& io);

}  // namespace tessarn::cli
