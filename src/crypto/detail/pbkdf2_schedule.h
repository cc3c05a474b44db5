// Spreads the output blocks of one derivation over threads. The blocks of
// PBKDF2 are independent, so the result never depends on who computed which.
#pragma once

#include "crypto/detail/pbkdf2_progress.h"
#include "crypto/detail/pbkdf2core_threading.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tessarn::crypto::detail {

// The work on one output block, by its index from 0; refers to a callable that
// outlives it, so handing it on costs no allocation.
class BlockWork {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, BlockWork>) explicit BlockWork(
        const F& work) noexcept
        : m_work(&work), m_call(&call<F>) {}

    void operator()(std::size_t block) const { m_call(m_work, block); }

private:
    template <class F>
    static void call(const void* work, std::size_t block) {
        (*static_cast<const F*>(work))(block);
    }

    const void* m_work;
    void (*m_call)(const void*, std::size_t);
};

/// Runs work once on every block below blocks, on the calling thread alone or
/// also on workers, after the policy and the size of the work (iterations per
/// block). Returns when every block is done; a failure of any block is thrown
/// here once all workers have stopped.
void scheduleBlocks(Pbkdf2Threading policy, std::size_t blocks, std::int64_t iterations,
                    Progress& progress, BlockWork work);

}  // namespace tessarn::crypto::detail
