// tessarn-cli on a big message against its peers, in one run:
// - decrypt and encrypt --choice 7 against three AES-256-CBC layers with hex
//   between them, `openssl enc` and `basenc --base16` in one shell pipeline:
//   the peak against the pipeline's largest process, the time against the
//   pipeline's (a reference: AES three times), and the time beyond the
//   program's start against the choice's own three CBC layers alone
//   (Crypto++) on as many bytes;
// - encrypt --age, decrypt of armor and decrypt of a binary age file against
//   `age` with an X25519 identity: the peak beyond scrypt's own 16 MiB, and
//   the CPU time against age's, both whole and beyond each program's start
//   (the same command on an empty message: key derivation, scrypt, loading).
// Every process is started from the launcher (child_process.h), so a peak is
// the program's own; a pipeline's is that of its largest process (wait4()
// counts the shell's waited-for children).
#include "big_message_cli.h"

#include "figures.h"

#include "age/age.h"

#include <cryptopp/aes.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/modes.h>
#include <cryptopp/twofish.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tessarn::bench {
namespace {

namespace fs = std::filesystem;

constexpr double kPeakTargetMiB = 64.0;
constexpr double kScryptMiB = 16.0;     // scrypt at log2 N = 14, r = 8
constexpr double kAgeCpuTarget = 1.0;   // x age's CPU
constexpr double kCbcTimeTarget = 1.3;  // x the three CBC layers alone

const std::string kShell = "/bin/sh";
const std::string kAge = "/usr/bin/age";
const std::string kAgeKeygen = "/usr/bin/age-keygen";

// The peer's layer keys and IVs: fixed values of the benchmark's own.
const char* const kLayerKeys[3][2] = {
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "0f0e0d0c0b0a09080706050403020100"},
    {"202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f",
     "1f1e1d1c1b1a19181716151413121110"},
    {"404142434445464748494a4b4c4d4e4f505152535455565758595a5b5c5d5e5f",
     "2f2e2d2c2b2a29282726252423222120"},
};

// ASCII lines, written a block at a time: 1 GB is never held.
void writeMessage(const fs::path& path, std::size_t size) {
    static const char line[] = "The quick brown fox jumps over the lazy dog. 0123456789\n";
    std::string block;
    while (block.size() < (std::size_t(1) << 20)) block += line;
    std::ofstream out(path, std::ios::binary);
    for (std::size_t at = 0; at < size; at += block.size())
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - at)));
}

bool sameFiles(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    std::vector<char> p(1 << 20), q(1 << 20);
    while (x && y) {
        x.read(p.data(), static_cast<std::streamsize>(p.size()));
        y.read(q.data(), static_cast<std::streamsize>(q.size()));
        if (x.gcount() != y.gcount() ||
            std::memcmp(p.data(), q.data(), static_cast<std::size_t>(x.gcount())) != 0)
            return false;
    }
    return true;
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The three layers of the peer, encrypting or decrypting, in one pipeline.
std::string cbcPipeline(const fs::path& in, bool encrypt) {
    const std::string enc = "/usr/bin/openssl enc -aes-256-cbc ";
    const std::string dec = "/usr/bin/openssl enc -d -aes-256-cbc ";
    const auto keys = [](int layer) {
        return std::string("-K ") + kLayerKeys[layer][0] + " -iv " + kLayerKeys[layer][1];
    };
    if (encrypt)
        return enc + keys(0) + " -in '" + in.string() + "' | /usr/bin/basenc --base16 -w0 | " +
               enc + keys(1) + " | /usr/bin/basenc --base16 -w0 | " + enc + keys(2) +
               " | /usr/bin/basenc --base16 -w0";
    return "/usr/bin/basenc -d --base16 '" + in.string() + "' | " + dec + keys(2) +
           " | /usr/bin/basenc -d --base16 | " + dec + keys(1) +
           " | /usr/bin/basenc -d --base16 | " + dec + keys(0);
}

// A binary age message for the passphrase, written as it is made.
bool writeBinaryAge(const fs::path& message, const fs::path& out, const std::string& passphrase) {
    std::ofstream o(out, std::ios::binary);
    age::Encryptor e(
        passphrase,
        [&o](const std::uint8_t* d, std::size_t n) {
            o.write(reinterpret_cast<const char*>(d), static_cast<std::streamsize>(n));
        },
        false);
    std::ifstream in(message, std::ios::binary);
    std::vector<char> piece(1 << 20);
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        e.update(reinterpret_cast<const std::uint8_t*>(piece.data()),
                 static_cast<std::size_t>(in.gcount()));
    }
    e.finish();
    return static_cast<bool>(o);
}

double mib(const ChildResult& r) {
    return static_cast<double>(r.peakKib) / 1024.0;
}

// The size the rows of a measurement are about, in their figure lines:
// " (50 MB)".
std::string g_sizeLabel;

std::string sizeLabel(std::size_t size) {
    return size % 1000000 == 0 ? " (" + std::to_string(size / 1000000) + " MB)"
                               : " (" + std::to_string(size) + " bytes)";
}

const char* verdict(bool met) {
    return met ? "met" : "MISSED";
}

void choiceRow(const char* what, const ChildResult& ours, const ChildResult& peer, bool same) {
    if (ours.status != 0 || peer.status != 0 || !same) {
        std::printf("  %-22s FAILED (status %d, peer %d%s)\n", what, ours.status, peer.status,
                    same ? "" : ", other bytes");
        return;
    }
    // The pipeline runs AES three times, where the choice runs AES, Blowfish
    // and Twofish: its time is a reference, not the target's measure (that is
    // the same ciphers' CBC alone, in the section of the window's presses).
    std::printf(
        "  %-22s peak %6.1f MiB (target <= %.0f: %s), %5.1f x the pipeline's largest process "
        "(%.1f MiB)\n"
        "  %-22s time %6.2f s, cpu %6.2f s; pipeline %6.2f s, cpu %6.2f s: time %.2f x, "
        "cpu %.2f x\n",
        what, mib(ours), kPeakTargetMiB, verdict(mib(ours) <= kPeakTargetMiB),
        mib(ours) / mib(peer), mib(peer), "", ours.seconds, ours.cpuSeconds, peer.seconds,
        peer.cpuSeconds, ours.seconds / peer.seconds, ours.cpuSeconds / peer.cpuSeconds);
    const std::string name = std::string("tessarn-cli ") + what + g_sizeLabel;
    tessarn::bench::figure(name + ", peak MiB", mib(ours),
                           tessarn::bench::Target::atMost(kPeakTargetMiB));
    tessarn::bench::figure(name + ", peak / the openssl pipeline's largest process",
                           mib(ours) / mib(peer), tessarn::bench::Target::none());
}

struct AgeRuns {
    ChildResult ours, oursEmpty, peer, peerEmpty;
    bool same = false;
};

void ageRow(const char* what, const AgeRuns& r) {
    if (r.ours.status != 0 || r.peer.status != 0 || !r.same) {
        std::printf("  %-22s FAILED (status %d, age %d%s)\n", what, r.ours.status, r.peer.status,
                    r.same ? "" : ", other bytes");
        return;
    }
    const double beyond = mib(r.ours) - kScryptMiB;
    const double cpu = r.ours.cpuSeconds / r.peer.cpuSeconds;
    const double oursWork = r.ours.cpuSeconds - r.oursEmpty.cpuSeconds;
    const double peerWork = r.peer.cpuSeconds - r.peerEmpty.cpuSeconds;
    std::printf(
        "  %-22s peak %6.1f MiB, beyond scrypt's %.0f MiB %6.1f MiB (target <= %.0f: %s); "
        "age %.1f MiB\n"
        "  %-22s cpu %6.2f s (its start %.2f s); age %6.2f s (its start %.2f s): %.2f x "
        "(target <= %.1f: %s), beyond the starts %.2f x; time %.2f s, age %.2f s\n",
        what, mib(r.ours), kScryptMiB, beyond, kPeakTargetMiB, verdict(beyond <= kPeakTargetMiB),
        mib(r.peer), "", r.ours.cpuSeconds, r.oursEmpty.cpuSeconds, r.peer.cpuSeconds,
        r.peerEmpty.cpuSeconds, cpu, kAgeCpuTarget, verdict(cpu <= kAgeCpuTarget),
        peerWork > 0 ? oursWork / peerWork : 0.0, r.ours.seconds, r.peer.seconds);
    const std::string name = std::string("tessarn-cli ") + what + g_sizeLabel;
    tessarn::bench::figure(name + ", peak beyond scrypt's MiB", beyond,
                           tessarn::bench::Target::atMost(kPeakTargetMiB));
    tessarn::bench::figure(name + ", CPU / age's", cpu,
                           tessarn::bench::Target::atMost(kAgeCpuTarget));
}

class CliPeers {
public:
    CliPeers(const ChildLauncher& launcher, std::string cli, fs::path dir)
        : m_launcher(launcher), m_cli(std::move(cli)), m_dir(std::move(dir)) {
        std::ofstream(m_dir / "secrets") << "bench password 1\nbench passphrase\n";
        fs::permissions(m_dir / "secrets", fs::perms::owner_read | fs::perms::owner_write);
    }

    ChildResult ours(std::vector<std::string> args, const std::string& in,
                     const std::string& out) const {
        args.insert(args.begin(), m_cli);
        args.insert(args.end(), {"--pim", "1", "--quiet", "--secrets", path("secrets")});
        if (!in.empty()) args.push_back(path(in));
        return m_launcher.run(args, "", path(out));
    }
    ChildResult shell(const std::string& pipeline, const std::string& out) const {
        return m_launcher.run({kShell, "-c", pipeline}, "", path(out));
    }
    ChildResult program(const std::vector<std::string>& args) const {
        return m_launcher.run(args, "", "");
    }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    bool same(const std::string& a, const std::string& b) const {
        return sameFiles(m_dir / a, m_dir / b);
    }

private:
    const ChildLauncher& m_launcher;
    std::string m_cli;
    fs::path m_dir;
};

// The three CBC layers of Algo7 alone (Crypto++'s CBC modes), over as many
// bytes as the layers work on for a message of `size` bytes: the time of the
// ciphers themselves, which depends on neither the key nor the bytes. The
// bytes go through a buffer of 16 MiB again and again, as a layer over 8 GB
// would not fit in memory.
double cbcLayersAlone(std::size_t size, bool encrypt) {
    const auto padded = [](std::size_t n, std::size_t block) { return n + block - n % block; };
    const std::size_t aes = padded(size, 16);
    const std::size_t blowfish = padded(2 * aes, 8);
    const std::size_t twofish = padded(2 * blowfish, 16);
    const std::uint8_t key[32] = {7};
    const std::uint8_t iv[16] = {9};
    constexpr std::size_t kBuffer = std::size_t(16) << 20;  // a multiple of every block
    std::vector<std::uint8_t> in(std::min(kBuffer, twofish)), out(in.size());
    const auto layer = [&](auto mode, std::size_t bytes) {
        mode.SetKeyWithIV(key, mode.DefaultKeyLength(), iv, mode.IVSize());
        const auto start = Clock::now();
        for (std::size_t done = 0; done < bytes;) {
            const std::size_t n = std::min(in.size(), bytes - done);
            mode.ProcessData(out.data(), in.data(), n);
            done += n;
        }
        return secondsSince(start);
    };
    if (encrypt)
        return layer(CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption(), aes) +
               layer(CryptoPP::CBC_Mode<CryptoPP::Blowfish>::Encryption(), blowfish) +
               layer(CryptoPP::CBC_Mode<CryptoPP::Twofish>::Encryption(), twofish);
    return layer(CryptoPP::CBC_Mode<CryptoPP::Twofish>::Decryption(), twofish) +
           layer(CryptoPP::CBC_Mode<CryptoPP::Blowfish>::Decryption(), blowfish) +
           layer(CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption(), aes);
}

// The command's time beyond its start (the same command on an empty message:
// the process, Initialize Keys), against the CBC layers alone.
void cbcRow(const char* what, const ChildResult& ours, const ChildResult& empty, double cbc) {
    if (ours.status != 0 || empty.status != 0) return;
    const double beyond = ours.seconds - empty.seconds;
    const double ratio = beyond / cbc;
    std::printf(
        "  %-22s time beyond its start (%.2f s) %6.2f s; the three CBC layers alone %6.2f s: "
        "%.2f x (target <= %.1f: %s)\n",
        what, empty.seconds, beyond, cbc, ratio, kCbcTimeTarget, verdict(ratio <= kCbcTimeTarget));
    tessarn::bench::figure(std::string("tessarn-cli ") + what + g_sizeLabel +
                               ", time beyond its start / the three CBC layers alone",
                           ratio, tessarn::bench::Target::atMost(kCbcTimeTarget));
}

void measureChoice(const CliPeers& p, std::size_t size) {
    g_sizeLabel = sizeLabel(size);
    std::printf(
        "  --choice 7 (--raw), a message of %zu bytes, against openssl enc -aes-256-cbc | "
        "basenc --base16, x3:\n",
        size);
    writeMessage(p.path("message"), size);
    // Each decrypt reads the cipher text that its encrypt has just written,
    // still in the page cache: at 1 GB a cipher text is 8 GB, and a decrypt
    // after the other side's encrypt would measure the disk.
    const ChildResult enc = p.ours({"encrypt", "--choice", "7", "--raw"}, "message", "cipher");
    const ChildResult dec = p.ours({"decrypt", "--choice", "7", "--raw"}, "cipher", "plain");
    const ChildResult peerEnc = p.shell(cbcPipeline(p.path("message"), true), "peer.cipher");
    const ChildResult peerDec = p.shell(cbcPipeline(p.path("peer.cipher"), false), "peer.plain");
    choiceRow("decrypt --choice 7", dec, peerDec,
              p.same("plain", "message") && p.same("peer.plain", "message"));
    choiceRow("encrypt --choice 7", enc, peerEnc, true);
    const ChildResult encEmpty =
        p.ours({"encrypt", "--choice", "7", "--raw"}, "empty", "empty.cipher");
    const ChildResult decEmpty =
        p.ours({"decrypt", "--choice", "7", "--raw"}, "empty.cipher", "empty.plain");
    cbcRow("decrypt --choice 7", dec, decEmpty, cbcLayersAlone(size, false));
    cbcRow("encrypt --choice 7", enc, encEmpty, cbcLayersAlone(size, true));
    for (const char* name : {"cipher", "peer.cipher", "plain", "peer.plain"})
        fs::remove(p.path(name));
}

void measureAgeFormat(const CliPeers& p, std::size_t size) {
    g_sizeLabel = sizeLabel(size);
    std::printf(
        "  age, a message of %zu bytes, against age -e -r / age -d -i with an X25519 "
        "identity:\n",
        size);
    writeMessage(p.path("message"), size);
    const ChildResult key = p.ours({"keygen"}, "", "key");
    std::string passphrase = readText(p.path("key"));
    if (key.status != 0 || passphrase.empty()) {
        std::printf("  keygen failed (status %d)\n", key.status);
        return;
    }
    passphrase.pop_back();
    p.program({kAgeKeygen, "-o", p.path("identity")});
    const std::string identity = readText(p.path("identity"));
    const auto at = identity.find("age1");
    if (at == std::string::npos) {
        std::printf("  age-keygen failed: is age installed (scripts/setup)?\n");
        return;
    }
    const std::string recipient = identity.substr(at, identity.find('\n', at) - at);
    const auto ageEncrypt = [&](const char* in, const char* out, bool armor) {
        std::vector<std::string> a = {kAge, "-e", "-r", recipient};
        if (armor) a.push_back("-a");
        a.insert(a.end(), {"-o", p.path(out), p.path(in)});
        return p.program(a);
    };
    const auto ageDecrypt = [&](const char* in, const char* out) {
        return p.program({kAge, "-d", "-i", p.path("identity"), "-o", p.path(out), p.path(in)});
    };

    AgeRuns armorEnc, armorDec, binaryDec;
    armorEnc.oursEmpty = p.ours({"encrypt", "--age"}, "empty", "empty.age");
    armorEnc.ours = p.ours({"encrypt", "--age"}, "message", "message.age");
    armorEnc.peerEmpty = ageEncrypt("empty", "peer.empty.age", true);
    armorEnc.peer = ageEncrypt("message", "peer.message.age", true);
    armorDec.oursEmpty = p.ours({"decrypt"}, "empty.age", "empty.plain");
    armorDec.ours = p.ours({"decrypt"}, "message.age", "age.plain");
    armorDec.peerEmpty = ageDecrypt("peer.empty.age", "peer.empty.plain");
    armorDec.peer = ageDecrypt("peer.message.age", "peer.age.plain");
    armorDec.same = p.same("age.plain", "message") && p.same("peer.age.plain", "message");
    armorEnc.same = armorDec.same;

    const bool written = writeBinaryAge(p.path("message"), p.path("message.agebin"), passphrase) &&
                         writeBinaryAge(p.path("empty"), p.path("empty.agebin"), passphrase);
    ageEncrypt("message", "peer.message.agebin", false);
    ageEncrypt("empty", "peer.empty.agebin", false);
    binaryDec.oursEmpty = p.ours({"decrypt"}, "empty.agebin", "empty.plain");
    binaryDec.ours = p.ours({"decrypt"}, "message.agebin", "agebin.plain");
    binaryDec.peerEmpty = ageDecrypt("peer.empty.agebin", "peer.empty.plain");
    binaryDec.peer = ageDecrypt("peer.message.agebin", "peer.agebin.plain");
    binaryDec.same =
        written && p.same("agebin.plain", "message") && p.same("peer.agebin.plain", "message");

    ageRow("encrypt --age", armorEnc);
    ageRow("decrypt, armor", armorDec);
    ageRow("decrypt, binary", binaryDec);
}

}  // namespace

void measureCliPeers(const ChildLauncher& launcher, const std::string& cli, std::size_t size) {
    std::printf(
        "\ntessarn-cli (%s) against its peers, a message of %zu bytes; each process measured "
        "alone (ru_maxrss, user + system time from wait4()), --pim 1, secrets from a file:\n",
        cli.c_str(), size);
    char pattern[] = "/tmp/tessarn-bench-cli-XXXXXX";
    if (!::mkdtemp(pattern)) return;
    const fs::path dir = pattern;
    std::ofstream(dir / "empty", std::ios::binary);
    const CliPeers peers(launcher, cli, dir);
    measureChoice(peers, size);
    measureAgeFormat(peers, size);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace tessarn::bench
