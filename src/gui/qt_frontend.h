// The Qt window. Its record stays the truth: user edits go into the record
// (and run the change events), handlers change only the record, and the whole
// record is pushed to the widgets when a handler ends. Long work runs in
// parts (app::LongWork): its fields are read here at the press, a worker
// thread computes on those values while the window keeps repainting (only
// the status line and a progress bar change), and the results are written
// here when it ends.
//
// The class is defined across files named for what they hold: layout.cpp
// (where the controls sit), binding.cpp (record <-> widgets), memo_binding.cpp
// (the memo's widget alone), worker.cpp (the worker, its lock, progress and
// cancel), messages.cpp (status line, message boxes and questions),
// clipboard.cpp (copying the key and the message) and hints.cpp (tooltips
// and the PIM estimate).
#pragma once

#include "core/pim_calibration.h"
#include "core/pim_estimate.h"
#include "core/progress_weights.h"
#include "crypto/operation.h"
#include "gui/masked_events.h"
#include "window_logic/keys.h"
#include "window_logic/record_frontend.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QMessageBox;
class QProgressBar;
class QRadioButton;
class QPushButton;

namespace tessarn::gui {

class Announcer;
class KeyClipboard;
class MainWindowWidget;
class MemoView;
struct PreparedMemo;
class PasswordCharStyle;
class ProgressBar;

/// The setting that remembers the notice of profiles an earlier version left
/// in the home folder.
inline constexpr const char* kEarlierProfilesNoticeSetting = "EarlierProfilesNoticeShown";

/// A plain hint as rich text, so that its tooltip wraps at a readable width.
QString wrappedHint(const QString& plain);

/// A message box as the window shows it: the first line is the handler's or
/// the exception's text exactly; the detail is a second paragraph.
struct BoxMessage {
    enum class Kind { Refusal, Error, Cancelled, Notice };
    Kind kind = Kind::Refusal;
    QString text;
    QString detail;
};

class QtFrontEnd : public app::RecordFrontEnd {
public:
    /// The run that the estimate beside the PIM is made from; it runs on the
    /// window's worker thread once the window is shown.
    using PimCalibration = std::function<core::PimTimeEstimate()>;

    explicit QtFrontEnd(app::WindowState state, std::filesystem::path workDir = ".",
                        PimCalibration calibrate = core::measurePimTimes);
    ~QtFrontEnd() override;

    QtFrontEnd(const QtFrontEnd&) = delete;
    QtFrontEnd& operator=(const QtFrontEnd&) = delete;

    /// The top-level window (client area 1095 x 466, fixed size).
    QWidget* window() const;
    /// The widget that renders a field; nullptr for the window itself.
    QWidget* widget(app::Control c) const;
    QProgressBar* progressBar() const;
    /// What the window announces to a screen reader (the status line's
    /// sentences and the boxes' outcomes) is spoken from here.
    QWidget* announcement() const;
    QPushButton* cancelButton() const { return m_cancel; }
    /// The line of the busy panel that names the running operation.
    QLabel* operationLabel() const { return m_operation; }
    /// The estimate beside the PIM of how long "Initialize Keys" takes: "…"
    /// until the calibration has ended.
    QLabel* pimEstimateLabel() const { return m_pimEstimate; }
    /// True once the calibration has ended.
    bool pimEstimateKnown() const { return m_pimTimesKnown; }
    /// True while the window is locked and the busy panel shown.
    bool locked() const { return m_locked; }
    /// How long work runs before the window locks and the busy panel shows.
    static constexpr int kLockDelayMs = 150;
    /// Once shown, the busy panel stays at least this long.
    static constexpr int kBusyMinimumShowMs = 400;

    /// Copies the key (as a secret, cleared again after the delay while the
    /// clipboard still holds it) and the memo's text.
    void copyKey();
    void copyMessage();
    /// Clears a copied key now, if the clipboard still holds it.
    void clearCopiedKey();
    void setClipboardClearDelay(int milliseconds);
    static constexpr int kClipboardClearMs = 30000;

    /// Pushes the record and shows the window centred on the screen; the
    /// first time, the calibration of the PIM estimate starts then.
    void showCentred();
    /// Renders the whole record into the widgets. Never called while a worker runs.
    void pushToWidgets();

    /// The record, for reading and writing from outside the handlers (tests
    /// and benchmarks); what is written through it shows at the next push.
    app::WindowState& state() {
        m_memoStale = true;
        return RecordFrontEnd::state();
    }
    const app::WindowState& state() const { return RecordFrontEnd::state(); }

    /// True from the start of long work to its end (GUI thread only).
    bool busy() const { return m_work != nullptr || m_preparingMemo; }
    /// Processes events until the worker has ended (or the timeout passed),
    /// and a memo text on its way to the record has reached it; true when idle.
    bool waitUntilIdle(int timeoutMs);
    /// Asks the running handler to stop at its next check point.
    void requestCancel();
    /// Cancels and waits for a running handler; afterwards no message box is
    /// shown any more. Call before the window's handlers are destroyed.
    void stopWork();
    /// Moves what the user typed into the memo into the record (the memo has
    /// no change event, so this happens lazily before every user event).
    void commitPendingEdits();

    /// Presents a message box and returns when it is closed; always called on
    /// the GUI thread. The default is a modal QMessageBox with an OK button.
    using MessagePresenter = std::function<void(const BoxMessage& message)>;
    void setMessagePresenter(MessagePresenter presenter) { m_presenter = std::move(presenter); }
    /// Asks a question and returns true for the first answer; the default is
    /// a modal QMessageBox with the two answers as buttons.
    using QuestionPresenter =
        std::function<bool(const QString& text, const QString& goOn, const QString& stop)>;
    void setQuestionPresenter(QuestionPresenter presenter) { m_asker = std::move(presenter); }
    /// The box as the default presenter builds it (not shown).
    std::unique_ptr<QMessageBox> makeBox(const BoxMessage& message) const;

    /// Called on the GUI thread whenever the progress bar takes a new report.
    std::function<void(std::uint64_t done, std::uint64_t total)> onProgress;

    // The handlers' operations that the window shows itself.
    void repaintStatus() override;
    void showMessage(const app::Text& text) override;
    void showWarning(const app::Text& text) override;
    void showWorkStatus(const app::Text& text) override;
    bool canAsk() const override { return true; }
    bool ask(const app::Text& question, const app::Text& goOn, const app::Text& stop) override;
    void openLink(const app::Text& url) override;
    void rememberSetting(const std::string& key, bool on) override;
    /// Where rememberSetting writes; none (the default, and the tests'):
    /// settings are not kept.
    void setSettingsFile(std::optional<std::filesystem::path> path) {
        m_settingsFile = std::move(path);
    }
    /// An information box shown once: not again in this run, nor in a later
    /// one once the settings file holds "key=1" (written when it has been
    /// shown). An empty text shows nothing.
    void noticeOnce(const std::string& key, const app::Text& text);

protected:
    void runUserEvent(app::Control c, app::Event e) override;
    void showOutcome(const app::EventOutcome& outcome) override;
    bool acceptsUserInput() const override { return !busy(); }
    void memoWritten() override { m_memoStale = true; }

private:
    class Observer : public crypto::OperationObserver {
    public:
        explicit Observer(QtFrontEnd& owner) : m_owner(owner) {}
        void progress(std::uint64_t done, std::uint64_t total) override;
        bool cancelRequested() const override { return m_cancel.load(); }
        bool followsOperations() const override { return true; }
        void operationStarted(std::u16string_view name) override;
        void statusShown(std::u16string_view text) override;
        void reset();
        void cancel() { m_cancel.store(true); }
        std::uint64_t done() const { return m_done.load(); }
        std::uint64_t total() const { return m_total.load(); }
        void delivered() { m_posted.store(false); }

    private:
        QtFrontEnd& m_owner;
        std::atomic<bool> m_cancel{false};
        std::atomic<bool> m_posted{false};
        std::atomic<std::uint64_t> m_done{0}, m_total{0};
    };

    void buildWindow();
    void buildKeySetup(QWidget* client);
    void buildMessageCrypter(QWidget* client);
    void buildContacts(QWidget* client);
    void buildBusyPanel(QWidget* top);
    void buildCopyActions();
    void wireHints();
    void describeBriefly();
    void pushPimEstimate(const app::WindowState& s);
    /// The PIM estimate's calibration on the worker thread (hints.cpp).
    void startPimCalibration();
    void pimCalibrated(std::optional<core::PimTimeEstimate> estimate);
    // The memo's widget (memo_binding.cpp).
    void buildMemo(QWidget* box);
    void wireMemo(MemoView* memo);
    void pushMemo(const app::Field& f);
    /// Makes the record's new memo text ready for the view on the worker
    /// (the conversion and the grid's rows of a huge text); false when there
    /// is nothing to make ready. Its end settles the work again.
    bool prepareMemo();
    void addMemoCopyAction(MemoView* memo);
    void wireEvents();
    void setTabOrder();
    template <class W>
    W* make(app::Control c, QWidget* parent, int x, int y, int w, int h);
    QLabel* caption(const QString& text, QWidget* parent, int x, int y, int w, QWidget* buddy);
    /// A length display, read as what it counts.
    QLabel* valueLabel(app::Control c, QWidget* parent, int x, int y, const QString& counts,
                       const QString& format);
    /// The length display of `counted`, read through `length` ("Password
    /// length: %1") while it shows the field's length and through `sum` while
    /// it shows another number there (the sum that Initialize Keys writes).
    QLabel* lengthLabel(app::Control c, QWidget* parent, int x, int y, const QLineEdit* counted,
                        const QString& length, const QString& sum);
    /// A radio button of a group.
    QRadioButton* radio(app::Control c, QWidget* parent, int x, int y, int w, int h);

    // User actions from the widgets; each ignores input while the worker runs.
    bool acceptingInput() const { return !busy() && !m_pushing && !m_flushingMemo; }
    void userEdited(app::Control c, const QString& text);
    void userClicked(app::Control c);
    void userDoubleClicked(app::Control c);
    void flushMemo();
    /// flushMemo() for a memo too big to convert on the GUI thread: the
    /// conversion runs on the worker, and `then` runs once the record holds
    /// the text (input is ignored meanwhile). False when there is nothing to
    /// convert aside: the caller flushes and goes on itself.
    bool flushMemoAside(std::function<void()> then);
    void memoFlushed();
    void clickNow(app::Control c);
    void afterUserAction();

    /// Long work in parts: read here, computed on the worker, written here.
    void startWork(std::unique_ptr<app::LongWork> work);
    /// When the worker has ended: ends the work, once the busy panel has
    /// been up long enough, and (once the memo's text is ready) shows it.
    void settleWork();
    void finishWork();
    void lock();
    void unlock();
    void applyProgress();
    void showStatus(const QString& text);
    /// Every write of the status line: shown, and announced when it is new.
    void writeStatus(const QString& text);
    void present(const BoxMessage& message);
    bool askNow(const QString& text, const QString& goOn, const QString& stop);

    /// Renders the record into the widgets, with the memo or without.
    void pushRecord(const app::WindowState& s, bool withMemo = true);
    void pushField(const app::Field& f, bool withMemo);
    void pushEdit(const app::Field& f, QLineEdit* edit);
    void pushChecked(QAbstractButton* button, bool checked);
    /// Hands the focus on from a control that is about to be disabled or
    /// hidden, to the next one in the Tab order that holds no secret.
    void passFocusOn(QWidget* leaving);
    /// The fields that hold a secret (password, passphrase, special
    /// characters, PIM, key, salts, buddy-list password, PIN).
    static constexpr app::Control kSecretFields[] = {
        app::Control::I,         app::Control::K,  app::Control::X1,        app::Control::X2,
        app::Control::X3,        app::Control::X4, app::Control::X5,        app::Control::X6,
        app::Control::Iter,      app::Control::O,  app::Control::HashSalt1, app::Control::HashSalt2,
        app::Control::BddyLstPw, app::Control::Pin};
    bool holdsSecret(const QWidget* w) const;
    void pushList(const app::WindowState& s);

    std::unique_ptr<PasswordCharStyle> m_passwordStyle;
    MaskedTextEvents m_maskedTextEvents;  // from before the first push to after the window
    std::unique_ptr<MainWindowWidget> m_window;
    QWidget* m_client = nullptr;
    QWidget* m_busyPanel = nullptr;
    ProgressBar* m_progress = nullptr;
    std::unique_ptr<Announcer> m_announcer;
    QPushButton* m_cancel = nullptr;
    QLabel* m_operation = nullptr;
    QLabel* m_pimEstimate = nullptr;
    std::optional<std::filesystem::path> m_settingsFile;
    std::set<std::string> m_noticed;
    std::array<QWidget*, app::kControlCount> m_widgets{};
    PimCalibration m_calibrate;
    QFutureWatcher<void> m_calibration;
    // A thread of the calibration's own: the worker's thread is then made for
    // the first press, never one busy with the calibration (a task queued
    // behind another is handed over inside Qt, where a ThreadSanitizer build
    // cannot see it).
    QThreadPool m_calibrationPool;
    bool m_calibrationStarted = false;
    bool m_pimTimesKnown = false;
    std::optional<core::PimTimeEstimate> m_pimTimes;  // none: the calibration failed
    QString m_shownPim = QStringLiteral("\n");        // no PIM text looks like this
    std::unique_ptr<KeyClipboard> m_keyClipboard;

    // What the widgets show, to push only what changed (and keep the cursor):
    // the memo's view is set again only when the record's memo was written
    // (or the view edited) since.
    bool m_memoStale = true;
    bool m_memoDirty = false;
    std::vector<app::Text> m_shownItems;
    QString m_title;
    int m_shownHintPause = -1;

    bool m_pushing = false;
    // The running work, and what its run raised; set and taken back on the
    // GUI thread, the worker runs it in between.
    std::unique_ptr<app::LongWork> m_work;
    std::exception_ptr m_failure;
    // After the work's end: the memo's text is made ready on the worker
    // while the window stays locked, and the outcome waits for it.
    bool m_preparingMemo = false;
    std::unique_ptr<PreparedMemo> m_preparedMemo;
    app::EventOutcome m_outcome;
    // The memo's text on its way into the record (flushMemoAside).
    bool m_flushingMemo = false;
    QString m_flushedFrom;  // the view's text it is made from
    std::unique_ptr<app::Text> m_flushedMemo;
    std::function<void()> m_afterFlush;
    QFutureWatcher<void> m_memoFlush;
    QThreadPool m_pool;
    QFutureWatcher<void> m_watcher;
    bool m_closeWhenDone = false;  // a close request came while the worker ran
    bool m_stopped = false;        // stopWork(): no box and no worker any more
    /// Nothing more is presented: the window is going.
    bool boxesHeldBack() const { return m_stopped || m_closeWhenDone; }
    Observer m_observer{*this};
    QPointer<QWidget> m_focusBeforeLock;
    MessagePresenter m_presenter;
    QuestionPresenter m_asker;
    bool m_locked = false;
    QElapsedTimer m_lockedFor;  // since the busy panel came up
    QString m_statusAtStart;    // the status line when the running work began
    QTimer m_lockTimer;
};

template <class W>
W* QtFrontEnd::make(app::Control c, QWidget* parent, int x, int y, int w, int h) {
    auto* widget = new W(parent);
    widget->setGeometry(x, y, w, h);
    const QString name = QString::fromLatin1(app::controlName(c).data(),
                                             static_cast<qsizetype>(app::controlName(c).size()));
    // The control's name stays inside the code: assistive technology reads
    // what a sighted user reads (its caption, its text or its label).
    widget->setObjectName(name);
    m_widgets[static_cast<std::size_t>(c)] = widget;
    return widget;
}

}  // namespace tessarn::gui
