// What the memo draws, read back from its viewport.
#pragma once

#include "gui/memo_view.h"

#include <QColor>
#include <QImage>
#include <QPalette>

namespace tessarn::test {

/// The cell at text position `pos` as drawn (the memo without the focus,
/// so that no caret is drawn there), and how many of its pixels are in
/// another colour than the memo's base.
struct CellPixels {
    QRect cell;
    int marked = 0;
};

inline CellPixels cellPixels(tessarn::gui::MemoView& memo, qsizetype pos) {
    memo.clearFocus();
    const QImage image = memo.viewport()->grab().toImage();
    const QRect cell = memo.rectAt(pos) & image.rect();
    const QColor base = memo.palette().color(QPalette::Active, QPalette::Base);
    CellPixels pixels{cell, 0};
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (image.pixelColor(x, y) != base) ++pixels.marked;
    return pixels;
}

}  // namespace tessarn::test
