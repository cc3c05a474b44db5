// A headless main window with a fixed key state, and the choices as the tests
// see them: radio button, block lengths and layers in encryption order.
#pragma once

#include "crypto/pbkdf2core.h"
#include "support/headless.h"
#include "window_logic/tessarn.h"

#include <array>
#include <ostream>
#include <string>

namespace crypter_test {

using tessarn::app::Control;
using tessarn::app::HeadlessFrontEnd;
using tessarn::app::TTessarn;
using tessarn::app::Unit1;
using tessarn::crypto::Digest;
using tessarn::crypto::Text;

// A key state of the shape that "Initialize Keys" leaves: a key text with
// special and non-ASCII characters in O, two 64-digit salts, equal sub-keys.
inline const Text kO = u"kT9!vQ2\u00a7mR7$Lp4&Wd8%Bn1=Hs6?Jc3+Vf5*Gy0#Nu\u00e4Xe-Ro:Pi;Ta@Ez";
inline const Text kHashSalt1 = u"3F9A0C17D2B84E6655A1C3E9F07B2D4C8A61E5F3097BD2C4A8E13F5D7092B6C1";
inline const Text kHashSalt2 = u"D41D8CD98F00B204E9800998ECF8427E0A1B2C3D4E5F60718293A4B5C6D7E8F9";
inline const char* const kSubKey =
    "9C1E5B7A3D2F8064E1B7C9A5F3D20E4B6A8C1F7D5E3B90A2C4E6F81D3B5A7C9E";

enum class Instance { AES, Twofish, Blowfish, CAST };
enum class KeyText { O, SubKey2, SubKey3 };

struct LayerRow {
    Instance instance;
    KeyText key;
    const char16_t* algorithm;
    Digest digest;
};

struct ChoiceRow {
    const char* name;
    Control radio;
    const char16_t* status;
    std::array<LayerRow, 3> layers;  // encryption order
};

constexpr Digest kS512 = Digest::SHA512, kS384 = Digest::SHA384, kR160 = Digest::RIPEMD160;

// The seven choices as users rely on them; the cipher texts exchanged so far
// were made with exactly these layers.
inline const std::array<ChoiceRow, 7> kChoiceRows = {{
    {"Algo1",
     Control::Algo1,
     u"You selected AES encryption!",
     {{{Instance::AES, KeyText::O, u"HMAC-SHA512", kS512},
       {Instance::AES, KeyText::O, u"HMAC-SHA512", kS512},
       {Instance::AES, KeyText::O, u"HMAC-SHA512", kS512}}}},
    {"Algo2",
     Control::Algo2,
     u"You selected Twofish encryption!",
     {{{Instance::Twofish, KeyText::O, u"HMAC-SHA512", kS512},
       {Instance::Twofish, KeyText::O, u"HMAC-SHA512", kS512},
       {Instance::Twofish, KeyText::O, u"HMAC-SHA512", kS512}}}},
    {"Algo3",
     Control::Algo3,
     u"You selected Blowfish encryption!",
     {{{Instance::Blowfish, KeyText::O, u"HMAC-SHA512", kS512},
       {Instance::Blowfish, KeyText::O, u"HMAC-SHA512", kS512},
       {Instance::Blowfish, KeyText::O, u"HMAC-SHA512", kS512}}}},
    {"Algo4",
     Control::Algo4,
     u"You selected CAST encryption!",
     {{{Instance::CAST, KeyText::O, u"HMAC-SHA512", kS512},
       {Instance::CAST, KeyText::O, u"HMAC-SHA512", kS512},
       {Instance::CAST, KeyText::O, u"HMAC-SHA512", kS512}}}},
    {"Algo5",
     Control::Algo5,
     u"You selected AES->Twofish->CAST cascade!",
     {{{Instance::AES, KeyText::O, u"HMAC-SHA512", kS512},
       {Instance::Twofish, KeyText::SubKey2, u"HMAC-SHA384", kS384},
       {Instance::CAST, KeyText::SubKey3, u"HMAC-RIPEMD160", kR160}}}},
    {"Algo6",
     Control::Algo6,
     u"You selected CAST->AES->Blowfish encryption!",
     {{{Instance::CAST, KeyText::O, u"HMAC-RIPEMD160", kR160},
       {Instance::AES, KeyText::SubKey2, u"HMAC-SHA512", kS512},
       {Instance::Blowfish, KeyText::SubKey3, u"HMAC-SHA512", kS512}}}},
    {"Algo7",
     Control::Algo7,
     u"You selected AES->Blowfish->Twofish encryption!",
     {{{Instance::AES, KeyText::O, u"HMAC-SHA512", kS512},
       {Instance::Blowfish, KeyText::SubKey2, u"HMAC-SHA512", kS512},
       {Instance::Twofish, KeyText::SubKey3, u"HMAC-SHA384", kS384}}}},
}};

// Test names instead of byte dumps in failure reports.
inline void PrintTo(const ChoiceRow& row, std::ostream* os) {
    *os << row.name;
}

inline std::size_t blockBytesOf(Instance instance) {
    return instance == Instance::AES || instance == Instance::Twofish ? 16 : 8;
}

/// Hex digits that Encrypt gives for a plain text of n bytes: each layer pads
/// to whole blocks (at least one byte) and doubles the length as hex.
inline std::size_t cipherTextLength(const ChoiceRow& row, std::size_t n) {
    for (const LayerRow& layer : row.layers) {
        const std::size_t b = blockBytesOf(layer.instance);
        n = 2 * (n + b - n % b);
    }
    return n;
}

inline const char* const kEncryptStart = "Starting Textencryption. please wait...";
inline const char* const kDecryptStart = "Starting Textdeciphering. Please wait";

template <class FrontEndType = HeadlessFrontEnd>
struct TestWindow {
    explicit TestWindow(bool withKeys = true)
        : fe(tessarn::app::initialWindowState(
              {u"sample password 1", u"sample passphrase 1", u"sample list password"})),
          app(fe, unit) {
        if (withKeys) setKeys();
    }

    void setKeys() {
        fe.state()[Control::O].text = kO;
        fe.state()[Control::HashSalt1].text = kHashSalt1;
        fe.state()[Control::HashSalt2].text = kHashSalt2;
        unit.SubKey2 = kSubKey;
        unit.SubKey3 = kSubKey;
    }

    /// What a user does: paste into the memo, pick a choice, press a button.
    void paste(const Text& text) { fe.userType(Control::Message, text); }
    void choose(const ChoiceRow& row) { fe.userClick(row.radio); }
    void encrypt() { fe.userClick(Control::Cipher); }
    void decrypt() { fe.userClick(Control::Plain); }

    Text memo() const { return fe.memoText(); }
    Text status() const { return fe.state()[Control::Status].text; }

    tessarn::crypto::TipcCipher& instance(Instance i) {
        switch (i) {
            case Instance::AES:
                return app.components().AES;
            case Instance::Twofish:
                return app.components().Twofish;
            case Instance::Blowfish:
                return app.components().Blowfish;
            case Instance::CAST:
                break;
        }
        return app.components().CAST;
    }

    Unit1 unit;
    FrontEndType fe;
    TTessarn app;
};

inline Text widenAscii(const std::string& s) {
    return Text(s.begin(), s.end());
}

// Cipher texts of kGoldenPlain under the fixed key state, each from the first
// Encrypt of its choice in a process (the padding filler generators start at
// state 0). They were checked against a separate computation on the bare
// Crypto++ primitives: PBKDF2-HMAC per layer, CBC, ISO 10126 padding with the
// filler sequence C3 7A 55 C4 ...
inline const Text kGoldenPlain = u"Hi\r\nB\u00e4r";

struct GoldenCase {
    int choice;  // index into kChoiceRows
    const char* hex;
};

inline void PrintTo(const GoldenCase& g, std::ostream* os) {
    *os << "Algo" << g.choice + 1;
}

inline const std::array<GoldenCase, 7> kGoldens = {{
    {0,
     "CFB08EAA18DAAE35142F498DB4BD3B142DF66B7E6A07DD0A15CE32EBE26C9FBFEED01D3D9276B06A"
     "2FA571E4CAE78B4D76CC23FDA259AD070003538154D3B6BD3F690918DA38476BE73B37319E267877"
     "9B0A131A28774A24660A3CD7727BD57E7488C09365469558BA3E1F5BDE37D949"},
    {1,
     "4CD6D35698483B6CA47038C09B28F74E10E4F2A5F34C26452C8B423CD197347332A21C069AAB2B96"
     "E1355ED2C6CD9C06DA614F4B66CE20CFC63AB1A038BB837690EF9EEA5889B377FC1BE8703341D9CA"
     "744B72FA405301DBAE5048D038AFC8470C19696D10AFC692DA77E194A667FF04"},
    {2,
     "24FC668F1A5E94405D47010D468E895860E017560F46627ED6B1E455CE67AFDA76108E322FD6D093"
     "7C8AD169301173288BE2C75ECBB44970"},
    {3,
     "A91C89691DFF388C86A45F4452F33F39B01F11B4CF72DDB564D2FB6F33B620DFA9C20BE00DAD4F12"
     "A2A99DB2B67377372FB2F5CEF26D7FA6"},
    {4,
     "49D89F842B43B93AA1687AAE22A02ADF66A84C9FCAC33A200C58295DBF8EB9B547E2DC9D31A800E8"
     "AEC9B42082B72E9365D46FDC6A9FE7AD39C7705EF864AC3FA2A592E7A5A72A2DB3677934BC3465D2"
     "020B2F5060EF5F28D51B30479A8F3004BED7191FA1A71FA7"},
    {5,
     "AEAA078CC8C83C6D750F1690A9C358955B6067D5ACCCC001DB60510FED8483CED6BAB490B0195C4C"
     "1950724E06531F6DCB157CD69D85C4D048794D1EB75F0BAB0433650C200E5A94"},
    {6,
     "CD4AEB1D69D53D760E2074E2D1D0CD3609B6E56EDC2503D53DEB1DBCE1C33CF4CB0E266731BEA361"
     "35993648E406A02E82D628B11B8281739AF49D2BDBBF7568FD75B63A4AD2F16B67E69AC6824F0CB8"
     "6DC2ABB1A83F2D83AA3AC909634DF9B0"},
}};

inline const GoldenCase& goldenOf(Control radio) {
    for (const GoldenCase& g : kGoldens)
        if (kChoiceRows[static_cast<std::size_t>(g.choice)].radio == radio) return g;
    return kGoldens[0];
}

}  // namespace crypter_test
