// The pictures of the window, drawn at run time so that no image format
// plugin is needed: the shopping banner and the program icon.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace tessarn::gui {

/// The banner that asks the user to support the program when shopping online.
QPixmap drawBanner(QSize size, qreal devicePixelRatio = 1.0);

/// The program icon (a key in a shield); the same motif as data/tessarn.svg.
QPixmap drawAppIconPixmap(int size);
/// The program icon at the sizes a desktop asks for, drawn once per application.
QIcon appIcon();

}  // namespace tessarn::gui
