// The window under real use: one progress run per operation, Cancel that
// leaves the window as before the press, the delayed lock, the boxes, the
// question about lost characters, the clipboard and the hints.
#include "window_fixture.h"

#include "age/age.h"
#include "age/craft.h"
#include "core/buddy_names.h"
#include "core/pim_calibration.h"
#include "core/pim_estimate.h"
#include "core/profile.h"
#include "core/profile_file.h"
#include "core/progress_weights.h"
#include "gui/clipboard.h"
#include "gui/progress_bar.h"
#include "gui/qt_text.h"
#include "support/gate.h"
#include "window_logic/keys.h"

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QToolTip>

#include <atomic>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>

using namespace window_test;
using tessarn::app::Unit1;
using tessarn::app::WindowState;
using tessarn::gui::BoxMessage;

namespace {

// Expected in the box's detail once at least one wipe pass has run; a cancel before the first pass
// is expected to leave that detail empty.
const QString kWipeStopped =
    QStringLiteral("The profile had already been overwritten, so it has been deleted.");

// Binary mode keeps the bytes as they are, so two readings can be compared exactly. A file that
// cannot be opened gives an empty string and no error, so callers take their first reading right
// after an add has written the profile.
std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Turns the record's UTF-16 into a QString for comparison with what a widget shows. The length is
// passed along, so a U+0000 inside the text does not end the copy.
QString q(const tessarn::app::Text& t) {
    return QString(reinterpret_cast<const QChar*>(t.data()), static_cast<qsizetype>(t.size()));
}

// Age armor that asks for the work factor (tests/age/craft.h), as the memo's text.
tessarn::app::Text armorAsking(int workFactor, const std::string& plain = "opened") {
    // messageAsking() seals the plain text behind a header that names the work factor, and armor()
    // wraps the result as text.
    const std::string armor =
        tessarn::age::test::armor(tessarn::age::test::messageAsking(workFactor, plain));
    // Armor is pure ASCII, so copying each char into one UTF-16 unit is already the right
    // conversion.
    return tessarn::app::Text(armor.begin(), armor.end());
}

// A stretching that holds at its pause point until released (or the test's
// end), then gives the zeros that messageAsking() seals for.
class StretchPause {
public:
    // Shared ownership is needed because a cancelled operation gives the window back while the
    // stretching is still waiting: the test and the function it hands out must each be able to
    // keep the object alive.
    static std::shared_ptr<StretchPause> make() { return std::make_shared<StretchPause>(); }
    // The returned function captures the shared pointer and not the bare this, so a stretching
    // still blocked in wait() has a live object to come back to. Callers pass the pointer they
    // made the object with.
    tessarn::age::Stretch stretch(const std::shared_ptr<StretchPause>& self) {
        return [self](std::uint8_t* key, std::string_view, std::string_view, int) {
            // The order carries the meaning: reached() turns true before the wait, so a test can
            // poll for it and then cancel; ended() turns true after the 32 key bytes are written,
            // so it stays false for as long as the pause holds.
            self->m_reached = true;
            self->m_release.wait();
            std::fill(key, key + 32, std::uint8_t{0});
            self->m_ended = true;
        };
    }
    bool reached() const { return m_reached; }
    bool ended() const { return m_ended; }
    void release() {
        // A promise throws when its value is set a second time. A test may release by hand and
        // then again through its guard's destructor, and call_once makes the second call do
        // nothing.
        std::call_once(m_once, [this] { m_released.set_value(); });
    }

private:
    // Set by the thread that stretches and polled by the test's thread, hence atomic.
    std::atomic<bool> m_reached{false}, m_ended{false};
    // Must stay declared above m_release, whose initializer takes the future from it; members are
    // initialized in the order of their declaration. The shared future lets more than one
    // stretching wait on the same release.
    std::promise<void> m_released;
    std::shared_future<void> m_release = m_released.get_future().share();
    std::once_flag m_once;
};

// Equal neighbours are allowed: 0, 5, 5, 9 passes and 0, 5, 4 fails at the third value. An empty
// list or a single value passes too, so callers first assert a minimum number of reports.
bool neverGoesBack(const std::vector<std::uint64_t>& v) {
    for (std::size_t i = 1; i < v.size(); ++i)
        if (v[i] < v[i - 1]) return false;
    return true;
}

// Adds to the window fixture a record of the progress reports and two helpers, one that adds a
// buddy and one that cancels a press. The messages and boxes it checks pile up over a test, so a
// test that runs several operations clears them in between or counts on from the last.
class OperationTest : public WindowTest {
protected:
    /// Records every progress report and the bar's value with it.
    void recordProgress() {
        // Takes the place of any handler set before, and must be called ahead of the press to
        // catch the first report. The lists keep growing over several operations: a test that
        // judges a second run on its own empties reports first.
        fe.onProgress = [this](std::uint64_t done, std::uint64_t total) {
            reports.push_back(done);
            bar.push_back(static_cast<std::uint64_t>(fe.progressBar()->value()));
            lastTotal = total;
        };
    }
    /// A buddy with PIM 2 and PIN 1, added through the window.
    void addBuddy(const QString& name) {
        // The PIM goes in first because the add needs computed keys; the low PIM and PIN keep the
        // work short. A failed ASSERT in this helper leaves the helper only, and the test that
        // called it goes on.
        initializeKeys(QStringLiteral("2"));
        retype(Control::Pin, QStringLiteral("1"));
        retype(Control::BuddyNameEdit, name);
        click(Control::AddBuddyBtn);
        waitIdle();
        ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    }
    /// Presses, lets the work run for a while (or not at all), cancels, and
    /// expects the window to be as before the press.
    void expectCancelRestores(Control button, int runMs) {
        // The three snapshots come before the click, since the press itself changes the status
        // line and the work goes on to change the record and the unit.
        const WindowState before = fe.state();
        const Unit1 unitBefore = unit;
        const QString statusBefore = shown(Control::Status);
        click(button);
        ASSERT_TRUE(fe.busy());
        // qWait() runs the event loop, so progress reports and the delayed lock arrive as they
        // would for a user. With 0 the cancel follows directly on the press.
        if (runMs > 0) QTest::qWait(runMs);
        // Tells a machine that finished the work too soon from a cancel that failed. If this
        // fires, the caller's input needs more work in it, for instance a higher PIM.
        ASSERT_TRUE(fe.busy()) << "ended before the cancel";
        fe.requestCancel();
        waitIdle();
        // The whole list is compared, so messages must be empty when this helper is called. A
        // second use in the same test has to clear it, or the first "Operation cancelled." would
        // make the lists differ.
        ASSERT_EQ(messages, QStringList{QStringLiteral("Operation cancelled.")});
        EXPECT_EQ(boxes.back().kind, BoxMessage::Kind::Cancelled);
        EXPECT_TRUE(boxes.back().detail.isEmpty());
        EXPECT_TRUE(fe.state() == before);
        // The unit holds state of its own beside the window's record, so the record being equal
        // does not show that the computed keys were put back.
        EXPECT_TRUE(unit == unitBefore);
        EXPECT_EQ(shown(Control::Status), statusBefore);
        EXPECT_FALSE(fe.locked());
    }

    // Both lists grow in the same call, so entry i of bar is the value the bar had at report i.
    std::vector<std::uint64_t> reports, bar;
    std::uint64_t lastTotal = 0;
};

}  // namespace

// ---- One progress run ------------------------------------------------------

TEST_F(OperationTest, ProgressOfInitializeKeysNeverGoesBack) {
    recordProgress();
    click(Control::Default);
    // High enough that the work should outlast the lock delay: the label is read 50 ms after that
    // delay, while the run is meant to be still going.
    retype(Control::Iter, QStringLiteral("30000"));
    click(Control::Calc);
    QTest::qWait(QtFrontEnd::kLockDelayMs + 50);
    EXPECT_EQ(fe.operationLabel()->text(), QStringLiteral("Initialize Keys"));
    waitIdle();
    // With fewer reports the two checks for order would pass without showing anything.
    ASSERT_GE(reports.size(), 3u);
    EXPECT_TRUE(neverGoesBack(reports));
    EXPECT_TRUE(neverGoesBack(bar));
    EXPECT_EQ(lastTotal, tessarn::crypto::kOperationScale);
    // The last report has to reach the total, so a run that stops short of full fails even if its
    // values only rose.
    EXPECT_EQ(reports.back(), lastTotal);
}

// A reader told of every report falls behind and drops what follows.
TEST_F(OperationTest, TheBarTellsItsValueAtMostFiveTimesASecondAndTheLastOneAlways) {
    // The cast is for drawn(), the position the bar paints. It may run ahead of the value told
    // through valueChanged, and the test compares the two.
    auto* shownBar = static_cast<tessarn::gui::ProgressBar*>(fe.progressBar());
    std::vector<int> told;  // valueChanged goes with each value event
    QObject::connect(shownBar, &QProgressBar::valueChanged, shownBar, [&](int v) {
        if (v > 0) told.push_back(v);  // not the bar's emptying at the end
    });
    int reported = 0, lastDrawn = 0;
    fe.onProgress = [&](std::uint64_t, std::uint64_t) {
        ++reported;
        // Read inside the report, before the bar is emptied at the end of the operation, so it
        // keeps the position of the last report.
        lastDrawn = shownBar->drawn();
    };
    click(Control::Default);
    retype(Control::Iter, QStringLiteral("30000"));
    QElapsedTimer elapsed;
    elapsed.start();
    click(Control::Calc);
    waitIdle();
    const qint64 ms = elapsed.elapsed();
    ASSERT_GT(reported, 20) << "too short a run to show the limit";
    // The limit is one value per interval, and 2 more for the first value and the last one, which
    // is told without waiting. With an interval of 200 ms, a run of 1000 ms may tell 1000 / 200 +
    // 2 = 7 values.
    EXPECT_LE(static_cast<qint64>(told.size()), ms / tessarn::gui::ProgressBar::kToldIntervalMs + 2)
        << reported << " reports in " << ms << " ms";
    ASSERT_FALSE(told.empty());
    // Without a telling of the last value, the limit could swallow the end of the run and a screen
    // reader would stop at an earlier value than the one painted.
    EXPECT_EQ(told.back(), lastDrawn);
    EXPECT_EQ(lastDrawn, 1000);
}

TEST_F(OperationTest, ProgressOfAddAndLoadRunsOnceOverTheirSteps) {
    initializeKeys(QStringLiteral("2"));
    retype(Control::Pin, QStringLiteral("40"));
    retype(Control::BuddyNameEdit, QStringLiteral("dave"));
    recordProgress();
    QString name;
    // The capture copies the recorder before the assignment replaces it, so both run: the recorder
    // takes the numbers and this wrapper the operation's name, which has to be read while the work
    // goes on.
    fe.onProgress = [&, inner = fe.onProgress](std::uint64_t done, std::uint64_t total) {
        inner(done, total);
        name = fe.operationLabel()->text();
    };
    click(Control::AddBuddyBtn);
    waitIdle();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(name, QStringLiteral("Adding buddy 'dave'"));
    // Two "Initialize Keys", two profile keys and nine cipher layers: one run.
    ASSERT_GE(reports.size(), 5u);
    EXPECT_TRUE(neverGoesBack(reports));
    EXPECT_EQ(reports.back(), tessarn::crypto::kOperationScale);

    // The load is a new run that starts low again; kept in one list with the add, its first report
    // would look like a step back.
    reports.clear();
    // The true makes this the press that loads the profile; with false the item is just selected,
    // as in the cancel test for a load.
    clickItem(QStringLiteral("dave.bddy"), true);
    waitIdle();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(name, QStringLiteral("Loading buddy 'dave'"));
    ASSERT_GE(reports.size(), 5u);
    EXPECT_TRUE(neverGoesBack(reports));
    EXPECT_EQ(reports.back(), tessarn::crypto::kOperationScale);
}

// ---- Cancel puts the window back ---------------------------------------------

TEST_F(OperationTest, CancelRestoresTheRecordForInitializeKeys) {
    initializeKeys(QStringLiteral("2"));  // keys that a half-computed run must not replace
    // A PIM so high that the work is still going after 300 ms, which the helper asserts before it
    // cancels.
    retype(Control::Iter, QStringLiteral("9999999"));
    expectCancelRestores(Control::Calc, 300);
    // The record is put back to the moment of the press and not to the last computed keys, so the
    // PIM typed just before must survive the cancel.
    EXPECT_EQ(edit(Control::Iter)->text(), QStringLiteral("9999999"));
}

TEST_F(OperationTest, CancelRestoresTheRecordForEncrypt) {
    initializeKeys(QStringLiteral("2"));
    click(Control::Algo7);
    // No waiting here: an Encrypt of this short memo could be over within a few milliseconds, and
    // then there would be nothing to cancel.
    expectCancelRestores(Control::Cipher, 0);
    EXPECT_EQ(shown(Control::Message), QStringLiteral("Secret Message\n\n\n"));
}

TEST_F(OperationTest, CancelRestoresTheRecordForDecryptAndLoad) {
    initializeKeys(QStringLiteral("2"));
    click(Control::Algo1);
    // Decrypt needs real cipher text, so that the cancel interrupts work and does not meet a
    // refusal of the initial memo.
    click(Control::Cipher);
    waitIdle();
    expectCancelRestores(Control::Plain, 0);

    // A PIN that makes the opening take a while.
    messages.clear();
    // Both lists still hold the box of the cancelled Decrypt, and the checks below expect an empty
    // start.
    boxes.clear();
    retype(Control::Pin, QStringLiteral("1500"));
    retype(Control::BuddyNameEdit, QStringLiteral("jill"));
    click(Control::AddBuddyBtn);
    // The PIN slows down the add as well as the opening, hence the longer limit.
    waitIdle(60000);
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // Makes the record differ from what the profile holds. Without it, a load that wrongly went
    // through could leave the same text in this field and pass for a restored one.
    retype(Control::I, QStringLiteral("typed after the add"));
    clickItem(QStringLiteral("jill.bddy"), false);  // selected before the press
    // The steps of expectCancelRestores() are written out because that helper presses a control,
    // while a load starts from an item of the list. The item is selected beforehand so that the
    // press does not change the selection after the snapshot.
    const WindowState before = fe.state();
    const Unit1 unitBefore = unit;
    clickItem(QStringLiteral("jill.bddy"), true);
    ASSERT_TRUE(fe.busy());
    QTest::qWait(200);
    ASSERT_TRUE(fe.busy()) << "ended before the cancel";
    fe.requestCancel();
    waitIdle();
    ASSERT_EQ(messages, QStringList{QStringLiteral("Operation cancelled.")});
    EXPECT_TRUE(fe.state() == before);
    EXPECT_TRUE(unit == unitBefore);
    EXPECT_EQ(shown(Control::I), QStringLiteral("typed after the add"));
}

TEST_F(OperationTest, CancelRestoresTheRecordForAddAndKeepsTheOldProfile) {
    addBuddy(QStringLiteral("erin"));
    const fs::path file = work.path() / "profiles" / "erin.bddy";
    // Read before the second add, which uses the same name and so would replace this very file if
    // it ran to its end.
    const std::string old = fileBytes(file);
    // The add runs "Initialize Keys" at the PIM typed: long enough to cancel.
    retype(Control::Iter, QStringLiteral("9999999"));
    expectCancelRestores(Control::AddBuddyBtn, 300);
    EXPECT_EQ(fileBytes(file), old);
    EXPECT_EQ(itemsShown(), QStringList{QStringLiteral("erin.bddy")});

    // A new name leaves no profile behind.
    messages.clear();
    boxes.clear();
    retype(Control::BuddyNameEdit, QStringLiteral("frank"));
    // The record must be equal again with the new name in its field, and below no file of that
    // name may exist, not even an unfinished one.
    expectCancelRestores(Control::AddBuddyBtn, 300);
    EXPECT_FALSE(fs::exists(work.path() / "profiles" / "frank.bddy"));
}

TEST_F(OperationTest, CancelBeforeTheFirstWipePassChangesNothing) {
    addBuddy(QStringLiteral("gwen"));
    const fs::path file = work.path() / "profiles" / "gwen.bddy";
    const std::string old = fileBytes(file);
    // The warning about an open profiles folder comes just before the first
    // pass, and the worker waits for its box: a cancel pressed under the box
    // comes before any pass, however busy the machine is.
    fs::permissions(work.path() / "profiles", fs::perms::group_read, fs::perm_options::add);
    // The handler runs while the warning is up, so the cancel is requested at a known point of the
    // work and needs no timing.
    onBox = [this](const BoxMessage&) { fe.requestCancel(); };
    const WindowState before = fe.state();
    const Unit1 unitBefore = unit;
    const QString statusBefore = shown(Control::Status);
    click(Control::DeleteBuddyBtn);
    waitIdle();
    // The order counts: the warning comes first, then the outcome of the cancel requested under
    // it. The path in the text is the test's own profiles folder.
    ASSERT_EQ(messages,
              (QStringList{QStringLiteral("Other users can read the profiles folder.\nMake it "
                                          "private, for instance with: chmod 700 %1")
                               .arg(QString::fromStdString((work.path() / "profiles").string())),
                           QStringLiteral("Operation cancelled.")}));
    EXPECT_TRUE(boxes.back().detail.isEmpty());
    EXPECT_TRUE(fe.state() == before);
    EXPECT_TRUE(unit == unitBefore);
    EXPECT_EQ(shown(Control::Status), statusBefore);
    // Equal bytes show that no pass touched the file; that it still exists would not be enough,
    // since a pass overwrites it in place of removing it.
    EXPECT_EQ(fileBytes(file), old);
    EXPECT_EQ(itemsShown(), QStringList{QStringLiteral("gwen.bddy")});
}

TEST_F(OperationTest, CancelAfterAWipePassStillDeletesTheProfile) {
    addBuddy(QStringLiteral("hank"));
    auto* memo = memoView();
    // Puts a draft in the memo before the press, so the empty memo checked at the end shows that
    // this cancel does not bring the old text back, unlike the other cancels.
    QTest::keyClicks(memo, QStringLiteral("draft"));
    click(Control::DeleteBuddyBtn);
    // 250 passes of at least 10 ms take 2500 ms or more, so 400 ms falls after the first pass and
    // well before the last.
    QTest::qWait(400);  // some of the 250 passes of 10 ms and more
    ASSERT_TRUE(fe.busy());
    fe.requestCancel();
    waitIdle();
    ASSERT_EQ(messages, QStringList{QStringLiteral("Operation cancelled.")});
    EXPECT_EQ(boxes.back().kind, BoxMessage::Kind::Cancelled);
    // The detail sets this cancel apart from one before the first pass: the user has to learn that
    // the profile is gone although the operation was cancelled.
    EXPECT_EQ(boxes.back().detail, kWipeStopped);
    EXPECT_FALSE(fs::exists(work.path() / "profiles" / "hank.bddy"));
    EXPECT_EQ(shown(Control::Status),
              QStringLiteral("Wipe stopped: the profile has been deleted."));
    EXPECT_TRUE(itemsShown().isEmpty());
    EXPECT_TRUE(shown(Control::Message).isEmpty());  // no random text left on screen
}

// scrypt cannot stop part-way: the window comes back at once all the same,
// while the stretching is still held at its pause point.
TEST_F(OperationTest, CancelDuringTheAgeStretchingGivesTheWindowBackAtOnce) {
    initializeKeys(QStringLiteral("2"));
    fe.state()[Control::Message].text = armorAsking(10);
    // The armor is written straight into the record, so it has to be pushed for the memo to show
    // it too; otherwise the press could take the memo's old text.
    fe.pushToWidgets();
    const std::shared_ptr<StretchPause> pause = StretchPause::make();
    // An ASSERT that fails leaves the test at once. The destructor then still releases the
    // stretching, which would otherwise wait forever on its thread.
    struct ReleasedAtTheEnd {
        std::shared_ptr<StretchPause> pause;
        ~ReleasedAtTheEnd() { pause->release(); }
    } releasedAtTheEnd{pause};
    tessarn.ageStretch = pause->stretch(pause);
    const WindowState before = fe.state();
    const Unit1 unitBefore = unit;
    const QString statusBefore = shown(Control::Status);
    click(Control::Plain);
    // Cancelling before the pause is reached would test an operation that has not begun to
    // stretch. qWaitFor() keeps the event loop running while it polls.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pause->reached(); }, 20000 * kSlowdown));
    fe.requestCancel();
    waitIdle(5000);
    // Nothing has released the pause yet, so an idle window at this point proves that it did not
    // wait for the stretching to return.
    EXPECT_FALSE(pause->ended()) << "the window waited for the stretching";
    ASSERT_EQ(messages, QStringList{QStringLiteral("Operation cancelled.")});
    EXPECT_EQ(boxes.back().kind, BoxMessage::Kind::Cancelled);
    EXPECT_TRUE(fe.state() == before);
    EXPECT_TRUE(unit == unitBefore);
    EXPECT_EQ(shown(Control::Status), statusBefore);
    EXPECT_FALSE(fe.locked());
    pause->release();
    // Lets the abandoned stretching finish before the next Decrypt, so that whatever it does on
    // its way out would show up in the checks below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pause->ended(); }, 20000 * kSlowdown));
    // The next Decrypt runs its own stretching to its end.
    messages.clear();
    // Without the pause the key is derived from the window's own inputs. The armor is sealed for
    // the key the pause hands out, so this Decrypt has to run to its end and report that the key
    // does not fit.
    tessarn.ageStretch = {};
    fe.state()[Control::Message].text = armorAsking(10);
    fe.pushToWidgets();
    click(Control::Plain);
    waitIdle();
    EXPECT_EQ(messages, QStringList{QStringLiteral("The key does not open this message.")});
}

// Above 2^20 the window asks before it stretches: No leaves everything as it
// was, Yes goes on to the stretching the armor asks for.
TEST_F(OperationTest, ACostlyStretchingIsAskedAboutFirst) {
    initializeKeys(QStringLiteral("2"));
    std::atomic<int> stretchedAt{0};
    // Notes the work factor it is called with and returns at once, so the test can ask for 2^21
    // without spending the time or the memory. A 0 left in stretchedAt means that it was not
    // called.
    tessarn.ageStretch = [&stretchedAt](std::uint8_t* key, std::string_view, std::string_view,
                                        int workFactor) {
        stretchedAt = workFactor;
        std::fill(key, key + 32, std::uint8_t{0});
    };
    QStringList questions;
    bool answer = false;
    // Each question adds three entries: the text, the button that goes on and the one that stops.
    // The answer is captured by reference, so the test changes it later without setting a new
    // presenter.
    fe.setQuestionPresenter([&](const QString& text, const QString& goOn, const QString& stop) {
        questions << text << goOn << stop;
        return answer;
    });
    // The memory follows from scrypt's 128 * r * N bytes with age's r of 8: for 2^21 that is 128 *
    // 8 * 2097152 = 2147483648 bytes, shown as 2.1 GB.
    const QStringList asked{QStringLiteral("This message asks for an unusually costly key "
                                           "stretching (about 8 s and 2.1 GB). Go on?"),
                            QStringLiteral("Yes"), QStringLiteral("No")};
    fe.state()[Control::Message].text = armorAsking(21, "worth the wait");
    fe.pushToWidgets();
    const WindowState before = fe.state();
    const QString statusBefore = shown(Control::Status);
    click(Control::Plain);
    waitIdle();
    EXPECT_EQ(questions, asked);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // No is a choice and not a cancelled operation: there is no box, and the record and the status
    // line are those from before the press.
    EXPECT_TRUE(fe.state() == before);
    EXPECT_EQ(shown(Control::Status), statusBefore);
    EXPECT_EQ(stretchedAt.load(), 0);

    questions.clear();
    answer = true;
    click(Control::Plain);
    waitIdle();
    EXPECT_EQ(questions, asked);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(stretchedAt.load(), 21);
    EXPECT_EQ(shown(Control::Message), QStringLiteral("worth the wait"));

    // At 2^20 nothing is asked.
    questions.clear();
    // The largest factor that passes without a question. Together with 21 above it pins the limit
    // from both sides.
    fe.state()[Control::Message].text = armorAsking(20);
    fe.pushToWidgets();
    click(Control::Plain);
    waitIdle();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(stretchedAt.load(), 20);
}

// After a failure the status line is the one before the press: what the
// failed work had reached would leave its start sentence there, as if it
// still ran. The box names the outcome.
TEST_F(OperationTest, AfterAFailureTheStatusLineIsTheOneBeforeThePress) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        Control press;
    };
    // With ".bddy" the file name is 250 bytes long. That is within the 255 that common file
    // systems allow, so the file can be created, but a name more than 5 bytes longer would no
    // longer fit.
    const std::string longName(245, 'n');
    // The cases share one window and run in this order: the second and the third compute no keys
    // of their own and go on with those of the first.
    const Case cases[] = {
        {"age armor for another key",
         [&] {
             initializeKeys(QStringLiteral("2"));
             fe.state()[Control::Message].text = armorAsking(10);
         },
         Control::Plain},
        {"a cipher text that does not decrypt",
         [&] {
             click(Control::Algo1);
             // These 18 hex digits are 9 bytes, which is no whole number of cipher blocks, be they
             // of 8 or of 16 bytes.
             fe.state()[Control::Message].text = u"0123456789ABCDEF01";
         },
         Control::Plain},
        {"a wipe whose file cannot be taken from its name",
         [&] {
             const fs::path file = work.path() / "profiles" / (longName + ".bddy");
             std::ofstream(file, std::ios::binary) << "0123456789ABCDEF";
             // The file was written past the window, so the list has to be read again to know it.
             fe.refreshBuddyList();
             fe.state()[Control::BuddyNameEdit].text = tessarn::crypto::utf8ToUtf16(longName);
         },
         Control::DeleteBuddyBtn},
    };
    for (const Case& c : cases) {
        c.prepare();
        // prepare() writes to the record, and the push brings the widgets level with it. The
        // status is read after both, because computing keys in the first case writes a status line
        // of its own.
        fe.pushToWidgets();
        boxes.clear();
        const QString statusBefore = shown(Control::Status);
        click(c.press);
        waitIdle();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].kind, BoxMessage::Kind::Error) << c.name;
        // Checked in the widget and, on the next line, in the record: if just one of them were put
        // back, the next push or commit would bring the stale sentence out again.
        EXPECT_EQ(shown(Control::Status), statusBefore) << c.name;
        EXPECT_EQ(q(fe.state()[Control::Status].text), statusBefore) << c.name;
    }
}

TEST_F(OperationTest, GuiThreadEventsDuringWorkLeaveTheRecordUntouched) {
    addBuddy(QStringLiteral("iris"));
    // Fills the fields before the snapshot, so that every later difference from it must come from
    // the events sent during the work.
    click(Control::Default);
    retype(Control::Iter, QStringLiteral("9999999"));
    const WindowState before = fe.state();
    click(Control::Calc);
    ASSERT_TRUE(fe.busy());
    // Every way in of the headless front end, and real typing before the lock.
    fe.userType(Control::I, u"another password");
    fe.userClick(Control::LUKS);
    fe.userDoubleClick(Control::Message);
    EXPECT_FALSE(fe.selectBuddyItem(u"iris.bddy"));
    // The lock has not come up yet, so the widget still takes the keys. The text may stand in the
    // field for now but must not reach the record.
    QTest::keyClicks(edit(Control::K), QStringLiteral("typed"));
    EXPECT_TRUE(fe.state() == before);
    // From here on the window is locked as well, and the same refusal must hold in that phase.
    QTest::qWait(QtFrontEnd::kLockDelayMs + 100);
    fe.userClick(Control::ezmode);
    EXPECT_TRUE(fe.state() == before);
    fe.requestCancel();
    waitIdle();
    EXPECT_TRUE(fe.state() == before);
    // What was typed into the widget meanwhile is gone with the push.
    EXPECT_EQ(shown(Control::K), q(before[Control::K].text));
}

// ---- The lock, the boxes and the question ------------------------------------

TEST_F(OperationTest, AnInstantRefusalShowsNoLockUnderItsBox) {
    retype(Control::I, QStringLiteral("short"));
    click(Control::Default);
    // Both start as true, the failing value, so the test also fails if no box comes up and the
    // handler does not run.
    bool lockedUnderBox = true, panelUnderBox = true;
    onBox = [&](const BoxMessage&) {
        // Waits past the lock delay under the box: a lock timer still running from the press would
        // fire now and show the panel behind it.
        QTest::qWait(QtFrontEnd::kLockDelayMs + 100);  // the box stays up a while
        lockedUnderBox = fe.locked();
        panelUnderBox = fe.cancelButton()->isVisible();
    };
    click(Control::Calc);
    waitIdle();
    ASSERT_EQ(messages, QStringList{kTooShort});
    EXPECT_FALSE(lockedUnderBox);
    EXPECT_FALSE(panelUnderBox);

    // Work that lasts locks the window, but only after the delay.
    retype(Control::I, QStringLiteral("long enough now"));
    retype(Control::Iter, QStringLiteral("9999999"));
    click(Control::Calc);
    // Directly after the press the window is still open to input; short work thus ends without a
    // flicker of disabled widgets.
    EXPECT_FALSE(fe.locked());
    EXPECT_TRUE(fe.widget(Control::LUKS)->isEnabled());
    QTest::qWait(QtFrontEnd::kLockDelayMs + 100);
    EXPECT_TRUE(fe.locked());
    EXPECT_FALSE(fe.widget(Control::LUKS)->isEnabled());
    fe.requestCancel();
    // The handler set above runs once more, for the box of this cancel, and writes to locals of
    // this test. The wait makes sure that happens before they go out of scope.
    waitIdle();
}

namespace {

/// When a widget was shown and hidden again, by the clock given.
class ShownSpan : public QObject {
public:
    // Keeps a reference, so the clock must outlive the filter. Times are milliseconds on that
    // clock, and -1 stands for an event not seen yet.
    explicit ShownSpan(const QElapsedTimer& clock) : m_clock(clock) {}
    qint64 shownAt = -1, hiddenAt = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && shownAt < 0) shownAt = m_clock.elapsed();
        // A hide before the first show is ignored, and so is any later one, which leaves the
        // length of the first appearance.
        if (event->type() == QEvent::Hide && shownAt >= 0 && hiddenAt < 0)
            hiddenAt = m_clock.elapsed();
        // Returning false lets the event go on to the widget; the filter watches and holds nothing
        // back.
        return false;
    }

private:
    const QElapsedTimer& m_clock;
};

}  // namespace

TEST_F(OperationTest, AShownBusyPanelStaysLongEnoughToBeSeen) {
    // Work of a little over the lock delay: the panel comes up near its end.
    click(Control::Default);
    // Far less than in the cancel tests: the work should end shortly after the panel appears,
    // where without a minimum time it would just flash up.
    retype(Control::Iter, QStringLiteral("10000"));
    QElapsedTimer clock;
    clock.start();
    ShownSpan panel(clock);
    // The filter sits on the button's parent, the panel itself, and is taken off again before the
    // local filter object is destroyed.
    fe.cancelButton()->parentWidget()->installEventFilter(&panel);
    click(Control::Calc);
    waitIdle();
    fe.cancelButton()->parentWidget()->removeEventFilter(&panel);
    // On a fast machine the panel may not appear at all. There is then no span to measure, so the
    // test is skipped and not failed.
    if (panel.shownAt < 0) GTEST_SKIP() << "the work ended before the lock delay";
    ASSERT_GE(panel.hiddenAt, 0);
    EXPECT_GE(panel.hiddenAt - panel.shownAt, QtFrontEnd::kBusyMinimumShowMs);
    EXPECT_TRUE(fe.widget(Control::Calc)->isEnabled());
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Hashing Completed"));
}

TEST_F(OperationTest, BoxesAreTitledAndMarkedByKind) {
    struct Case {
        BoxMessage::Kind kind;
        QMessageBox::Icon icon;
    };
    for (const Case& c : {Case{BoxMessage::Kind::Refusal, QMessageBox::Warning},
                          Case{BoxMessage::Kind::Error, QMessageBox::Critical},
                          Case{BoxMessage::Kind::Cancelled, QMessageBox::Information}}) {
        // makeBox() builds the box without showing it, so its parts can be read without a modal
        // loop that would wait for a click.
        const auto box = fe.makeBox({c.kind, QStringLiteral("2003: text"), QStringLiteral("more")});
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Tessarn"));
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->text(), QStringLiteral("2003: text"));
        EXPECT_EQ(box->informativeText(), QStringLiteral("more"));
        EXPECT_GE(box->sizeHint().width(), 380);
    }
}

// A load whose padding does not check out (here the wrong PIN) says what to
// check beside the component's text.
TEST_F(OperationTest, LoadWithTheWrongPinSaysTheProfileIsDamagedOrTheKeysWrong) {
    initializeKeys(QStringLiteral("2"));
    retype(Control::Pin, QStringLiteral("40"));
    retype(Control::BuddyNameEdit, QStringLiteral("dave"));
    click(Control::AddBuddyBtn);
    waitIdle();
    ASSERT_TRUE(boxes.empty());
    // One digit of the PIN is the single change since the add, so the failure of the load comes
    // from the key and not from the file.
    retype(Control::Pin, QStringLiteral("41"));
    clickItem(QStringLiteral("dave.bddy"), true);
    waitIdle();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, BoxMessage::Kind::Error);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("200"))) << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].detail, QStringLiteral("The profile file is damaged, or the buddy-list "
                                              "password or PIN is wrong."));
}

TEST_F(OperationTest, DecryptFailuresOfPastingExplainThemselves) {
    initializeKeys(QStringLiteral("2"));
    click(Control::Algo1);
    click(Control::Plain);  // the initial memo is no cipher text
    waitIdle();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, BoxMessage::Kind::Error);
    EXPECT_EQ(boxes[0].text, QStringLiteral("2003: Length must be a multiple of InputBlockSize."));
    EXPECT_EQ(boxes[0].detail,
              QStringLiteral("The text in the message field could not be decrypted. Check that "
                             "the cipher text was pasted completely, without blanks or line "
                             "breaks inside it, and that the same encryption choice and the same "
                             "key inputs (or the same buddy) are selected as by the sender."));

    // The double click empties the memo, which leads to the second kind of failure: an empty input
    // has its own text and advice.
    QTest::mouseDClick(memoView()->viewport(), Qt::LeftButton);
    click(Control::Plain);
    waitIdle();
    // The boxes are not cleared between the two presses, so the new one is at index 1.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("112: Input cannot be empty."));
    EXPECT_EQ(boxes[1].detail, QStringLiteral("There is nothing to decrypt: paste the received "
                                              "cipher text into the message field first."));
}

TEST_F(OperationTest, EncryptAsksFirstAboutCharactersWindows1252Lacks) {
    initializeKeys(QStringLiteral("2"));
    click(Control::Algo1);
    auto* memo = memoView();
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    // The snowman and the tick are missing from Windows-1252 while the é is in it, so the question
    // must count 2 characters and name the snowman as the first.
    typeText(memo, QString::fromUtf16(u"Snow \u2603, tick \u2713, caf\u00e9"));
    QStringList questions;
    bool answer = false, lockedWhileAsked = true;
    fe.setQuestionPresenter([&](const QString& text, const QString& goOn, const QString& stop) {
        questions << text << goOn << stop;
        // Holds the question open past the lock delay: a user who is being asked must not find the
        // window locked underneath.
        QTest::qWait(QtFrontEnd::kLockDelayMs + 100);
        lockedWhileAsked = fe.locked();
        return answer;
    });
    // Moves the typed text from the memo into the record before the snapshot. The press would do
    // so itself, and the comparison after "Cancel" would then see a change that is just the
    // typing.
    fe.commitPendingEdits();
    const WindowState before = fe.state();
    click(Control::Cipher);
    waitIdle();
    const QString question = QString::fromUtf16(
        u"The message holds 2 characters that Windows-1252 lacks; they would arrive as \"?\". "
        u"The first is \"\u2603\" (U+2603).\n\nEncrypt anyway?");
    EXPECT_EQ(questions,
              (QStringList{question, QStringLiteral("Encrypt anyway"), QStringLiteral("Cancel")}));
    EXPECT_FALSE(lockedWhileAsked);
    // "Cancel" changes nothing.
    EXPECT_TRUE(fe.state() == before);
    EXPECT_TRUE(messages.isEmpty());

    answer = true;
    click(Control::Cipher);
    waitIdle();
    EXPECT_TRUE(isUpperHex(shown(Control::Message)));
    click(Control::Plain);
    waitIdle();
    // The round trip shows the loss the question announced: the two characters it counted come
    // back as "?", and the é arrives intact.
    EXPECT_EQ(shown(Control::Message), QString::fromUtf16(u"Snow ?, tick ?, caf\u00e9"));

    // Nothing lost, nothing asked.
    questions.clear();
    // The memo now holds plain question marks and an é, all of them in Windows-1252, so the same
    // press goes through unasked.
    click(Control::Cipher);
    waitIdle();
    EXPECT_TRUE(questions.isEmpty());
}

// ---- The clipboard -------------------------------------------------------------

TEST_F(OperationTest, ACopiedKeyIsASecretClearedAfterItsTime) {
    initializeKeys(QStringLiteral("2"));
    const QString key = shown(Control::O);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Shortened for the test, which then waits twice as long. The hint checked below still names
    // the 30 seconds that hold for a user.
    fe.setClipboardClearDelay(200);
    auto* copy = fe.widget(Control::O)->findChild<QAction*>(QStringLiteral("CopyKey"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    EXPECT_TRUE(copy->toolTip().contains(QStringLiteral("30 seconds")));
    copy->trigger();
    ASSERT_EQ(clipboard->text(), key);
    const QMimeData* data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    // The format tells clipboard managers that know it to keep the text out of their history.
    EXPECT_EQ(data->data(QString::fromLatin1(tessarn::gui::kPasswordManagerHint)),
              QByteArrayLiteral("secret"));
    QTest::qWait(400);
    EXPECT_TRUE(clipboard->text().isEmpty());
}

TEST_F(OperationTest, TheClipboardIsClearedOnlyWhileItStillHoldsTheKey) {
    initializeKeys(QStringLiteral("2"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    fe.setClipboardClearDelay(200);
    fe.copyKey();
    // The new text arrives before the 200 ms are over, so the clearing falls due with foreign text
    // on the clipboard and has to leave it alone.
    clipboard->setText(QStringLiteral("copied from elsewhere"));
    QTest::qWait(400);
    EXPECT_EQ(clipboard->text(), QStringLiteral("copied from elsewhere"));

    // Closing the window takes a key still there with it, and only that.
    fe.setClipboardClearDelay(QtFrontEnd::kClipboardClearMs);
    fe.copyKey();
    EXPECT_EQ(clipboard->text(), shown(Control::O));
    fe.window()->close();
    EXPECT_TRUE(clipboard->text().isEmpty());
}

TEST_F(OperationTest, ACopyFromASecretFieldIsASecretCopyToo) {
    initializeKeys(QStringLiteral("2"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString hint = QString::fromLatin1(tessarn::gui::kPasswordManagerHint);
    fe.setClipboardClearDelay(200);
    fe.window()->activateWindow();
    // Key events and focus need an active window. Without this wait the copy shortcut might reach
    // no field at all.
    ASSERT_TRUE(QTest::qWaitForWindowActive(fe.window()));
    for (Control c : {Control::I, Control::X6, Control::O, Control::BddyLstPw}) {
        QLineEdit* field = edit(c);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        ASSERT_EQ(clipboard->text(), field->text()) << field->objectName().toStdString();
        ASSERT_NE(clipboard->mimeData(), nullptr);
        EXPECT_EQ(clipboard->mimeData()->data(hint), QByteArrayLiteral("secret"));
        // Waits for the clearing in each round, so the next field starts with an empty clipboard
        // and its own timer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return clipboard->text().isEmpty(); }, 2000));
    }
    // Other fields copy as usual, and what they copied stays.
    QLineEdit* name = edit(Control::BuddyNameEdit);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(clipboard->mimeData()->hasFormat(hint));
    // Longer than the 200 ms after which a secret would be cleared, so text still there shows that
    // no clearing was scheduled.
    QTest::qWait(300);
    EXPECT_EQ(clipboard->text(), QStringLiteral("Add BuddyName"));
}

TEST_F(OperationTest, TheMessageCopiesAsItReads) {
    auto* memo = memoView();
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    QTest::keyClicks(memo, QStringLiteral("two"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("lines"));
    auto* copy = memo->findChild<QAction*>(QStringLiteral("CopyMessage"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copy->trigger();
    // The line break is a single LF here, although the record joins the same two lines by CR LF.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("two\nlines"));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(
        QString::fromLatin1(tessarn::gui::kPasswordManagerHint)));
}

// Armor copied out of the memo reaches the clipboard with LF line ends,
// whether Encrypt wrote it (the record joins lines by CR LF) or it was
// pasted with CR LF, as a mail program may hand it over.
TEST_F(OperationTest, ArmorCopiesOutWithLineFeeds) {
    initializeKeys(QStringLiteral("2"));
    click(Control::AgeFormat);
    auto* memo = memoView();
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    QTest::keyClicks(memo, QStringLiteral("hello"));
    click(Control::Cipher);
    waitIdle();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    const QString armor = shown(Control::Message);
    ASSERT_TRUE(armor.startsWith(QStringLiteral("-----BEGIN AGE ENCRYPTED FILE-----\n")));
    ASSERT_TRUE(armor.endsWith(QStringLiteral("-----END AGE ENCRYPTED FILE-----\n")));
    ASSERT_FALSE(armor.contains(u'\r'));
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Copies by keyboard and by the memo's own action. The clipboard is cleared in between, so the
    // second comparison cannot pass on text left by the first.
    const auto copyBothWays = [&] {
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), armor);
        clipboard->clear();
        memo->findChild<QAction*>(QStringLiteral("CopyMessage"))->trigger();
        EXPECT_EQ(clipboard->text(), armor);
    };
    copyBothWays();
    QString crlf = armor;
    // The armor was asserted to hold no CR, so each LF becomes exactly one CR LF and none is
    // doubled.
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    clipboard->setText(crlf);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    // Pastes over the selected armor, so the memo holds the CR LF version and nothing else when
    // both ways are tried again.
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    copyBothWays();
}

// ---- Small things --------------------------------------------------------------

TEST_F(OperationTest, TheKeyFieldShowsTheStartOfTheKey) {
    initializeKeys(QStringLiteral("2"));
    // QLineEdit puts the cursor at the end when its text is set, which scrolls a long key to its
    // last characters. The cursor has to be moved back for the start to be visible.
    EXPECT_EQ(edit(Control::O)->cursorPosition(), 0);
}

TEST_F(OperationTest, HintsWrapAtAReadableWidth) {
    QWidget* o = fe.widget(Control::O);
    // A hint this long makes the test meaningful: Qt does not wrap a plain text tip by itself, so
    // it would run across the screen in one line.
    ASSERT_GT(o->toolTip().size(), 150);
    EXPECT_FALSE(Qt::mightBeRichText(o->toolTip()));  // the hint itself stays as it is
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), o->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(o, &help);
    QWidget* tip = nullptr;
    // Qt shows a tip in an internal top-level widget with no public type, so it is found by its
    // class name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
    ASSERT_NE(tip, nullptr);
    EXPECT_LE(tip->width(), 700);
    EXPECT_GT(tip->height(), 30);  // more than one line
    // Takes the tip away again, so that it is not found by a later search among the top-level
    // widgets.
    QToolTip::hideText();
}

TEST_F(OperationTest, ThePimEstimateFollowsTyping) {
    // Until the calibration has ended the label shows an ellipsis whatever is typed, so the checks
    // would fail for a reason that has nothing to do with typing.
    waitForPimEstimate();
    QLabel* estimate = fe.pimEstimateLabel();
    retype(Control::Iter, QStringLiteral("9999999"));
    const QString big = estimate->text();
    EXPECT_TRUE(big.startsWith(QString::fromUtf16(u"\u2248 "))) << big.toStdString();
    retype(Control::Iter, QStringLiteral("1"));
    EXPECT_EQ(estimate->text(), QStringLiteral("< 0.1 s"));
    retype(Control::Iter, QString());
    EXPECT_TRUE(estimate->text().isEmpty());
}

// The estimate's calibration, one real "Initialize Keys", runs once the window
// is shown, off the GUI thread: the label shows "…" until it has ended, and
// then the estimate from that run.
TEST(PimEstimate, IsCalibratedOffTheGuiThreadOnceTheWindowIsShown) {
    // Holds the calibration until the test opens it, which makes the time while it runs long
    // enough to look at the label.
    tessarn::test::Gate release;
    std::atomic<int> runs{0};
    std::atomic<bool> onGuiThread{false};
    std::atomic<double> rate{0};
    QThread* const gui = QThread::currentThread();
    QtFrontEnd fe(
        tessarn::app::initialWindowState({u"Password10", u"SampleAPassphrase19", u"B"}), ".", [&] {
            onGuiThread = QThread::currentThread() == gui;
            ++runs;
            EXPECT_TRUE(release.wait());
            const tessarn::core::PimTimeEstimate estimate = tessarn::core::measurePimTimes();
            // Kept so that the test can build the expected text from the very rate of this run,
            // whatever the speed of the machine.
            rate = estimate.unitsPerSecond();
            return estimate;
        });
    // Whatever fails below, the run ends before the window goes.
    struct OpenAtEnd {
        // Declared after the front end and therefore destroyed before it: an early return opens
        // the gate first, and the front end is not torn down with a calibration still waiting
        // behind it.
        tessarn::test::Gate& gate;
        ~OpenAtEnd() { gate.open(); }
    } opener{release};
    Unit1 unit;
    tessarn::app::TTessarn app(fe, unit);
    const QString ellipsis(QChar(u'\u2026'));
    fe.pushToWidgets();
    EXPECT_EQ(fe.pimEstimateLabel()->text(), ellipsis);
    // Pushing the record fills the label but must not start the measurement; showing the window
    // does.
    EXPECT_EQ(runs.load(), 0) << "before the window is shown";

    fe.showCentred();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fe.window()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs.load() == 1; }));
    // Gives the event loop a moment, so that a label set too early would be seen.
    QTest::qWait(20);
    EXPECT_EQ(fe.pimEstimateLabel()->text(), ellipsis) << "while the calibration runs";
    EXPECT_FALSE(fe.pimEstimateKnown());

    release.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fe.pimEstimateKnown(); }, 20000 * kSlowdown));
    EXPECT_FALSE(onGuiThread.load());
    const tessarn::app::Text pim = fe.state()[Control::Iter].text;
    ASSERT_FALSE(pim.empty());
    EXPECT_EQ(fe.pimEstimateLabel()->text(),
              tessarn::gui::toQ(tessarn::core::PimTimeEstimate::fromRate(rate).text(pim)));
    // Both forms are allowed because the measured rate decides which one appears: a fast machine
    // may come in under a tenth of a second.
    EXPECT_TRUE(fe.pimEstimateLabel()->text().startsWith(QString::fromUtf16(u"\u2248 ")) ||
                fe.pimEstimateLabel()->text() == QStringLiteral("< 0.1 s"))
        << fe.pimEstimateLabel()->text().toStdString();
    // Once a run.
    fe.window()->hide();
    // Showing the window a second time must reuse the finished measurement.
    fe.showCentred();
    QTest::qWait(20);
    EXPECT_EQ(runs.load(), 1);
}

TEST_F(OperationTest, TheContactListHasAFocusFrame) {
    auto* list = get<QListWidget>(Control::BuddyList);
    fe.window()->activateWindow();
    list->setFocus(Qt::TabFocusReason);
    // Some displays, headless ones for instance, grant no focus; without it there is no frame to
    // look for.
    if (!list->hasFocus()) GTEST_SKIP() << "this display gives the window no keyboard focus";
    const QImage focused = list->grab().toImage();
    // Samples the leftmost pixel at half height, where the frame runs. The same pixel is read
    // again after the focus has moved on, which shows that the colour came from the focus.
    EXPECT_EQ(focused.pixelColor(0, list->height() / 2),
              list->palette().color(QPalette::Highlight));
    fe.widget(Control::BuddyNameEdit)->setFocus(Qt::TabFocusReason);
    EXPECT_NE(list->grab().toImage().pixelColor(0, list->height() / 2),
              list->palette().color(QPalette::Highlight));
}

TEST(BannerWindow, ALinkFromTheSettingsMakesTheBannerALink) {
    WindowState state =
        tessarn::app::initialWindowState({u"Password10", u"SampleAPassphrase19", u"Buddy12345678"});
    // Set before the front end is built from this state, which is why the test makes its own
    // window and does not use the fixture's.
    state.bannerLink = u"https://example.org/";
    QtFrontEnd fe(state);
    Unit1 unit;
    tessarn::app::TTessarn app(fe, unit);
    fe.pushToWidgets();
    // The pointing hand is the sign checked for a live link; the link itself is not opened.
    EXPECT_EQ(fe.widget(Control::Image1)->cursor().shape(), Qt::PointingHandCursor);
}
