#include "crypto/operation.h"

#include <algorithm>

namespace tessarn::crypto {
namespace {
thread_local OperationObserver* t_observer = nullptr;
}

/// The scopes of the running operation on one thread, and the observer that
/// sees their progress as one. Installed as the thread's observer while the
/// outermost scope lives, so that the loops that report to currentObserver()
/// report into the innermost scope.
class Plan : public OperationObserver {
public:
    explicit Plan(OperationObserver* outer) : m_outer(outer) {}

    std::size_t open(std::uint64_t work) {
        Frame f;
        f.outermost = m_frames.empty();
        if (!f.outermost) {
            const Frame& parent = m_frames.back();
            f.lo = parent.pos;
            f.span = parent.hi;
            f.parentLeft = parent.total > parent.cursor ? parent.total - parent.cursor : 0;
        }
        f.pos = f.lo;
        f.total = work;
        place(f);
        m_frames.push_back(f);
        return m_frames.size() - 1;
    }
    void close() {
        const Frame done = m_frames.back();
        m_frames.pop_back();
        if (!m_frames.empty()) {
            Frame& parent = m_frames.back();
            parent.cursor += done.total;
            parent.pos = std::max(parent.pos, done.hi);
        }
        report(done.hi);
    }
    void setRemaining(std::size_t frame, std::uint64_t work) {
        Frame& f = m_frames[frame];
        f.total = f.cursor + work;
        place(f);
    }
    OperationObserver* outer() const { return m_outer; }

    void progress(std::uint64_t done, std::uint64_t total) override {
        if (total == 0 || m_frames.empty()) return;
        const Frame& f = m_frames.back();
        const double part = std::min(1.0, double(done) / double(total));
        report(f.pos + (f.hi - f.pos) * part);
    }
    bool cancelRequested() const override { return m_outer && m_outer->cancelRequested(); }
    void operationStarted(std::u16string_view name) override {
        if (m_outer) m_outer->operationStarted(name);
    }

private:
    struct Frame {
        double lo = 0, hi = 1, pos = 0;  // share of the whole operation
        double span = 1;                 // where the parent's free share ended
        std::uint64_t parentLeft = 0;    // the parent's work left at the opening
        bool outermost = true;
        std::uint64_t total = 0, cursor = 0;
    };

    // A scope takes its work's part of what its parent had left; the outermost
    // takes the whole. Placed again when its work becomes known.
    static void place(Frame& f) {
        if (f.outermost) {
            f.hi = 1;
            return;
        }
        const double share =
            f.parentLeft == 0 ? 0.0 : std::min(1.0, double(f.total) / double(f.parentLeft));
        f.hi = std::max(f.pos, f.lo + (f.span - f.lo) * share);
    }

    // The bar never goes back, whatever an estimate of the work got wrong.
    void report(double at) {
        const auto value = static_cast<std::uint64_t>(std::clamp(at, 0.0, 1.0) * kOperationScale);
        if (value < m_reported) return;
        m_reported = value;
        if (m_outer) m_outer->progress(value, kOperationScale);
    }

    OperationObserver* m_outer;
    std::vector<Frame> m_frames;
    std::uint64_t m_reported = 0;
};

namespace {
thread_local Plan* t_plan = nullptr;
}

OperationObserver* currentObserver() noexcept {
    return t_observer;
}

ScopedObserver::ScopedObserver(OperationObserver* observer) noexcept : m_previous(t_observer) {
    t_observer = observer;
}

ScopedObserver::~ScopedObserver() {
    t_observer = m_previous;
}

void checkCancelled(const OperationObserver* observer) {
    if (observer && observer->cancelRequested()) throw ECancelled();
}

OperationScope::OperationScope(std::u16string_view name, std::uint64_t work) {
    // The plan is what makes one bar of many steps; with nobody watching, the
    // loops still ask their (absent) observer and nothing else happens.
    if (!t_plan) {
        if (!t_observer || !t_observer->followsOperations()) return;
        m_plan = new Plan(t_observer);
        m_owner = true;
        t_plan = m_plan;
        t_observer = m_plan;
        if (!name.empty()) m_plan->operationStarted(name);
    } else {
        m_plan = t_plan;
    }
    m_frame = m_plan->open(work);
}

OperationScope::~OperationScope() {
    if (!m_plan) return;
    m_plan->close();
    if (!m_owner) return;
    t_observer = m_plan->outer();
    t_plan = nullptr;
    delete m_plan;
}

void OperationScope::setRemainingWork(std::uint64_t work) {
    if (m_plan) m_plan->setRemaining(m_frame, work);
}

}  // namespace tessarn::crypto
