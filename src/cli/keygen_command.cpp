// tessarn-cli keygen: "Initialize Keys", its key (or all it made, as JSON) out.
#include "cli/session.h"

#include "crypto/codepage.h"

namespace tessarn::cli {
namespace {

using crypto::SecureString;
using crypto::Text;

// Output that can hold a secret is built in wiped strings, temporaries included.
SecureString utf8Of(const Text& t) {
    std::string scratch = crypto::utf16ToUtf8(t);
    SecureString out(scratch.begin(), scratch.end());
    crypto::wipe(scratch);
    return out;
}

SecureString jsonString(std::string_view utf8) {
    SecureString out;
    appendJsonString(out, utf8);
    return out;
}

}  // namespace

void runKeygen(Session& w, const Options& o, const CommandIo& io) {
    const core::KeyInputs in = keyInputsOf(o, io.secrets);
    const core::KeyMaterial m = initializeKeys(w, in);
    SecureString out;
    if (!o.json) {
        out = utf8Of(m.key) + "\n";
    } else {
        auto field = [&](const char* name, const Text& value) {
            return SecureString("  \"") + name + "\": " + jsonString(utf8Of(value));
        };
        // Named for what they hold. The lengths are what the window's length
        // displays show after a run: a salt's length plus its secret's.
        auto number = [&](const char* name, std::size_t value) {
            return SecureString("  \"") + name + "\": " + std::to_string(value).c_str();
        };
        auto bytes = [&](const char* name, const auto& value) {
            return SecureString("  \"") + name +
                   "\": " + jsonString(std::string_view(value.data(), value.size()));
        };
        out = "{\n" + field("key", m.key) + ",\n" + field("salt1", m.salt1) + ",\n" +
              field("salt2", m.salt2) + ",\n" + bytes("subKey2", m.subKey2) + ",\n" +
              bytes("subKey3", m.subKey3) + ",\n" +
              number("salt1AndPasswordLength", m.salt1.size() + in.password.size()) + ",\n" +
              number("salt2AndPassphraseLength", m.salt2.size() + in.passphrase.size()) + ",\n" +
              number("keyLength", m.key.size()) + "\n}\n";
    }
    writeOut(out);
    crypto::wipe(out);
}

}  // namespace tessarn::cli
