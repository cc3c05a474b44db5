/*
 * Paints the shopping banner and the program icon with QPainter from fixed coordinates, scaled to
 * the size asked for. The banner is built in layers, each over the one before: background, dots,
 * cart, texts and button. For the icon, one function paints a single size, a second collects the
 * sizes, and appIcon turns them into pixmaps and keeps the finished icon as a property of the
 * application object. The icon's painting stays with QImage up to that last step, because pixmaps
 * need the running GUI application.
 */
#include "gui/artwork.h"

#include <QCoreApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariant>

namespace tessarn::gui {
namespace {

// The banner is designed on a 376 x 96 canvas and scaled to the widget.
constexpr qreal kBannerWidth = 376;
constexpr qreal kBannerHeight = 96;

// Expects a painter already scaled to the banner canvas, and leaves its own pen and brush set, so
// the caller must choose new ones afterwards.
void drawCart(QPainter& p) {
    const QColor ink(0x5a, 0x2d, 0x00);
    p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath also fills an open path, so the brush left from the dots would tint the basket.
    p.setBrush(Qt::NoBrush);
    // Handle, basket and the bar that carries the wheels.
    QPainterPath basket;
    basket.moveTo(14, 30);
    basket.lineTo(24, 30);
    basket.lineTo(34, 66);
    basket.lineTo(76, 66);
    basket.lineTo(84, 40);
    basket.lineTo(27, 40);
    p.drawPath(basket);
    p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    for (qreal x : {42.0, 54.0, 66.0}) p.drawLine(QPointF(x, 42), QPointF(x - 1, 64));
    p.drawLine(QPointF(30, 53), QPointF(80, 53));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(40, 76), 5.5, 5.5);
    p.drawEllipse(QPointF(71, 76), 5.5, 5.5);
    // A heart rising out of the basket: the support the banner asks for.
    QPainterPath heart;
    // Starts and ends at the lower tip (58, 36). The halves mirror each other about x = 58, so a
    // control point moved on one side (44) needs its partner moved too (72).
    heart.moveTo(58, 36);
    heart.cubicTo(44, 26, 46, 12, 55, 13);
    heart.cubicTo(58, 13, 58, 16, 58, 18);
    heart.cubicTo(58, 16, 58, 13, 61, 13);
    heart.cubicTo(70, 12, 72, 26, 58, 36);
    p.setBrush(QColor(0xd6, 0x1f, 0x3c));
    p.setPen(QPen(Qt::white, 1.5));
    p.drawPath(heart);
}

}  // namespace

QPixmap drawBanner(QSize size, qreal devicePixelRatio) {
    // A width or height of zero or less falls back to the design size.
    if (size.isEmpty()) size = QSize(int(kBannerWidth), int(kBannerHeight));
    // The pixmap holds device pixels while painting stays in logical units: 376 x 96 at ratio 2
    // makes 752 x 192 pixels, and the scale below is still 1.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);

    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size.width() / kBannerWidth, size.height() / kBannerHeight);

    const QRectF canvas(0, 0, kBannerWidth, kBannerHeight);
    QLinearGradient warm(canvas.topLeft(), canvas.bottomRight());
    warm.setColorAt(0.0, QColor(0xff, 0x9a, 0x3c));
    warm.setColorAt(1.0, QColor(0xff, 0xd9, 0x66));
    p.setPen(QPen(QColor(0xc9, 0x6a, 0x12), 1.5));
    p.setBrush(warm);
    // The inset keeps the outline, 0.75 units to either side of the edge, from being cut off.
    p.drawRoundedRect(canvas.adjusted(1, 1, -1, -1), 10, 10);

    // A few light dots for texture, like price tags scattered on a counter.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    for (const QPointF& c :
         {QPointF(112, 14), QPointF(338, 20), QPointF(300, 84), QPointF(160, 88), QPointF(250, 10)})
        p.drawEllipse(c, 6, 6);

    drawCart(p);

    QFont title;
    title.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    title.setStyleHint(QFont::SansSerif);
    // Sized in canvas units, so the text grows with the banner: at twice the design size it is 38
    // units high.
    title.setPixelSize(19);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x3a, 0x1a, 0x00));
    // The wording is fixed in the pixmap once drawn; another language needs a new call.
    p.drawText(QRectF(100, 10, 270, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QCoreApplication::translate("Banner", "Shopping online?"));

    QFont body = title;
    body.setPixelSize(12);
    body.setBold(false);
    p.setFont(body);
    p.drawText(QRectF(100, 36, 270, 32), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QCoreApplication::translate(
                   "Banner", "Start your shopping here and support Tessarn at no extra cost."));

    const QRectF pill(236, 66, 128, 22);
    p.setPen(QPen(QColor(0xc9, 0x6a, 0x12), 1));
    p.setBrush(Qt::white);
    // A radius of half the height, 11 of 22, makes the ends semicircles.
    p.drawRoundedRect(pill, 11, 11);
    body.setBold(true);
    body.setPixelSize(12);
    p.setFont(body);
    p.setPen(QColor(0xd0, 0x5a, 0x00));
    p.drawText(pill, Qt::AlignCenter, QCoreApplication::translate("Banner", "Click to shop ›"));
    return pixmap;
}

// Designed on a 64 x 64 grid: at size 16 the scale is 0.25 and the key's 4-unit stroke is one
// pixel wide. The size must be positive, as an empty image cannot be painted on.
QImage drawAppIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    QLinearGradient night(QPointF(0, 0), QPointF(64, 64));
    night.setColorAt(0.0, QColor(0x1d, 0x3b, 0x5a));
    night.setColorAt(1.0, QColor(0x2f, 0x7a, 0x8f));
    p.setPen(Qt::NoPen);
    p.setBrush(night);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    QPainterPath shield;
    shield.moveTo(32, 8);
    shield.lineTo(52, 15);
    shield.cubicTo(52, 36, 45, 48, 32, 56);
    shield.cubicTo(19, 48, 12, 36, 12, 15);
    // Adds the last edge, from (12, 15) back to the top point.
    shield.closeSubpath();
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawPath(shield);

    const QColor gold(0xf5, 0xc5, 0x42);
    p.setPen(QPen(gold, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(32, 24), 6, 6);
    p.drawLine(QPointF(32, 30), QPointF(32, 46));
    p.drawLine(QPointF(32, 40), QPointF(37, 40));
    p.drawLine(QPointF(32, 45), QPointF(36, 45));
    p.end();
    return image;
}

std::vector<QImage> drawAppIconImages() {
    std::vector<QImage> images;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) images.push_back(drawAppIconImage(size));
    return images;
}

QIcon appIcon(const std::vector<QImage>& drawn) {
    // Made once per application: the application and its window share the
    // pixmaps, which go when the application does.
    constexpr char kMade[] = "tessarnAppIcon";
    QCoreApplication* application = QCoreApplication::instance();
    if (application) {
        const QVariant made = application->property(kMade);
        // Once an icon is stored, later calls return it and ignore `drawn`.
        if (made.canConvert<QIcon>()) return made.value<QIcon>();
    }
    QIcon icon;
    for (const QImage& image : drawn.empty() ? drawAppIconImages() : drawn)
        icon.addPixmap(QPixmap::fromImage(image));
    // QIcon shares its data implicitly, so the stored copy and the returned one use the same
    // pixmaps.
    if (application) application->setProperty(kMade, QVariant::fromValue(icon));
    return icon;
}

}  // namespace tessarn::gui
