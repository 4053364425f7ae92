// Draws the desktop's icons of the player from the program icon's own drawing:
//   ksr_icon_maker <hicolor folder>   writes <size>x<size>/apps/<id>.png and scalable/apps/<id>.svg
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

#include "ui/main_window/program_icon.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <hicolor folder> <icon name>\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]), name = QString::fromLocal8Bit(argv[2]);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        // The size fills both places of %2: 48 gives 48x48/apps.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        QImage img(size, size, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is saved.
            QPainter p(&img);
            // At 32 the scale is 1 and the drawing falls on its own pixel grid, so its edges stay
            // hard; the other sizes are smoothed.
            p.setRenderHint(QPainter::Antialiasing, size != 32);
            // The drawing is in units of a 32 by 32 square: size 48 scales it by 1.5, size 16 by
            // 0.5.
            p.scale(size / 32.0, size / 32.0);
            ksr::PaintProgramIcon(p, false);
        }
        if (!QDir().mkpath(folder) || !img.save(folder + '/' + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "ksr_icon_maker: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    const QString scalable = root + QStringLiteral("/scalable/apps");
    QDir().mkpath(scalable);
    QSvgGenerator svg;
    svg.setFileName(scalable + '/' + name + QStringLiteral(".svg"));
    svg.setSize(QSize(32, 32));
    // The same 32 units as the drawing, so no scaling is needed here.
    svg.setViewBox(QRect(0, 0, 32, 32));
    svg.setTitle(QStringLiteral("ksr3.1"));
    QPainter p;
    if (!p.begin(&svg)) {
        std::fprintf(stderr, "ksr_icon_maker: cannot write %s\n", qPrintable(scalable));
        return 1;
    }
    ksr::PaintProgramIcon(p, false);
    // The generator writes the document out when painting ends.
    p.end();
    return 0;
}
