// The figures a benchmark reports: each is a value (mostly a ratio against a
// named peer measured in the same run) and its target. A benchmark prints
// them for the reader in its own words; run with --figures, it also prints
// each one as a line of its own for scripts/bench-figures, which writes the
// README's tables from them:
//   figure<TAB>what<TAB>value<TAB>target<TAB>met|missed|
// so that every figure in the README is one that a run printed.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

namespace tessarn::bench {

/// What a figure is held to: at most a value, within a band, or nothing.
struct Target {
    enum class Kind { None, AtMost, Between };
    Kind kind = Kind::None;
    double low = 0, high = 0;

    static Target none() { return {}; }
    static Target atMost(double high) { return {Kind::AtMost, 0, high}; }
    static Target between(double low, double high) { return {Kind::Between, low, high}; }

    bool met(double value) const {
        return kind == Kind::None || (value <= high && (kind == Kind::AtMost || value >= low));
    }
};

inline bool& figureLinesWanted() {
    static bool wanted = false;
    return wanted;
}

/// Takes --figures out of the arguments (before a library that refuses
/// options it does not know reads them).
inline void takeFiguresOption(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--figures") == 0)
            figureLinesWanted() = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[kept] = nullptr;
}

/// Prints a figure's line when --figures was given; unit follows the value
/// and the target ("" for a ratio, " ms", " MiB", ...).
inline void figure(const std::string& what, double value, Target target, const char* unit = "",
                   int digits = 3) {
    if (!figureLinesWanted()) return;
    char bound[64] = "";
    if (target.kind == Target::Kind::AtMost)
        std::snprintf(bound, sizeof bound, "<= %g%s", target.high, unit);
    else if (target.kind == Target::Kind::Between)
        std::snprintf(bound, sizeof bound, "%g to %g%s", target.low, target.high, unit);
    const char* verdict = target.kind == Target::Kind::None ? ""
                          : target.met(value)               ? "met"
                                                            : "missed";
    std::printf("figure\t%s\t%.*f%s\t%s\t%s\n", what.c_str(), digits, value, unit, bound, verdict);
    std::fflush(stdout);
}

}  // namespace tessarn::bench
