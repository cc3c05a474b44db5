#include "cli/commands.h"

#include "cli/input.h"
#include "cli/limits.h"
#include "cli/message_text.h"
#include "cli/names.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "core/age_message.h"
#include "core/buddy_names.h"
#include "core/components.h"
#include "core/contacts_folder.h"
#include "core/convert.h"
#include "core/errors.h"
#include "core/keys.h"
#include "core/message.h"
#include "core/message_stream.h"
#include "core/profile.h"
#include "core/profile_file.h"
#include "core/profile_wipe.h"
#include "core/progress_weights.h"
#include "crypto/codepage.h"
#include "crypto/operation.h"
#include "i18n/translate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>

namespace tessarn::cli {
namespace {

using crypto::Bytes;
using crypto::SecureString;
using crypto::Text;

// The window's texts are UTF-16; the conversion's scratch copy is wiped.
Text textOf(const SecureString& utf8, const std::string& what) {
    if (!crypto::isValidUtf8(utf8.data(), utf8.size()))
        throw Failure(i18n::arg(i18n::tr("cli", "%1 is not valid UTF-8"), {what}));
    std::string scratch(utf8.data(), utf8.size());
    Text t = crypto::utf8ToUtf16(scratch);
    crypto::wipe(scratch);
    return t;
}

// A name in a message: in quotes, or in its printed form when it needs one.
std::string quotedName(const std::string& name) {
    const std::string printed = printedName(name);
    return printed == name ? "'" + name + "'" : printed;
}

void warn(const std::string& text) {
    writeAll(STDERR_FILENO,
             "tessarn-cli: " + i18n::arg(i18n::tr("cli", "warning: %1"), {text}) + "\n");
}

void warnLossy(const std::string& what) {
    warn(i18n::arg(i18n::tr("cli",
                            "%1 holds characters that Windows-1252 lacks (or U+0000); the "
                            "ciphers see '?' in their place (or nothing after U+0000), as in "
                            "the window"),
                   {what}));
}

// The components see texts as Windows-1252 bytes that end at the first U+0000.
void warnIfLossy(const Text& t, const std::string& what) {
    crypto::Bytes bytes = crypto::textToBytes(t);
    Text back = crypto::bytesToText(bytes);
    const bool lossy = back != t;
    crypto::wipe(back);
    if (lossy) warnLossy(what);
}

// The progress line shares the terminal with standard output.
ProgressLine* g_progress = nullptr;

void writeOut(const char* data, std::size_t size) {
    if (g_progress) g_progress->clear();
    if (!writeAll(STDOUT_FILENO, data, size))
        throw Failure(i18n::arg(i18n::tr("cli", "cannot write to standard output: %1"),
                                {std::strerror(errno)}));
}
void writeOut(const std::string& s) {
    writeOut(s.data(), s.size());
}
void writeOut(const SecureString& s) {
    writeOut(s.data(), s.size());
}

// Output that can hold a secret is built in wiped strings, temporaries included.
SecureString utf8Of(const Text& t) {
    std::string scratch = crypto::utf16ToUtf8(t);
    SecureString out(scratch.begin(), scratch.end());
    crypto::wipe(scratch);
    return out;
}

// A JSON string, appended: only ASCII bytes are escaped, the rest is copied.
void appendJsonString(SecureString& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char unit : utf8) {
        const auto c = static_cast<unsigned char>(unit);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

SecureString jsonString(std::string_view utf8) {
    SecureString out;
    appendJsonString(out, utf8);
    return out;
}

// The same for a window text: its UTF-8 in a buffer of its own, reserved at
// its greatest size so that it never moves, and wiped (inline buffer
// included) once appended.
void appendJsonText(SecureString& out, const Text& text) {
    crypto::Wiped<SecureString> utf8;
    utf8->reserve(3 * text.size());
    crypto::appendUtf8(text, *utf8);
    appendJsonString(out, *utf8);
}

// "the password", ... as a failure names it.
std::string theSecret(Secret s) {
    //: A secret named in a failure ("the password"); %1 is its name.
    return i18n::arg(i18n::tr("cli", "the %1"), {secretLabel(s)});
}

// Secrets as the window's texts, by kind; wiped when done.
class SecretTexts {
public:
    SecretTexts(const std::vector<Secret>& kinds, std::vector<SecureString>& lines) {
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            m_texts[static_cast<std::size_t>(kinds[i])] = textOf(lines[i], theSecret(kinds[i]));
            lines[i].clear();
        }
    }
    ~SecretTexts() {
        for (Text& t : m_texts) crypto::wipe(t);
    }
    SecretTexts(const SecretTexts&) = delete;
    SecretTexts& operator=(const SecretTexts&) = delete;
    const Text& operator[](Secret s) const { return m_texts[static_cast<std::size_t>(s)]; }

private:
    std::array<Text, 10> m_texts;
};

// What the window refuses to take by typing is refused here, without quoting
// the secret; the rest is for the handlers to judge.
void checkSecrets(const std::vector<Secret>& kinds, const SecretTexts& s) {
    for (Secret k : kinds) {
        const Text& t = s[k];
        const std::string label = theSecret(k);
        if ((k == Secret::Password || k == Secret::Passphrase) && t.size() > core::kKeyInputLimit)
            throw Failure(
                i18n::arg(i18n::tr("cli", "%1 is longer than the %2 characters its field takes"),
                          {label, std::to_string(core::kKeyInputLimit)}));
        if (k == Secret::Pin) {
            const bool digits =
                std::all_of(t.begin(), t.end(), [](char16_t c) { return core::isTypedDigit(c); });
            if (!digits || t.size() > core::kPinDigits)
                throw Failure(i18n::arg(i18n::tr("cli", "the PIN takes 1 to %1 digits"),
                                        {std::to_string(core::kPinDigits)}));
            continue;
        }
        warnIfLossy(t, label);
    }
}

// Marks the span of a user's action for the signal handling.
struct Working {
    Working() { setWorking(true); }
    ~Working() { setWorking(false); }
};

std::string utf8(std::u16string_view t) {
    return crypto::utf16ToUtf8(Text(t));
}

/// A refusal as the window's message box words it: the text and a line break.
[[noreturn]] void refuse(std::u16string_view text) {
    throw WindowFailure(utf8(text) + "\n");
}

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
    Session(const core::ContactsFolder& contacts, ProgressLine& progress)
        : m_contacts(contacts),
          m_dir(contacts.folder),
          m_progress(progress),
          m_finishedWipes(crypto::finishAbandonedWipes(profiles())) {}

    core::Components& components() { return m_components; }
    /// The window's status line where it repaints it: the progress line's label.
    void status(std::u16string_view text) { m_progress.setLabel(Text(text)); }
    std::filesystem::path profiles() const { return m_dir / core::kProfilesFolder; }
    std::filesystem::path path(const std::string& relative) const { return m_dir / relative; }
    std::string contactsLine() const { return core::contactsLine(m_contacts); }

    /// Warns once when group or others may read the profiles folder; a
    /// warning does not end the command.
    void noticeProfilesFolder() {
        if (m_warned || !core::readableByOthers(profiles())) return;
        m_warned = true;
        warn(utf8(core::openProfilesFolderMessage(profiles())));
    }
    /// The contact list. A folder that is there but cannot be read (a link
    /// to a volume that is not mounted) is an error: a list that shows
    /// nothing must mean that there are no profiles.
    std::vector<Text> items() const {
        try {
            return core::listProfiles(profiles());
        } catch (const core::EUnreadableFolder& e) {
            throw Failure(i18n::arg(i18n::tr("cli", "cannot read the folder '%1': %2"),
                                    {e.folder().string(), std::strerror(e.error())}));
        }
    }
    bool hasBuddy(const std::string& name) const {
        const Text item = crypto::utf8ToUtf16(name) + Text(core::kProfileSuffix);
        const auto list = items();
        return std::find(list.begin(), list.end(), item) != list.end();
    }
    /// A name given on the command line: as a shell hands it over, or as
    /// `buddy list` prints it.
    std::string buddyName(const std::string& argument) const {
        return nameOfArgument(argument, [this](const std::string& name) { return hasBuddy(name); });
    }

    /// Whether the start finished a killed wipe of that buddy.
    bool finishedWipeOf(const std::string& name) const {
        const std::string file = name + crypto::utf16ToUtf8(Text(core::kProfileSuffix));
        return std::find(m_finishedWipes.begin(), m_finishedWipes.end(), file) !=
               m_finishedWipes.end();
    }

private:
    const core::ContactsFolder& m_contacts;
    std::filesystem::path m_dir;
    ProgressLine& m_progress;
    std::vector<std::string> m_finishedWipes;
    core::Components m_components;
    bool m_warned = false;
};

std::array<Text, 6> specialTexts(const SecretTexts& s) {
    return {s[Secret::X1], s[Secret::X2], s[Secret::X3],
            s[Secret::X4], s[Secret::X5], s[Secret::X6]};
}

// The key inputs: the style's presets unless the special characters are given.
core::KeyInputs keyInputsOf(const Options& o, const SecretTexts& s) {
    return {s[Secret::Password], s[Secret::Passphrase], core::widen(o.pim),
            o.special ? specialTexts(s) : core::presetTexts(o.style), o.style};
}

// "Initialize Keys": the input checks, then the pipeline.
core::KeyMaterial initializeKeys(Session& w, const core::KeyInputs& in) {
    return operation([&] {
        const core::KeyInputFault fault = core::checkKeyInputs(in);
        if (fault != core::KeyInputFault::None) refuse(core::keyInputFaultMessage(fault));
        crypto::OperationScope op(u"Initialize Keys", core::calcWork(core::numberOr(in.pim, 0)));
        w.status(i18n::tr16("cli", "Starting Calculations. Please wait until finished"));
        core::KeyMaterial keys = needingMemory(i18n::tr("cli", "the key derivation"), [&] {
            return core::deriveKeys(w.components(), in);
        });
        w.status(i18n::tr16("cli", "Hashing Completed"));
        return keys;
    });
}

// The style a stored KeyStyleCode selects; any other code selects none, and
// Paranoia, which opening the profile selected, stays.
core::KeyStyle styleOfCode(const SecureString& code) {
    for (int i = 0; i < 4; ++i) {
        const auto style = static_cast<core::KeyStyle>(i);
        if (code.size() == 1 && code[0] == core::presetOf(style).code) return style;
    }
    return core::KeyStyle::Paranoia;
}

// The --style word of a stored KeyStyleCode; nullptr for a code no style has.
const char* styleName(const SecureString& code) {
    for (int i = 0; i < 4; ++i) {
        const auto style = static_cast<core::KeyStyle>(i);
        if (code.size() == 1 && code[0] == core::presetOf(style).code) return styleWord(style);
    }
    return nullptr;
}

struct LoadedBuddy {
    LoadedBuddy() = default;
    LoadedBuddy(LoadedBuddy&&) = default;
    LoadedBuddy& operator=(LoadedBuddy&&) = default;
    // Short texts (a PIM, the style code) sit in the object itself, where
    // no allocator wipes them.
    ~LoadedBuddy() {
        for (Text* t : {&record.password, &record.passphrase, &record.pim, &record.keyStyleCode})
            crypto::wipe(*t);
        crypto::wipe(keyStyleCode);
    }

    core::ProfileRecord record;
    SecureString keyStyleCode;  // the record's fourth line in the code page
    core::KeyMaterial keys;
};

SecureString codePageBytes(const Text& t) {
    const Bytes b = crypto::textToBytes(t);
    return SecureString(b.begin(), b.end());
}

// Loading a buddy: the profile opened with the buddy-list password and the
// PIN, then "Initialize Keys" on what it holds.
LoadedBuddy loadBuddy(Session& w, const std::string& name, const SecretTexts& s) {
    const Text item = crypto::utf8ToUtf16(name) + Text(core::kProfileSuffix);
    return operation([&] {
        // Names come from the command line, as `buddy list` prints them: any
        // name of a file of the folder.
        if (!core::isProfileFileName(item)) refuse(core::kInvalidBuddyNameMessage);
        const std::int32_t pin = core::numberOr(s[Secret::Pin], 0);
        crypto::OperationScope op(
            u"Loading buddy '" + core::normaliseBuddyName(item) + u"'",
            core::profileOpenWork(pin, 0) + core::calcWork(core::kProfilePimValue));
        w.noticeProfilesFolder();
        crypto::Wiped<Text> file(
            core::decodeFileText(core::readProfileFile(w.path(core::profileItemPath(item)))));
        op.setRemainingWork(core::profileOpenWork(pin, file->size()) +
                            core::calcWork(core::kProfilePimValue));
        const core::ProfileLock lock{s[Secret::BuddyListPassword], s[Secret::Pin]};
        LoadedBuddy b;
        b.record = core::openProfileText(w.components(), *file, lock);
        // Key inputs that no add could have saved come from a damaged file
        // or the wrong profile keys.
        if (!core::couldBeSaved(
                {b.record.password, b.record.passphrase, b.record.pim, b.record.keyStyleCode}))
            throw core::EFailureWithDetail(utf8(core::kDamagedProfileMessage),
                                           Text(core::kDamagedProfileDetail));
        b.keyStyleCode = codePageBytes(b.record.keyStyleCode);
        op.setRemainingWork(core::calcWork(core::numberOr(b.record.pim, 0)));
        const core::KeyStyle style = styleOfCode(b.keyStyleCode);
        const core::KeyInputs in{b.record.password, b.record.passphrase, b.record.pim,
                                 core::presetTexts(style), style};
        const core::KeyInputFault fault = core::checkKeyInputs(in);
        if (fault != core::KeyInputFault::None) refuse(core::keyInputFaultMessage(fault));
        w.status(i18n::tr16("cli", "Starting Calculations. Please wait until finished"));
        b.keys = needingMemory(i18n::tr("cli", "the key derivation"),
                               [&] { return core::deriveKeys(w.components(), in); });
        w.status(i18n::tr16("cli", "Hashing Completed"));
        return b;
    });
}

void checkFolder(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0)
        throw Failure(i18n::arg(i18n::tr("cli", "cannot use the folder '%1': %2"),
                                {dir, std::strerror(errno)}));
    if (!S_ISDIR(st.st_mode)) throw Failure(i18n::arg(i18n::tr("cli", "'%1' is no folder"), {dir}));
}

void runKeygen(Session& w, const Options& o, const SecretTexts& s) {
    const core::KeyInputs in = keyInputsOf(o, s);
    const core::KeyMaterial m = initializeKeys(w, in);
    SecureString out;
    if (!o.json) {
        out = utf8Of(m.key) + "\n";
    } else {
        auto field = [&](const char* name, const Text& value) {
            return SecureString("  \"") + name + "\": " + jsonString(utf8Of(value));
        };
        // Named for what they hold. The lengths are what the window's length
        // displays show after a run: a salt's length plus its secret's.
        auto number = [&](const char* name, std::size_t value) {
            return SecureString("  \"") + name + "\": " + std::to_string(value).c_str();
        };
        auto bytes = [&](const char* name, const auto& value) {
            return SecureString("  \"") + name +
                   "\": " + jsonString(std::string_view(value.data(), value.size()));
        };
        out = "{\n" + field("key", m.key) + ",\n" + field("salt1", m.salt1) + ",\n" +
              field("salt2", m.salt2) + ",\n" + bytes("subKey2", m.subKey2) + ",\n" +
              bytes("subKey3", m.subKey3) + ",\n" +
              number("salt1AndPasswordLength", m.salt1.size() + in.password.size()) + ",\n" +
              number("salt2AndPassphraseLength", m.salt2.size() + in.passphrase.size()) + ",\n" +
              number("keyLength", m.key.size()) + "\n}\n";
    }
    writeOut(out);
    crypto::wipe(out);
}

std::string tooLongAsCrLf() {
    return i18n::tr("cli",
                    "the message holds more than 64 MiB with its line breaks as CR LF, the most "
                    "that encrypt takes");
}
std::string needsChoice() {
    return i18n::tr("cli", "the input is no age armor: decrypt needs --choice 1..7");
}
const char* readingTheInput() {
    return i18n::tr("cli", "reading the input");
}

// How much of decrypt's input tells what it is and, for age, holds the
// header as far as its key stretching: the header's first stanza is the one.
constexpr std::size_t kHeadBytes = 16 * 1024;

enum class InputKind { CipherText, Age };

// Decrypt's input, told by its start: age armor (its first line) or a binary
// age message (its version line), else the cipher text of a choice. A byte
// order mark at the very start and the white space before the first other
// byte are left out.
InputKind kindOf(InputStream& in) {
    in.dropByteOrderMark();
    in.dropWhiteSpace();
    const std::string_view head = in.peek(kHeadBytes);
    const auto* data = reinterpret_cast<const std::uint8_t*>(head.data());
    return core::isAgeArmor(data, head.size()) || core::isBinaryAge(data, head.size())
               ? InputKind::Age
               : InputKind::CipherText;
}

// The window asks before such a stretching; the command line runs it only
// when the command says so, and refuses before anything is derived.
void checkStretching(const Options& o, InputStream& in) {
    if (o.allowCostlyStretching) return;
    if (const std::optional<int> costly = core::costlyWorkFactor(in.peek(kHeadBytes)))
        throw Failure(i18n::arg(i18n::tr("cli",
                                         "the message asks for an unusually costly key "
                                         "stretching (%1); give --allow-costly-stretching to "
                                         "run it"),
                                {utf8(core::stretchingCostText(*costly))}));
}

// Everything of decrypt's input that can be judged without a secret.
InputKind checkDecryptInput(const Options& o, InputStream& in, const RestOfInput& rules) {
    const InputKind kind = needingMemory(readingTheInput(), [&] { return kindOf(in); });
    if (kind == InputKind::Age) {
        checkStretching(o, in);
        return kind;
    }
    if (o.choice == 0) throw Failure(needsChoice());
    needingMemory(readingTheInput(), [&] { in.checkRest(rules); });
    return kind;
}

// The key, loaded from a profile or made from the key inputs.
core::KeyMaterial keysOf(Session& w, const Options& o, const SecretTexts& s) {
    return o.buddy ? loadBuddy(w, *o.buddy, s).keys : initializeKeys(w, keyInputsOf(o, s));
}

// What a streamed operation had written to standard output before it failed
// is no result: the failure says how much of it went out. A file is named
// only once all of it is written.
template <class Step>
void sayingWhatWentOut(Output& output, Step&& step) {
    const auto note = [&] {
        return i18n::arg(i18n::tr("cli",
                                  "%1 bytes of the output had gone to standard output before the "
                                  "failure; they are incomplete"),
                         {std::to_string(output.written())});
    };
    try {
        step();
        output.commit();
    } catch (const WindowFailure& e) {
        if (output.written() == 0) throw;
        throw WindowFailure(std::string(e.what()) + "tessarn-cli: " + note() + "\n");
    } catch (const std::exception& e) {
        if (output.written() == 0) throw;
        throw Failure(std::string(e.what()) + "\ntessarn-cli: " + note());
    }
}

// One of the window's operations over a stream: the tool's own failures (the
// input, the output) keep their form; those of the layers are the window's.
template <class Step>
void streamedOperation(Step&& step) {
    std::exception_ptr toolFailure;
    operation([&] {
        try {
            step();
        } catch (const Failure&) {
            toolFailure = std::current_exception();
        }
    });
    if (toolFailure) std::rethrow_exception(toolFailure);
}

// The message goes through the three layers as it is read and the cipher
// text out as it is made, so that neither is ever held whole.
// The limit counts as for a message read whole: a regular file is judged
// before (run), other input as it comes, the raw bytes first and the memo's
// line breaks at the end.
void encryptStreaming(Session& w, const Options& o, const SecretTexts& s, InputStream& in,
                      const RestOfInput& limit, Output& output) {
    const core::KeyMaterial keys = keysOf(w, o, s);
    const auto choice = static_cast<core::Choice>(o.choice);
    auto out = [&output](const std::uint8_t* d, std::size_t n) { output.write(d, n); };
    sayingWhatWentOut(output, [&] {
        streamedOperation([&] {
            crypto::OperationScope op(u"Encrypting the message", 0);
            w.status(i18n::tr16("cli", "Starting Textencryption. please wait..."));
            needingMemory(i18n::tr("cli", "the encryption"), [&] {
                core::MessagePipeline pipeline(w.components(), choice, true, keys, out);
                const std::string what = i18n::tr("cli", "the message");
                MessageText text(
                    !o.raw, what, [&](const std::uint8_t* d, std::size_t n) { pipeline.put(d, n); },
                    [&] { warnLossy(what); });
                const std::uint8_t* data = nullptr;
                std::size_t size = 0;
                std::uint64_t read = 0;
                while (in.readPiece(data, size)) {
                    read += size;
                    if (read > kMaxMessage) throw Failure(i18n::arg(limit.tooLong, {in.name()}));
                    if (text.memoBytes() <= kMaxMessage) text.put(data, size);
                }
                if (text.memoBytes() > kMaxMessage) throw Failure(tooLongAsCrLf());
                text.end();
                pipeline.end();
            });
        });
        out(reinterpret_cast<const std::uint8_t*>("\n"), 1);
    });
}

// The cipher text goes through the three layers as it is read, its white
// space left out and its characters converted as they come, and the message
// out as it is made. A fault found at the end (the padding) comes after
// output: a file is then not written, standard output is told how much of
// the message it got.
void decryptStreaming(Session& w, const Options& o, const SecretTexts& s, InputStream& in,
                      const RestOfInput& limit, Output& output) {
    const core::KeyMaterial keys = keysOf(w, o, s);
    const auto choice = static_cast<core::Choice>(o.choice);
    sayingWhatWentOut(output, [&] {
        streamedOperation([&] {
            crypto::OperationScope op(u"Decrypting the message", 0);
            w.status(i18n::tr16("cli", "Starting Textdeciphering. Please wait"));
            needingMemory(i18n::tr("cli", "the decryption"), [&] {
                PlainText plain(!o.raw, [&output](const std::uint8_t* d, std::size_t n) {
                    output.write(d, n);
                });
                core::MessagePipeline pipeline(
                    w.components(), choice, false, keys,
                    [&plain](const std::uint8_t* d, std::size_t n) { plain.put(d, n); });
                MessageText text(
                    false, i18n::tr("cli", "the cipher text"),
                    [&](const std::uint8_t* d, std::size_t n) { pipeline.put(d, n); }, [] {});
                const std::uint8_t* data = nullptr;
                std::size_t size = 0;
                std::uint64_t counted = 0;
                auto take = [&](const std::uint8_t* d, std::size_t n) {
                    counted += n;
                    if (counted > limit.maxBytes)
                        throw Failure(i18n::arg(limit.tooLong, {in.name()}));
                    text.put(d, n);
                };
                while (in.readPiece(data, size)) withoutWhiteSpace(data, size, take);
                text.end();
                pipeline.end();
                plain.end();
            });
        });
    });
}

// Age, both ways, as one long step that a signal asks to stop: a cancel is
// heard between the pieces of input (and during the key stretching); the
// format's own failures are the tool's, with their reasons.
template <class Step>
void ageOperation(const char* what, Step&& step) {
    try {
        Working working;
        needingMemory(what, step);
    } catch (const age::AgeError& e) {
        throw Failure(e.what());
    } catch (const crypto::ECancelled& e) {
        throw WindowFailure(std::string(e.what()) + "\n");
    }
}

// Each piece of the input to `to` as it is read.
template <class To>
void forEachPiece(InputStream& in, To&& to) {
    const crypto::OperationObserver* observer = crypto::currentObserver();
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    while (in.readPiece(data, size)) {
        crypto::checkCancelled(observer);
        to(data, size);
    }
}

// The message's bytes go into armor as they are read (no line-break mapping,
// no code page), and the armor out as it is made.
void encryptAge(Session& w, const Options& o, const SecretTexts& s, InputStream& in,
                Output& output) {
    const core::KeyMaterial keys = keysOf(w, o, s);
    sayingWhatWentOut(output, [&] {
        ageOperation(i18n::tr("cli", "the encryption"), [&] {
            const auto encryptor = core::ageEncryptor(
                keys, [&output](const std::uint8_t* d, std::size_t n) { output.write(d, n); });
            forEachPiece(in,
                         [&](const std::uint8_t* d, std::size_t n) { encryptor->update(d, n); });
            encryptor->finish();
        });
    });
}

// Armor or a binary message as it is read; the message goes out a verified
// chunk at a time. A chunk that fails ends it: a file is then not written,
// standard output is told how much of the message it got.
void decryptAge(Session& w, const Options& o, const SecretTexts& s, InputStream& in,
                Output& output) {
    const core::KeyMaterial keys = keysOf(w, o, s);
    sayingWhatWentOut(output, [&] {
        ageOperation(i18n::tr("cli", "the decryption"), [&] {
            const auto decryptor = core::ageDecryptor(
                keys, [&output](const std::uint8_t* d, std::size_t n) { output.write(d, n); });
            forEachPiece(in,
                         [&](const std::uint8_t* d, std::size_t n) { decryptor->update(d, n); });
            decryptor->finish();
        });
    });
}

void runBuddyList(Session& w, const Options& o) {
    if (o.verbose) writeAll(STDERR_FILENO, w.contactsLine() + "\n");
    const std::vector<Text> items = w.items();
    w.noticeProfilesFolder();
    std::string out;
    const std::u16string_view suffix = core::kProfileSuffix;
    for (const Text& item : items) {
        std::u16string_view name = item;
        if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
            name.remove_suffix(suffix.size());
        out += printedName(crypto::utf16ToUtf8(Text(name))) + "\n";
    }
    writeOut(out);
}

// "Add/Update Buddy" after "Initialize Keys": its refusals in the window's
// order, the profile sealed and written in place of an old one.
void runBuddyAdd(Session& w, const Options& o, const SecretTexts& s) {
    const core::KeyInputs in = keyInputsOf(o, s);
    initializeKeys(w, in);
    operation([&] {
        const Text& buddyListPassword = s[Secret::BuddyListPassword];
        const Text& pinText = s[Secret::Pin];
        if (!core::buddyListPasswordLongEnough(buddyListPassword))
            refuse(core::kShortBuddyListPassword);
        std::int32_t pin = 0;
        if (core::TryStrToInt(pinText, pin) && !core::pinIterates(pin))
            refuse(core::kPinTooSmallMessage);
        const Text name = core::normaliseBuddyName(crypto::utf8ToUtf16(o.name));
        const auto fault = core::newProfileNameFault(name, core::fileNameLimit(w.profiles()));
        if (fault != core::NewNameFault::None) refuse(core::newNameFaultMessage(fault));

        const core::ProfileRecord record{
            in.password, in.passphrase, in.pim,
            Text(1, static_cast<char16_t>(core::presetOf(o.style).code))};
        crypto::OperationScope op(
            u"Adding buddy '" + name + u"'",
            core::profileSealWork(core::numberOr(pinText, 0),
                                  in.password.size() + in.passphrase.size() + in.pim.size() + 7));
        // The window keys the profile with its special-character fields when
        // Paranoia is selected there already, else with the Paranoia presets.
        core::ProfileLock lock{buddyListPassword, pinText};
        if (o.style == core::KeyStyle::Paranoia) lock.specialCharacters = in.specialCharacters;
        const Bytes file = core::sealProfile(w.components(), record, lock);
        // A folder that cannot be made shows up as the write's own error.
        static_cast<void>(core::makePrivateFolders(w.profiles()));
        w.noticeProfilesFolder();
        core::writeFileReplacing(w.path(core::profilePath(name)), file);
    });
}

// The output holds the secrets. It is built by appending into one buffer,
// reserved once at the most it can take (each UTF-16 unit gives at most three
// bytes, each byte at most six as a JSON escape), so it never moves and no
// temporary, short ones included, holds a copy; the buffer is wiped after
// writing, inline buffer included, also when the write fails.
void runBuddyShow(Session& w, const Options& o, const SecretTexts& s) {
    const LoadedBuddy b = loadBuddy(w, o.name, s);
    const core::ProfileRecord& r = b.record;
    const std::string_view code(b.keyStyleCode.data(), b.keyStyleCode.size());
    const char* style = styleName(b.keyStyleCode);
    crypto::Wiped<SecureString> wiped;
    SecureString& out = *wiped;
    constexpr std::size_t kFixedText = 160;  // the labels and a style word, either form
    out.reserve(kFixedText + 6 * (o.name.size() + code.size() +
                                  3 * (r.password.size() + r.passphrase.size() + r.pim.size())));
    if (o.json) {
        out += "{\n  \"name\": ";
        appendJsonString(out, o.name);
        out += ",\n  \"password\": ";
        appendJsonText(out, r.password);
        out += ",\n  \"passphrase\": ";
        appendJsonText(out, r.passphrase);
        out += ",\n  \"pim\": ";
        appendJsonText(out, r.pim);
        out += ",\n  \"style\": ";
        if (style)
            appendJsonString(out, style);
        else
            out += "null";
        out += ",\n  \"styleCode\": ";
        appendJsonString(out, code);
        out += "\n}\n";
    } else {
        out += "password: ";
        crypto::appendUtf8(r.password, out);
        out += "\npassphrase: ";
        crypto::appendUtf8(r.passphrase, out);
        out += "\npim: ";
        crypto::appendUtf8(r.pim, out);
        out += "\nstyle: ";
        if (style) {
            out += style;
        } else {
            out += "code '";
            out += code;
            out += '\'';
        }
        out += '\n';
    }
    writeOut(out);
}

// "Wipe Buddy": the name as given; the file taken from its name, the passes
// over it, its deletion.
void runBuddyWipe(Session& w, const Options& o) {
    const Text name = crypto::utf8ToUtf16(o.name);
    operation([&] {
        if (!core::isProfileFileName(name)) refuse(core::kInvalidBuddyNameMessage);
        const std::filesystem::path path = w.path(core::profilePath(name));
        crypto::OperationScope op(u"Wiping '" + name + u"'", core::kWipePasses);
        w.status(i18n::tr16("cli", "Securely Wiping Profile..."));
        w.noticeProfilesFolder();
        const core::WipeEnd end =
            core::wipeProfile(path, w.components().ipcEzRand, core::plainWipeSteps());
        if (end == core::WipeEnd::StoppedAfterPass)
            throw crypto::ECancelled(Text(core::kWipeStoppedMessage), true);
        // A name that lost only its name, or a file left alone, ends with exit 1.
        if (const auto said = core::wipeEndMessage(end); !said.empty()) refuse(said);
    });
}

}  // namespace

int run(const Options& given, const core::ContactsFolder& contacts) {
    Options o = given;
    const Command c = o.command;
    const bool crypt = c == Command::Encrypt || c == Command::Decrypt;

    // Everything that can be checked without a secret is checked before the
    // first prompt.
    if (o.dir) checkFolder(*o.dir);
    std::optional<SecretsFile> secretsFile;
    if (o.secretsFile) secretsFile.emplace(*o.secretsFile);
    // Decrypt takes back whatever encrypt makes, and a cipher text wrapped by
    // a mail program: ASCII white space is left out (valid cipher text holds
    // none). The limits are those of the seven choices; age has none.
    const RestOfInput rules =
        c == Command::Decrypt
            ? RestOfInput{maxCipherText(), true,
                          // %1 stays for the input's name, which is known where it is read.
                          i18n::arg(i18n::tr("cli",
                                             "%1 holds a cipher text of more than %2 characters "
                                             "(white space left out); encrypt makes none that "
                                             "long"),
                                    {"%1", std::to_string(maxCipherText())})}
            : RestOfInput{kMaxMessage, false,
                          i18n::tr("cli", "%1 holds more than 64 MiB, the most that encrypt takes"),
                          c == Command::Encrypt && !o.raw ? tooLongAsCrLf() : ""};
    // Encrypt and decrypt read their input as they go and write their output
    // as it is made.
    std::optional<crypto::Fd> messageFd;
    std::optional<InputStream> messageStream;
    std::optional<InputKind> kind;
    auto checkInput = [&](InputStream& in) {
        if (c == Command::Decrypt)
            kind = checkDecryptInput(o, in, rules);
        else if (!o.age)
            needingMemory(readingTheInput(), [&] { in.checkRest(rules); });
    };
    if (crypt && o.messageFile) {
        messageFd.emplace(crypto::openStream(*o.messageFile));
        if (!messageFd->valid())
            throw Failure(i18n::arg(i18n::tr("cli", "cannot open '%1': %2"),
                                    {*o.messageFile, std::strerror(errno)}));
        messageStream.emplace(messageFd->get(), "'" + *o.messageFile + "'");
        checkInput(*messageStream);
    }
    std::optional<Output> output;
    if (crypt)
        output.emplace(o.outputFile, [] {
            if (g_progress) g_progress->clear();
        });

    ProgressLine progress(!o.quiet && isTerminal(STDERR_FILENO));
    crypto::ScopedObserver observing(&progress);
    struct Installed {
        explicit Installed(ProgressLine& p) { g_progress = &p; }
        ~Installed() { g_progress = nullptr; }
    } installed(progress);
    Session w(contacts, progress);
    if (o.buddy) o.buddy = w.buddyName(*o.buddy);
    if (!o.name.empty()) o.name = w.buddyName(o.name);
    const std::string* buddy = o.buddy                                                ? &*o.buddy
                               : (c == Command::BuddyShow || c == Command::BuddyWipe) ? &o.name
                                                                                      : nullptr;
    if (buddy && !w.hasBuddy(*buddy)) {
        // A wipe of that buddy that was killed is finished now: the wipe
        // asked for has nothing more to do.
        if (c == Command::BuddyWipe && w.finishedWipeOf(*buddy)) {
            writeAll(STDERR_FILENO,
                     "tessarn-cli: " +
                         i18n::arg(i18n::tr("cli", "finished the wipe of %1 that was interrupted"),
                                   {quotedName(*buddy)}) +
                         "\n");
            return kExitOk;
        }
        throw Failure(i18n::arg(i18n::tr("cli", "no buddy %1 in the contact list of '%2'"),
                                {quotedName(*buddy), w.profiles().string()}));
    }

    InputStream standardInput(STDIN_FILENO, i18n::tr("cli", "standard input"));
    const std::vector<Secret> kinds = secretsOf(o);
    const bool prompt = !secretsFile && isTerminal(STDIN_FILENO);
    std::vector<SecureString> lines =
        readSecrets(kinds, secretsFile ? secretsFile->stream() : standardInput, prompt);
    const SecretTexts secrets(kinds, lines);
    checkSecrets(kinds, secrets);
    if (crypt && !o.messageFile) {
        if (isTerminal(STDIN_FILENO))
            writeAll(STDERR_FILENO, c == Command::Encrypt
                                        ? i18n::tr("cli",
                                                   "Message (end it with Ctrl-D at the start of "
                                                   "a line):\n")
                                        : i18n::tr("cli", "Cipher text (end it with Ctrl-D):\n"));
        checkInput(standardInput);
    }
    InputStream& input = messageStream ? *messageStream : standardInput;

    switch (c) {
        case Command::Keygen:
            runKeygen(w, o, secrets);
            break;
        case Command::Encrypt:
            if (o.age)
                encryptAge(w, o, secrets, input, *output);
            else
                encryptStreaming(w, o, secrets, input, rules, *output);
            break;
        case Command::Decrypt:
            if (kind == InputKind::Age)
                decryptAge(w, o, secrets, input, *output);
            else
                decryptStreaming(w, o, secrets, input, rules, *output);
            break;
        case Command::BuddyList:
            runBuddyList(w, o);
            break;
        case Command::BuddyAdd:
            runBuddyAdd(w, o, secrets);
            break;
        case Command::BuddyShow:
            runBuddyShow(w, o, secrets);
            break;
        case Command::BuddyWipe:
            runBuddyWipe(w, o);
            break;
        case Command::None:
            break;
    }
    return kExitOk;
}

}  // namespace tessarn::cli
