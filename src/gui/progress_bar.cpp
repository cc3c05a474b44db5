/*
 * Keeps two values for one bar: m_drawn, which is painted on every changed report, and
 * QProgressBar's own value(), which tell() brings up to it. A report inside the interval starts a
 * single-shot timer, and its timeout tells whatever is drawn by then. Text and painting therefore
 * read m_drawn, not value().
 */
#include "gui/progress_bar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

#include <chrono>

namespace tessarn::gui {

namespace {

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ProgressBar::ProgressBar(QWidget* parent, Clock clock)
    : QProgressBar(parent), m_clock(clock ? std::move(clock) : Clock(&steadyMs)) {
    m_pending.setSingleShot(true);
    QObject::connect(&m_pending, &QTimer::timeout, this, [this] { tell(); });
}

void ProgressBar::report(int value) {
    if (value != m_drawn) {
        m_drawn = value;
        update();
    }
    if (value == this->value()) return;
    // Told at 1000 ms, a report at 1050 starts the timer for 150 ms; one at 1120 finds it active
    // and only replaces m_drawn.
    const std::int64_t since = m_clock() - m_lastTold;
    if (!m_told || since >= kToldIntervalMs)
        tell();
    else if (!m_pending.isActive())
        m_pending.start(static_cast<int>(kToldIntervalMs - since));
}

void ProgressBar::finish() {
    if (m_drawn != value()) tell();
}

void ProgressBar::clear() {
    m_pending.stop();
    // The next report that differs from value() is then told without waiting out the interval.
    m_told = false;
    m_drawn = 0;
    setValue(0);
    update();
}

void ProgressBar::tell() {
    m_pending.stop();
    m_told = true;
    m_lastTold = m_clock();
    setValue(m_drawn);
}

// As QProgressBar draws itself, at the value drawn rather than the one told.
QString ProgressBar::text() const {
    if (maximum() <= minimum()) return QProgressBar::text();
    // Widened before the multiplication, which could overflow an int; 50 in a range of 0 to 200
    // gives 25.
    const auto percent = static_cast<int>((static_cast<qint64>(m_drawn) - minimum()) * 100 /
                                          (maximum() - minimum()));
    QString shown = format();
    shown.replace(QStringLiteral("%p"), QString::number(percent));
    shown.replace(QStringLiteral("%v"), QString::number(m_drawn));
    shown.replace(QStringLiteral("%m"), QString::number(maximum() - minimum()));
    return shown;
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    if (maximum() > minimum()) option.progress = m_drawn;
    painter.drawControl(QStyle::CE_ProgressBar, option);
}

}  // namespace tessarn::gui
