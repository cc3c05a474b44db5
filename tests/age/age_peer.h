// What the round trips with the age tool share: a scratch folder, whole-file
// reads, messages of any bytes, and age driven on a pseudo-terminal by
// age_tty.py (age reads its passphrase from a terminal only; it goes to the
// driver on a pipe, never on a command line). The test target defines
// TESSARN_PYTHON, TESSARN_AGE_TTY and TESSARN_AGE.
#pragma once

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace age_peer {

namespace fs = std::filesystem;

class TempDir {
public:
    explicit TempDir(const std::string& prefix) {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Any bytes, the same for the same size and seed: age carries them exactly.
inline std::string messageOf(std::size_t size, std::uint32_t seed) {
    std::string m(size, '\0');
    std::uint32_t x = seed ^ static_cast<std::uint32_t>(size);
    for (auto& c : m) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return m;
}

/// age in `mode` ("encrypt", "encrypt-binary", "decrypt": what age_tty.py
/// takes) from `in` to `out`, its messages in `log`; its exit status.
inline int runAge(const std::string& passphrase, const char* mode, const fs::path& in,
                  const fs::path& out, const fs::path& log) {
    const std::string command = std::string(TESSARN_PYTHON) + " '" + TESSARN_AGE_TTY + "' '" +
                                TESSARN_AGE + "' " + mode + " '" + in.string() + "' '" +
                                out.string() + "' 2>'" + log.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "w");
    if (!pipe) return -1;
    std::fputs((passphrase + "\n").c_str(), pipe);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace age_peer
