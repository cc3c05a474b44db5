// Encrypt and Decrypt as the window runs them, its long work in parts (read,
// run, write back): the known cipher texts, and results and failures as the
// core's layers give them, with the memo read where the front end keeps it.
#include "test_window.h"

#include "core/errors.h"
#include "core/message.h"
#include "crypto/codepage.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <variant>
#include <vector>

using namespace crypter_test;
namespace tc = tessarn::crypto;
using tessarn::app::Event;
using tessarn::app::EventOutcome;
using tessarn::app::keyMaterialOf;

namespace {

// The press in its parts, on this thread; how it ended.
EventOutcome pressInParts(TestWindow<>& w, Control button) {
    const auto work = w.app.longWorkOf(button, Event::Click);
    EventOutcome started = work->start();
    if (started.kind != EventOutcome::Kind::Completed) return started;
    std::exception_ptr failure;
    try {
        work->run();
    } catch (...) {
        failure = std::current_exception();
    }
    return work->end(failure);
}

// What the core's layers, run one after the other on instances as a window
// creates them, leave of a memo's text, and the box of their failure.
struct CoreRun {
    Text memo;
    Text box;  // empty: no failure
};

CoreRun coreRun(const tessarn::core::KeyMaterial& keys, bool encrypt, const Text& memo) {
    tessarn::core::Components components;
    tc::Bytes message = tc::textToBytes(memo);
    int layers = 0;
    CoreRun run{memo, {}};
    try {
        if (encrypt)
            tessarn::core::encryptMessage(components, tessarn::core::Choice::AesBlowfishTwofish,
                                          keys, message, &layers);
        else
            tessarn::core::decryptMessage(components, tessarn::core::Choice::AesBlowfishTwofish,
                                          keys, message, &layers);
    } catch (...) {
        run.box = tessarn::core::errorText(std::current_exception());
    }
    if (layers > 0) run.memo = tc::bytesToText(message);
    return run;
}

bool heldInBytes(const TestWindow<>& w) {
    return std::holds_alternative<std::span<const std::uint8_t>>(w.fe.memoInPlace());
}

}  // namespace

class MessageWorkGolden : public testing::TestWithParam<GoldenCase> {};

// The first Encrypt of a window gives the known cipher text; Decrypt gives
// the message back.
TEST_P(MessageWorkGolden, GivesTheKnownCipherTextAndTheMessageBack) {
    const ChoiceRow& row = kChoiceRows[static_cast<std::size_t>(GetParam().choice)];
    TestWindow<> w;
    w.paste(kGoldenPlain);
    w.choose(row);
    ASSERT_EQ(pressInParts(w, Control::Cipher).kind, EventOutcome::Kind::Completed);
    EXPECT_EQ(w.memo(), widenAscii(GetParam().hex));
    EXPECT_EQ(w.status(), u"Textencryption finished.");
    ASSERT_EQ(pressInParts(w, Control::Plain).kind, EventOutcome::Kind::Completed);
    EXPECT_EQ(w.memo(), kGoldenPlain);
    EXPECT_EQ(w.status(), u"Deciphering finished.");
}

INSTANTIATE_TEST_SUITE_P(Choices, MessageWorkGolden, testing::ValuesIn(kGoldens),
                         [](const testing::TestParamInfo<GoldenCase>& g) {
                             return "Algo" + std::to_string(g.param.choice + 1);
                         });

// Every input of the layers is read at the press: what changes in the window
// while the work runs (the key texts, the salts, the sub-keys, the choice)
// changes nothing of the cipher text.
TEST(MessageWork, ReadsEveryInputAtThePress) {
    const GoldenCase& golden = goldenOf(Control::Algo7);
    TestWindow<> w;
    w.paste(kGoldenPlain);
    w.choose(kChoiceRows[6]);
    const auto work = w.app.longWorkOf(Control::Cipher, Event::Click);
    ASSERT_EQ(work->start().kind, EventOutcome::Kind::Completed);
    // (Through the front end's own writes: the memo stays where the work
    // reads it.)
    for (Control c : {Control::O, Control::HashSalt1, Control::HashSalt2})
        w.fe.setText(c, u"00" + w.fe.text(c).substr(2));
    w.unit.SubKey2 = w.unit.SubKey3 = "00" + std::string(kSubKey).substr(2);
    w.fe.setChecked(Control::Algo1, true);
    work->run();
    ASSERT_EQ(work->end(nullptr).kind, EventOutcome::Kind::Completed);
    EXPECT_EQ(w.memo(), widenAscii(golden.hex));
}

// Texts that the memo's pieces cut at awkward places, and memos that keep
// their text form: what the layers take is textToBytes of the memo.
struct MemoCase {
    const char* name;
    Text text;
    bool compacts;  // the memo takes its byte form at Encrypt
};

Text longTextWithPairAt(std::size_t at) {
    Text t(at + 100, u'x');
    t[at - 1] = u'\xD83D';  // a pair outside Windows-1252 across a piece's end
    t[at] = u'\xDE00';
    return t;
}

const MemoCase kMemoCases[] = {
    {"Empty", u"", true},
    {"WithinTheCodePage", u"Gr\u00fc\u00dfe \u20ac\r\nline\r\n", true},
    {"PairAcrossAPiece", longTextWithPairAt(64 * 1024), false},
    {"LackingCharacter", Text(u"a\u0416b"), false},
    {"EndsAtANul", Text(u"before\0after", 12), false},
};

void PrintTo(const MemoCase& c, std::ostream* os) {
    *os << c.name;
}

class MessageWorkMemo : public testing::TestWithParam<MemoCase> {};

TEST_P(MessageWorkMemo, LayersTakeTheMemosBytesAndGiveThemBack) {
    TestWindow<> w;
    w.paste(GetParam().text);
    w.choose(kChoiceRows[6]);
    const tc::Bytes taken = tc::textToBytes(GetParam().text);
    ASSERT_EQ(pressInParts(w, Control::Cipher).kind, EventOutcome::Kind::Completed);
    EXPECT_EQ(w.memo().size(), cipherTextLength(kChoiceRows[6], taken.size()));
    // A user's Decrypt gives the message back.
    w.decrypt();
    EXPECT_TRUE(w.fe.messages().empty());
    EXPECT_EQ(w.memo(), tc::bytesToText(taken));
}

TEST_P(MessageWorkMemo, FailedEncryptLeavesTheFirstLayersOutput) {
    TestWindow<> w(false);  // no sub-keys: the second layer fails
    w.paste(GetParam().text);
    w.choose(kChoiceRows[6]);
    const CoreRun core = coreRun(keyMaterialOf(w.app), true, w.memo());
    const auto outcome = pressInParts(w, Control::Cipher);
    ASSERT_EQ(outcome.kind, EventOutcome::Kind::Failed);
    EXPECT_EQ(outcome.message, u"102: No Key specified.");
    EXPECT_EQ(outcome.message, core.box);
    EXPECT_EQ(w.memo(), core.memo);
    EXPECT_NE(w.memo(), GetParam().text);
}

TEST_P(MessageWorkMemo, MemoTakesItsByteFormOnlyWhereItReadsTheSame) {
    TestWindow<> w;
    w.paste(GetParam().text);
    const Text before = w.memo();
    w.fe.compactMemo();
    EXPECT_EQ(heldInBytes(w), GetParam().compacts);
    EXPECT_EQ(w.memo(), before);
}

INSTANTIATE_TEST_SUITE_P(Memos, MessageWorkMemo, testing::ValuesIn(kMemoCases),
                         [](const testing::TestParamInfo<MemoCase>& c) {
                             return std::string(c.param.name);
                         });

// A cipher text that fails, in its first layer or a later one: the memo
// shows the output of the last completed one and the box says what the
// core's layers say.
struct FailingPaste {
    const char* name;
    std::string (*alter)(std::string);
    EventOutcome::Kind kind;
};

const FailingPaste kFailingPastes[] = {
    {"FirstLayer", [](std::string s) { return s + " "; }, EventOutcome::Kind::Failed},
    {"LaterLayer", [](std::string s) { return s.substr(0, s.size() - 32); },
     EventOutcome::Kind::Failed},
    // Not hex digits: they decode to other bytes, the padding decides.
    {"NoHex", [](std::string s) { return "ZZ" + s.substr(2); }, EventOutcome::Kind::Completed},
};

void PrintTo(const FailingPaste& c, std::ostream* os) {
    *os << c.name;
}

class MessageWorkFailure : public testing::TestWithParam<FailingPaste> {};

TEST_P(MessageWorkFailure, LeavesWhatTheCoresLayersLeave) {
    const Text pasted = widenAscii(GetParam().alter(goldenOf(Control::Algo7).hex));
    TestWindow<> inParts, whole;
    for (TestWindow<>* w : {&inParts, &whole}) {
        w->paste(pasted);
        w->choose(kChoiceRows[6]);
    }
    const CoreRun core = coreRun(keyMaterialOf(inParts.app), false, pasted);
    const EventOutcome outcome = pressInParts(inParts, Control::Plain);
    EXPECT_EQ(outcome.kind, GetParam().kind);
    EXPECT_EQ(outcome.shown() ? outcome.message : Text(), core.box);
    EXPECT_EQ(inParts.memo(), core.memo);
    // A user's press runs the same parts.
    whole.decrypt();
    const std::vector<Text> box = {outcome.message};
    EXPECT_EQ(whole.fe.messages(), outcome.shown() ? box : std::vector<Text>());
    EXPECT_EQ(whole.memo(), inParts.memo());
}

INSTANTIATE_TEST_SUITE_P(Pastes, MessageWorkFailure, testing::ValuesIn(kFailingPastes),
                         [](const testing::TestParamInfo<FailingPaste>& c) {
                             return std::string(c.param.name);
                         });
