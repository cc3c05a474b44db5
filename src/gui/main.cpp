// The program entry of the window.
#include "app/record_frontend.h"
#include "app/settings.h"
#include "app/tessarn.h"
#include "app/unit1.h"
#include "core/private_memory.h"
#include "gui/artwork.h"
#include "gui/qt_frontend.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string_view>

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

// --version and --help answer without a display, so that scripts and package
// checks can ask an installed window program what it is.
bool answeredCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version") {
            std::fputs("tessarn " TESSARN_VERSION "\n", stdout);
            return true;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(
                "Usage: tessarn [--version | --help]\n"
                "The Tessarn window: derive keys, encrypt private text messages and keep\n"
                "encrypted contact profiles. Qt's own options are accepted too.\n",
                stdout);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    tessarn::core::keepMemoryPrivate();
    if (answeredCommandLine(argc, argv)) return 0;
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
        tessarn::gui::QtFrontEnd window(std::move(state), std::filesystem::current_path());
        window.setSettingsFile(tessarn::app::settingsPath());
        tessarn::app::TTessarn tessarn(window, unit);  // runs FormCreate
        window.showCentred();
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
