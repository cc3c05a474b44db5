// The process guard both programs set up first thing.
#pragma once

namespace tessarn::core {

/// Passwords, keys and plain messages live in this process's memory: no core
/// file may carry them to disk, and no other process of the user may attach
/// (ptrace) to read them.
void keepMemoryPrivate();

}  // namespace tessarn::core
