// Renders the program's SVG icon as the PNG sizes of the hicolor icon theme.
// Usage: make_icons <icon.svg> <theme folder> <size>...
// writes <theme folder>/<size>x<size>/apps/<icon name>.png for each size.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

// Returns 1 so that main can hand it back directly as the exit status.
int Fail(const QString& message) {
    std::fprintf(stderr, "make_icons: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 4)
        return Fail(QStringLiteral("usage: make_icons <icon.svg> <theme folder> <size>..."));

    const QString source = QString::fromLocal8Bit(argv[1]);
    // The SVG is parsed once here and reused for every size.
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) return Fail(source + QStringLiteral(": not a valid SVG image"));
    // Only the last suffix is dropped, so "app.icon.svg" gives "app.icon".
    const QString name = QFileInfo(source).completeBaseName();
    const QDir theme(QString::fromLocal8Bit(argv[2]));

    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        // A bad size stops the run, but PNGs for earlier sizes stay written.
        if (!ok || size <= 0 || size > 1024)
            return Fail(QStringLiteral("bad size: %1").arg(argv[i]));
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage is uninitialised, so a transparent fill keeps areas the SVG leaves blank
        // clear.
        image.fill(Qt::transparent);
        {
            // The painter ends at the closing brace, before the image is saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // With no target rectangle the view box is scaled to the whole image, so each square
            // size is filled.
            renderer.render(&painter);
        }
        // For example, size 48 gives "48x48/apps".
        const QString folder = theme.filePath(QStringLiteral("%1x%1/apps").arg(size));
        // mkpath creates missing parents and also succeeds when the folder already exists.
        if (!QDir().mkpath(folder)) return Fail(folder + QStringLiteral(": cannot be created"));
        const QString target = QDir(folder).filePath(name + QStringLiteral(".png"));
        if (!image.save(target, "PNG")) return Fail(target + QStringLiteral(": cannot be written"));
    }
    return 0;
}
