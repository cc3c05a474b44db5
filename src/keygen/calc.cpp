// "Initialize Keys" and the key-style buttons.
#include "app/convert.h"
#include "app/tessarn.h"
#include "app/work.h"
#include "crypto/codepage.h"
#include "crypto/hex.h"
#include "crypto/operation.h"
#include "keygen/keygen.h"

#include <algorithm>
#include <future>
#include <thread>

namespace tessarn::app {
namespace {

using keygen::kKeyStyles;

struct KeyLengths {
    std::int32_t salt;   // bits, steps 4 and 7
    std::int32_t final;  // bits, step 14
};

// Read from the selected buttons at the time of the run; no style selected
// computes as Paranoia.
KeyLengths keyLengths(FrontEnd& w) {
    const bool luksOrVeraCrypt = w.checked(Control::LUKS) || w.checked(Control::VeraCrypt);
    KeyLengths l{luksOrVeraCrypt ? 128 : 256, luksOrVeraCrypt ? 256 : 512};
    if (w.checked(Control::ezmode)) l.final = 128;
    return l;
}

Text hashOf(crypto::TipcHash& h, const Text& message) {
    h.setInputMessage(message);
    h.ComputeHash();
    return h.HashValue();
}

Text deriveKey(crypto::TipcPBKDF& kdf, std::int32_t iterations, const Text& password,
               const Text& salt, std::int32_t bits) {
    kdf.Config(u"EncodeKey=true");
    kdf.setIterations(iterations);
    kdf.setPassword(password);
    kdf.setSalt(salt);
    kdf.setKeyLength(bits);
    kdf.CreateKey();
    return kdf.Key();
}

// Steps 4 and 7 are independent of each other. With more than one core the
// first salt is derived on a helper instance on another core while ipcPBKDF
// derives the second, so ipcPBKDF ends exactly as after the two derivations
// one after the other, and the salts are the same.
struct Salts {
    Text first, second;
};

class CancelOnly : public crypto::OperationObserver {
public:
    explicit CancelOnly(const crypto::OperationObserver* inner) : m_inner(inner) {}
    void progress(std::uint64_t, std::uint64_t) override {}
    bool cancelRequested() const override { return m_inner && m_inner->cancelRequested(); }

private:
    const crypto::OperationObserver* m_inner;
};

Salts deriveSalts(TTessarn& t, std::int32_t n, const Text& p1, const Text& s1, const Text& p2,
                  const Text& s2, std::int32_t bits) {
    Salts s;
    const bool parallel = saltsInParallel(n);
    crypto::OperationScope step(calcWorkOf(n).salts);
    if (!parallel) {
        s.first = deriveKey(t.ipcPBKDF, n, p1, s1, bits);
        s.second = deriveKey(t.ipcPBKDF, n, p2, s2, bits);
        return s;
    }
    // The helper thread only listens for a cancel request; progress comes from
    // the second derivation alone, so the progress shown runs once from 0 to 100 %.
    CancelOnly cancelOnly(crypto::currentObserver());
    auto first = std::async(std::launch::async, [&] {
        crypto::ScopedObserver scope(&cancelOnly);
        crypto::TipcPBKDF helper;
        helper.setAlgorithm(t.ipcPBKDF.Algorithm());
        helper.setVersion(t.ipcPBKDF.Version());
        return deriveKey(helper, n, p1, s1, bits);
    });
    std::exception_ptr secondFailure;
    try {
        s.second = deriveKey(t.ipcPBKDF, n, p2, s2, bits);
    } catch (...) {
        secondFailure = std::current_exception();
    }
    s.first = first.get();  // the first salt's failure is the one a sequential run meets
    if (secondFailure) std::rethrow_exception(secondFailure);
    return s;
}

// The in-loop passes report progress and notice a cancel request now and then.
void loopCheckpoint(std::int32_t pass, std::int32_t passes) {
    if ((pass & 1023) != 0) return;
    if (crypto::OperationObserver* o = crypto::currentObserver()) {
        o->progress(static_cast<std::uint64_t>(pass), static_cast<std::uint64_t>(passes));
        crypto::checkCancelled(o);
    }
}

// 33 x n in 32-bit arithmetic: a PIM typed into Iter (at most 9999999) never
// wraps; a profile's stored text could hold any number, and then the count
// wraps as a 32-bit product does.
std::int32_t finalIterations(std::int32_t n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(n) * 33u);
}

// The passes of steps 10 and 12 run on the running value as bytes, through
// the byte forms of ipcHash1 and ipcHash2: the texts there are ASCII hex, or
// hex with special-character texts inserted that convert to bytes and back
// unchanged, so each pass hashes exactly the bytes its text would give.
crypto::Bytes hexDigestOf(crypto::TipcHash& h, crypto::Bytes message) {
    h.setInputMessageBytes(std::move(message));
    h.ComputeHash();
    return crypto::hexEncode(h.hashValueBytes());
}

bool convertsExactly(const Text& text) {
    return crypto::bytesToText(crypto::textToBytes(text)) == text;
}

std::array<Text, 6> specialCharacters(FrontEnd& w) {
    std::array<Text, 6> x;
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = w.text(kSpecialCharacterFields[i]);
    return x;
}

// Step 10: n keyed hashes of the running value; when stopped, O shows the
// value of the last completed pass.
Text firstLoop(TTessarn& t, const Text& start, std::int32_t n) {
    crypto::OperationScope step(calcWorkOf(n).firstLoop);
    crypto::Bytes running = crypto::textToBytes(start);
    try {
        for (std::int32_t pass = 0; pass < n; ++pass) {
            loopCheckpoint(pass, n);
            running = hexDigestOf(t.ipcHash1, std::move(running));
        }
    } catch (...) {
        t.window().setText(Control::O, crypto::bytesToText(running));
        throw;
    }
    const Text O = crypto::bytesToText(running);
    t.window().setText(Control::O, O);
    return O;
}

// Step 12: n passes of a digest and the in-loop substitutions. Only the digest
// of the last pass's substituted text survives in SubKey2 (and SubKey3), so it
// is computed once, after the passes (or for the last completed pass when the
// loop is stopped). Special-character texts that do not convert to bytes and
// back unchanged (a character outside the code page, a U+0000) take the same
// passes on the text itself.
Text secondLoop(TTessarn& t, const Text& start, const std::array<Text, 6>& x, std::int32_t n) {
    crypto::OperationScope step(calcWorkOf(n).secondLoop);
    const bool onBytes = std::all_of(x.begin(), x.end(), convertsExactly);
    std::array<crypto::Bytes, 6> xb;
    for (std::size_t i = 0; i < 6; ++i) xb[i] = crypto::textToBytes(x[i]);
    crypto::Bytes running = crypto::textToBytes(start);
    Text O = start;
    std::int32_t completed = 0;
    auto finish = [&] {
        if (onBytes) O = crypto::bytesToText(running);
        t.window().setText(Control::O, O);
        if (completed == 0) return;
        const Text subKey = hashOf(t.ipcHash2, O);
        t.unit().SubKey2 = unitValue(subKey);
        t.unit().SubKey3 = t.unit().SubKey2;
    };
    try {
        for (; completed < n; ++completed) {
            loopCheckpoint(completed, n);
            if (onBytes) {
                running = hexDigestOf(t.ipcHash2, std::move(running));
                for (std::size_t i = 0; i < 6; ++i)
                    keygen::replaceAllIn(running, keygen::kInLoopPatterns[i], xb[i]);
            } else {
                O = hashOf(t.ipcHash2, O);
                for (std::size_t i = 0; i < 6; ++i)
                    keygen::replaceAllIn(O, keygen::kInLoopPatterns[i], x[i]);
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return O;
}

void selectKeyStyle(TTessarn& t, keygen::KeyStyle style) {
    const keygen::KeyStyleInfo& info = kKeyStyles[static_cast<std::size_t>(style)];
    FrontEnd& w = t.window();
    for (const keygen::KeyStyleInfo& other : kKeyStyles)
        if (other.button != info.button) w.setChecked(other.button, false);
    w.setEnabled(Control::Calc, true);
    for (std::size_t i = 0; i < 6; ++i)
        w.setText(kSpecialCharacterFields[i], Text(info.presets[i]));
    t.unit().KeyStyleCode = crypto::SecureString(1, info.code);
    w.setText(Control::Status, Text(info.status));
}

}  // namespace

Ending TTessarn::CalcClick() {
    FrontEnd& w = m_window;
    const Text P = w.text(Control::I), Q = w.text(Control::K), N = w.text(Control::Iter);
    // 1. Input check.
    if (!keygen::keyInputsLongEnough(*this) || !keygen::pimIterates(*this)) return Ending::Refused;
    crypto::OperationScope operation(u"Initialize Keys", calcWork(numberOr(N, 0)));
    // 2.
    m_unit.KeysInitialized = true;
    w.setText(Control::Status, u"Starting Calculations. Please wait until finished");
    w.repaintStatus();
    const KeyLengths lengths = keyLengths(w);
    // 3. and 6. Pre-hashes.
    const Text S1 = hashOf(Prehash1, P + N);
    // Converted once, where the run first needs it (step 4): a PIM that is
    // no number raises here, after the first pre-hash.
    const std::int32_t n = StrToInt(N);
    const Text S2 = hashOf(Prehash2, Q + N);
    // 4. to 8. The salts and the length displays.
    const Salts salts = deriveSalts(*this, n, P + N, S1, Q + N, S2, lengths.salt);
    w.setText(Control::HashSalt1, salts.first);
    w.setText(Control::PWLength, IntToStr(static_cast<long long>(salts.first.size() + P.size())));
    w.setText(Control::HashSalt2, salts.second);
    w.setText(Control::PassphraseLength,
              IntToStr(static_cast<long long>(salts.second.size() + Q.size())));
    // 9. First keyed hash; ipcHash1 keeps the key Q + HashSalt2 for step 10.
    ipcHash1.setKey(Q + w.text(Control::HashSalt2));
    Text O = hashOf(ipcHash1, P + w.text(Control::HashSalt1));
    w.setText(Control::O, O);
    // 10. First loop.
    O = firstLoop(*this, O, n);
    // 11.
    O = hashOf(ipcHash2, O);
    w.setText(Control::O, O);
    // 12. Second loop.
    const std::array<Text, 6> x = specialCharacters(w);
    O = secondLoop(*this, O, x, n);
    // 13. Third digest.
    const Text H3 = hashOf(ipcHash3, unitText(m_unit.SubKey2) + N + w.text(Control::HashSalt1));
    // 14. Final key.
    {
        crypto::OperationScope step(calcWorkOf(n).finalKey);
        O = deriveKey(ipcPBKDF, finalIterations(n), O,
                      unitText(m_unit.SubKey3) + H3 + w.text(Control::HashSalt2), lengths.final);
    }
    w.setText(Control::O, O);
    // 15. Shaping.
    O = keygen::shapeKey(O, x);
    w.setText(Control::O, O);
    // 16. and 17.
    w.setText(Control::KeysizeLength, IntToStr(static_cast<long long>(O.size())));
    w.setText(Control::Status, u"Hashing Completed");
    w.repaintStatus();
    return Ending::Done;
}

}  // namespace tessarn::app

namespace tessarn::keygen {

bool keyInputsLongEnough(app::TTessarn& t) {
    app::FrontEnd& w = t.window();
    if (crypto::componentTextLength(w.text(app::Control::I)) >= 10 &&
        crypto::componentTextLength(w.text(app::Control::K)) >= 10)
        return true;
    w.showMessage(
        u"Warning:\nPassword AND Passphrase must be atleast 10 characters long.\nPlease choose a "
        u"longer password.\nSTOPPING PROCESS NOW");
    t.unit().KeysInitialized = false;
    return false;
}

bool pimIterates(app::TTessarn& t) {
    app::FrontEnd& w = t.window();
    std::int32_t n = 0;
    if (!app::TryStrToInt(w.text(app::Control::Iter), n)) return true;
    if (n >= 1 && app::finalIterations(n) >= 1) return true;
    w.showMessage(Text(kPimTooSmallMessage));
    t.unit().KeysInitialized = false;
    return false;
}

}  // namespace tessarn::keygen

namespace tessarn::app {

void TTessarn::DefaultClick() {
    selectKeyStyle(*this, keygen::KeyStyle::Paranoia);
}
void TTessarn::LUKSClick() {
    selectKeyStyle(*this, keygen::KeyStyle::LUKS);
}
void TTessarn::VeraCryptClick() {
    selectKeyStyle(*this, keygen::KeyStyle::VeraCrypt);
}
void TTessarn::ezmodeClick() {
    selectKeyStyle(*this, keygen::KeyStyle::EasyMode);
}

}  // namespace tessarn::app
