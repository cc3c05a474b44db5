// The command line of tessarn-cli: commands, options and their help texts.
// Nothing secret is ever accepted here; secrets come from the terminal,
// standard input or a secrets file (see input.h).
#pragma once

#include "core/key_constants.h"

#include <optional>
#include "crypto/error.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace tessarn::cli {

enum class Command { None, Keygen, Encrypt, Decrypt, BuddyList, BuddyAdd, BuddyShow, BuddyWipe };

/// The --style word of a key style ("paranoia", "luks", "veracrypt", "easymode").
const char* styleWord(core::KeyStyle style);

/// The command line as parsed. The buddy names (`buddy`, `name`) are kept as
/// given, a name or its printed form (cli/names.h): which one they stand for
/// is known once the profiles folder is.
struct Options {
    Command command = Command::None;
    bool help = false;
    bool version = false;

    core::KeyStyle style = core::KeyStyle::Paranoia;
    bool styleGiven = false;
    std::string pim = "1337";  // the window's initial PIM
    bool pimGiven = false;
    bool special = false;  // the six special-character fields come with the secrets
    bool json = false;
    bool raw = false;  // plain text bytes as they are, no line-break mapping
    bool quiet = false;
    int choice = 0;                      // 1..7; decrypt: none for age armor
    bool age = false;                    // encrypt: age armor instead of a choice
    bool allowCostlyStretching = false;  // decrypt: age armor's stretching above 2^20
    std::optional<std::string> buddy;    // encrypt/decrypt: load this profile first
    std::optional<std::string> dir;      // the folder that holds "profiles" (--dir)
    bool verbose = false;                // buddy list: says where the contacts are
    std::optional<std::string> secretsFile;
    std::optional<std::string> messageFile;  // encrypt/decrypt; "-" or none: standard input
    std::optional<std::string> outputFile;   // encrypt/decrypt; "-" or none: standard output
    std::string name;                        // buddy add/show/wipe
};

/// A command line that cannot run. what() is the one-line hint, without the
/// program name; it never quotes the value of an option.
class UsageError : public crypto::ETessarn {
public:
    UsageError(const std::string& hint, Command command) : ETessarn(hint), m_command(command) {}
    Command command() const { return m_command; }

private:
    Command m_command;
};

/// Throws UsageError. With --help or --version anywhere, returns as soon as
/// the command (if any) is known, ignoring the other arguments.
Options parseArguments(const std::vector<std::string>& args);

/// The help text of a command (Command::None: the program's).
std::string helpText(Command command);

/// "keygen", "buddy add", ... as typed.
std::string commandName(Command command);

/// The secret inputs, in the one line order every command follows.
enum class Secret { Password, Passphrase, X1, X2, X3, X4, X5, X6, BuddyListPassword, Pin };

/// The secrets a command reads, in their line order.
std::vector<Secret> secretsOf(const Options& options);

/// "password", "passphrase", "special character field X1", ... (prompts, errors).
std::string secretLabel(Secret secret);

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

}  // namespace tessarn::cli
