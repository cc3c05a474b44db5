/*
 * Supplies the starting states that set SHA-512/224 and SHA-512/256 apart from SHA-512 and from
 * each other; the compression itself is shared.
 */
#include "crypto/detail/sha512_t.h"

#include <algorithm>

namespace tessarn::crypto::detail {
namespace {

// FIPS 180-4 sections 5.3.6.1 and 5.3.6.2.
constexpr CryptoPP::word64 kInit224[8] = {
    0x8C3D37C819544DA2ull, 0x73E1996689DCD4D6ull, 0x1DFAB7AE32FF9C82ull, 0x679DD514582F9FCFull,
    0x0F6D2B697BD44DA8ull, 0x77E36F7304C48942ull, 0x3F9D85A86A1D36C8ull, 0x1112E6AD91D692A1ull};
constexpr CryptoPP::word64 kInit256[8] = {
    0x22312194FC2BF72Cull, 0x9F555FA3C84C64C2ull, 0x2393B86B6F53B151ull, 0x963877195940EABDull,
    0x96283EE2A88EFFE3ull, 0xBE5E1E2553863992ull, 0x2B0199FC2C85B8AAull, 0x0EB72DDC81C52CA2ull};

}  // namespace

template <>
void SHA512WithIv<224>::InitState(CryptoPP::word64* state) {
    // All eight words are needed even for a 28-byte digest: the compression works on the full
    // state, and the cut comes after it.
    std::copy(kInit224, kInit224 + 8, state);
}
template <>
void SHA512WithIv<256>::InitState(CryptoPP::word64* state) {
    std::copy(kInit256, kInit256 + 8, state);
}

}  // namespace tessarn::crypto::detail
