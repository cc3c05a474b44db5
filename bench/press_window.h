// The window that the crypter benchmarks press Encrypt and Decrypt on: the
// key state "Initialize Keys" leaves behind, set directly, and Algo7 checked,
// so a press runs its three cipher layers and their key derivations only.
#pragma once

#include "crypto/codepage.h"
#include "crypto/hex.h"
#include "support/headless.h"
#include "window_logic/tessarn.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace tessarn::bench {

inline const crypto::Text kO =
    u"kT9!vQ2\u00a7mR7$Lp4&Wd8%Bn1=Hs6?Jc3+Vf5*Gy0#Nu\u00e4Xe-Ro:Pi;Ta@Ez";
inline const crypto::Text kHashSalt1 =
    u"3F9A0C17D2B84E6655A1C3E9F07B2D4C8A61E5F3097BD2C4A8E13F5D7092B6C1";
inline const crypto::Text kHashSalt2 =
    u"D41D8CD98F00B204E9800998ECF8427E0A1B2C3D4E5F60718293A4B5C6D7E8F9";
inline const char* const kSubKey =
    "9C1E5B7A3D2F8064E1B7C9A5F3D20E4B6A8C1F7D5E3B90A2C4E6F81D3B5A7C9E";

/// The bytes the three layers derive their keys from, as the press sees them.
struct PressKeyInputs {
    PressKeyInputs()
        : salt(crypto::hexDecode(crypto::textToBytes(kHashSalt1 + kHashSalt2))),
          o(crypto::textToBytes(kO)),
          subKey(crypto::toBytes(kSubKey)) {}
    crypto::Bytes salt, o, subKey;
};

struct PressWindow {
    PressWindow()
        : fe(app::initialWindowState({u"bench password", u"bench passphrase", u"bench list"})),
          tessarn(fe, unit) {
        fe.state()[app::Control::O].text = kO;
        fe.state()[app::Control::HashSalt1].text = kHashSalt1;
        fe.state()[app::Control::HashSalt2].text = kHashSalt2;
        unit.SubKey2 = kSubKey;
        unit.SubKey3 = kSubKey;
        fe.setChecked(app::Control::Algo7, true);
    }
    /// The press as the window runs it: its long work in parts (read, run,
    /// write back), here on one thread. It must end without a message box.
    void press(app::Control button) {
        const auto work = tessarn.longWorkOf(button, app::Event::Click);
        bool ended = false;
        if (work && work->start().kind == app::EventOutcome::Kind::Completed) {
            std::exception_ptr failure;
            try {
                work->run();
            } catch (...) {
                failure = std::current_exception();
            }
            ended = work->end(failure).kind == app::EventOutcome::Kind::Completed;
        }
        if (!ended || !fe.messages().empty()) {
            std::fprintf(stderr, "the press failed\n");
            std::exit(1);
        }
    }
    app::Unit1 unit;
    app::HeadlessFrontEnd fe;
    app::TTessarn tessarn;
};

}  // namespace tessarn::bench
