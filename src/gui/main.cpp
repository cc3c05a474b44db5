// The program entry of the window.
#include "core/contacts_folder.h"
#include "core/private_memory.h"
#include "gui/artwork.h"
#include "gui/qt_frontend.h"
#include "gui/translators.h"
#include "i18n/language.h"
#include "window_logic/record_frontend.h"
#include "window_logic/settings.h"
#include "window_logic/tessarn.h"
#include "window_logic/unit1.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

void showError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tessarn"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// TESSARN_SCREENSHOT=FILE: once the window is on screen, write it as a PNG and
// quit. Used to picture the window for the documentation.
void scheduleScreenshot(QWidget* window) {
    const QString file = qEnvironmentVariable("TESSARN_SCREENSHOT");
    if (file.isEmpty()) return;
    auto* poll = new QTimer(window);
    auto* waited = new int(0);
    QObject::connect(poll, &QTimer::timeout, window, [window, file, poll, waited] {
        const bool exposed = window->windowHandle() && window->windowHandle()->isExposed();
        // A few ticks after the first exposure, so that every child has painted.
        if (exposed) *waited += 1;
        if (*waited < 3 && poll->property("ticks").toInt() < 200) {
            poll->setProperty("ticks", poll->property("ticks").toInt() + 1);
            return;
        }
        poll->stop();
        delete waited;
        const bool saved = exposed && window->grab().save(file, "PNG");
        if (!saved) std::fprintf(stderr, "tessarn: could not write %s\n", qPrintable(file));
        QApplication::exit(saved ? 0 : 1);
    });
    poll->start(100);
}

// The window's own options; Qt takes the rest (QApplication removes its own).
struct StartOptions {
    std::optional<std::filesystem::path> dir;
    bool help = false;
    bool version = false;
    const char* problem = nullptr;  // a usage error, translated where it is printed
};

StartOptions startOptions(int& argc, char** argv) {
    StartOptions o;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version") {
            o.version = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--dir" || arg.starts_with("--dir=")) {
            const bool joined = arg != "--dir";
            if (!joined && i + 1 >= argc) {
                o.problem = QT_TRANSLATE_NOOP("Main", "option '--dir' needs a value");
                continue;
            }
            const std::string_view value = joined ? arg.substr(6) : std::string_view(argv[++i]);
            if (value.empty()) o.problem = QT_TRANSLATE_NOOP("Main", "--dir takes a folder");
            if (o.dir) o.problem = QT_TRANSLATE_NOOP("Main", "option '--dir' given twice");
            o.dir = std::filesystem::path(value);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[kept] = nullptr;
    return o;
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::filesystem::path workingFolder() {
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : here;
}

void print(std::FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
}

// --version and --help answer without a display, so that scripts and package
// checks can ask an installed window program what it is.
bool answeredCommandLine(const StartOptions& o, const tessarn::core::ContactsFolder& contacts) {
    if (o.version) {
        std::fputs("tessarn " TESSARN_VERSION "\n", stdout);
        return true;
    }
    if (!o.help) return false;
    print(stdout,
          QCoreApplication::translate(
              "Main",
              "Usage: tessarn [--dir DIR] [--version | --help]\n"
              "The Tessarn window: derive keys, encrypt private text messages and keep\n"
              "encrypted contact profiles. Qt's own options are accepted too.\n"
              "  --dir DIR   the folder that holds 'profiles' (default: the working folder\n"
              "              when it holds 'profiles', else $XDG_DATA_HOME/tessarn, which\n"
              "              is ~/.local/share/tessarn when XDG_DATA_HOME is unset)\n") +
              QString::fromStdString(tessarn::core::contactsLine(contacts)) + QLatin1Char('\n'));
    return true;
}

// A folder named by --dir must be there: the window makes only the folders
// of its own choice.
bool usableFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    const QString why = ec ? QString::fromStdString(ec.message())
                           : QCoreApplication::translate("Main", "not a folder");
    print(stderr, QCoreApplication::translate("Main", "tessarn: cannot use the folder '%1': %2\n")
                      .arg(QFile::decodeName(dir.c_str()), why));
    return false;
}

bool displayFound() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
}

// What the program says in the terminal instead of opening its window: a
// usage error, --help or --version, a folder it cannot use, no display. The
// texts are the window's, so an application object of their own carries the
// translators; it is gone before the window's comes. Empty: the window opens.
std::optional<int> terminalAnswer(char* program, const std::string& language, const StartOptions& o,
                                  const tessarn::core::ContactsFolder& contacts) {
    std::error_code ec;
    const bool folderMissing = o.dir && !std::filesystem::is_directory(contacts.folder, ec);
    if (!o.problem && !o.help && !o.version && !folderMissing && displayFound())
        return std::nullopt;
    int argc = 1;  // the options are read already
    char* argv[] = {program, nullptr};
    QCoreApplication terminal(argc, argv);
    tessarn::gui::WindowTranslators translators;
    translators.load(language, tessarn::gui::translationFolders());
    translators.install();
    if (o.problem) {
        print(stderr, QCoreApplication::translate("Main", "tessarn: %1; try 'tessarn --help'\n")
                          .arg(QCoreApplication::translate("Main", o.problem)));
        return 2;
    }
    if (answeredCommandLine(o, contacts)) return 0;
    if (o.dir && !usableFolder(contacts.folder)) return 1;
    print(stderr, QCoreApplication::translate(
                      "Main", "tessarn: no display found (set DISPLAY or run under a desktop)\n"));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    tessarn::core::keepMemoryPrivate();
    const std::string language = tessarn::i18n::useLocaleLanguage();
    const StartOptions options = startOptions(argc, argv);
    const std::string home = variable("HOME");
    const std::string dataHome = variable("XDG_DATA_HOME");
    const tessarn::core::ContactsFolder contacts =
        tessarn::core::chooseContactsFolder(options.dir, workingFolder(), home, dataHome);
    if (const std::optional<int> code = terminalAnswer(argv[0], language, options, contacts))
        return *code;

    QApplication application(argc, argv);
    // What the window waits for is done beside what it waits on: a thread of
    // its own reads the font database (Qt's is shared between threads) while
    // the accessibility bridge connects to the session bus (the first question
    // whether assistive technology is active makes it connect), and then
    // draws the program icon while the window is built. The application takes
    // the icon before anything is shown.
    std::future<std::vector<QImage>> drawing = std::async(std::launch::async, [] {
        QFontDatabase::families();
        return tessarn::gui::drawAppIconImages();
    });
    QAccessible::isActive();
    const auto takeIcon = [&drawing] {
        if (drawing.valid()) QApplication::setWindowIcon(tessarn::gui::appIcon(drawing.get()));
    };
    tessarn::gui::WindowTranslators translators;
    translators.load(language, tessarn::gui::translationFolders());
    translators.install();
    QApplication::setApplicationName(QStringLiteral("Tessarn"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tessarn"));
    QFont font;
    font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    QApplication::setFont(font);

    int result = 0;
    bool failed = false;
    try {
        const tessarn::app::SampleTexts samples = tessarn::app::loadSampleTexts();
        tessarn::app::Unit1 unit;
        tessarn::app::WindowState state = tessarn::app::initialWindowState(samples);
        state.bannerLink = tessarn::app::loadBannerLink();
        state[tessarn::app::Control::AgeFormat].checked =
            tessarn::app::loadSwitch(tessarn::app::kAgeFormatSetting);
        tessarn::gui::QtFrontEnd window(std::move(state), contacts.folder);
        window.setSettingsFile(tessarn::app::settingsPath());
        tessarn::app::TTessarn tessarn(window, unit);  // runs FormCreate
        takeIcon();
        window.showCentred();
        window.noticeOnce(tessarn::gui::kEarlierProfilesNoticeSetting,
                          tessarn::core::earlierProfilesNotice(contacts, home, dataHome));
        scheduleScreenshot(window.window());
        result = QApplication::exec();
        window.stopWork();  // no handler may outlive the window's logic
    } catch (const std::exception& e) {
        failed = true;
        takeIcon();
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        failed = true;
        takeIcon();
        showError(QString());
    }
    // A failure that ends the window is no success, whatever the loop said.
    if (failed) return 1;
    return qEnvironmentVariableIsSet("TESSARN_SCREENSHOT") ? result : 0;
}
