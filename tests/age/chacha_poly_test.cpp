// The payload's ChaCha20-Poly1305, each variant, against Crypto++'s, byte for
// byte: every length class of the stream's batches and of the MAC's blocks
// (the batch of eight blocks, the group of four, the single blocks, the
// padded rest), in place too, keys and data at the carries' extremes, and a
// tag that does not check leaving zeros.
#include "age/chacha_poly.h"
#include "age/poly1305.h"

#include <cryptopp/chachapoly.h>
#include <cryptopp/poly1305.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using tessarn::age::ChaChaPoly;
using tessarn::age::Poly1305;
using Bytes = std::vector<std::uint8_t>;

Bytes patterned(std::size_t size, std::uint8_t seed) {
    Bytes b(size);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& c : b) {
        x = x * 1103515245u + 12345u;
        c = static_cast<std::uint8_t>(x >> 24);
    }
    return b;
}

struct Sealed {
    Bytes cipherText;
    std::array<std::uint8_t, 16> tag;
};

Sealed sealedByCryptoPP(const Bytes& key, const Bytes& nonce, const Bytes& plain) {
    CryptoPP::ChaCha20Poly1305::Encryption aead;
    aead.SetKeyWithIV(key.data(), key.size(), nonce.data(), nonce.size());
    Sealed s{Bytes(plain.size()), {}};
    aead.EncryptAndAuthenticate(s.cipherText.data(), s.tag.data(), 16, nonce.data(),
                                static_cast<int>(nonce.size()), nullptr, 0, plain.data(),
                                plain.size());
    return s;
}

const std::size_t kSizes[] = {0,   1,   15,  16,  17,  48,  63,   64,   65,   79,    80,
                              127, 128, 129, 511, 512, 513, 1024, 1087, 1535, 65536, 65537};

class ChaChaPolyVariants : public ::testing::TestWithParam<ChaChaPoly::Variant> {
protected:
    void SetUp() override {
        if (!ChaChaPoly::runs(GetParam())) GTEST_SKIP() << "this processor lacks the variant";
    }
};

TEST_P(ChaChaPolyVariants, SealsAndOpensAsCryptoPPDoes) {
    const Bytes key = patterned(32, 1);
    ChaChaPoly ours(key.data(), GetParam());
    for (const std::size_t size : kSizes) {
        for (const std::uint8_t fill : {std::uint8_t(0), std::uint8_t(0xFF), std::uint8_t(7)}) {
            // All ones in every block pushes each limb to its top.
            const Bytes plain = fill == 7 ? patterned(size, 3) : Bytes(size, fill);
            const Bytes nonce = patterned(12, static_cast<std::uint8_t>(size));
            const Sealed want = sealedByCryptoPP(key, nonce, plain);
            Sealed got{Bytes(size), {}};
            ours.seal(got.cipherText.data(), got.tag.data(), nonce.data(), plain.data(), size);
            EXPECT_EQ(got.cipherText, want.cipherText) << size << " " << int(fill);
            EXPECT_EQ(got.tag, want.tag) << size << " " << int(fill);
            Bytes opened(size);
            EXPECT_TRUE(ours.open(opened.data(), want.cipherText.data(), size, want.tag.data(),
                                  nonce.data()));
            EXPECT_EQ(opened, plain) << size;
            // In place, both ways.
            Bytes inPlace = plain;
            ours.seal(inPlace.data(), got.tag.data(), nonce.data(), inPlace.data(), size);
            EXPECT_EQ(inPlace, want.cipherText) << size;
            EXPECT_TRUE(
                ours.open(inPlace.data(), inPlace.data(), size, want.tag.data(), nonce.data()));
            EXPECT_EQ(inPlace, plain) << size;
        }
    }
}

TEST_P(ChaChaPolyVariants, ATagThatDoesNotCheckLeavesZeros) {
    const Bytes key = patterned(32, 2), nonce = patterned(12, 4), plain = patterned(1000, 5);
    const Sealed good = sealedByCryptoPP(key, nonce, plain);
    ChaChaPoly aead(key.data(), GetParam());
    struct Case {
        const char* what;
        std::size_t cipherByte;  // flipped, or none past the end
        std::size_t tagByte;
    } cases[] = {{"a cipher text byte", 57, 16},
                 {"a byte of the rest", 999, 16},
                 {"a tag byte", 1000, 15},
                 {"the first byte", 0, 16}};
    for (const Case& c : cases) {
        Sealed bad = good;
        if (c.cipherByte < bad.cipherText.size()) bad.cipherText[c.cipherByte] ^= 1;
        if (c.tagByte < 16) bad.tag[c.tagByte] ^= 0x80;
        Bytes out(plain.size(), 0xAA);
        EXPECT_FALSE(aead.open(out.data(), bad.cipherText.data(), bad.cipherText.size(),
                               bad.tag.data(), nonce.data()))
            << c.what;
        EXPECT_EQ(out, Bytes(plain.size(), 0)) << c.what;
    }
    // Another nonce: the same bytes do not check either.
    Bytes out(plain.size());
    EXPECT_FALSE(aead.open(out.data(), good.cipherText.data(), plain.size(), good.tag.data(),
                           patterned(12, 5).data()));
}

INSTANTIATE_TEST_SUITE_P(Variants, ChaChaPolyVariants,
                         ::testing::Values(ChaChaPoly::Variant::Portable,
                                           ChaChaPoly::Variant::Avx2),
                         [](const auto& param) {
                             return param.param == ChaChaPoly::Variant::Portable ? "Portable"
                                                                                 : "Avx2";
                         });

// The MAC alone over whole blocks, where the padding adds nothing, against
// Crypto++'s Poly1305 of RFC 8439: the one-time keys with r and s at their
// extremes (r = 1 or 2, r with every unclamped bit set, s of all ones) make
// the accumulator reach p and beyond, where the last reduction and the
// carries into s go wrong first.
TEST(Poly1305, MatchesCryptoPPAtTheReductionsEdges) {
    Bytes allOnesKey(32, 0xFF);
    Bytes rOne(32, 0), rTwo(32, 0), rTwoSOnes(32, 0xFF);
    rOne[0] = 1;
    rTwo[0] = 2;
    for (int i = 0; i < 16; ++i) rTwoSOnes[static_cast<std::size_t>(i)] = 0;
    rTwoSOnes[0] = 2;
    const Bytes keys[] = {allOnesKey, rOne, rTwo, rTwoSOnes, patterned(32, 9)};
    Bytes nearP(16, 0xFF);  // with its 2^128 bit: 2^129 - 1
    Bytes minusFive(16, 0xFF);
    minusFive[0] = 0xFB;
    const Bytes data[] = {Bytes(16, 0xFF),     nearP,        minusFive,
                          Bytes(64 * 3, 0xFF), Bytes(80, 0), patterned(16 * 37, 1)};
    for (const Bytes& key : keys) {
        for (const Bytes& d : data) {
            CryptoPP::Poly1305TLS theirs(key.data(), key.size());
            theirs.Update(d.data(), d.size());
            std::array<std::uint8_t, 16> want{}, got{};
            theirs.Final(want.data());
            Poly1305 ours(key.data());
            ours.updatePadded(d.data(), d.size());
            ours.finish(got.data());
            EXPECT_EQ(got, want) << "key " << int(key[0]) << " data " << d.size();
        }
    }
}

}  // namespace
