// The pictures of the window, drawn at run time so that no image format
// plugin is needed: the shopping banner and the program icon.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <vector>

namespace tessarn::gui {

/// The banner that asks the user to support the program when shopping online.
QPixmap drawBanner(QSize size, qreal devicePixelRatio = 1.0);

/// The program icon (a key in a shield) at one size; the same motif as
/// data/tessarn.svg. Images, not pixmaps: they may be drawn on any thread, and
/// before the application exists.
QImage drawAppIconImage(int size);
/// The program icon at every size a desktop asks for.
std::vector<QImage> drawAppIconImages();

/// The program icon, made once per application and shared by the application
/// and its window: from `drawn` (drawAppIconImages(), drawn elsewhere while
/// the application started) when that is given the first time, else drawn here.
QIcon appIcon(const std::vector<QImage>& drawn = {});

}  // namespace tessarn::gui
