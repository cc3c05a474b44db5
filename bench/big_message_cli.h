// tessarn-cli on a big message against the programs a user would compare it
// with, each process measured alone (ChildLauncher).
#pragma once

#include "child_process.h"

#include <cstddef>
#include <string>

namespace tessarn::bench {

/// Peak resident size, time and CPU of `cli` encrypt and decrypt --choice 7
/// against three AES-256-CBC layers with hex between them (`openssl enc` and
/// `basenc --base16` in one pipeline), and of encrypt --age and decrypt of
/// armor and of a binary file against `age` (an X25519 identity, so that no
/// scrypt of its own is counted), for a message of each size.
void measureCliPeers(const ChildLauncher& launcher, const std::string& cli, std::size_t size);

}  // namespace tessarn::bench
