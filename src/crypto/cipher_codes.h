// The error codes of the cipher components. Several descriptions share a code,
// so callers that tell failures apart compare both.
#pragma once

namespace tessarn::crypto::cipher_code {

inline constexpr int kInvalidSetting = 101;  // algorithm text, mode or padding refused
inline constexpr int kNoKey = 102;
inline constexpr int kNoIv = 103;
inline constexpr int kInvalidKeySize = 108;
inline constexpr int kInputEmpty = 112;
inline constexpr int kInvalidIvSize = 123;
inline constexpr int kLengthNotWhole = 2003;
inline constexpr int kInvalidPadding = 2004;

}  // namespace tessarn::crypto::cipher_code
