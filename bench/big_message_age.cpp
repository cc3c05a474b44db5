// A big message in the age format: the peak memory of the codec in memory,
// of tessarn-cli encrypt --age and decrypt, and of a press with the age box
// checked, each in a process of its own; and the time of the format against
// Crypto++'s ChaCha20-Poly1305 alone over the same 64 KiB chunks, in this
// process, in one run. The targets: a peak of at most twice the message plus
// a constant (three times for the window's press), and a speed near the
// AEAD's own.
#include "big_message_age.h"

#include "age/age.h"
#include "child_process.h"
#include "crypto/codepage.h"
#include "figures.h"
#include "press_window.h"
#include "support/headless.h"

#include <cryptopp/chachapoly.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace tessarn::bench {
namespace {

namespace fs = std::filesystem;
using crypto::Bytes;

constexpr double kMemoryTarget = 2.0;  // x the message, plus the process's own
// The window's press holds the memo's text besides the result. Encrypt: the
// message as typed, in UTF-16 (2 x an ASCII message), while the press takes
// it into its byte form (1 x), then that form beside the armor (1.37 x).
// Decrypt: the armor beside the text.
constexpr double kPressMemoryTarget = 3.0;
constexpr double kSpeedTarget = 1.5;  // x ChaCha20-Poly1305 alone
// Shared by the timing rounds and the child processes; a child that decrypts has made its own
// armor with it first.
const std::string kPassphrase = "bench age passphrase";

// Repeats a line of 56 ASCII bytes, the closing NUL left out, so byte 56 is again 'T'. Being
// ASCII, the message has as many UTF-16 characters as bytes. A size of 0 gives an empty message,
// which the baseline runs rely on.
Bytes messageOf(std::size_t size) {
    static const char line[] = "The quick brown fox jumps over the lazy dog. 0123456789\n";
    Bytes m(size);
    for (std::size_t i = 0; i < size; ++i)
        m[i] = static_cast<std::uint8_t>(line[i % (sizeof line - 1)]);
    return m;
}

// The constant is the same operation's peak on an empty message (the
// libraries, the window, the key derivation's own memory); what the message
// adds to it is held against twice the message.
void printPeak(const char* what, double peakBytes, double emptyBytes, std::size_t message,
               double target = kMemoryTarget) {
    const double ratio = (peakBytes - emptyBytes) / static_cast<double>(message);
    std::printf(
        "  %-36s peak %7.1f MB, on an empty message %6.1f MB: %5.2f x the message + "
        "that (target <= %.1f x: %s)\n",
        what, peakBytes / 1e6, emptyBytes / 1e6, ratio, target, ratio <= target ? "met" : "MISSED");
    figure(std::string("age ") + what + ", peak above the empty message's / the message", ratio,
           Target::atMost(target), "", 2);
}

// ---------------------------------------------------------------------------
// Memory

void measureChildren(const ChildLauncher& launcher, const std::string& self, std::size_t size) {
    std::printf(
        "\nPeak memory, each in a child process of its own (VmHWM after resetting it "
        "just before the operation, the input already in memory):\n");
    const struct {
        const char* mode;
        const char* what;
        double target;
    } modes[] = {
        {"age-encrypt", "codec: message -> armor, in memory", kMemoryTarget},
        {"age-decrypt", "codec: armor -> message, in place", kMemoryTarget},
        {"age-press-encrypt", "press, age box: memo -> armor", kPressMemoryTarget},
        {"age-press-decrypt", "press: armor in the memo -> text", kPressMemoryTarget},
    };
    // The child's peak in bytes; 0 when it failed.
    const auto peakOf = [&](const char* mode, std::size_t bytes) {
        const std::string result = (fs::temp_directory_path() / "tessarn-bench-age-peak").string();
        const ChildResult c =
            launcher.run({self, "--child", mode, std::to_string(bytes)}, "", result);
        long start = 0, peak = 0;
        if (std::FILE* f = std::fopen(result.c_str(), "r")) {
            if (std::fscanf(f, "%ld %ld", &start, &peak) != 2) peak = 0;
            std::fclose(f);
        }
        fs::remove(result);
        if (c.status != 0) peak = 0;
        return static_cast<double>(peak) * 1024.0;
    };
    for (const auto& m : modes) {
        const double empty = peakOf(m.mode, 0);
        const double peak = peakOf(m.mode, size);
        if (empty <= 0 || peak <= 0) {
            std::printf("  %s: the child failed\n", m.mode);
            continue;
        }
        printPeak(m.what, peak, empty, size, m.target);
    }
}

void measureCli(const ChildLauncher& launcher, std::size_t size) {
#ifdef TESSARN_CLI
    std::printf(
        "\nPeak memory of tessarn-cli on a message file (ru_maxrss from wait4(); --pim 1, "
        "secrets from a file; the program's own start measured on an empty message):\n");
    char pattern[] = "/tmp/tessarn-bench-age-XXXXXX";
    if (!::mkdtemp(pattern)) return;
    const fs::path dir = pattern;
    const Bytes message = messageOf(size);
    {
        std::ofstream(dir / "message", std::ios::binary)
            .write(reinterpret_cast<const char*>(message.data()),
                   static_cast<std::streamsize>(message.size()));
        std::ofstream(dir / "empty", std::ios::binary);
        std::ofstream(dir / "secrets") << "bench password 1\nbench passphrase\n";
        fs::permissions(dir / "secrets", fs::perms::owner_read | fs::perms::owner_write);
    }
    const std::string cli = TESSARN_CLI;
    const std::string secrets = (dir / "secrets").string();
    auto run = [&](const char* command, const char* in, const char* out) {
        std::vector<std::string> args = {cli,       command,     "--pim", "1",
                                         "--quiet", "--secrets", secrets, (dir / in).string()};
        if (std::string(command) == "encrypt") args.insert(args.begin() + 2, "--age");
        return launcher.run(args, "", (dir / out).string());
    };
    const ChildResult base = run("encrypt", "empty", "empty.age");
    const ChildResult enc = run("encrypt", "message", "message.age");
    const ChildResult dec = run("decrypt", "message.age", "plain");
    std::ifstream plainIn(dir / "plain", std::ios::binary);
    const std::string plain((std::istreambuf_iterator<char>(plainIn)), {});
    const bool same = dec.status == 0 && plain.size() == message.size() &&
                      std::memcmp(plain.data(), message.data(), plain.size()) == 0;
    const double start = static_cast<double>(base.peakKib) * 1024.0;
    if (enc.status == 0)
        printPeak("tessarn-cli encrypt --age", static_cast<double>(enc.peakKib) * 1024.0, start,
                  size);
    if (dec.status == 0)
        printPeak("tessarn-cli decrypt (armor)", static_cast<double>(dec.peakKib) * 1024.0, start,
                  size);
    std::printf("  armor %ju bytes; round trip %s\n",
                static_cast<std::uintmax_t>(fs::file_size(dir / "message.age")),
                same ? "gives the message back" : "FAILED");
    std::error_code ec;
    fs::remove_all(dir, ec);
#else
    (void)launcher;
    (void)size;
#endif
}

// ---------------------------------------------------------------------------
// Time

// Crypto++'s AEAD alone over the message in the format's chunks, into an
// output buffer of its own as the format's output is: what the format cannot
// do without.
double aeadAlone(const Bytes& message, bool encrypt, const Bytes& sealed) {
    std::uint8_t key[32] = {1};
    std::uint8_t nonce[12] = {};
    // A sealed chunk is its cipher text followed by a 16-byte tag: 65536 + 16 = 65552 bytes.
    constexpr std::size_t kSealed = age::kChunkSize + 16;
    const auto start = Clock::now();
    // Allocated after the clock starts, so the first touch of its pages is part of the time. Plain
    // new[] leaves the bytes unset; make_unique would add a pass of zeroing.
    std::unique_ptr<std::uint8_t[]> output(
        new std::uint8_t[(encrypt ? sealed.size() : message.size()) + kSealed]);
    if (encrypt) {
        CryptoPP::ChaCha20Poly1305::Encryption aead;
        aead.SetKeyWithIV(key, sizeof key, nonce, sizeof nonce);
        for (std::size_t at = 0; at < message.size(); at += age::kChunkSize) {
            // The last chunk takes what is left: 100000 bytes are sealed as 65536 and then 34464.
            const std::size_t n = std::min(age::kChunkSize, message.size() - at);
            nonce[10] = static_cast<std::uint8_t>(at / age::kChunkSize);
            // Chunks lie a whole sealed length apart, so chunk 2 starts at 2 * 65552 = 131104, and
            // each tag directly follows its cipher text.
            std::uint8_t* out = output.get() + at / age::kChunkSize * kSealed;
            aead.EncryptAndAuthenticate(out, out + n, 16, nonce, 12, nullptr, 0,
                                        message.data() + at, n);
        }
    } else {
        CryptoPP::ChaCha20Poly1305::Decryption aead;
        aead.SetKeyWithIV(key, sizeof key, nonce, sizeof nonce);
        for (std::size_t at = 0; at < sealed.size(); at += kSealed) {
            // The tag is taken off the piece's length: a full piece gives 65536, a last piece of
            // 34480 gives 34464. The tag is then found at offset n of the piece.
            const std::size_t n = std::min(kSealed, sealed.size() - at) - 16;
            nonce[10] = static_cast<std::uint8_t>(at / kSealed);
            std::uint8_t* out = output.get() + at / kSealed * age::kChunkSize;
            // The tag does not check (another key): the work is the same.
            (void)aead.DecryptAndVerify(out, sealed.data() + at + n, 16, nonce, 12, nullptr, 0,
                                        sealed.data() + at, n);
        }
    }
    // Read before the output buffer is freed, so the release is not counted.
    return secondsSince(start);
}

void measureTime(std::size_t size, int rounds) {
    std::printf(
        "\nTime in this process, %d rounds (medians), work factor %d; the AEAD alone is "
        "Crypto++'s ChaCha20-Poly1305 over the same 64 KiB chunks:\n",
        rounds, age::kDefaultWorkFactor);
    const Bytes message = messageOf(size);
    std::vector<double> binEnc, armEnc, binDec, armDec, aeadEnc, aeadDec, scrypt;
    for (int r = 0; r < rounds; ++r) {
        std::string binary;
        binary.reserve(size + size / 4000 + 256);
        auto start = Clock::now();
        {
            age::Encryptor e(
                kPassphrase,
                [&](const std::uint8_t* d, std::size_t n) {
                    binary.append(reinterpret_cast<const char*>(d), n);
                },
                false);
            e.update(message.data(), message.size());
            e.finish();
        }
        binEnc.push_back(secondsSince(start));
        start = Clock::now();
        const std::string armor = age::encryptToArmor(message.data(), message.size(), kPassphrase);
        armEnc.push_back(secondsSince(start));

        start = Clock::now();
        Bytes plain = age::decryptMessage(binary, kPassphrase);
        binDec.push_back(secondsSince(start));
        if (plain != message) {
            std::printf("  round %d: the binary message did not come back\n", r);
            return;
        }
        Bytes inPlace(armor.begin(), armor.end());
        start = Clock::now();
        age::decryptInPlace(inPlace, kPassphrase);
        armDec.push_back(secondsSince(start));
        if (inPlace != message) {
            std::printf("  round %d: the armor did not come back\n", r);
            return;
        }
        // The header alone: scrypt and the MAC, on an empty message.
        start = Clock::now();
        (void)age::encryptToArmor(nullptr, 0, kPassphrase);
        scrypt.push_back(secondsSince(start));

        const Bytes sealed(
            binary.begin() + static_cast<std::ptrdiff_t>(binary.find("\n---") + 48 + 16),
            binary.end());
        aeadEnc.push_back(aeadAlone(message, true, sealed));
        aeadDec.push_back(aeadAlone(message, false, sealed));
    }
    const double header = median(scrypt);
    std::printf("  header alone (scrypt 2^%d and the MAC): %.3f s\n", age::kDefaultWorkFactor,
                header);
    const auto line = [&](const char* what, double seconds, double aead) {
        const double ratio = (seconds - header) / aead;
        std::printf(
            "  %-30s %.3f s, without the header %.3f s; AEAD alone %.3f s; ratio %.2f "
            "(target <= %.1f: %s); %.0f MB/s\n",
            what, seconds, seconds - header, aead, ratio, kSpeedTarget,
            ratio <= kSpeedTarget ? "met" : "MISSED",
            static_cast<double>(size) / (seconds - header) / 1e6);
        figure(std::string("age ") + what + " without the header / ChaCha20-Poly1305 alone", ratio,
               Target::atMost(kSpeedTarget), "", 2);
    };
    line("encrypt, binary", median(binEnc), median(aeadEnc));
    line("encrypt, armor", median(armEnc), median(aeadEnc));
    line("decrypt, binary", median(binDec), median(aeadDec));
    line("decrypt, armor in place", median(armDec), median(aeadDec));
}

}  // namespace

int runAgeChild(const std::string& mode, std::size_t size) {
    long start = 0, peak = 0;
    if (mode == "age-encrypt" || mode == "age-decrypt") {
        Bytes message = messageOf(size);
        Bytes armor;
        if (mode == "age-decrypt") {
            const std::string a = age::encryptToArmor(message.data(), message.size(), kPassphrase);
            armor.assign(a.begin(), a.end());
            Bytes().swap(message);
        }
        // A fresh process holds its input, nothing more.
        if (!resetPeak()) return 2;
        start = statusKib("VmRSS:");
        if (mode == "age-encrypt") {
            const std::string a = age::encryptToArmor(message.data(), message.size(), kPassphrase);
            peak = statusKib("VmHWM:");
            if (a.size() != age::armoredLength(size)) return 3;
        } else {
            age::decryptInPlace(armor, kPassphrase);
            peak = statusKib("VmHWM:");
            if (armor.size() != size) return 3;
        }
    } else {
        PressWindow w;
        w.unit.KeysInitialized = true;
        w.fe.setChecked(app::Control::AgeFormat, true);
        {
            // The benchmark's own copy goes before the measurement: what
            // counts is what the window holds, the text as typing leaves it
            // (UTF-16, whatever its characters).
            const Bytes message = messageOf(size);
            w.fe.setText(app::Control::Message,
                         crypto::utf8ToUtf16(std::string(message.begin(), message.end())));
        }
        if (mode == "age-press-decrypt") w.press(app::Control::Cipher);
        if (!resetPeak()) return 2;
        start = statusKib("VmRSS:");
        w.press(mode == "age-press-decrypt" ? app::Control::Plain : app::Control::Cipher);
        peak = statusKib("VmHWM:");
    }
    std::printf("%ld %ld\n", start, peak);
    return 0;
}

void measureAge(const ChildLauncher& launcher, const std::string& self, std::size_t size,
                int rounds) {
    std::printf("\nThe age format, a message of %zu bytes, armor of %zu bytes:\n", size,
                age::armoredLength(size));
    measureChildren(launcher, self, size);
    measureCli(launcher, size);
    measureTime(size, rounds);
}

}  // namespace tessarn::bench
