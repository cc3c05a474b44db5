#include "window_logic/tessarn.h"

#include "core/convert.h"
#include "core/errors.h"
#include "core/profile.h"
#include "crypto/codepage.h"
#include "crypto/eipccore.h"
#include "crypto/operation.h"
#include "i18n/translate.h"
#include "window_logic/shown_text.h"

namespace tessarn::app {
namespace {

using Handler = void (TTessarn::*)();
// Long work: the handlers that can take seconds (a front end may run them off
// its event loop) say how they ended.
using LongHandler = Ending (TTessarn::*)();

struct EventEntry {
    constexpr EventEntry(Control c, Event e, Handler h) : control(c), event(e), handler(h) {}
    constexpr EventEntry(Control c, Event e, LongHandler h)
        : control(c), event(e), longHandler(h) {}

    Ending run(TTessarn& t) const {
        if (longHandler) return (t.*longHandler)();
        (t.*handler)();
        return Ending::Done;
    }

    Control control;
    Event event;
    Handler handler = nullptr;
    LongHandler longHandler = nullptr;
};

// The event table: every control event of the window and its handler.
const EventEntry kEventTable[] = {
    {Control::I, Event::Change, &TTessarn::IChange},
    {Control::K, Event::Change, &TTessarn::KChange},
    {Control::CheckHidePWFields, Event::Click, &TTessarn::CheckHidePWFieldsClick},
    {Control::Image1, Event::Click, &TTessarn::Image1Click},
    {Control::Calc, Event::Click, &TTessarn::CalcClick},
    {Control::Default, Event::Click, &TTessarn::DefaultClick},
    {Control::LUKS, Event::Click, &TTessarn::LUKSClick},
    {Control::VeraCrypt, Event::Click, &TTessarn::VeraCryptClick},
    {Control::ezmode, Event::Click, &TTessarn::ezmodeClick},
    {Control::Cipher, Event::Click, &TTessarn::CipherClick},
    {Control::Plain, Event::Click, &TTessarn::PlainClick},
    {Control::Algo1, Event::Click, &TTessarn::Algo1Click},
    {Control::Algo2, Event::Click, &TTessarn::Algo2Click},
    {Control::Algo3, Event::Click, &TTessarn::Algo3Click},
    {Control::Algo4, Event::Click, &TTessarn::Algo4Click},
    {Control::Algo5, Event::Click, &TTessarn::Algo5Click},
    {Control::Algo6, Event::Click, &TTessarn::Algo6Click},
    {Control::Algo7, Event::Click, &TTessarn::Algo7Click},
    {Control::AgeFormat, Event::Click, &TTessarn::AgeFormatClick},
    {Control::Message, Event::DblClick, &TTessarn::MessageDblClick},
    {Control::AddBuddyBtn, Event::Click, &TTessarn::AddBuddyBtnClick},
    {Control::DeleteBuddyBtn, Event::Click, &TTessarn::DeleteBuddyBtnClick},
    {Control::BuddyList, Event::Click, &TTessarn::BuddyListClick},
    {Control::BuddyList, Event::DblClick, &TTessarn::BuddyListDblClick},
    {Control::BddyLstPw, Event::Click, &TTessarn::BddyLstPwClick},
    {Control::Pin, Event::Change, &TTessarn::PinChange},
};

const EventEntry* entryOf(Control c, Event e) {
    for (const EventEntry& entry : kEventTable)
        if (entry.control == c && entry.event == e) return &entry;
    return nullptr;
}

// The second paragraph of the failures that pasting a received text meets.
constexpr i18n::Text kNotDecryptable = TESSARN_TEXT(
    "Messages",
    "The text in the message field could not be decrypted. Check that the cipher text was "
    "pasted completely, without blanks or line breaks inside it, and that the same "
    "encryption choice and the same key inputs (or the same buddy) are selected as by the "
    "sender.");
constexpr i18n::Text kNothingToDecrypt = TESSARN_TEXT(
    "Messages",
    "There is nothing to decrypt: paste the received cipher text into the message field "
    "first.");

Text detailOf(const crypto::EIPCCore& e, Control c, Event ev) {
    // Opening a profile meets a padding that does not check out when the
    // file is damaged or the buddy-list password or PIN is wrong.
    if (c == Control::BuddyList && ev == Event::DblClick && (e.Code == 2003 || e.Code == 2004))
        return Text(core::kDamagedProfileDetail);
    if (c != Control::Plain || ev != Event::Click) return {};
    if (e.Code == 2003 || e.Code == 2004) return shown(kNotDecryptable);
    if (e.Code == 112) return shown(kNothingToDecrypt);
    return {};
}

}  // namespace

Text messageOf(const std::exception& e) {
    return crypto::utf8ToUtf16(e.what());
}

namespace {

core::Components& ownOr(core::Components* given, std::unique_ptr<core::Components>& own) {
    if (given) return *given;
    own = std::make_unique<core::Components>();
    return *own;
}

}  // namespace

TTessarn::TTessarn(FrontEnd& window, Unit1& unit, core::Components* components)
    : m_window(window),
      m_unit(unit),
      m_components(ownOr(components, m_ownComponents)),
      ipcEzRand(m_components.wipeRandom) {
    m_window.attach(this);
    m_window.refreshBuddyList();
    FormCreate();
}

TTessarn::~TTessarn() {
    m_window.attach(nullptr);
}

void TTessarn::dispatch(Control c, Event e) {
    if (const EventEntry* entry = entryOf(c, e)) entry->run(*this);
}

// A long event runs as the window runs it, its parts here one after the
// other.
EventOutcome TTessarn::handleUserEvent(Control c, Event e) {
    if (const std::unique_ptr<LongWork> work = longWorkOf(c, e)) return work->runHere();
    return guarded(c, e, [&] {
        const EventEntry* entry = entryOf(c, e);
        return entry ? entry->run(*this) : Ending::Done;
    });
}

EventOutcome TTessarn::guarded(Control c, Event e, const std::function<Ending()>& f) {
    // The application's error display: the handler ends where it failed,
    // nothing is rolled back, and the loop goes on. Cancel is the exception:
    // it leaves the unit-level values as they were before the event (the
    // front end puts its own record back).
    using Kind = EventOutcome::Kind;
    const Unit1 before = m_unit;
    try {
        if (f() == Ending::Refused) return {Kind::Refused, {}, {}};
        return {};
    } catch (const crypto::ECancelled& ex) {
        if (!ex.keepsChanges()) m_unit = before;
        return {ex.keepsChanges() ? Kind::Stopped : Kind::Cancelled,
                core::errorText(std::current_exception()), ex.detail()};
    } catch (const crypto::EIPCCore& ex) {
        return {Kind::Failed, core::errorText(std::current_exception()), detailOf(ex, c, e)};
    } catch (const core::EFailureWithDetail& ex) {
        return {Kind::Failed, core::errorText(std::current_exception()), ex.detail(), true};
    } catch (...) {
        return {Kind::Failed, core::errorText(std::current_exception()), {}};
    }
}

// A handler that runs whole writes what it reached on a cancel too: the
// front end that runs it puts its own record back.
Ending runWhole(HandlerWork& work) {
    if (!work.start()) return Ending::Refused;
    try {
        work.runOnWindow();
    } catch (...) {
        work.reached();
        throw;
    }
    return work.done();
}

void HandlerWork::showStatus(FrontEnd& window, std::u16string_view text) const {
    if (m_onWindow)
        window.showWorkStatus(Text(text));
    else if (crypto::OperationObserver* observer = crypto::currentObserver())
        observer->statusShown(text);
}

// A handler's parts as a user's event: the question and the checks at the
// start, the outcome at the end, as guarded() gives them.
LongWork::LongWork(TTessarn& window, Control c, Event e, std::unique_ptr<HandlerWork> work)
    : m_window(window), m_control(c), m_event(e), m_work(std::move(work)) {}

LongWork::~LongWork() = default;

EventOutcome LongWork::start() {
    m_statusBefore = m_window.window().text(Control::Status);
    return settled(m_window.guarded(m_control, m_event, [&] {
        if (m_control == Control::Cipher && !m_window.confirmLostCharacters())
            return Ending::Refused;
        return m_work->start() ? Ending::Done : Ending::Refused;
    }));
}

EventOutcome LongWork::end(std::exception_ptr failure) {
    return settled(m_window.guarded(m_control, m_event, [&] {
        // After a cancel the window stays as before the press.
        if (failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const crypto::ECancelled&) {
                throw;
            } catch (...) {
                m_work->reached();
                throw;
            }
        }
        return m_work->done();
    }));
}

EventOutcome LongWork::runHere() {
    const EventOutcome started = start();
    if (started.kind != EventOutcome::Kind::Completed) return started;
    std::exception_ptr failure;
    try {
        m_work->runOnWindow();
    } catch (...) {
        failure = std::current_exception();
    }
    return end(failure);
}

// What a failed work reached repeats the sentences of work going on
// ("Securely Wiping Profile..."), which would read as if it still ran; the
// box names the outcome. A work stopped after changes that stay writes its
// own outcome there, and keeps it.
EventOutcome LongWork::settled(EventOutcome outcome) {
    using Kind = EventOutcome::Kind;
    if (outcome.kind == Kind::Failed || outcome.kind == Kind::Cancelled)
        m_window.window().setText(Control::Status, m_statusBefore);
    return outcome;
}

std::unique_ptr<LongWork> TTessarn::longWorkOf(Control c, Event e) {
    std::unique_ptr<HandlerWork> work;
    if (c == Control::Calc && e == Event::Click) work = initializeKeysWork(*this);
    if (c == Control::Cipher && e == Event::Click) work = messageWork(*this, true);
    if (c == Control::Plain && e == Event::Click) work = messageWork(*this, false);
    if (c == Control::AddBuddyBtn && e == Event::Click) work = addBuddyWork();
    if (c == Control::BuddyList && e == Event::DblClick) work = loadBuddyWork();
    if (c == Control::DeleteBuddyBtn && e == Event::Click) work = wipeProfileWork();
    if (!work) return nullptr;
    return std::make_unique<LongWork>(*this, c, e, std::move(work));
}

}  // namespace tessarn::app
