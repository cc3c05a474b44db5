// What Encrypt and Decrypt read of the memo when they are pressed: whether it
// holds age armor (a BEGIN line anywhere) and what the seven
// choices would lose of it (the text after a U+0000, characters Windows-1252
// lacks). Both give the same answers for the memo as text and in its byte
// form, and read a memo of hundreds of megabytes where it is, without a copy.
#include "test_window.h"

#include "crypto/codepage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace crypter_test;
namespace tc = tessarn::crypto;

namespace {

const Text kBegin = u"-----BEGIN AGE ENCRYPTED FILE-----";
const Text kEnd = u"-----END AGE ENCRYPTED FILE-----";

Text repeated(const Text& piece, std::size_t times) {
    Text t;
    t.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) t += piece;
    return t;
}

// The text's Windows-1252 bytes, one a character, U+0000 included; empty when
// the code page lacks one of its characters (the memo then never holds it in
// its byte form).
tc::Bytes ansiOf(const Text& text) {
    tc::Bytes bytes;
    for (char16_t c : text) {
        const tc::Bytes one = c == 0 ? tc::Bytes{0} : tc::textToBytes(Text(1, c));
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return tc::bytesToText(bytes) == text ? bytes : tc::Bytes();
}

// Answers the questions before Encrypt as a test sets, and keeps them.
class AskingFrontEnd : public HeadlessFrontEnd {
public:
    using HeadlessFrontEnd::HeadlessFrontEnd;
    bool canAsk() const override { return true; }
    bool ask(const Text& question, const Text& goOn, const Text& stop) override {
        questions.push_back(question);
        EXPECT_EQ(goOn, u"Encrypt anyway");
        EXPECT_EQ(stop, u"Cancel");
        return answer(question);
    }
    std::vector<Text> questions;
    std::function<bool(const Text&)> answer = [](const Text&) { return false; };
};

enum class Form { Text, Bytes };

std::string formName(const testing::TestParamInfo<Form>& info) {
    return info.param == Form::Text ? "text" : "bytes";
}

class MemoChecks : public testing::TestWithParam<Form> {
protected:
    // The memo in the form under test; false when that form cannot hold it.
    bool setMemo(const Text& text) {
        if (GetParam() == Form::Text) {
            w.fe.setText(Control::Message, text);
            return true;
        }
        tc::Bytes bytes = ansiOf(text);
        if (bytes.empty() && !text.empty()) return false;
        w.fe.setMemoBytes(std::move(bytes), tc::kAnsiCodePage);
        return true;
    }

    TestWindow<AskingFrontEnd> w;
};

struct ArmorCase {
    const char* name;
    Text memo;
    bool armor;
};

// The BEGIN line counts wherever it stands, on a line of its own: blanks
// (spaces, tabs, CRs) around it; lines end at LF.
const std::vector<ArmorCase> kArmorCases = {
    {"armor first", kBegin + u"\r\nYWdl\r\n", true},
    {"the first line alone", kBegin, true},
    {"blank lines before it", u"\r\n  \r\n\t\r\n" + kBegin + u"\r\nYWdl", true},
    {"a peer's LF line ends", kBegin + u"\nYWdl\n", true},
    {"blanks before it on its line", u" \t " + kBegin + u"\r\n", true},
    {"lone LFs before it", u"\n\n" + kBegin + u"\r\nYWdl", true},
    {"a lone CR before it", u"\r" + kBegin, true},
    {"CR CR LF before it", u"\r\r\n" + kBegin, true},
    {"100000 blank lines before it", repeated(u" \r\n", 100000) + kBegin + u"\r\n", true},
    {"4000 blanks before it on its line", Text(4000, u' ') + kBegin, true},
    {"5000 blanks before it on its line", Text(5000, u' ') + kBegin, true},
    {"a blank after it", kBegin + u" \r\nYWdl", true},
    {"a tab after it", kBegin + u"\t", true},
    {"a CR after it, then CR LF", kBegin + u"\r\r\nYWdl", true},
    {"text after it on its line", kBegin + u"YWdl\r\n", false},
    {"cut short", kBegin.substr(0, kBegin.size() - 1) + u"\r\n", false},
    {"in lower case", u"-----begin age encrypted file-----\r\n", false},
    {"a hex cipher text", u"0A1B2C3D4E5F", false},
    {"a line of text before it", u"Dear Bob\r\n" + kBegin, true},
    {"an e-mail around it",
     u"Bob wrote:\r\n\r\n" + kBegin + u"\r\nYWdl\r\n" + kEnd + u"\r\n-- \r\nBob", true},
    {"text before it on its line", u"Dear Bob " + kBegin, false},
    {"the END line alone", kEnd + u"\r\n", false},
    {"a letter beyond ASCII before it", u"\u00e4" + kBegin, false},
    {"a U+0000 before it", Text(1, u'\0') + kBegin, false},
    {"empty", u"", false},
    {"blank lines only", u"\r\n \r\n\t\r\n\n", false},
};

TEST_P(MemoChecks, ArmorIsABeginLineAnywhere) {
    for (const ArmorCase& c : kArmorCases) {
        ASSERT_TRUE(setMemo(c.memo)) << c.name;
        EXPECT_EQ(w.app.memoHoldsArmor(), c.armor) << c.name;
        EXPECT_EQ(w.fe.memoText(), c.memo) << c.name << ": the check changed the memo";
    }
}

Text nulQuestion(const char* before, const char* after) {
    return tc::utf8ToUtf16(
        std::string("The message holds a U+0000 (a null character, marked in the message field) "
                    "after its first ") +
        before + ". The text that is encrypted ends there: the " + after +
        " after it would be lost.\n\nEncrypt anyway?");
}

Text lackingQuestion(const Text& counted) {
    return u"The message holds " + counted + u"\n\nEncrypt anyway?";
}

struct LossCase {
    const char* name;
    Text memo;
    std::vector<Text> questions;  // the U+0000's answered "Encrypt anyway", the other "Cancel"
};

const Text kSnow =
    u"1 character that Windows-1252 lacks: \"\u2603\" (U+2603). It would arrive as \"?\".";

const std::vector<LossCase> kLossCases = {
    {"ASCII", u"Hello\r\nWorld", {}},
    {"Windows-1252 beyond ASCII", u"Gr\u00fc\u00dfe \u20ac \u2026 \u0178 \u00ff", {}},
    {"the code page's five undefined bytes", u"\u0081\u008d\u008f\u0090\u009d", {}},
    {"one character the code page lacks", u"Snow \u2603", {lackingQuestion(kSnow)}},
    {"the same after a long ASCII run", Text(1001, u'a') + u"\u2603", {lackingQuestion(kSnow)}},
    {"two of them",
     u"Snow \u2603, tick \u2713, caf\u00e9",
     {lackingQuestion(u"2 characters that Windows-1252 lacks; they would arrive as \"?\". The "
                      u"first is \"\u2603\" (U+2603).")}},
    {"a surrogate pair is one character",
     u"key \U0001F511 and \u2603",
     {lackingQuestion(u"2 characters that Windows-1252 lacks; they would arrive as \"?\". The "
                      u"first is \"\U0001F511\" (U+01F511).")}},
    {"a lone high surrogate at the end",
     u"abc\xD83D",
     {lackingQuestion(u"1 character that Windows-1252 lacks: \"\xD83D\" (U+D83D). It would "
                      u"arrive as \"?\".")}},
    {"a lone low surrogate",
     u"\xDD11xyz",
     {lackingQuestion(u"1 character that Windows-1252 lacks: \"\xDD11\" (U+DD11). It would "
                      u"arrive as \"?\".")}},
    {"a U+0000", Text(u"ab\0cde", 6), {nulQuestion("2 characters", "3 characters")}},
    {"a U+0000 inside an ASCII run",
     Text(u"abcde\0fghij", 11),
     {nulQuestion("5 characters", "5 characters")}},
    {"a U+0000 first", Text(u"\0abc", 4), {nulQuestion("0 characters", "3 characters")}},
    {"a U+0000 last", Text(u"abc\0", 4), {nulQuestion("3 characters", "0 characters")}},
    {"a U+0000 after one character",
     Text(u"a\0bc", 4),
     {nulQuestion("1 character", "2 characters")}},
    {"what the code page lacks after the U+0000 is lost, not asked about",
     Text(u"a\0\u2603\u2713", 4),
     {nulQuestion("1 character", "2 characters")}},
    {"what it lacks before the U+0000",
     Text(u"\u2603\0x", 3),
     {nulQuestion("1 character", "1 character"), lackingQuestion(kSnow)}},
    {"a surrogate pair cut by the U+0000",
     Text(u"\xD83D\0\xDD11", 3),
     {nulQuestion("1 character", "1 character"),
      lackingQuestion(u"1 character that Windows-1252 lacks: \"\xD83D\" (U+D83D). It would "
                      u"arrive as \"?\".")}},
};

TEST_P(MemoChecks, EncryptAsksWhatTheChoicesWouldLose) {
    w.fe.answer = [](const Text& q) { return q.starts_with(u"The message holds a U+0000"); };
    w.choose(kChoiceRows[0]);
    for (const LossCase& c : kLossCases) {
        if (!setMemo(c.memo)) continue;  // the byte form holds every character of its code page
        w.fe.questions.clear();
        w.encrypt();
        EXPECT_EQ(w.fe.questions, c.questions) << c.name;
        if (!c.questions.empty() && !w.fe.answer(c.questions.back())) {
            EXPECT_EQ(w.fe.memoText(), c.memo) << c.name << ": \"Cancel\" changes nothing";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, MemoChecks, testing::Values(Form::Text, Form::Bytes), formName);

// A "VmHWM:"-style field of /proc/self/status in KiB, or -1.
long statusKib(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

// A sanitizer keeps freed memory aside for a while (its quarantine): a peak
// then holds what the code freed as well as what it keeps, and says nothing
// of its copies.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPeaksShowCopies = false;
#else
constexpr bool kPeaksShowCopies = true;
#endif

// The peak resident size is reset to the present one, so a peak read later
// is what came after.
bool resetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

// A cipher text of 200 M units (400 MB): the checks at the press read it where
// the window holds it, and a copy of it, or of its lines, would show in the
// peak.
TEST(MemoChecksInPlace, AHugeMemoIsReadWithoutACopy) {
    constexpr std::size_t kUnits = 200'000'000;
    TestWindow<AskingFrontEnd> w;
    w.choose(kChoiceRows[0]);
    {
        // Blank lines up to the armor's first line, and a U+0000 at the end
        // that Encrypt asks about: both checks read the whole memo.
        Text& memo = w.fe.state()[Control::Message].text;
        memo.assign(kUnits, u' ');
        for (std::size_t i = 0; i + 1 < kUnits; i += 64) {
            memo[i] = u'\r';
            memo[i + 1] = u'\n';
        }
        memo.replace(kUnits - kBegin.size() - 3, kBegin.size() + 3, kBegin + Text(u"\r\n\0", 3));
    }
    if (!resetPeak()) GTEST_SKIP() << "this system does not reset the peak resident size";
    const long before = statusKib("VmRSS:");
    EXPECT_TRUE(w.app.memoHoldsArmor());
    w.encrypt();
    const long grown = statusKib("VmHWM:") - before;
    EXPECT_EQ(w.fe.questions.size(), 1u);
    EXPECT_LT(grown, 16 * 1024) << "KiB beyond the memo";
}

// Decrypt of armor inside a big memo copies the armor's lines, nothing more:
// the decrypted text takes their storage (the memo's byte form), and the
// memo's text goes when the text replaces it.
TEST(MemoChecksInPlace, DecryptCopiesTheArmorsLinesOnly) {
    TestWindow<> w;
    w.unit.KeysInitialized = true;
    w.fe.userClick(Control::AgeFormat);
    w.paste(Text(20'000'000, u'p'));
    w.encrypt();
    const Text armor = w.memo();
    w.paste(u"Hi Bob,\r\n\r\n" + armor + u"\r\n\r\nAlice");
    if (!resetPeak()) GTEST_SKIP() << "this system does not reset the peak resident size";
    const long before = statusKib("VmRSS:");
    w.decrypt();
    const long grown = statusKib("VmHWM:") - before;
    ASSERT_TRUE(w.fe.messages().empty());
    EXPECT_TRUE(std::holds_alternative<std::span<const std::uint8_t>>(w.fe.memoInPlace()));
    EXPECT_EQ(w.memo(), Text(20'000'000, u'p'));
    // The stretching's 16 MiB and the codec's buffers come on top.
    if (kPeaksShowCopies) {
        EXPECT_LT(grown, static_cast<long>(armor.size() / 1024) + 24 * 1024) << "KiB";
    }
}

}  // namespace
