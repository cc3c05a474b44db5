// The memo: where it is created, how the record's text reaches it and how
// what the user typed comes back. Everything that knows the memo's widget
// class is here, so the widget can be replaced without touching the rest.
#include "gui/qt_frontend.h"

#include "gui/memo_view.h"

#include "crypto/codepage.h"
#include "gui/handoff.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QMenu>
#include <QShortcut>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <span>
#include <utility>
#include <variant>

namespace tessarn::gui {

using app::Control;
using app::Event;
using app::Field;
using app::FieldKind;
using app::Text;

namespace {

// A memo text up to this size reaches the record on the GUI thread at once.
constexpr qsizetype kMemoFlushedAtOnce = 1024 * 1024;

// The record joins memo lines with CR LF; the memo's widget works with LF.
// One pass each way: QString::replace moves the rest of the text for every
// batch of matches, which made a text of many short lines take seconds.
// The memo in its byte form (a cipher text of hundreds of megabytes) is read
// where the record keeps it, a piece at a time, without its whole text.
QString memoToWidget(const app::MemoText& memo) {
    if (const auto* text = std::get_if<std::u16string_view>(&memo)) {
        const std::u16string_view t = *text;
        QString s(static_cast<qsizetype>(t.size()), Qt::Uninitialized);
        QChar* out = s.data();
        for (std::size_t i = 0; i < t.size(); ++i)
            if (t[i] != u'\r' || i + 1 >= t.size() || t[i + 1] != u'\n') *out++ = QChar(t[i]);
        s.truncate(out - s.constData());
        return s;
    }
    const auto bytes = std::get<std::span<const std::uint8_t>>(memo);
    constexpr std::size_t kPiece = 64 * 1024;
    QString s(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = s.data();
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::size_t n = std::min(kPiece, bytes.size() - at);
        // One character a byte; a CR LF split between pieces is seen by
        // looking at the byte after the piece.
        const Text piece = crypto::bytesToText(bytes.data() + at, n);
        for (std::size_t i = 0; i < n; ++i) {
            const bool lfNext =
                i + 1 < n ? piece[i + 1] == u'\n' : at + n < bytes.size() && bytes[at + n] == '\n';
            if (piece[i] != u'\r' || !lfNext) *out++ = QChar(piece[i]);
        }
    }
    s.truncate(out - s.constData());
    return s;
}
Text memoFromWidget(const QString& widgetText) {
    const char16_t* in = reinterpret_cast<const char16_t*>(widgetText.utf16());
    const char16_t* const end = in + widgetText.size();
    Text t(static_cast<std::size_t>(widgetText.size() + widgetText.count(u'\n')), u'\0');
    char16_t* out = t.data();
    for (; in != end; ++in) {
        if (*in == u'\n') *out++ = u'\r';
        *out++ = *in;
    }
    return t;
}

}  // namespace

void QtFrontEnd::buildMemo(QWidget* box) {
    // Qt's editor for everyday texts, a grid for huge ones: see memo_view.h.
    auto* memo = make<MemoView>(Control::Message, box, 12, 20, 376, 178);
    memo->setAccessibleDescription(QCoreApplication::translate(
        "Memo", "Double click, or Ctrl+Shift+Delete, empties the message."));
}

void QtFrontEnd::wireMemo(MemoView* memo) {
    memo->onEdited = [this] {
        if (!m_pushing) m_memoDirty = true;
    };
    // Emptying the memo is the window's event, but for the user it is an
    // edit like any other: Ctrl+Z brings the text back.
    const auto empty = [this, memo] {
        const MemoView::UndoablePush undoable(*memo);
        userDoubleClicked(Control::Message);
    };
    memo->onDoubleClick = empty;
    auto* clear = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), memo, nullptr,
                                nullptr, Qt::WidgetShortcut);
    QObject::connect(clear, &QShortcut::activated, memo, empty);
    addMemoCopyAction(memo);
}

void QtFrontEnd::addMemoCopyAction(MemoView* memo) {
    auto* copy = new QAction(QCoreApplication::translate("Memo", "Copy Message"), memo);
    copy->setObjectName(QStringLiteral("CopyMessage"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copy->setShortcutContext(Qt::WidgetShortcut);
    memo->addAction(copy);
    QObject::connect(copy, &QAction::triggered, memo, [this] { copyMessage(); });
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(memo, &QWidget::customContextMenuRequested, memo, [memo, copy](QPoint at) {
        QMenu* menu = memo->createStandardContextMenu(at);
        menu->addSeparator();
        menu->addAction(copy);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(memo->viewport()->mapToGlobal(at));
    });
}

// The view is set only when the record's memo was written since (a handler,
// a load), or when what the user typed there has not reached the record.
void QtFrontEnd::pushMemo(const Field& f) {
    auto* memo = static_cast<MemoView*>(widget(f.id));
    if (m_preparedMemo)
        memo->setPlainText(std::move(*std::exchange(m_preparedMemo, nullptr)));
    else if (m_memoStale || m_memoDirty)
        memo->setPlainText(memoToWidget(memoInPlace()));
    m_memoStale = false;
    m_memoDirty = false;
}

// The record is not written while the window is busy, so the worker reads
// the memo where the record keeps it, as the work's run did.
bool QtFrontEnd::prepareMemo() {
    if (!m_memoStale || m_stopped) return false;
    m_preparingMemo = true;
    handOver();
    m_watcher.setFuture(QtConcurrent::run(
        &m_pool,
        [memo = memoInPlace(), shape = static_cast<MemoView*>(widget(Control::Message))->shape(),
         prepared = &m_preparedMemo] {
            takeOver();
            try {
                *prepared =
                    std::make_unique<PreparedMemo>(MemoView::prepare(memoToWidget(memo), shape));
            } catch (...) {
                // The view converts the text itself then.
            }
            handOver();
        }));
    return true;
}

bool QtFrontEnd::flushMemoAside(std::function<void()> then) {
    const QString& shown = static_cast<MemoView*>(widget(Control::Message))->toPlainText();
    if (!m_memoDirty || m_stopped || shown.size() <= kMemoFlushedAtOnce) return false;
    m_flushingMemo = true;
    m_flushedFrom = shown;
    m_afterFlush = std::move(then);
    handOver();
    m_memoFlush.setFuture(
        QtConcurrent::run(&m_pool, [text = m_flushedFrom, flushed = &m_flushedMemo] {
            takeOver();
            try {
                *flushed = std::make_unique<Text>(memoFromWidget(text));
            } catch (...) {
                // flushMemo() converts it then.
            }
            handOver();
        }));
    return true;
}

void QtFrontEnd::memoFlushed() {
    if (!m_flushingMemo) return;
    m_pool.waitForDone();
    takeOver();
    m_flushingMemo = false;
    const std::unique_ptr<Text> text = std::move(m_flushedMemo);
    const std::function<void()> then = std::exchange(m_afterFlush, nullptr);
    const QString& shown = static_cast<MemoView*>(widget(Control::Message))->toPlainText();
    // An edit since (the memo is not locked) leaves the text to flushMemo().
    const bool current =
        shown.constData() == m_flushedFrom.constData() && shown.size() == m_flushedFrom.size();
    m_flushedFrom = QString();
    if (m_stopped) return;
    if (text && current && m_memoDirty) {
        m_memoDirty = false;
        const std::size_t typed = text->size();
        userType(Control::Message, std::move(*text));
        m_memoStale = record()[Control::Message].text.size() != typed;
    }
    then();
}

void QtFrontEnd::flushMemo() {
    if (!m_memoDirty) return;
    m_memoDirty = false;
    Text text = memoFromWidget(static_cast<MemoView*>(widget(Control::Message))->toPlainText());
    const std::size_t typed = text.size();
    userType(Control::Message, std::move(text));
    // The view shows the text already, unless typing's limits cut it (which
    // only ever drops characters).
    m_memoStale = record()[Control::Message].text.size() != typed;
}

}  // namespace tessarn::gui
