// Measures screenshots for the end-to-end tests; prints one number.
//   picture_check maroon <png> x y w h           pixels exactly clMaroon in the rectangle
//   picture_check near <png> x y w h RRGGBB      pixels within 40 of that colour in each channel
//   picture_check halved <big.png> x y <small.png> x y w h
//                                                mean difference (0..255) between the small picture and
//                                                the big one reduced 2:1 by averaging, over w x h
//   picture_check doubled <png> x y w h          share of 2 x 2 blocks (from x, y) of one colour
//   picture_check sharpness <png> x y w h [share] the step in brightness between neighbours (0..255)
//                                                that only that share of steps exceeds (default 1 %)
//   picture_check differ <a.png> x y <b.png> x y w h  pixels that differ
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int Arg(char** argv, int i) { return std::atoi(argv[i]); }

QImage Load(const char* path) { return QImage(QString::fromLocal8Bit(path)).convertToFormat(QImage::Format_RGB32); }

double Brightness(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const QString cmd = QString::fromLatin1(argv[1]);
    if (cmd == "maroon" && argc == 7) {
        const QImage img = Load(argv[2]);
        const int x0 = Arg(argv, 3), y0 = Arg(argv, 4), w = Arg(argv, 5), h = Arg(argv, 6);
        long n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += img.valid(x, y) && img.pixel(x, y) == qRgb(128, 0, 0);
        std::printf("%ld\n", n);
        return 0;
    }
    if (cmd == "near" && argc == 8) {
        const QImage img = Load(argv[2]);
        const int x0 = Arg(argv, 3), y0 = Arg(argv, 4), w = Arg(argv, 5), h = Arg(argv, 6);
        const QRgb want = QRgb(std::strtoul(argv[7], nullptr, 16));
        long n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                if (!img.valid(x, y)) continue;
                const QRgb c = img.pixel(x, y);
                n += std::abs(qRed(c) - qRed(want)) <= 40 && std::abs(qGreen(c) - qGreen(want)) <= 40 &&
                     std::abs(qBlue(c) - qBlue(want)) <= 40;
            }
        std::printf("%ld\n", n);
        return 0;
    }
    if ((cmd == "halved" || cmd == "differ") && argc == 10) {
        const QImage a = Load(argv[2]), b = Load(argv[5]);
        const int ax = Arg(argv, 3), ay = Arg(argv, 4), bx = Arg(argv, 6), by = Arg(argv, 7);
        const int w = Arg(argv, 8), h = Arg(argv, 9);
        double sum = 0;
        long differ = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const QRgb small = b.valid(bx + x, by + y) ? b.pixel(bx + x, by + y) : 0;
                if (cmd == "differ") {
                    differ += !a.valid(ax + x, ay + y) || a.pixel(ax + x, ay + y) != small;
                    continue;
                }
                double r = 0, g = 0, bl = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const int px = ax + 2 * x + dx, py = ay + 2 * y + dy;
                        const QRgb c = a.valid(px, py) ? a.pixel(px, py) : 0;
                        r += qRed(c), g += qGreen(c), bl += qBlue(c);
                    }
                sum += (std::abs(r / 4 - qRed(small)) + std::abs(g / 4 - qGreen(small)) + std::abs(bl / 4 - qBlue(small))) / 3;
            }
        }
        if (cmd == "differ") std::printf("%ld\n", differ);
        else std::printf("%.2f\n", sum / (double(w) * h));
        return 0;
    }
    if ((cmd == "doubled" && argc == 7) || (cmd == "sharpness" && (argc == 7 || argc == 8))) {
        const QImage img = Load(argv[2]);
        const int x0 = Arg(argv, 3), y0 = Arg(argv, 4), w = Arg(argv, 5), h = Arg(argv, 6);
        if (cmd == "doubled") {
            long blocks = 0, uniform = 0;
            for (int y = y0; y + 1 < y0 + h; y += 2)
                for (int x = x0; x + 1 < x0 + w; x += 2) {
                    const QRgb c = img.pixel(x, y);
                    ++blocks;
                    uniform += img.pixel(x + 1, y) == c && img.pixel(x, y + 1) == c && img.pixel(x + 1, y + 1) == c;
                }
            std::printf("%.3f\n", blocks ? double(uniform) / double(blocks) : 0.0);
            return 0;
        }
        std::vector<double> steps;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x + 1 < x0 + w; ++x)
                steps.push_back(std::abs(Brightness(img.pixel(x, y)) - Brightness(img.pixel(x + 1, y))));
        if (steps.empty()) return 1;
        std::sort(steps.begin(), steps.end());
        const double share = argc == 8 ? std::atof(argv[7]) : 0.01;
        std::printf("%.1f\n", steps[size_t(double(steps.size() - 1) * (1 - share))]);
        return 0;
    }
    std::fprintf(stderr, "picture_check: bad arguments\n");
    return 2;
}
