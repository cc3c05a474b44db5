// The program entry of the window.
#include "app/record_frontend.h"
#include "app/settings.h"
#include "app/tessarn.h"
#include "app/unit1.h"
#include "core/contacts_folder.h"
#include "core/private_memory.h"
#include "gui/artwork.h"
#include "gui/qt_frontend.h"
#include "i18n/language.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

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
    std::string problem;  // a usage error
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
                o.problem = "option '--dir' needs a value";
                continue;
            }
            const std::string_view value = joined ? arg.substr(6) : std::string_view(argv[++i]);
            if (value.empty()) o.problem = "--dir takes a folder";
            if (o.dir) o.problem = "option '--dir' given twice";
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

// --version and --help answer without a display, so that scripts and package
// checks can ask an installed window program what it is.
bool answeredCommandLine(const StartOptions& o, const tessarn::core::ContactsFolder& contacts) {
    if (o.version) {
        std::fputs("tessarn " TESSARN_VERSION "\n", stdout);
        return true;
    }
    if (!o.help) return false;
    const std::string text =
        "Usage: tessarn [--dir DIR] [--version | --help]\n"
        "The Tessarn window: derive keys, encrypt private text messages and keep\n"
        "encrypted contact profiles. Qt's own options are accepted too.\n"
        "  --dir DIR   the folder that holds 'profiles' (default: the working folder\n"
        "              when it holds 'profiles', else $XDG_DATA_HOME/tessarn, which\n"
        "              is ~/.local/share/tessarn when XDG_DATA_HOME is unset)\n" +
        tessarn::core::contactsLine(contacts) + "\n";
    std::fputs(text.c_str(), stdout);
    return true;
}

// A folder named by --dir must be there: the window makes only the folders
// of its own choice.
bool usableFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    std::fprintf(stderr, "tessarn: cannot use the folder '%s': %s\n", dir.c_str(),
                 ec ? ec.message().c_str() : "not a folder");
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    tessarn::core::keepMemoryPrivate();
    tessarn::i18n::useLocaleLanguage();
    const StartOptions options = startOptions(argc, argv);
    if (!options.problem.empty()) {
        std::fprintf(stderr, "tessarn: %s; try 'tessarn --help'\n", options.problem.c_str());
        return 2;
    }
    const std::string home = variable("HOME");
    const std::string dataHome = variable("XDG_DATA_HOME");
    const tessarn::core::ContactsFolder contacts =
        tessarn::core::chooseContactsFolder(options.dir, workingFolder(), home, dataHome);
    if (answeredCommandLine(options, contacts)) return 0;
    if (options.dir && !usableFolder(contacts.folder)) return 1;
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        std::fputs("tessarn: no display found (set DISPLAY or run under a desktop)\n", stderr);
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessarn"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tessarn"));
    QApplication::setWindowIcon(tessarn::gui::appIcon());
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
        window.showCentred();
        window.noticeOnce(tessarn::gui::kEarlierProfilesNoticeSetting,
                          tessarn::core::earlierProfilesNotice(contacts, home, dataHome));
        scheduleScreenshot(window.window());
        result = QApplication::exec();
        window.stopWork();  // no handler may outlive the window's logic
    } catch (const std::exception& e) {
        failed = true;
        showError(QString::fromUtf8(e.what()));
    } catch (...) {
        failed = true;
        showError(QString());
    }
    // A failure that ends the window is no success, whatever the loop said.
    if (failed) return 1;
    return qEnvironmentVariableIsSet("TESSARN_SCREENSHOT") ? result : 0;
}
