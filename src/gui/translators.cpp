/*
 * Loads up to two Qt translation files for a language and puts them into the running application
 * or takes them out again. load() has to come before install(), which adds only what load() found.
 */
#include "gui/translators.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace tessarn::gui {

bool WindowTranslators::load(const std::string& language, const QStringList& folders) {
    m_windowLoaded = m_qtLoaded = false;
    if (language.empty()) return true;
    const QString name = QString::fromStdString(language);
    for (const QString& folder : folders) {
        m_windowLoaded = m_window.load(QStringLiteral("gui_") + name, folder);
        if (m_windowLoaded) break;
    }
    m_qtLoaded = m_qt.load(QStringLiteral("qtbase_") + name,
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return m_windowLoaded;
}

void WindowTranslators::install() {
    // Qt asks the translator installed last first, so the window's own wording wins where both
    // files translate the same text.
    if (m_qtLoaded) QCoreApplication::installTranslator(&m_qt);
    if (m_windowLoaded) QCoreApplication::installTranslator(&m_window);
}

void WindowTranslators::remove() {
    QCoreApplication::removeTranslator(&m_window);
    QCoreApplication::removeTranslator(&m_qt);
}

QStringList translationFolders() {
    const QString program = QCoreApplication::applicationDirPath();
    // The order is the priority: load() stops at the first folder that works.
    return {program + QStringLiteral("/translations"),
            program + QStringLiteral("/../" TESSARN_DATADIR "/tessarn/translations"),
            QStringLiteral(TESSARN_FULL_DATADIR "/tessarn/translations")};
}

}  // namespace tessarn::gui
