// The choice among the implementations of one primitive, one for each
// instruction set, at run time. Every primitive with variants lists its
// implementations in one table; the product takes the fastest that runs here
// from it, a test or a benchmark the one it names. The only place that asks
// the processor what it runs.
#pragma once

#include <cstddef>
#include <span>

namespace tessarn::crypto::detail {

/// Instruction-set extensions beyond the baseline, as bits of a set.
enum class CpuFeature : unsigned {
    None = 0,
    Bmi1 = 1u << 0,
    Bmi2 = 1u << 1,
    Avx2 = 1u << 2,
    Avx512F = 1u << 3,
    Avx512VL = 1u << 4,
};
constexpr CpuFeature operator|(CpuFeature a, CpuFeature b) noexcept {
    return static_cast<CpuFeature>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

/// Whether this processor, and the operating system, run every feature of needs.
bool cpuRuns(CpuFeature needs) noexcept;

/// The implementations of one primitive. Impl has a `variant`, an enumeration
/// numbered from 0 with the portable variant first and faster ones after it,
/// and the `needs` of its instruction set.
template <class Impl>
class CpuVariants {
public:
    using Variant = decltype(Impl::variant);

    /// byVariant[v] implements variant v, or is null where the compiler
    /// cannot target v's instruction set; byVariant[0] runs everywhere.
    explicit constexpr CpuVariants(std::span<const Impl* const> byVariant) noexcept
        : m_byVariant(byVariant) {}

    /// Whether the variant is built in and this processor runs it.
    bool runs(Variant variant) const noexcept {
        const Impl* impl = find(variant);
        return impl && cpuRuns(impl->needs);
    }

    /// The fastest implementation that runs here.
    const Impl& fastest() const noexcept {
        for (std::size_t i = m_byVariant.size(); i-- > 1;)
            if (m_byVariant[i] && cpuRuns(m_byVariant[i]->needs)) return *m_byVariant[i];
        return *m_byVariant[0];
    }

    /// The variant's implementation where it runs here, the fastest that
    /// does otherwise (its `variant` tells which).
    const Impl& runnable(Variant variant) const noexcept {
        return runs(variant) ? *find(variant) : fastest();
    }

private:
    const Impl* find(Variant variant) const noexcept {
        const auto i = static_cast<std::size_t>(variant);
        return i < m_byVariant.size() ? m_byVariant[i] : nullptr;
    }

    std::span<const Impl* const> m_byVariant;
};

}  // namespace tessarn::crypto::detail
