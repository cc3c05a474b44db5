// A 1 ms timer on the GUI thread: the longest gap between its beats is the
// longest time the thread was blocked, whatever blocked it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

class Heartbeat {
public:
    Heartbeat() {
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longestMs = std::max(m_longestMs, static_cast<double>(now - m_last) / 1e6);
            m_last = now;
        });
        m_timer.start(1);
    }
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;

    /// The next gap counts from now (after an idle wait that is not measured).
    void resync() { m_last = m_clock.nsecsElapsed(); }
    /// Forgets the longest gap so far.
    void clearLongest() { m_longestMs = 0; }
    double longestGapMs() const { return m_longestMs; }
    void stop() { m_timer.stop(); }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    double m_longestMs = 0;
};
