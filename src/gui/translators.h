// The window's language through Qt's translator: the window's own texts
// (gui_<lang>.qm, compiled by lrelease from translations/gui_<lang>.ts) and
// Qt's (qtbase_<lang>.qm: the standard buttons and the fields' context menus).
// The logic below the window speaks the same language through i18n::tr.
#pragma once

#include <QStringList>
#include <QTranslator>

#include <string>

namespace tessarn::gui {

class WindowTranslators {
public:
    /// Loads the files of `language` ("": the source texts, nothing to load):
    /// the window's own from the first of `folders` that holds it, Qt's from
    /// Qt's translations folder. False when the window's own was not found.
    bool load(const std::string& language, const QStringList& folders);
    /// Into the application object that exists now; a later one takes them
    /// again. They stay loaded while this object lives.
    void install();
    void remove();

private:
    QTranslator m_window;
    QTranslator m_qt;
    bool m_windowLoaded = false;
    bool m_qtLoaded = false;
};

/// Where the window's own translations are looked for: beside the program
/// (the build tree), below the prefix the program is installed in, and in the
/// folder this build installs them to. Needs the application object.
QStringList translationFolders();

}  // namespace tessarn::gui
