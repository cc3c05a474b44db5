// Texts between the record (UTF-16 code units) and Qt's strings.
#pragma once

#include "window_logic/window_state.h"

#include <QString>

namespace tessarn::gui {

inline QString toQ(const app::Text& t) {
    return QString(reinterpret_cast<const QChar*>(t.data()), static_cast<qsizetype>(t.size()));
}
inline app::Text toText(const QString& s) {
    return app::Text(reinterpret_cast<const char16_t*>(s.utf16()),
                     static_cast<std::size_t>(s.size()));
}

// Button captions are plain texts; Qt reads '&' as a mnemonic marker.
inline QString buttonCaption(const app::Text& t) {
    QString s = toQ(t);
    s.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return s;
}

}  // namespace tessarn::gui
