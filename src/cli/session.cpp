/*
 * Does what the commands of the tool have in common: it turns the secret lines into UTF-16 texts
 * and checks them, writes standard output and warnings, looks up profiles, and derives key
 * material. Secrets pass from raw lines through SecretTexts and checkSecrets into keyInputsOf or
 * loadBuddy. Both key paths, initializeKeys and loadBuddy, run inside operation(), check their
 * inputs first and then call deriveKeys on the session's components. Refusals leave as
 * WindowFailure, in the words of the window's message box, and the tool's own errors as Failure.
 * The progress line shares the terminal with standard output, so writeOut clears it before each
 * write.
 */
#include "cli/session.h"

#include "cli/names.h"
#include "core/buddy_names.h"
#include "core/convert.h"
#include "core/profile_file.h"
#include "core/progress_weights.h"
#include "crypto/codepage.h"
#include "crypto/files.h"
#include "i18n/translate.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tessarn::cli {
namespace {

using crypto::Bytes;
using crypto::SecureString;
using crypto::Text;

// The window's texts are UTF-16; the conversion's scratch copy is wiped.
Text textOf(const SecureString& utf8, const std::string& what) {
    // Checked before the conversion, so that the failure names which secret is malformed and does
    // not quote it.
    if (!crypto::isValidUtf8(utf8.data(), utf8.size()))
        throw Failure(i18n::arg(i18n::tr("cli", "%1 is not valid UTF-8"), {what}));
    std::string scratch(utf8.data(), utf8.size());
    Text t = crypto::utf8ToUtf16(scratch);
    crypto::wipe(scratch);
    return t;
}

// The result of writeAll is not looked at: a warning that cannot be written does not stop the
// command.
void warn(const std::string& text) {
    writeAll(STDERR_FILENO,
             "tessarn-cli: " + i18n::arg(i18n::tr("cli", "warning: %1"), {text}) + "\n");
}

// The components see texts as Windows-1252 bytes that end at the first U+0000.
void warnIfLossy(const Text& t, const std::string& what) {
    // Converts to the code page and back and compares: a character that became '?', or text
    // dropped after U+0000, makes the two differ. The Euro sign exists in Windows-1252 and
    // survives, a Greek omega does not.
    crypto::Bytes bytes = crypto::textToBytes(t);
    Text back = crypto::bytesToText(bytes);
    const bool lossy = back != t;
    crypto::wipe(back);
    if (lossy) warnLossy(what);
}

// "the password", ... as a failure names it.
std::string theSecret(Secret s) {
    //: A secret named in a failure ("the password"); %1 is its name.
    return i18n::arg(i18n::tr("cli", "the %1"), {secretLabel(s)});
}

// The order X1 to X6 matters: keyInputsOf uses this array in the same place as a style's presets.
std::array<Text, 6> specialTexts(const SecretTexts& s) {
    return {s[Secret::X1], s[Secret::X2], s[Secret::X3],
            s[Secret::X4], s[Secret::X5], s[Secret::X6]};
}

// The style a stored KeyStyleCode selects; any other code selects none, and
// Paranoia, which opening the profile selected, stays.
core::KeyStyle styleOfCode(const SecureString& code) {
    // Tries the styles numbered 0 to 3, so the enumerators of KeyStyle must keep these values. The
    // stored code must be exactly one byte long; an empty or longer one matches no style and ends
    // at Paranoia.
    for (int i = 0; i < 4; ++i) {
        const auto style = static_cast<core::KeyStyle>(i);
        if (code.size() == 1 && code[0] == core::presetOf(style).code) return style;
    }
    return core::KeyStyle::Paranoia;
}

SecureString codePageBytes(const Text& t) {
    const Bytes b = crypto::textToBytes(t);
    return SecureString(b.begin(), b.end());
}

}  // namespace

void warnLossy(const std::string& what) {
    warn(i18n::arg(i18n::tr("cli",
                            "%1 holds characters that Windows-1252 lacks (or U+0000); the "
                            "ciphers see '?' in their place (or nothing after U+0000), as in "
                            "the window"),
                   {what}));
}

// Null means that there is no line to clear. The pointer does not own the object, so whoever sets
// it must reset it before the progress line is destroyed.
ProgressLine* g_progress = nullptr;

// The progress line is erased first; otherwise output on the same terminal would start in the
// middle of it.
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

void appendJsonString(SecureString& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char unit : utf8) {
        // Where char is signed, a UTF-8 byte from 0x80 up would be negative, pass as below 0x20
        // and be escaped. As unsigned it reaches the last branch and is copied.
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

// Line i belongs to kinds[i], so there must be at least as many lines as kinds. Each line is
// cleared as soon as its text exists, to keep the secret in one place only. Kinds that were not
// asked for stay empty texts.
SecretTexts::SecretTexts(const std::vector<Secret>& kinds, std::vector<SecureString>& lines) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        m_texts[static_cast<std::size_t>(kinds[i])] = textOf(lines[i], theSecret(kinds[i]));
        lines[i].clear();
    }
}

void checkSecrets(const std::vector<Secret>& kinds, const SecretTexts& s) {
    for (Secret k : kinds) {
        const Text& t = s[k];
        const std::string label = theSecret(k);
        // The size counts UTF-16 units, so a character outside the basic plane counts as two.
        if ((k == Secret::Password || k == Secret::Passphrase) && t.size() > core::kKeyInputLimit)
            throw Failure(
                i18n::arg(i18n::tr("cli", "%1 is longer than the %2 characters its field takes"),
                          {label, std::to_string(core::kKeyInputLimit)}));
        // An empty PIN passes, since all_of holds over no characters; it is left to the handlers.
        // A PIN that passed consists of typed digits, so the code page check is skipped for it.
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

std::string utf8(std::u16string_view t) {
    return crypto::utf16ToUtf8(Text(t));
}

[[noreturn]] void refuse(std::u16string_view text) {
    throw WindowFailure(utf8(text) + "\n");
}

// Members are initialised in the order of their declaration. profiles() reads m_dir, so m_dir must
// stay declared before m_finishedWipes. The contacts and the progress line are held by reference
// and must outlive the session.
Session::Session(const core::ContactsFolder& contacts, ProgressLine& progress)
    : m_contacts(contacts),
      m_dir(contacts.folder),
      m_progress(progress),
      m_finishedWipes(crypto::finishAbandonedWipes(profiles())) {}

// The flag is set only when a warning is given, so a folder found private is looked at again on
// the next call.
void Session::noticeProfilesFolder() {
    if (m_warned || !core::readableByOthers(profiles())) return;
    m_warned = true;
    warn(utf8(core::openProfilesFolderMessage(profiles())));
}

std::vector<Text> Session::items() const {
    try {
        return core::listProfiles(profiles());
    } catch (const core::EUnreadableFolder& e) {
        throw Failure(i18n::arg(i18n::tr("cli", "cannot read the folder '%1': %2"),
                                {e.folder().string(), std::strerror(e.error())}));
    }
}

// List items carry the profile suffix, so it is added before the exact, case-sensitive comparison.
// Each call lists the folder anew and can therefore raise the Failure of items().
bool Session::hasBuddy(const std::string& name) const {
    const Text item = crypto::utf8ToUtf16(name) + Text(core::kProfileSuffix);
    const auto list = items();
    return std::find(list.begin(), list.end(), item) != list.end();
}

std::string Session::buddyName(const std::string& argument) const {
    return nameOfArgument(argument, [this](const std::string& name) { return hasBuddy(name); });
}

// The finished wipes are kept as UTF-8 file names, suffix included, so the name is completed the
// same way before the search.
bool Session::finishedWipeOf(const std::string& name) const {
    const std::string file = name + crypto::utf16ToUtf8(Text(core::kProfileSuffix));
    return std::find(m_finishedWipes.begin(), m_finishedWipes.end(), file) != m_finishedWipes.end();
}

// The secrets X1 to X6 count only when o.special is set; the style is passed on in either case.
core::KeyInputs keyInputsOf(const Options& o, const SecretTexts& s) {
    return {s[Secret::Password], s[Secret::Passphrase], core::widen(o.pim),
            o.special ? specialTexts(s) : core::presetTexts(o.style), o.style};
}

core::KeyMaterial initializeKeys(Session& w, const core::KeyInputs& in) {
    return operation([&] {
        // The inputs are judged before the OperationScope opens, so a refusal starts no progress.
        // Its WindowFailure passes through operation() unchanged.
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

// Opens the stored profile with the buddy-list password and the PIN, then derives the buddy's own
// keys from the record inside. One OperationScope spans both, and its remaining work is corrected
// twice as the file size and then the stored PIM become known.
LoadedBuddy loadBuddy(Session& w, const std::string& name, const SecretTexts& s) {
    const Text item = crypto::utf8ToUtf16(name) + Text(core::kProfileSuffix);
    return operation([&] {
        // Names come from the command line, as `buddy list` prints them: any
        // name of a file of the folder.
        if (!core::isProfileFileName(item)) refuse(core::kInvalidBuddyNameMessage);
        const std::int32_t pin = core::numberOr(s[Secret::Pin], 0);
        // The file has not been read yet, so its size enters the first estimate as 0. The calcWork
        // term stands for the key initialisation that opening a profile itself includes, with its
        // fixed PIM.
        crypto::OperationScope op(
            u"Loading buddy '" + core::normaliseBuddyName(item) + u"'",
            core::profileOpenWork(pin, 0) + core::calcWork(core::kProfilePimValue));
        w.noticeProfilesFolder();
        // Wiped clears the decoded file text on every way out, exceptions included.
        crypto::Wiped<Text> file(
            core::decodeFileText(core::readProfileFile(w.path(core::profileItemPath(item)))));
        op.setRemainingWork(core::profileOpenWork(pin, file->size()) +
                            core::calcWork(core::kProfilePimValue));
        const core::ProfileLock lock{s[Secret::BuddyListPassword], s[Secret::Pin]};
        LoadedBuddy b;
        b.record = core::openProfileText(w.components(), *file, lock);
        // Must come before any field is used: the PIM and the style code below are taken from the
        // record.
        core::checkOpenedRecord(b.record);
        b.keyStyleCode = codePageBytes(b.record.keyStyleCode);
        // The profile is open now, so only the derivation with the record's own PIM remains.
        op.setRemainingWork(core::calcWork(core::numberOr(b.record.pim, 0)));
        const core::KeyStyle style = styleOfCode(b.keyStyleCode);
        // The special characters come from the presets of the stored style, not from the X1 to X6
        // in s.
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

}  // namespace tessarn::cli
