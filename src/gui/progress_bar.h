// The busy panel's progress bar. A long operation reports hundreds of times
// a second; a screen reader that hears every value falls seconds behind and
// drops what comes after. The bar draws every report, and hands its value
// to assistive technology at most once an interval.
#pragma once

#include <QProgressBar>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace tessarn::gui {

class ProgressBar : public QProgressBar {
public:
    /// Milliseconds on a steady clock.
    using Clock = std::function<std::int64_t()>;
    /// The shortest time between two values assistive technology is told.
    static constexpr int kToldIntervalMs = 200;

    /// `clock` defaults to the steady clock.
    explicit ProgressBar(QWidget* parent = nullptr, Clock clock = {});

    /// Draws `value` now; value() (what assistive technology reads, and is
    /// told of) follows once the interval since the last one told is over.
    void report(int value);
    /// The value drawn.
    int drawn() const { return m_drawn; }
    /// Tells the value drawn now, if it has not been told.
    void finish();
    /// Back to no progress, drawn and told at once.
    void clear();

    QString text() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tell();

    Clock m_clock;
    QTimer m_pending;  // the end of the interval, while a value waits
    int m_drawn = 0;
    std::int64_t m_lastTold = 0;
    bool m_told = false;  // a value has been told since the last clear()
};

}  // namespace tessarn::gui
