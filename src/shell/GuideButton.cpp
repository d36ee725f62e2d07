/*
 * Draws the main window's guide button by hand. Its picture is painted once into a pixmap when the
 * button is built. paintEvent then draws the rounded background, that picture and the caption
 * itself rather than leaving them to the tool-button style. The hover attribute makes underMouse()
 * track the pointer, which picks the highlight colour.
 */
#include "shell/GuideButton.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The picture of the guide button: an open book over a coin, in the program's greens.
QPixmap GuidePicture() {
    const qreal dpr = qApp->devicePixelRatio();
    // The buffer is sized in device pixels while all coordinates below stay in 96×120 logical
    // units; at a ratio of 2 the buffer is 192×240.
    QPixmap pm(QSize(96, 120) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    // The coin is centred at (48,82) with radius 30. The gradient radius of 34 puts its darkest
    // colour just outside the disc.
    QRadialGradient coin(QPointF(48, 82), 34);
    coin.setColorAt(0, QColor(0xF6, 0xD8, 0x6B));
    coin.setColorAt(1, QColor(0xD9, 0xA4, 0x1E));
    p.setPen(QPen(QColor(0xA8, 0x7A, 0x0C), 2));
    p.setBrush(coin);
    p.drawEllipse(QPointF(48, 82), 30, 30);
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x8A, 0x60, 0x05));
    // The text box spans x 18 to 78, so the euro sign is centred on the coin's axis x=48.
    p.drawText(QRectF(18, 56, 60, 52), Qt::AlignCenter, QStringLiteral("€"));

    // The book, open, resting on the coin.
    const QColor cover(0x1F, 0x7A, 0x3A);
    p.setPen(QPen(cover.darker(130), 2));
    p.setBrush(cover);
    // The cover's top and bottom edges are each two curves meeting at the spine x=48, the bottom
    // one 42 units lower. Its sides sit at x=6 and x=90.
    QPainterPath coverPath;
    coverPath.moveTo(6, 20);
    coverPath.quadTo(28, 12, 48, 22);
    coverPath.quadTo(68, 12, 90, 20);
    coverPath.lineTo(90, 62);
    coverPath.quadTo(68, 54, 48, 64);
    coverPath.quadTo(28, 54, 6, 62);
    coverPath.closeSubpath();
    p.drawPath(coverPath);
    p.setBrush(QColor(0xFB, 0xFB, 0xF4));
    p.setPen(QPen(QColor(0xB8, 0xB8, 0xA8), 1));
    // The pages mirror each other across the spine: side −1 draws the left page out to x=9, side 1
    // the right page to x=87, each with four slanted text lines. The pen is reset at the end of
    // each pass because the text lines change it before the next outline.
    for (int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(48, 20);
        page.quadTo(48 + side * 20, 10, 48 + side * 39, 16);
        page.lineTo(48 + side * 39, 56);
        page.quadTo(48 + side * 20, 50, 48, 60);
        page.closeSubpath();
        p.drawPath(page);
        p.setPen(QPen(QColor(0x9A, 0xA8, 0x9E), 1.2));
        for (int i = 0; i < 4; ++i) {
            const qreal y = 25 + i * 7;
            p.drawLine(QPointF(48 + side * 7, y + 1), QPointF(48 + side * 33, y - 2));
        }
        p.setPen(QPen(QColor(0xB8, 0xB8, 0xA8), 1));
    }
    // The spine is drawn last so that it lies over both pages.
    p.setPen(QPen(cover.darker(140), 1.5));
    p.drawLine(QPointF(48, 20), QPointF(48, 60));
    return pm;
}

}  // namespace

GuideButton::GuideButton(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("BBTN_Guide"));
    setText(QStringLiteral("GUIDE"));
    setIcon(QIcon(GuidePicture()));
    // The icon size equals the picture's logical size, so pixmap() returns it without rescaling.
    setIconSize(QSize(96, 120));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    QFont guideFont(QStringLiteral("Liberation Sans"), 12);
    guideFont.setBold(true);
    setFont(guideFont);
}

void GuideButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel puts the 1-pixel border on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient bg(r.topLeft(), r.bottomLeft());
    const bool hot = isEnabled() && (underMouse() || isDown());
    bg.setColorAt(0, Qt::white);
    // Pressed is tested before hover, so a held button shows the darkest green.
    bg.setColorAt(1, isDown() ? QColor(0xCF, 0xE7, 0xD5)
                     : hot    ? QColor(0xE3, 0xF1, 0xE6)
                              : QColor(0xE4, 0xEF, 0xE6));
    p.setPen(
        QPen(hasFocus() ? QColor(0x2E, 0x7D, 0x46) : QColor(0xA9, 0xB8, 0xC6), hasFocus() ? 2 : 1));
    p.setBrush(bg);
    p.drawRoundedRect(r, 6, 6);
    const QPixmap pm = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    // The device-independent size is used so that a high-ratio pixmap is placed in logical units.
    const QSize ps = pm.deviceIndependentSize().toSize();
    const int textHeight = fontMetrics().height();
    // Picture, an 18-pixel gap and the caption are stacked as one block and centred vertically.
    // For a height of 200, a picture of 120 and text of 20: top = (200−120−18−20)/2 = 21, so the
    // caption starts at 159.
    const int top = (height() - ps.height() - 18 - textHeight) / 2;
    p.drawPixmap((width() - ps.width()) / 2, top, pm);
    p.setFont(font());
    p.setPen(isEnabled() ? QColor(0, 0x80, 0) : QColor(0x9A, 0xA5, 0x9C));
    p.drawText(QRect(0, top + ps.height() + 18, width(), textHeight), Qt::AlignCenter, text());
}
