// Renders the scalable application icon into the fixed sizes of the hicolor
// theme: <outdir>/<N>x<N>/apps/<name>.png for every size given. Desktops that
// cannot scale SVG, and small sizes where hinting matters, use these.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Drops the program name, so args holds only the user's arguments.
    const QStringList args = app.arguments().mid(1);
    // The call needs the SVG, the output directory, the name and at least one size. A usage error
    // exits with 2.
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: r5_iconrender <icon.svg> <outdir> <name> <size>...\n");
        return 2;
    }
    QSvgRenderer renderer(args.at(0));
    // Fails when the file cannot be read or is not valid SVG, before anything is written.
    if (!renderer.isValid()) {
        std::fprintf(stderr, "r5_iconrender: cannot read %s\n", qPrintable(args.at(0)));
        return 1;
    }
    for (const QString &sizeText : args.mid(3)) {
        bool ok = false;
        const int size = sizeText.toInt(&ok);
        // Only sizes 1 to 1024 are accepted. A bad size stops the run with exit 2, but PNGs
        // already written for earlier sizes stay on disk.
        if (!ok || size <= 0 || size > 1024) {
            std::fprintf(stderr, "r5_iconrender: bad size %s\n", qPrintable(sizeText));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // The image starts transparent, so pixels the icon does not cover stay clear in the PNG.
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            renderer.render(&painter, QRectF(0, 0, size, size));
        }
        // For example, outdir "out" and size 48 give "out/48x48/apps".
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(args.at(1)).arg(size);
        const QString file = dir + '/' + args.at(2) + ".png";
        // mkpath also succeeds when the directory already exists, so a rerun overwrites the PNGs.
        if (!QDir().mkpath(dir) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "r5_iconrender: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
