// The header's unpadded base64 and the armor's padded one accept exactly the
// text the encoder writes: RFC 4648's test vectors, and the spellings that
// decode to the same bytes but are not canonical.
#include "age/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tessarn::age::Padding;
using tessarn::crypto::Bytes;

struct Vector {
    const char* bytes;
    const char* unpadded;
    const char* padded;
};

// RFC 4648, section 10.
const Vector kVectors[] = {{"", "", ""},
                           {"f", "Zg", "Zg=="},
                           {"fo", "Zm8", "Zm8="},
                           {"foo", "Zm9v", "Zm9v"},
                           {"foob", "Zm9vYg", "Zm9vYg=="},
                           {"fooba", "Zm9vYmE", "Zm9vYmE="},
                           {"foobar", "Zm9vYmFy", "Zm9vYmFy"}};

TEST(Base64, EncodesAndDecodesTheRfcVectors) {
    for (const Vector& v : kVectors) {
        const std::string bytes = v.bytes;
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        EXPECT_EQ(tessarn::age::base64(data, bytes.size(), Padding::None), v.unpadded);
        EXPECT_EQ(tessarn::age::base64(data, bytes.size(), Padding::Required), v.padded);
        Bytes out;
        ASSERT_TRUE(tessarn::age::decodeBase64(v.unpadded, Padding::None, out)) << v.unpadded;
        EXPECT_EQ(std::string(out.begin(), out.end()), bytes);
        out.clear();
        ASSERT_TRUE(tessarn::age::decodeBase64(v.padded, Padding::Required, out)) << v.padded;
        EXPECT_EQ(std::string(out.begin(), out.end()), bytes);
    }
}

TEST(Base64, RefusesWhatIsNotCanonical) {
    struct Case {
        const char* text;
        Padding padding;
    };
    const Case cases[] = {
        {"Zh", Padding::None},        // unused bits set ("f" is "Zg")
        {"Zm9", Padding::None},       // unused bits set ("fo" is "Zm8")
        {"Zg==", Padding::None},      // padding where there is none
        {"Z", Padding::None},         // a length no encoding has
        {"Zm9v\n", Padding::None},    // a character outside the alphabet
        {"Zm-v", Padding::None},      // the URL alphabet
        {"Zg", Padding::Required},    // padding missing
        {"Zg=", Padding::Required},   // padding short
        {"Zh==", Padding::Required},  // unused bits set
        {"Zm9v====", Padding::Required},
        {"Zg==Zg==", Padding::Required},  // padding inside
        {"Zm8=Zm9v", Padding::Required},
        {"Z===", Padding::Required},
    };
    for (const Case& c : cases) {
        Bytes out = {1, 2};
        EXPECT_FALSE(tessarn::age::decodeBase64(c.text, c.padding, out)) << c.text;
        EXPECT_EQ(out, (Bytes{1, 2})) << c.text;
    }
}

}  // namespace
