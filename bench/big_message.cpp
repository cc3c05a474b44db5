// Encrypt and Decrypt of a big message (50 MB by default) under Algo7, AES ->
// Blowfish -> Twofish: the peak memory of each, and the time of each press
// beyond its three key derivations against the three CBC layers alone.
//
// Memory is the peak resident set size of a process, as the kernel counts it
// (every page touched, libraries and the input included), read from the
// process itself or from wait4() for a child:
// - a press: a child process of its own (this program run again) sets up the
//   window and the memo, resets its peak (/proc/self/clear_refs, 5), presses
//   the button and reports VmHWM from /proc/self/status;
// - tessarn-cli: the program itself on a message file, its peak from wait4().
// Every child is started from a small launcher process (child_process.h), so
// that the peak wait4() reports is the child's own, not this process's.
// Time is measured in this process: a press, its three derivations alone, and
// Crypto++'s CBC modes alone on exactly the bytes the press's layers worked on
// (recovered from its cipher text and checked to give it back).
#include "big_message_age.h"
#include "big_message_cli.h"

#include "child_process.h"
#include "crypto/codepage.h"
#include "crypto/hex.h"
#include "crypto/pbkdf2core.h"
#include "figures.h"
#include "press_window.h"
#include "support/headless.h"
#include "window_logic/tessarn.h"

#include <cryptopp/aes.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/modes.h>
#include <cryptopp/twofish.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace app = tessarn::app;
namespace tc = tessarn::crypto;
namespace fs = std::filesystem;
using tc::Bytes;
using tc::Text;
using tessarn::bench::ChildLauncher;
using tessarn::bench::ChildResult;
using tessarn::bench::Clock;
using tessarn::bench::median;
using tessarn::bench::resetPeak;
using tessarn::bench::secondsSince;
using tessarn::bench::statusKib;

constexpr double kEncryptMemoryTarget = 8.0;  // x the message bytes
constexpr double kDecryptMemoryTarget = 1.5;  // x the cipher text bytes
constexpr double kTimeTarget = 1.4;           // x the three CBC layers alone

// Lines of a letter, CR LF between them, a few characters beyond ASCII.
Text messageOf(std::size_t size) {
    const Text line =
        u"The quick brown fox jumps over the lazy dog. Gr\u00fc\u00dfe! 0123456789\r\n";
    Text text;
    text.reserve(size);
    while (text.size() < size) text.append(line, 0, std::min(line.size(), size - text.size()));
    return text;
}

// ---------------------------------------------------------------------------
// Memory

// The child's side: one press, its peak printed as "start_kib peak_kib".
int runChild(const std::string& mode, std::size_t size) {
    tessarn::bench::PressWindow w;
    w.fe.setText(app::Control::Message, messageOf(size));
    if (mode == "decrypt") w.press(app::Control::Cipher);  // the cipher text to decrypt
    if (!resetPeak()) return 2;
    const long start = statusKib("VmRSS:");
    w.press(mode == "decrypt" ? app::Control::Plain : app::Control::Cipher);
    const long peak = statusKib("VmHWM:");
    if (mode == "decrypt" && w.fe.memoText() != messageOf(size)) return 3;
    std::printf("%ld %ld\n", start, peak);
    return 0;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void printPeak(const char* what, double kib, double base, const char* baseName, double target) {
    const double ratio = kib * 1024.0 / base;
    std::printf("  %-34s peak %8.1f MB = %5.2f x %-17s (target <= %4.1f x: %s)\n", what,
                kib * 1024.0 / 1e6, ratio, baseName, target, ratio <= target ? "met" : "MISSED");
    tessarn::bench::figure(std::string("Algo7 ") + what + ", peak / " + baseName, ratio,
                           tessarn::bench::Target::atMost(target), "", 2);
}

void measurePressMemory(const ChildLauncher& launcher, const std::string& self, std::size_t size,
                        std::size_t cipherBytes) {
    std::printf(
        "\nPeak memory of a press, each in a child process of its own (VmHWM after "
        "resetting it just before the press; the window, the memo with its input and "
        "the libraries included):\n");
    for (const std::string mode : {"encrypt", "decrypt"}) {
        const std::string result = (fs::temp_directory_path() / "tessarn-bench-peak").string();
        const ChildResult r =
            launcher.run({self, "--child", mode, std::to_string(size)}, "", result);
        long start = 0, peak = 0;
        if (std::FILE* f = std::fopen(result.c_str(), "r")) {
            if (std::fscanf(f, "%ld %ld", &start, &peak) != 2) peak = 0;
            std::fclose(f);
        }
        fs::remove(result);
        if (r.status != 0 || peak <= 0) {
            std::printf("  %s: the child failed (status %d)\n", mode.c_str(), r.status);
            continue;
        }
        const bool encrypt = mode == "encrypt";
        printPeak(encrypt ? "Encrypt (memo: the message)" : "Decrypt (memo: the cipher text)",
                  static_cast<double>(peak), static_cast<double>(encrypt ? size : cipherBytes),
                  encrypt ? "the message" : "the cipher text",
                  encrypt ? kEncryptMemoryTarget : kDecryptMemoryTarget);
        std::printf("  %-34s (resident when the press started: %.1f MB)\n", "",
                    static_cast<double>(start) * 1024.0 / 1e6);
    }
}

void measureCliMemory(const ChildLauncher& launcher, std::size_t size) {
#ifdef TESSARN_CLI
    std::printf(
        "\nPeak memory of tessarn-cli on a message file (ru_maxrss from wait4(); "
        "--pim 1, --raw, secrets from a file):\n");
    char pattern[] = "/tmp/tessarn-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return;
    const fs::path dir = pattern;
    const std::string message = tc::utf16ToUtf8(messageOf(size));
    {
        std::ofstream(dir / "message", std::ios::binary) << message;
        std::ofstream(dir / "secrets") << "bench password 1\nbench passphrase\n";
        fs::permissions(dir / "secrets", fs::perms::owner_read | fs::perms::owner_write);
    }
    const std::string cli = TESSARN_CLI;
    const std::string secrets = (dir / "secrets").string();
    auto run = [&](const char* command, const char* in, const char* out) {
        return launcher.run({cli, command, "--choice", "7", "--pim", "1", "--raw", "--quiet",
                             "--secrets", secrets, (dir / in).string()},
                            "", (dir / out).string());
    };
    const ChildResult enc = run("encrypt", "message", "cipher");
    const std::uintmax_t cipherFileBytes = fs::file_size(dir / "cipher");
    const ChildResult dec = run("decrypt", "cipher", "plain");
    const bool same = enc.status == 0 && dec.status == 0 && readAll(dir / "plain") == message;
    if (enc.status == 0)
        printPeak("tessarn-cli encrypt", static_cast<double>(enc.peakKib),
                  static_cast<double>(size), "the message", kEncryptMemoryTarget);
    if (dec.status == 0)
        printPeak("tessarn-cli decrypt", static_cast<double>(dec.peakKib),
                  static_cast<double>(cipherFileBytes - 1), "the cipher text",
                  kDecryptMemoryTarget);
    std::printf(
        "  message file %zu bytes (UTF-8), cipher text %ju characters; encrypt %.2f s, "
        "decrypt %.2f s (Initialize Keys included); round trip %s\n",
        message.size(), cipherFileBytes - 1, enc.seconds, dec.seconds,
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

// Key and IV of one layer, as its instance derives them.
struct LayerKey {
    Bytes key, iv;
};

LayerKey derive(tc::Digest digest, const Bytes& password, const Bytes& salt, std::size_t keyBytes,
                std::size_t ivBytes) {
    const Bytes d = tc::pbkdf2Hmac(digest, password, salt, 10000, keyBytes + ivBytes);
    return {Bytes(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(keyBytes)),
            Bytes(d.begin() + static_cast<std::ptrdiff_t>(keyBytes), d.end())};
}

struct Keys : tessarn::bench::PressKeyInputs {
    // The three derivations of an Algo7 press.
    void derive() {
        aes = ::derive(tc::Digest::SHA512, o, salt, 32, 16);
        blowfish = ::derive(tc::Digest::SHA512, subKey, salt, 16, 8);
        twofish = ::derive(tc::Digest::SHA384, subKey, salt, 32, 16);
    }
    LayerKey aes, blowfish, twofish;
};

template <class Cipher>
double encryptCbc(const LayerKey& k, const Bytes& in, Bytes& out) {
    out.resize(in.size());
    typename CryptoPP::CBC_Mode<Cipher>::Encryption mode(k.key.data(), k.key.size(), k.iv.data());
    const auto start = Clock::now();
    mode.ProcessData(out.data(), in.data(), in.size());
    return secondsSince(start);
}

template <class Cipher>
double decryptCbc(const LayerKey& k, const Bytes& in, Bytes& out) {
    out.resize(in.size());
    typename CryptoPP::CBC_Mode<Cipher>::Decryption mode(k.key.data(), k.key.size(), k.iv.data());
    const auto start = Clock::now();
    mode.ProcessData(out.data(), in.data(), in.size());
    return secondsSince(start);
}

// A layer's plain text without its padding, read as the hex text of the next
// layer's cipher bytes.
Bytes innerCipherBytes(const Bytes& paddedPlain) {
    return tc::hexDecode(paddedPlain.data(), paddedPlain.size() - paddedPlain.back());
}

struct Round {
    double encryptPress, decryptPress, derivations, cbcEncrypt, cbcDecrypt;
};

// One round: both presses, the derivations alone, and the CBC layers alone on
// the bytes the presses worked on: the layers' plain texts (padding included)
// are recovered from the press's cipher text, and encrypting them again must
// give exactly that cipher text.
bool runRound(tessarn::bench::PressWindow& w, Keys& keys, const Text& message, Round& r) {
    w.fe.setText(app::Control::Message, message);
    auto start = Clock::now();
    w.press(app::Control::Cipher);
    r.encryptPress = secondsSince(start);
    const Bytes cipherText = w.fe.memoBytes(tc::kAnsiCodePage);

    start = Clock::now();
    keys.derive();
    r.derivations = secondsSince(start);

    Bytes c3 = tc::hexDecode(cipherText), p3, c2, p2, c1, p1;
    r.cbcDecrypt = decryptCbc<CryptoPP::Twofish>(keys.twofish, c3, p3);
    c2 = innerCipherBytes(p3);
    r.cbcDecrypt += decryptCbc<CryptoPP::Blowfish>(keys.blowfish, c2, p2);
    c1 = innerCipherBytes(p2);
    r.cbcDecrypt += decryptCbc<CryptoPP::AES>(keys.aes, c1, p1);

    Bytes again;
    bool same = true;
    r.cbcEncrypt = encryptCbc<CryptoPP::AES>(keys.aes, p1, again);
    same = same && again == c1;
    r.cbcEncrypt += encryptCbc<CryptoPP::Blowfish>(keys.blowfish, p2, again);
    same = same && again == c2;
    r.cbcEncrypt += encryptCbc<CryptoPP::Twofish>(keys.twofish, p3, again);
    same = same && again == c3;
    const Bytes plain(p1.begin(), p1.end() - p1.back());
    same = same && plain == tc::textToBytes(message);

    w.fe.setMemoBytes(cipherText, tc::kAnsiCodePage);
    start = Clock::now();
    w.press(app::Control::Plain);
    r.decryptPress = secondsSince(start);
    return same && w.fe.memoText() == message;
}

void measureTime(std::size_t size, int rounds) {
    std::printf(
        "\nTime in this process, %d rounds (medians): a press, its three key "
        "derivations alone, and the three CBC layers alone (Crypto++'s CBC modes) on the "
        "same bytes:\n",
        rounds);
    tessarn::bench::PressWindow w;
    Keys keys;
    const Text message = messageOf(size);
    std::vector<double> encPress, decPress, kdf, cbcEnc, cbcDec, encRatio, decRatio;
    for (int i = 0; i < rounds; ++i) {
        Round r{};
        if (!runRound(w, keys, message, r)) {
            std::printf("  round %d: the CBC layers alone did not give the press's bytes\n", i);
            return;
        }
        encPress.push_back(r.encryptPress);
        decPress.push_back(r.decryptPress);
        kdf.push_back(r.derivations);
        cbcEnc.push_back(r.cbcEncrypt);
        cbcDec.push_back(r.cbcDecrypt);
        encRatio.push_back((r.encryptPress - r.derivations) / r.cbcEncrypt);
        decRatio.push_back((r.decryptPress - r.derivations) / r.cbcDecrypt);
    }
    std::printf("  derivations %.3f s\n", median(kdf));
    const auto line = [](const char* what, double press, double kdfSeconds, double cbc,
                         double ratio) {
        std::printf(
            "  %-8s press %.3f s, without the derivations %.3f s; CBC layers alone "
            "%.3f s; ratio %.2f (target <= %.1f: %s)\n",
            what, press, press - kdfSeconds, cbc, ratio, kTimeTarget,
            ratio <= kTimeTarget ? "met" : "MISSED");
        tessarn::bench::figure(std::string("Algo7 ") + what +
                                   " press without its key derivations / the three CBC layers",
                               ratio, tessarn::bench::Target::atMost(kTimeTarget), "", 2);
    };
    line("Encrypt", median(encPress), median(kdf), median(cbcEnc), median(encRatio));
    line("Decrypt", median(decPress), median(kdf), median(cbcDec), median(decRatio));
}

std::size_t algo7CipherBytes(std::size_t n) {
    for (std::size_t b : {16u, 8u, 16u}) n = 2 * (n + b - n % b);
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], ChildLauncher::kOption) == 0)
        return ChildLauncher::serve(argc, argv);
    tessarn::bench::takeFiguresOption(argc, argv);
    std::size_t size = 50'000'000;
    int rounds = 3;
    bool ageOnly = false;
    bool cliOnly = false;
    bool withGigabyte = false;
#ifdef TESSARN_CLI
    std::string cli = TESSARN_CLI;
#else
    std::string cli;
#endif
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--child" && i + 2 < argc) {
            const std::string mode = argv[i + 1];
            const std::size_t bytes = std::strtoull(argv[i + 2], nullptr, 10);
            return mode.rfind("age-", 0) == 0 ? tessarn::bench::runAgeChild(mode, bytes)
                                              : runChild(mode, bytes);
        }
        if (a == "--size" && i + 1 < argc) {
            size = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--age-only") {
            ageOnly = true;
        } else if (a == "--cli-only") {
            cliOnly = true;
        } else if (a == "--with-1gb") {
            withGigabyte = true;
        } else if (a == "--cli" && i + 1 < argc) {
            cli = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: %s [--size BYTES] [--rounds N] [--age-only | --cli-only] "
                         "[--with-1gb] [--cli PROGRAM] [--figures]\n",
                         argv[0]);
            return 2;
        }
    }
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::fprintf(stderr, "%s: cannot find this program (/proc/self/exe)\n", argv[0]);
        return 1;
    }
    self[n] = '\0';
    // Before anything grows: the children start from the launcher's memory.
    const ChildLauncher launcher(self);
    if (!cli.empty() && !ageOnly) {
        tessarn::bench::measureCliPeers(launcher, cli, size);
        if (withGigabyte) tessarn::bench::measureCliPeers(launcher, cli, 1'000'000'000);
    }
    if (cliOnly) return 0;
    if (!ageOnly) {
        const std::size_t cipherBytes = algo7CipherBytes(size);
        std::printf(
            "Algo7 (AES -> Blowfish -> Twofish), a message of %zu characters (bytes in the "
            "ciphers' code page), cipher text %zu characters.\n",
            size, cipherBytes);
        measurePressMemory(launcher, self, size, cipherBytes);
        measureCliMemory(launcher, size);
        measureTime(size, rounds);
    }
    tessarn::bench::measureAge(launcher, self, size, rounds);
    return 0;
}
