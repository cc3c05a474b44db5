// What the core tells a user, in the language in use: failures of every
// layer below the window read German under "de" and exactly the English
// source under "", whether the text is made where it fails, composed with
// placeholders or a constant shared with the window and the command line.
#include "age/text_message.h"
#include "core/age_message.h"
#include "core/components.h"
#include "core/convert.h"
#include "core/errors.h"
#include "core/profile.h"
#include "core/profile_file.h"
#include "core/profile_wipe.h"
#include "crypto/cipher_codes.h"
#include "crypto/codepage.h"
#include "crypto/eipccore.h"
#include "crypto/user_text.h"
#include "i18n/translate.h"
#include "support/result_names.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace core = tessarn::core;
namespace tc = tessarn::crypto;
namespace fs = std::filesystem;
using tc::Text;

// Every test leaves the source texts in use, as the rest of the suite expects.
class CoreLanguage : public testing::Test {
protected:
    void TearDown() override { tessarn::i18n::useLanguage(""); }

    static void use(const char* language) { ASSERT_TRUE(tessarn::i18n::useLanguage(language)); }
};

// The text a user reads of what `step` raises, as the window and the command
// line get it.
std::string failureOf(const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
        return core::errorTextUtf8(std::current_exception());
    }
    return "(no failure)";
}

std::string utf8(std::u16string_view text) {
    return tc::utf16ToUtf8(Text(text));
}

// A folder of its own for the test, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string name = (fs::temp_directory_path() / "tessarn-language-XXXXXX").string();
        if (::mkdtemp(name.data())) m_path = name;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

const fs::path kMissingFile = "/nonexistent-tessarn-folder/profiles/nobody.bddy";

struct TextCase {
    const char* name;
    std::function<std::string()> text;
    std::string english;
    std::string german;
};

class CoreTexts : public CoreLanguage, public testing::WithParamInterface<TextCase> {};

TEST_P(CoreTexts, ReadGermanUnderGermanAndTheExactSourceOtherwise) {
    use("de");
    EXPECT_EQ(GetParam().text(), GetParam().german);
    use("");
    EXPECT_EQ(GetParam().text(), GetParam().english);
}

std::string wipeEndOfALink() {
    ScratchFolder folder;
    const fs::path link = folder.path() / "alice.bddy";
    fs::create_symlink(folder.path() / "elsewhere", link);
    tc::TipcEzRand random;
    const core::WipeEnd end = core::wipeProfile(link, random, core::plainWipeSteps());
    return fs::exists(fs::symlink_status(link)) ? "(link still there)"
                                                : utf8(core::wipeEndMessage(end));
}

const std::string kNoSuchFile = std::strerror(ENOENT);

INSTANTIATE_TEST_SUITE_P(
    Failures, CoreTexts,
    testing::Values(
        TextCase{
            "MissingProfileFile",
            [] { return failureOf([] { core::readProfileFile(kMissingFile); }); },
            "Cannot open file \"" + kMissingFile.string() + "\". " + kNoSuchFile,
            "Datei \"" + kMissingFile.string() + "\" kann nicht geöffnet werden. " + kNoSuchFile},
        TextCase{"WipeOfALinkDeletesOnlyTheName", wipeEndOfALink,
                 "The profile file was not overwritten: it has other links or is no regular "
                 "file.\nOnly its name was deleted.",
                 "Die Profildatei wurde nicht überschrieben: Sie hat weitere Links oder ist "
                 "keine reguläre Datei.\nNur ihr Name wurde gelöscht."},
        TextCase{"AgeMessageUnderAnotherKey",
                 [] {
                     const Text armor = tessarn::age::encryptText(u"hello", u"right key", 4);
                     return failureOf([&] { tessarn::age::decryptText(armor, u"wrong key"); });
                 },
                 "The key does not open this message.",
                 "Der Schlüssel öffnet diese Nachricht nicht."},
        TextCase{"ComponentSetting",
                 [] {
                     core::Components c;
                     return failureOf([&] { c.wipeRandom.Config(u"NoSuchSetting=1"); });
                 },
                 "-1: Unknown config setting.", "-1: Unbekannte Konfigurationseinstellung."},
        TextCase{"TextThatIsNoNumber", [] { return failureOf([] { core::StrToInt(u"12a"); }); },
                 "'12a' is not a valid integer value", "'12a' ist kein gültiger ganzzahliger Wert"},
        TextCase{"WeakPinOfANewProfile",
                 [] {
                     core::Components c;
                     const core::ProfileLock lock{u"buddy list password", u"0"};
                     return failureOf([&] { core::sealProfile(c, {}, lock); });
                 },
                 "Could not add buddy to your buddylist!\nReason: The Pin must be a number from 1 "
                 "upwards",
                 "Der Kontakt konnte nicht zur Kontaktliste hinzugefügt werden!\nGrund: Die PIN "
                 "muss eine Zahl ab 1 sein"},
        // Numbers with a decimal, placed by the translation.
        TextCase{"CostOfAStretching", [] { return utf8(core::stretchingCostText(22)); },
                 "about 17 s and 4.3 GB", "etwa 17 s und 4,3 GB"},
        // A constant made before any language was chosen, read at its use.
        TextCase{"SharedConstant", [] { return utf8(Text(core::kWipeStoppedStatus)); },
                 "Wipe stopped: the profile has been deleted.",
                 "Sicheres Löschen angehalten: Das Profil wurde gelöscht."}),
    [](const testing::TestParamInfo<TextCase>& each) { return std::string(each.param.name); });

// A wrong PIN gives other profile keys, and whichever cipher layer first
// meets the wrong bytes says so: its code and its description, in the
// language in use.
TEST_F(CoreLanguage, AProfileOpenedWithAWrongPinFailsInTheLanguageInUse) {
    struct Description {
        int code;
        const char* english;
        const char* german;
    };
    const Description descriptions[] = {
        {tc::cipher_code::kInvalidPadding,
         "Invalid padding. This may be an indication that the key is incorrect.",
         "Ungültiges Padding. Dies kann ein Hinweis darauf sein, dass der Schlüssel falsch ist."},
        {tc::cipher_code::kLengthNotWhole, "Length must be a multiple of InputBlockSize.",
         "Die Länge muss ein Vielfaches von InputBlockSize sein."},
        {tc::cipher_code::kInputEmpty, "Input cannot be empty.",
         "Die Eingabe darf nicht leer sein."},
    };
    core::Components c;
    const core::ProfileRecord record{u"correct horse battery", u"staple staple", u"2", u"1"};
    const tc::Bytes file = core::sealProfile(c, record, {u"buddy list password", u"7"});
    for (const char* language : {"de", ""}) {
        use(language);
        core::Components other;
        try {
            core::openProfile(other, file, {u"buddy list password", u"8"});
            ADD_FAILURE() << "opened under the wrong PIN";
        } catch (const tc::EIPCCore& e) {
            const Description* d = nullptr;
            for (const Description& each : descriptions)
                if (each.code == e.Code) d = &each;
            ASSERT_NE(d, nullptr) << e.what();
            EXPECT_EQ(e.what(),
                      std::to_string(d->code) + ": " + (*language ? d->german : d->english));
        }
    }
}

// Memory that ran out still gets its words, in the fixed buffer: a long
// translated step is cut at a character's start, never inside one.
TEST_F(CoreLanguage, AStepWithoutMemoryIsNamedInTheLanguageInUse) {
    use("de");
    EXPECT_STREQ(tc::ENoMemory(tc::trOrSource(TESSARN_TEXT("age", "the key stretching"))).what(),
                 "nicht genug Speicher für die Schlüsselstreckung");
    std::string step;
    while (step.size() < 200) step += "ü";
    const std::string cut = tc::ENoMemory(step.c_str()).what();
    EXPECT_TRUE(tc::isValidUtf8(cut)) << cut;
    EXPECT_TRUE(cut.starts_with("nicht genug Speicher für üü"));
    use("");
    EXPECT_STREQ(tc::ENoMemory("reading the input").what(),
                 "not enough memory for reading the input");
}

}  // namespace
