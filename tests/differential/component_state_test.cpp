// The component instances as the window reads them after an operation that
// ended early: each holds what the steps before the failure left, the same
// whether the window or the core ran them, and an instance the run never
// reached is as it was before.
#include "core/components.h"
#include "core/convert.h"
#include "core/keys.h"
#include "core/message.h"
#include "core/message_stream.h"
#include "crypto/codepage.h"
#include "crypto/hex.h"
#include "support/headless.h"
#include "window_logic/settings.h"
#include "window_logic/tessarn.h"

#include <cryptopp/sha.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace core = tessarn::core;
namespace tc = tessarn::crypto;
using tc::Text;
using tessarn::app::Control;
using tessarn::app::HeadlessFrontEnd;
using tessarn::app::TTessarn;
using tessarn::app::Unit1;

// Every property a reader can see, instance by instance.
std::vector<Text> snapshot(core::Components& c) {
    std::vector<Text> s;
    for (tc::TipcHash* h : {&c.passwordPreHash, &c.passphrasePreHash, &c.keyedHash, &c.substitutionHash, &c.subKeyHash}) {
        s.push_back(h->InputMessage());
        s.push_back(h->Key());
        s.push_back(h->HashValue());
    }
    for (tc::TipcPBKDF* k : {&c.keyPbkdf, &c.profilePbkdf}) {
        s.push_back(k->Password());
        s.push_back(k->Salt());
        s.push_back(k->Key());
        s.push_back(tessarn::core::IntToStr(k->Iterations()));
        s.push_back(tessarn::core::IntToStr(k->KeyLength()));
    }
    for (tc::TipcCipher* x :
         {static_cast<tc::TipcCipher*>(&c.AES), static_cast<tc::TipcCipher*>(&c.Twofish),
          static_cast<tc::TipcCipher*>(&c.Blowfish), static_cast<tc::TipcCipher*>(&c.CAST)}) {
        s.push_back(x->InputMessage());
        s.push_back(x->OutputMessage());
        s.push_back(x->KeyPassword());
        s.push_back(x->Config(u"KeyPasswordAlgorithm"));
        s.push_back(x->Config(u"KeyPasswordSalt"));
        s.push_back(tc::bytesToText(tc::hexEncode(x->Key())));
        s.push_back(tc::bytesToText(tc::hexEncode(x->IV())));
    }
    return s;
}

struct Window {
    explicit Window(core::Components& c)
        : fe(tessarn::app::initialWindowState(tessarn::app::defaultSampleTexts())),
          tessarn(fe, unit, &c) {}
    // fe and unit stand before tessarn because members are built in this order and the constructor
    // of tessarn receives both.
    HeadlessFrontEnd fe;
    Unit1 unit;
    TTessarn tessarn;
};

const Text kP = u"correct horse battery", kQ = u"Gr\u00fc\u00dfe aus M\u00fcnchen!";

TEST(ComponentState, APimThatIsNoNumberLeavesOnlyTheFirstPreHashRun) {
    core::Components before, viaWindow, viaCore;
    Window w(viaWindow);
    w.fe.userClick(Control::Default);
    w.fe.userType(Control::I, kP);
    w.fe.userType(Control::K, kQ);
    w.fe.state()[Control::Iter].text = u"12a";  // typing takes digits only
    w.fe.userClick(Control::Calc);
    ASSERT_EQ(w.fe.messages().size(), 1u);
    EXPECT_EQ(w.fe.messages()[0], u"'12a' is not a valid integer value");

    const core::KeyInputs in{kP, kQ, u"12a", core::presetTexts(core::KeyStyle::Paranoia),
                             core::KeyStyle::Paranoia};
    EXPECT_THROW(core::deriveKeys(viaCore, in), core::EConvertError);

    EXPECT_EQ(snapshot(viaWindow), snapshot(viaCore));
    // The first pre-hash ran: SHA-256 over P + N.
    EXPECT_EQ(viaWindow.passwordPreHash.InputMessage(), kP + u"12a");
    const tc::Bytes message = tc::textToBytes(kP + u"12a");
    tc::Bytes digest(CryptoPP::SHA256::DIGESTSIZE);
    CryptoPP::SHA256().CalculateDigest(digest.data(), message.data(), message.size());
    EXPECT_EQ(viaWindow.passwordPreHash.HashValue(), tc::bytesToText(tc::hexEncode(digest)));
    // Everything after it is as the window created it.
    std::vector<Text> expected = snapshot(before);
    std::vector<Text> got = snapshot(viaWindow);
    got.erase(got.begin(), got.begin() + 3);
    expected.erase(expected.begin(), expected.begin() + 3);
    EXPECT_EQ(got, expected);
}

TEST(ComponentState, AFailingDecryptLeavesTheSameInstancesAsTheCore) {
    core::Components viaWindow, viaCore;
    Window w(viaWindow);
    w.fe.userClick(Control::Default);
    w.fe.userType(Control::I, kP);
    w.fe.userType(Control::K, kQ);
    w.fe.userType(Control::Iter, u"1");
    w.fe.userClick(Control::Calc);
    w.fe.userClick(Control::Algo5);
    w.fe.state()[Control::Message].text = u"0011223344556677";  // one block, bad padding
    w.fe.userClick(Control::Plain);
    ASSERT_EQ(w.fe.messages().size(), 1u);

    const core::KeyMaterial keys = core::deriveKeys(
        viaCore,
        {kP, kQ, u"1", core::presetTexts(core::KeyStyle::Paranoia), core::KeyStyle::Paranoia});
    // Both front ends decrypt through the streaming pipeline, which sets up
    // all three layers before the first one takes the cipher text; the
    // window then runs the layers one after the other to learn how far they
    // get (no further here).
    const tc::Bytes cipherText = tc::textToBytes(u"0011223344556677");
    EXPECT_THROW(
        {
            core::MessagePipeline pipeline(viaCore, core::Choice::AesTwofishCast, false, keys,
                                           [](const std::uint8_t*, std::size_t) {});
            pipeline.put(cipherText.data(), cipherText.size());
            pipeline.end();
        },
        tc::EIPCCore);
    tc::Bytes message = cipherText;
    int done = -1;
    EXPECT_THROW(core::decryptMessage(viaCore, core::Choice::AesTwofishCast, keys, message, &done),
                 tc::EIPCCore);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(snapshot(viaWindow), snapshot(viaCore));
    EXPECT_EQ(w.fe.memoText(), u"0011223344556677");
}

}  // namespace
