/*
 * Draws the product picture and builds the splash dialog, whose picture, two notices, version
 * line, check box and button are stacked in one fixed-size frameless window. ProductPicture paints
 * a gradient background, the title and tagline, then the bars, clock and coin helpers in that
 * order, so later drawings cover earlier ones. The button rejects the dialog, which ends in
 * done(); done() saves the check box into the SplashAuto setting only for a modal show.
 * showTimed() shows and paints without waiting for input. A single process-wide QPointer, read by
 * SplashScreen() and set by SetSplashScreen(), holds the splash between uses.
 */
#include "shell/UF_SplashScreen.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtMath>

#include "data/Settings.h"
#include "platform/ButtonRow.h"
#include "platform/Colours.h"
#include "platform/Guard.h"

namespace {
// A function-local static is created on first use. QPointer drops to null by itself when the
// dialog is destroyed, so SplashScreen() then returns null and never a dangling pointer.
QPointer<Tfrm_SplashScreen>& SplashRef() {
    static QPointer<Tfrm_SplashScreen> splash;
    return splash;
}

const QString SansFamily = QStringLiteral("Liberation Sans");

// Sizes are set in pixels, not points, so the text keeps its place in the fixed-size picture
// whatever the screen's DPI.
QFont PictureFont(int pixels, QFont::Weight weight = QFont::Normal) {
    QFont f(SansFamily);
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

// Angles run clockwise from twelve o'clock: x = sin a and y = -cos a, since screen y grows
// downwards. For h = 3, a = 90°, and the tick points to the right. Ticks 0, 3, 6 and 9 are thicker
// and start at radius - 16 instead of radius - 10; every tick ends at radius - 6.
void DrawClock(QPainter& p, const QPointF& centre, qreal radius) {
    p.setPen(QPen(QColor(0xdf, 0xe7, 0xef), 5));
    p.setBrush(Qt::white);
    p.drawEllipse(centre, radius, radius);
    for (int h = 0; h < 12; ++h) {
        const qreal a = qDegreesToRadians(h * 30.0);
        const bool quarter = h % 3 == 0;
        const qreal inner = radius - (quarter ? 16 : 10);
        p.setPen(QPen(QColor(quarter ? 0x1d3557 : 0x9fb3c8), quarter ? 4 : 2, Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(centre + QPointF(qSin(a) * inner, -qCos(a) * inner),
                   centre + QPointF(qSin(a) * (radius - 6), -qCos(a) * (radius - 6)));
    }
    // Uses the same angle convention as the ticks and draws each hand from the centre outwards.
    auto hand = [&](qreal degrees, qreal length, qreal width, const QColor& colour) {
        const qreal a = qDegreesToRadians(degrees);
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre, centre + QPointF(qSin(a) * length, -qCos(a) * length));
    };
    // 305° is 10 × 30° plus 10 minutes × 0.5°; the minute hand at 60° is 10 × 6°.
    hand(305, radius * 0.5, 7, QColor(0x1d3557));  // ten past ten: the hour hand
    hand(60, radius * 0.74, 4, QColor(0x1d3557));  // and the minute hand
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf4a261));
    // The centre cap is drawn last, so it covers where the two hands meet.
    p.drawEllipse(centre, 7, 7);
}

// The gradient's focus is moved 0.35 × radius up and left, which puts the light spot near the
// top-left rim. The inner ring sits 7 px inside the edge. The euro sign is about 1.05 × radius
// pixels tall and is centred in the coin's bounding square.
void DrawCoin(QPainter& p, const QPointF& centre, qreal radius) {
    QRadialGradient gold(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.4);
    gold.setColorAt(0, QColor(0xfde68a));
    gold.setColorAt(0.55, QColor(0xf6c453));
    gold.setColorAt(1, QColor(0xd99a2b));
    p.setPen(QPen(QColor(0xb7791f), 3));
    p.setBrush(gold);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(QColor(0xe3a93c), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius - 7, radius - 7);
    p.setPen(QColor(0x7c4a0e));
    p.setFont(PictureFont(int(radius * 1.05), QFont::Bold));
    p.drawText(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
               Qt::AlignCenter, QStringLiteral("€"));
}

// The four bars are 14 px wide, one every 20 px, so they span 74 px and rise upwards from
// baseLeft's y. Their alpha goes 120, 165, 210, 255, so the last bar is opaque and no value goes
// past 255.
void DrawBars(QPainter& p, const QPointF& baseLeft) {
    const qreal heights[] = {26, 44, 64, 90};
    for (int i = 0; i < 4; ++i) {
        QColor c(0xf4a261);
        c.setAlpha(120 + i * 45);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(baseLeft.x() + i * 20, baseLeft.y() - heights[i], 14, heights[i]),
                          3, 3);
    }
}
}  // namespace

// Text is placed at fixed pixel positions, while the bars, clock and coin are placed from the
// right and bottom edges, so only the drawings follow a different size.
QPixmap Tfrm_SplashScreen::ProductPicture(const QSize& size) {
    QPixmap pixmap(size);
    const qreal w = size.width();
    const qreal h = size.height();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, w, h);
    sky.setColorAt(0, QColor(0x1d3557));
    sky.setColorAt(1, QColor(0x2a6f97));
    // QPixmap(size) starts with undefined pixels, and this fill over the whole rect is what keeps
    // them from showing.
    p.fillRect(pixmap.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 14));
    // The two faint circles are centred partly outside the pixmap, so the painter clips them to
    // arcs at the corners.
    p.drawEllipse(QPointF(w * 0.82, -30), 230, 230);
    p.drawEllipse(QPointF(w * 0.05, h + 70), 170, 170);
    p.setBrush(QColor(0xf4a261));
    // A 6 px orange band along the bottom edge separates the picture from the text below.
    p.drawRect(QRectF(0, h - 6, w, 6));

    // The name and what the program is for.
    QFont title = PictureFont(64, QFont::Bold);
    // Adds 10 absolute pixels between letters.
    title.setLetterSpacing(QFont::AbsoluteSpacing, 10);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QPointF(46, 122), QStringLiteral("VELMO"));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf4a261));
    p.drawRect(QRectF(50, 142, 84, 5));
    p.setFont(PictureFont(21));
    p.setPen(Qt::white);
    p.drawText(QPointF(48, 186), QStringLiteral("Le juste taux horaire"));
    p.drawText(QPointF(48, 212), QStringLiteral("de votre entreprise"));
    p.setFont(PictureFont(14));
    p.setPen(QColor(255, 255, 255, 190));
    p.drawText(QPointF(49, 252), QStringLiteral("Bénéfice · frais · cotisations · temps · devis"));

    // At 639 × 292, the bars start at x = 349 on baseline 258, the clock is centred at (499,
    // 122.6) with radius 80, and the coin at (555, 204.4) with radius 44. The coin overlaps the
    // clock's lower edge, and this order draws it on top.
    DrawBars(p, QPointF(w - 290, h - 34));
    DrawClock(p, QPointF(w - 140, h * 0.42), 80);
    DrawCoin(p, QPointF(w - 84, h * 0.70), 44);
    return pixmap;
}

// Picture and notices share the fixed 639 × 457 size: the picture takes 292 px, which leaves 165
// px for the text and the buttons.
Tfrm_SplashScreen::Tfrm_SplashScreen(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frm_SplashScreen"));
    setWindowTitle(QStringLiteral("V E L M O"));
    setFixedSize(639, 457);
    // autoFillBackground with a white Window colour paints the area under the picture white,
    // whatever the style's default.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ProductPicture(QSize(639, 292)));
    Image1->setAccessibleName(QStringLiteral("Velmo, le juste taux horaire de votre entreprise"));

    // Each notice is centred and coloured with the current palette's secondary text colour through
    // SetLabelColour.
    auto notice = [this](const QString& name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        SetLabelColour(label, CurrentPalette().secondaryText.text);
        return label;
    };
    Label6 =
        notice(QStringLiteral("Label6"),
               QStringLiteral(
                   "Ce logiciel est protégé par le droit d'auteur et les traités internationaux."));
    Label4 = notice(
        QStringLiteral("Label4"),
        QStringLiteral(
            "Toute reproduction ou diffusion, même partielle, sans autorisation est interdite."));
    // The version number comes from FileVersionText on the running executable's path.
    Label2 = new QLabel(
        QStringLiteral("Version ") + FileVersionText(QCoreApplication::applicationFilePath()),
        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    QFont versionFont = Label2->font();
    versionFont.setBold(true);
    Label2->setFont(versionFont);

    CheckBox1 = new QCheckBox(QStringLiteral("Passer automatiquement cet écran "), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // The check box starts from the stored SplashAuto flag, so the saved choice shows on every
    // opening.
    CheckBox1->setChecked(ReadFlagSetting(Settings::SplashAuto));
    Button1 = new QPushButton(QStringLiteral("En avant…"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button1->setMinimumWidth(120);
    // The button only rejects; saving the check box happens in done().
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(24, 14, 24, 16);
    text->setSpacing(4);
    // Leftover height is shared 1 : 2 between the stretch above the notices and the one below the
    // version, which sets the text block above centre.
    text->addStretch(1);
    text->addWidget(Label6);
    text->addWidget(Label4);
    text->addSpacing(10);
    text->addWidget(Label2);
    text->addStretch(2);
    text->addLayout(ButtonRow({CheckBox1}, {Button1}));

    // With zero margins and spacing, the picture touches the window edges and meets the text block
    // with no gap.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Image1);
    layout->addLayout(text);

    setTabOrder(CheckBox1, Button1);
    Button1->setFocus();
}

// processEvents handles the pending show and paint events but excludes user input, so clicks and
// keys are not handled here. repaint() then paints synchronously, so the picture appears before
// this returns.
void Tfrm_SplashScreen::showTimed() {
    show();
    raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

void Tfrm_SplashScreen::done(int result) {
    // Only a modal show is closed by the user; a timed show is hidden by the start-up.
    if (testAttribute(Qt::WA_ShowModal)) {
        // The flag is written before QDialog::done runs, so it is saved whichever way the modal
        // run ended.
        RunGuarded([this] { WriteFlagSetting(Settings::SplashAuto, CheckBox1->isChecked()); });
    }
    QDialog::done(result);
}

// Returns null when no splash was set or when the one set has since been destroyed.
Tfrm_SplashScreen* SplashScreen() {
    return SplashRef().data();
}

// QPointer does not own the dialog, and passing nullptr clears the reference.
void SetSplashScreen(Tfrm_SplashScreen* splash) {
    SplashRef() = splash;
}
