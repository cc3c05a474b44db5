// tessarn-cli buddy list, add, show and wipe: the profiles of the contact list.
#include "cli/session.h"

#include "cli/names.h"
#include "core/buddy_names.h"
#include "core/convert.h"
#include "core/profile_file.h"
#include "core/profile_wipe.h"
#include "core/progress_weights.h"
#include "crypto/codepage.h"
#include "i18n/translate.h"

#include <unistd.h>

#include <cstdint>

namespace tessarn::cli {
namespace {

using crypto::Bytes;
using crypto::SecureString;
using crypto::Text;

// A window text as a JSON string, appended: its UTF-8 in a buffer of its
// own, reserved at its greatest size so that it never moves, and wiped
// (inline buffer included) once appended.
void appendJsonText(SecureString& out, const Text& text) {
    crypto::Wiped<SecureString> utf8;
    utf8->reserve(3 * text.size());
    crypto::appendUtf8(text, *utf8);
    appendJsonString(out, *utf8);
}

// The --style word of a stored KeyStyleCode; nullptr for a code no style has.
const char* styleName(const SecureString& code) {
    for (int i = 0; i < 4; ++i) {
        const auto style = static_cast<core::KeyStyle>(i);
        if (code.size() == 1 && code[0] == core::presetOf(style).code) return styleWord(style);
    }
    return nullptr;
}

}  // namespace

void runBuddyList(Session& w, const Options& o, const CommandIo&) {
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
void runBuddyAdd(Session& w, const Options& o, const CommandIo& io) {
    const SecretTexts& s = io.secrets;
    const core::KeyInputs in = keyInputsOf(o, s);
    initializeKeys(w, in);
    operation([&] {
        const Text& buddyListPassword = s[Secret::BuddyListPassword];
        const Text& pinText = s[Secret::Pin];
        if (!core::buddyListPasswordLongEnough(buddyListPassword))
            refuse(core::kShortBuddyListPassword);
        if (!core::pinAcceptedForSealing(pinText)) refuse(core::kPinTooSmallMessage);
        const Text name = core::normaliseBuddyName(crypto::utf8ToUtf16(o.name));
        const auto fault = core::newProfileNameFault(name, core::fileNameLimit(w.profiles()));
        if (fault != core::NewNameFault::None) refuse(core::newNameFaultMessage(fault));

        const core::ProfileRecord record{
            in.password, in.passphrase, in.pim,
            Text(1, static_cast<char16_t>(core::presetOf(o.style).code))};
        crypto::OperationScope op(
            u"Adding buddy '" + name + u"'",
            core::profileSealWork(core::numberOr(pinText, 0), core::profileRecordLength(record)));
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
void runBuddyShow(Session& w, const Options& o, const CommandIo& io) {
    const LoadedBuddy b = loadBuddy(w, o.name, io.secrets);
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
void runBuddyWipe(Session& w, const Options& o, const CommandIo&) {
    const Text name = crypto::utf8ToUtf16(o.name);
    operation([&] {
        if (!core::isProfileFileName(name)) refuse(core::kInvalidBuddyNameMessage);
        const std::filesystem::path path = w.path(core::profilePath(name));
        crypto::OperationScope op(u"Wiping '" + name + u"'", core::kWipePasses);
        w.status(i18n::tr16("cli", "Securely Wiping Profile..."));
        w.noticeProfilesFolder();
        const core::WipeEnd end =
            core::wipeProfile(path, w.components().wipeRandom, core::plainWipeSteps());
        if (end == core::WipeEnd::StoppedAfterPass)
            throw crypto::ECancelled(Text(core::kWipeStoppedMessage), true);
        // A name that lost only its name, or a file left alone, ends with exit 1.
        if (const auto said = core::wipeEndMessage(end); !said.empty()) refuse(said);
    });
}

}  // namespace tessarn::cli
