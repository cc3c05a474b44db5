// SHA-512/224 and SHA-512/256 (FIPS 180-4 section 6.7): the SHA-512
// compression with their own initial values and the digest cut. The full
// SHA-512 run is a Crypto++ iterated hash, so it streams and pads like the
// library's own digests; the cut is done here on the whole 64-byte result
// (the library's own truncation reverses only whole words, which would spoil
// the last half word of a 28-byte cut).
#pragma once

#include "crypto/secure.h"

#include <cryptopp/iterhash.h>
#include <cryptopp/sha.h>

#include <cstring>

namespace tessarn::crypto::detail {

/// SHA-512 with the initial values of one SHA-512/t (224 or 256).
template <unsigned T>
class SHA512WithIv
    : public CryptoPP::IteratedHashWithStaticTransform<CryptoPP::word64, CryptoPP::BigEndian, 128,
                                                       64, SHA512WithIv<T>, 64, true> {
public:
    static void InitState(CryptoPP::word64* state);
    static void Transform(CryptoPP::word64* digest, const CryptoPP::word64* data) {
        CryptoPP::SHA512::Transform(digest, data);
    }
    static const char* StaticAlgorithmName() { return T == 224 ? "SHA-512/224" : "SHA-512/256"; }
};

// The initial values, defined in sha512_t.cpp.
template <>
void SHA512WithIv<224>::InitState(CryptoPP::word64* state);
template <>
void SHA512WithIv<256>::InitState(CryptoPP::word64* state);

template <unsigned T>
class SHA512Truncated : public CryptoPP::HashTransformation {
public:
    static constexpr unsigned DIGESTSIZE = T / 8;

    void Update(const CryptoPP::byte* input, size_t length) override {
        m_full.Update(input, length);
    }
    unsigned int DigestSize() const override { return DIGESTSIZE; }
    unsigned int BlockSize() const override { return 128; }
    void Restart() override { m_full.Restart(); }
    void TruncatedFinal(CryptoPP::byte* digest, size_t size) override {
        ThrowIfInvalidTruncatedSize(size);
        CryptoPP::byte full[64];
        m_full.Final(full);
        std::memcpy(digest, full, size);
        wipe(full);
    }
    std::string AlgorithmName() const override { return m_full.StaticAlgorithmName(); }

private:
    SHA512WithIv<T> m_full;
};

using SHA512_224 = SHA512Truncated<224>;
using SHA512_256 = SHA512Truncated<256>;

}  // namespace tessarn::crypto::detail
