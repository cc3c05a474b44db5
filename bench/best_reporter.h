// A console reporter that also keeps the best seconds per iteration of each
// benchmark over all its rounds, for the ratios printed after the runs. The
// seconds are wall-clock ones, except for the benchmarks named in cpuTimed
// (by the start of their names): single-threaded work timed by its thread's
// processor time, which leaves out the spells another process of a shared
// machine had the core.
#pragma once

#include <benchmark/benchmark.h>

#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

class BestTimeReporter : public benchmark::ConsoleReporter {
public:
    /// FunctionAndArgs names a run "Function/args" without the run's options;
    /// FullName keeps the whole name benchmark prints.
    enum class Key { FunctionAndArgs, FullName };
    explicit BestTimeReporter(Key key = Key::FullName, std::vector<std::string> cpuTimed = {})
        : m_key(key), m_cpuTimed(std::move(cpuTimed)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            const std::string key = keyOf(run);
            const double seconds =
                (cpuTimed(key) ? run.cpu_accumulated_time : run.real_accumulated_time) /
                static_cast<double>(run.iterations);
            auto [it, inserted] = m_best.try_emplace(key, seconds);
            if (!inserted && seconds < it->second) it->second = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double best(const std::string& name) const {
        const auto it = m_best.find(name);
        return it == m_best.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
    }

private:
    bool cpuTimed(const std::string& name) const {
        for (const auto& prefix : m_cpuTimed)
            if (name.rfind(prefix, 0) == 0) return true;
        return false;
    }

    std::string keyOf(const Run& run) const {
        if (m_key == Key::FullName) return run.run_name.str();
        return run.run_name.function_name +
               (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
    }

    Key m_key;
    std::vector<std::string> m_cpuTimed;
    std::map<std::string, double> m_best;
};
