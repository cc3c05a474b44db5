// The "age format (authenticated)" box and armor in the memo, as users meet
// them: Encrypt writes armor under the Key field's text, Decrypt recognises
// armor whatever is checked, every character comes back, a wrong key and an
// altered text each say so and leave the memo as it was, and nothing runs
// before the keys are set.
#include "test_window.h"

#include "age/age.h"
#include "crypto/codepage.h"
#include "crypto/operation.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

using namespace crypter_test;
namespace tc = tessarn::crypto;
using tessarn::app::Event;
using tessarn::app::EventOutcome;

namespace {

constexpr const char16_t* kWrongKey = u"The key does not open this message.";
constexpr const char16_t* kDamaged = u"The message was changed or damaged after it was encrypted.";
constexpr const char16_t* kBadArmor =
    u"The armor is malformed: a line between its BEGIN and END lines is no base64 of the armor's "
    u"line length, or its END line is missing.";
constexpr const char16_t* kNoKeyYet =
    u"Initialize Keys or load a contact first: the age format takes the key in the Key field "
    u"as its passphrase.";

// Remembers what the window would keep in its settings file.
class RememberingFrontEnd : public HeadlessFrontEnd {
public:
    using HeadlessFrontEnd::HeadlessFrontEnd;
    void rememberSetting(const std::string& key, bool on) override {
        remembered.push_back(key + "=" + (on ? "1" : "0"));
    }
    std::vector<std::string> remembered;
};

struct AgeWindow : TestWindow<RememberingFrontEnd> {
    explicit AgeWindow(bool withKeys = true) : TestWindow(withKeys) {
        unit.KeysInitialized = withKeys;
        fe.userClick(Control::AgeFormat);
    }
};

std::string ascii(const Text& t) {
    return std::string(t.begin(), t.end());
}

Text firstMessage(const HeadlessFrontEnd& fe) {
    return fe.messages().empty() ? Text() : fe.messages().front();
}

TEST(AgeBox, EncryptWritesArmorThatDecryptGivesBack) {
    const Text message = u"Gr\u00fc\u00dfe \u20ac \u4e2d\u6587 \U0001F511\r\nline two\r\n";
    AgeWindow w;
    EXPECT_EQ(w.fe.remembered, std::vector<std::string>{"AgeFormat=1"});
    w.paste(message);
    w.encrypt();
    ASSERT_EQ(firstMessage(w.fe), u"");
    const Text armor = w.memo();
    EXPECT_TRUE(tessarn::age::looksArmored(ascii(armor)));
    EXPECT_EQ(armor.find(u'\n'), armor.find(u"\r\n") + 1) << "lines joined by CR LF";
    EXPECT_EQ(w.status(), u"Textencryption finished (age format).");

    // Any age client opens it with the key text as the passphrase (UTF-8).
    const tc::Bytes plain = tessarn::age::decryptMessage(ascii(armor), tc::utf16ToUtf8(kO));
    EXPECT_EQ(std::string(plain.begin(), plain.end()), tc::utf16ToUtf8(message));

    w.decrypt();
    ASSERT_EQ(firstMessage(w.fe), u"");
    EXPECT_EQ(w.memo(), message);
    EXPECT_EQ(w.status(), u"Deciphering finished (age format).");
}

// A peer's text with LF line ends arrives as the memo's lines (CR LF).
TEST(AgeBox, APeersLineFeedsBecomeTheMemosLineBreaks) {
    const std::string text = "one\ntwo\r\nthree\n";
    const std::string armor = tessarn::age::encryptToArmor(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), tc::utf16ToUtf8(kO), 4);
    TestWindow<> w;
    w.unit.KeysInitialized = true;
    w.paste(Text(armor.begin(), armor.end()));
    w.decrypt();
    ASSERT_EQ(firstMessage(w.fe), u"");
    EXPECT_EQ(w.memo(), u"one\r\ntwo\r\nthree\r\n");
}

TEST(AgeBox, EachEncryptIsNew) {
    AgeWindow w;
    w.paste(u"same");
    w.encrypt();
    const Text first = w.memo();
    w.paste(u"same");
    w.encrypt();
    EXPECT_NE(w.memo(), first);
}

// A memo of more than a piece, with a surrogate pair across the end of one.
Text pairAcrossAPiece() {
    Text t(tessarn::age::kChunkSize + 100, u'\u4e2d');
    t[tessarn::age::kChunkSize - 1] = u'\xD83D';
    t[tessarn::age::kChunkSize] = u'\xDE00';
    return t;
}

// Encrypt reads the memo where it keeps it, in pieces and in either of its
// forms: the armor opens to the whole text's UTF-8, every character kept.
TEST(AgeBox, EncryptTakesTheMemoInEitherForm) {
    const struct {
        const char* name;
        Text text;
        bool inBytes;  // the byte form a Decrypt leaves, not a pasted text
    } cases[] = {
        {"a pair across a piece", pairAcrossAPiece(), false},
        {"pasted, within Windows-1252",
         Text(tessarn::age::kChunkSize + 3, u'\u20ac') + u"Gr\u00fc\u00dfe", false},
        {"a U+0000 inside", Text(u"before\0after", 12), false},
        {"in its byte form", Text(tessarn::age::kChunkSize + 1, u'\u00e9') + u"\u0160", true},
    };
    for (const auto& c : cases) {
        AgeWindow w;
        if (c.inBytes)
            w.fe.setMemoBytes(tc::textToBytes(c.text), tc::kAnsiCodePage);
        else
            w.paste(c.text);
        w.encrypt();
        ASSERT_EQ(firstMessage(w.fe), u"") << c.name;
        const tc::Bytes plain = tessarn::age::decryptMessage(ascii(w.memo()), tc::utf16ToUtf8(kO));
        EXPECT_EQ(std::string(plain.begin(), plain.end()), tc::utf16ToUtf8(c.text)) << c.name;
    }
}

// A cancel after the worker made the armor leaves the memo's text as it was,
// whatever form the press took it into.
TEST(AgeBox, ACancelledEncryptLeavesTheMemoAsItWas) {
    for (const Text& text : {Text(u"Gr\u00fc\u00dfe \u20ac"), Text(u"\u4e2d\U0001F511")}) {
        AgeWindow w;
        w.paste(text);
        const auto work = w.app.longWorkOf(Control::Cipher, Event::Click);
        ASSERT_EQ(work->start().kind, EventOutcome::Kind::Completed);
        work->run();
        EXPECT_EQ(work->end(std::make_exception_ptr(tc::ECancelled())).kind,
                  EventOutcome::Kind::Cancelled);
        EXPECT_EQ(w.memo(), text);
    }
}

// Decrypt takes armor whatever the box and the choice say; text that is not
// armor goes to the checked choice as before.
TEST(AgeBox, DecryptRecognisesArmorWhateverIsChecked) {
    AgeWindow sender;
    sender.paste(u"to Bob");
    sender.encrypt();
    const Text armor = u"\r\n  \r\n" + sender.memo();
    for (const ChoiceRow* row :
         {static_cast<const ChoiceRow*>(nullptr), &kChoiceRows[2], &kChoiceRows[6]}) {
        TestWindow<> w;
        w.unit.KeysInitialized = true;
        if (row) w.choose(*row);
        w.paste(armor);
        w.decrypt();
        ASSERT_EQ(firstMessage(w.fe), u"") << (row ? row->name : "no choice");
        EXPECT_EQ(w.memo(), u"to Bob");
    }
    // The box unchecked, a choice checked: Encrypt makes the choice's hex.
    TestWindow<> w;
    w.unit.KeysInitialized = true;
    w.choose(kChoiceRows[0]);
    w.paste(u"hex again");
    w.encrypt();
    EXPECT_FALSE(tessarn::age::looksArmored(ascii(w.memo())));
    w.decrypt();
    EXPECT_EQ(w.memo(), u"hex again");
}

// Each line of the text with `after` at its end.
Text eachLineWith(const Text& text, const Text& after) {
    Text out;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find(u"\r\n", from), text.size());
        out += text.substr(from, end - from) + after + (end < text.size() ? u"\r\n" : u"");
        from = end + 2;
    }
    return out;
}

Text eachLineStartWith(const Text& text, const Text& before) {
    Text out = before;
    for (char16_t c : text) {
        out += c;
        if (c == u'\n') out += before;
    }
    return out;
}

// Decrypt reads the armor's lines wherever they stand in the memo; the
// memo's other text is no damage, and white space never is.
TEST(AgeBox, DecryptReadsTheArmorWhereverItStands) {
    const Text message = u"to Bob\r\nline two";
    AgeWindow sender;
    sender.paste(message);
    sender.encrypt();
    const Text armor = sender.memo();
    sender.paste(u"another message");
    sender.encrypt();
    const Text other = sender.memo();
    Text lineFeeds = armor;
    std::erase(lineFeeds, u'\r');
    const struct {
        const char* name;
        Text memo;
    } cases[] = {
        {"an e-mail around it",
         u"Hi Bob,\r\nhere it is:\r\n\r\n" + armor + u"\r\n\r\nAlice\r\n-- \r\nsent from my phone"},
        {"blank lines and blanks around it", u"\r\n \t\r\n   " + armor + u"  \r\n\r\n\t"},
        {"LF line ends", lineFeeds},
        {"blanks at the end of every line", eachLineWith(armor, u"  \t")},
        {"blanks at the start of every line", eachLineStartWith(armor, u"  \t ")},
        {"quoted twice: the first is read", u"> first\r\n" + armor + u"\r\nagain:\r\n" + other},
        {"a copy cut short before the whole one",
         armor.substr(0, armor.size() / 2) + u"\r\n\r\n" + armor},
    };
    for (const auto& c : cases) {
        TestWindow<> w;
        w.unit.KeysInitialized = true;
        w.paste(c.memo);
        w.decrypt();
        ASSERT_EQ(firstMessage(w.fe), u"") << c.name;
        EXPECT_EQ(w.memo(), message) << c.name;
        EXPECT_EQ(w.status(), u"Deciphering finished (age format).") << c.name;
    }
}

struct FailureCase {
    const char* name;
    std::function<void(AgeWindow&, Text&)> spoil;  // the window's key, the armor
    const char16_t* message;
};

const FailureCase kFailures[] = {
    {"another key", [](AgeWindow& w, Text&) { w.fe.state()[Control::O].text += u"x"; }, kWrongKey},
    {"a changed line",
     [](AgeWindow&, Text& armor) {
         // In the payload (the stanza's bytes would make another wrap key).
         const std::size_t at = armor.size() - 200;
         armor[at] = armor[at] == u'A' ? u'B' : u'A';
     },
     kDamaged},
    {"a line left out",
     [](AgeWindow&, Text& armor) {
         const std::size_t from = armor.find(u"\r\n") + 2;
         armor.erase(from, armor.find(u"\r\n", from) + 2 - from);
     },
     kDamaged},
    {"the end cut off", [](AgeWindow&, Text& armor) { armor.resize(armor.size() - 40); }, kDamaged},
    {"a changed line in an e-mail",
     [](AgeWindow&, Text& armor) {
         const std::size_t at = armor.size() - 200;
         armor[at] = armor[at] == u'A' ? u'B' : u'A';
         armor = u"Hi,\r\n\r\n" + armor + u"\r\n\r\nBob";
     },
     kDamaged},
    {"a letter that is no base64",
     [](AgeWindow&, Text& armor) { armor[armor.find(u"\r\n") + 10] = u'*'; }, kBadArmor},
    {"a letter beyond ASCII",
     [](AgeWindow&, Text& armor) { armor[armor.find(u"\r\n") + 10] = u'\u00c4'; }, kBadArmor},
    {"a line split in two",
     [](AgeWindow&, Text& armor) { armor.insert(armor.find(u"\r\n") + 20, u"\r\n"); }, kBadArmor},
    {"the END line left out, then text",
     [](AgeWindow&, Text& armor) {
         armor.resize(armor.rfind(u"-----END"));
         armor += u"\r\nBob";
     },
     kBadArmor},
    {"the END line left out",
     [](AgeWindow&, Text& armor) { armor.resize(armor.rfind(u"-----END")); }, kBadArmor},
};

// Nothing of a message whose check failed is shown: the memo keeps the armor.
TEST(AgeBox, FailuresSaySoAndLeaveTheMemoAsItWas) {
    for (const FailureCase& c : kFailures) {
        AgeWindow w;
        w.paste(Text(200000, u'p'));  // more than a chunk: some of it verifies
        w.encrypt();
        Text armor = w.memo();
        c.spoil(w, armor);
        w.paste(armor);
        w.fe.clearMessages();
        const Text before = w.status();
        w.decrypt();
        EXPECT_EQ(firstMessage(w.fe), c.message) << c.name;
        EXPECT_EQ(w.memo(), armor) << c.name;
        EXPECT_EQ(w.status(), before) << c.name;  // as before the press
    }
}

TEST(AgeBox, NothingRunsBeforeTheKeysAreSet) {
    AgeWindow w(false);
    w.paste(u"early");
    w.encrypt();
    EXPECT_EQ(firstMessage(w.fe), kNoKeyYet);
    EXPECT_EQ(w.memo(), u"early");

    AgeWindow sender;
    sender.paste(u"x");
    sender.encrypt();
    w.fe.clearMessages();
    w.paste(sender.memo());
    w.decrypt();
    EXPECT_EQ(firstMessage(w.fe), kNoKeyYet);
    EXPECT_EQ(w.memo(), sender.memo());
}

TEST(AgeBox, TheBoxIsRememberedEachTimeItChanges) {
    AgeWindow w;
    w.fe.userClick(Control::AgeFormat);
    EXPECT_EQ(w.fe.remembered, (std::vector<std::string>{"AgeFormat=1", "AgeFormat=0"}));
    EXPECT_FALSE(w.fe.checked(Control::AgeFormat));
    EXPECT_EQ(w.status(), u"Encrypt uses the selected choice.");
}

}  // namespace
