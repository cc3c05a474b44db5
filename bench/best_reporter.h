// A console reporter that also keeps the best seconds per iteration of each
// benchmark over all its rounds, for the ratios printed after the runs.
#pragma once

#include <benchmark/benchmark.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

class BestTimeReporter : public benchmark::ConsoleReporter {
public:
    /// FunctionAndArgs names a run "Function/args" without the run's options;
    /// FullName keeps the whole name benchmark prints.
    enum class Key { FunctionAndArgs, FullName };
    explicit BestTimeReporter(Key key = Key::FullName) : m_key(key) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            auto [it, inserted] = m_best.try_emplace(keyOf(run), seconds);
            if (!inserted && seconds < it->second) it->second = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double best(const std::string& name) const {
        const auto it = m_best.find(name);
        return it == m_best.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
    }

private:
    std::string keyOf(const Run& run) const {
        if (m_key == Key::FullName) return run.run_name.str();
        return run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
    }

    Key m_key;
    std::map<std::string, double> m_best;
};
