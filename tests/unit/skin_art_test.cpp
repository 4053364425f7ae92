// Checks of the skins the build draws into Bin/skins/: what the player loads must be there, in the
// sizes it lays them out at, keyed the way it keys them, and readable.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ksr {
namespace {

const QString kSkinsDir = QStringLiteral(KSR_BUILD_DIR "/Bin/skins/");

const char* const kGlyphs[] = {"play.bmp", "stop.bmp", "pause.bmp", "back.bmp",
                               "next.bmp", "begin.bmp", "end.bmp", "open.bmp"};

// Scale 1 and the denser pictures drawn beside it, under Qt's "@2x" naming.
const double kDensities[] = {1.0, 1.5, 2.0, 3.0};

// "skin@1.5x.bmp" for "skin.bmp" at 1.5.
std::string AtDensity(const std::string& file, double d) {
    if (d == 1.0) return file;
    const size_t dot = file.rfind('.');
    return file.substr(0, dot) + "@" + QString::number(d).toStdString() + "x" + file.substr(dot);
}

int Side(int n, double d) { return int(std::ceil(n * d - 1e-9)); }

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lines of a CR LF file; nullopt when a line ends any other way or the last line has no break.
std::optional<std::vector<QByteArray>> CrLfLines(const QByteArray& text) {
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype cr = text.indexOf("\r\n", start);
        if (cr < 0) return std::nullopt;
        const QByteArray line = text.mid(start, cr - start);
        if (line.contains('\r') || line.contains('\n')) return std::nullopt;
        lines.push_back(line);
        start = cr + 2;
    }
    return lines;
}

std::vector<QString> Catalogue() {
    std::vector<QString> names;
    if (auto lines = CrLfLines(ReadAll(kSkinsDir + "skins.txt")))
        for (const QByteArray& l : *lines) names.push_back(QString::fromLatin1(l));
    return names;
}

double Distance(QRgb a, QRgb b) {
    return std::hypot(double(qRed(a)) - qRed(b), double(qGreen(a)) - qGreen(b), double(qBlue(a)) - qBlue(b));
}

// Relative luminance and contrast ratio as the usual readability guidelines define them.
double Luminance(QRgb c) {
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QRgb FromColourValue(long v) { return qRgb(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

QRgb Key(const QImage& img) { return img.pixel(0, img.height() - 1); }

struct Skin {
    QString name;
    std::map<std::string, QImage> images;  // by file name, as RGB32
    std::vector<long> colours;             // the colour file's numbers
};

class SkinArt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        skins_ = new std::vector<Skin>;
        for (const QString& name : Catalogue()) {
            Skin s{name, {}, {}};
            const QString dir = kSkinsDir + name + "/";
            std::vector<std::string> files = {"skin.bmp", "polosa.bmp", "shtuka.bmp", "display_info.bmp"};
            files.insert(files.end(), std::begin(kGlyphs), std::end(kGlyphs));
            for (double d : kDensities) {
                for (const std::string& f : files) {
                    const std::string file = AtDensity(f, d);
                    s.images[file] = QImage(dir + QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
                }
            }
            if (auto lines = CrLfLines(ReadAll(dir + "skins.txt"))) {
                for (const QByteArray& l : *lines) {
                    bool ok = false;
                    const long v = l.toLong(&ok, 10);
                    if (ok) s.colours.push_back(v);
                }
            }
            skins_->push_back(std::move(s));
        }
    }
    static void TearDownTestSuite() {
        delete skins_;
        skins_ = nullptr;
    }
    static const std::vector<Skin>& skins() { return *skins_; }

private:
    static std::vector<Skin>* skins_;
};

std::vector<Skin>* SkinArt::skins_ = nullptr;

TEST(SkinCatalogue, NamesAtLeastThreeDistinctFoldersWithCrLfLines) {
    const QByteArray text = ReadAll(kSkinsDir + "skins.txt");
    ASSERT_FALSE(text.isEmpty()) << "no catalogue at " << kSkinsDir.toStdString();
    const auto lines = CrLfLines(text);
    ASSERT_TRUE(lines.has_value()) << "every line must end in CR LF";
    ASSERT_GE(lines->size(), 3u);
    for (size_t i = 0; i < lines->size(); ++i) {
        const QByteArray& name = (*lines)[i];
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(name.isEmpty());
        EXPECT_EQ(name, name.trimmed()) << "the player takes lines untrimmed";
        for (char c : name) EXPECT_TRUE(c > ' ' && c < 127) << "folder names stay plain ASCII";
        EXPECT_EQ(std::count(lines->begin(), lines->end(), name), 1);
    }
}

TEST_F(SkinArt, EveryFileIsATwentyFourBitBitmapQtReads) {
    ASSERT_FALSE(skins().empty());
    std::vector<std::string> files = {"skin.bmp", "polosa.bmp", "shtuka.bmp", "display_info.bmp"};
    files.insert(files.end(), std::begin(kGlyphs), std::end(kGlyphs));
    for (const Skin& s : skins()) {
        for (const auto& [f, image] : s.images) {
            SCOPED_TRACE(s.name.toStdString() + "/" + f);
            const QByteArray bytes = ReadAll(kSkinsDir + s.name + "/" + QString::fromStdString(f));
            ASSERT_GT(bytes.size(), 54);
            EXPECT_TRUE(bytes.startsWith("BM"));
            EXPECT_EQ(uchar(bytes[28]) | (uchar(bytes[29]) << 8), 24) << "bits per pixel";
            EXPECT_FALSE(image.isNull());
        }
        EXPECT_EQ(s.images.size(), files.size() * std::size(kDensities));
        EXPECT_TRUE(QFile::exists(kSkinsDir + s.name + "/skins.txt"));
    }
}

TEST_F(SkinArt, PicturesHaveTheSizesTheWindowLaysOut) {
    struct Case {
        const char* file;
        int width, height;
        bool at_least;  // drawn at natural size and cut to its boxes: larger is fine
    };
    std::vector<Case> cases = {
        {"skin.bmp", 281, 344, true},  // title 281x153, playlist 281x344, video 281x284
        {"polosa.bmp", 221, 13, false},
        {"shtuka.bmp", 6, 15, false},
    };
    for (const char* g : kGlyphs) cases.push_back({g, 33, 33, false});
    for (const Skin& s : skins()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(s.name.toStdString() + "/" + c.file);
            const QImage& img = s.images.at(c.file);
            if (c.at_least) {
                EXPECT_GE(img.width(), c.width);
                EXPECT_GE(img.height(), c.height);
            } else {
                EXPECT_EQ(img.size(), QSize(c.width, c.height));
            }
            // A denser picture covers the same logical box: its sides times the density, rounded up.
            for (double d : kDensities) {
                const QImage& dense = s.images.at(AtDensity(c.file, d));
                EXPECT_EQ(dense.size(), QSize(Side(img.width(), d), Side(img.height(), d))) << "at " << d;
            }
        }
        // The plate is stretched without smoothing into 118x51, 57x81 and 65x76: only when it is
        // no larger than each of them is no row or column of its rim dropped.
        const QImage& display = s.images.at("display_info.bmp");
        SCOPED_TRACE(s.name.toStdString() + "/display_info.bmp");
        EXPECT_GE(display.width(), 16);
        EXPECT_GE(display.height(), 16);
        EXPECT_LE(display.width(), 57);
        EXPECT_LE(display.height(), 51);
    }
}

TEST_F(SkinArt, NoPixelIsTheWindowsColourKey) {
    const QRgb maroon = qRgb(128, 0, 0);
    for (const Skin& s : skins()) {
        for (const auto& [file, img] : s.images) {
            int hits = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) hits += img.pixel(x, y) == maroon;
            EXPECT_EQ(hits, 0) << s.name.toStdString() << "/" << file;
        }
    }
}

// Corners keyed out, the middle not: the picture's transparent colour is its bottom-left pixel.
TEST_F(SkinArt, KeyedPicturesAreSeeThroughOnlyAtTheCorners) {
    for (const Skin& s : skins()) {
        std::vector<std::string> keyed;
        for (double d : kDensities) {
            for (const char* g : kGlyphs) keyed.push_back(AtDensity(g, d));
            keyed.push_back(AtDensity("display_info.bmp", d));
        }
        for (const std::string& f : keyed) {
            SCOPED_TRACE(s.name.toStdString() + "/" + f);
            const QImage& img = s.images.at(f);
            const QRgb key = Key(img);
            const int r = img.width() - 1, b = img.height() - 1;
            EXPECT_EQ(img.pixel(0, 0), key);
            EXPECT_EQ(img.pixel(r, 0), key);
            EXPECT_EQ(img.pixel(r, b), key);
            EXPECT_NE(img.pixel(img.width() / 2, img.height() / 2), key);
            // a band through the middle is solid: no holes inside the face or plate
            for (int x = img.width() / 4; x <= r - img.width() / 4; ++x)
                EXPECT_NE(img.pixel(x, img.height() / 2), key) << "x " << x;
        }
    }
}

// A glyph sits centred in its 45x43 button, whose visible part is the circle inscribed in
// (7,7)-(39,39); pressed, the glyph moves one pixel right and down. Where the glyph covers that
// circle it must show its face, or the button's own face colour shows through as a notch.
// At a density d the same holds in device pixels: the circle and the glyph's place times d; where
// that place falls between two pixels, either may be taken.
TEST_F(SkinArt, GlyphFaceFillsTheButtonsRoundRegion) {
    for (const Skin& s : skins()) {
        for (const char* g : kGlyphs) {
            for (double d : kDensities) {
                const QImage& img = s.images.at(AtDensity(g, d));
                const QRgb key = Key(img);
                for (int pressed : {0, 1}) {
                    const double place_x = ((45 - 33) / 2 + pressed) * d, place_y = ((43 - 33) / 2 + pressed) * d;
                    for (bool up : {false, true}) {
                        const int ox = int(up ? std::ceil(place_x) : std::floor(place_x));
                        const int oy = int(up ? std::ceil(place_y) : std::floor(place_y));
                        SCOPED_TRACE(s.name.toStdString() + "/" + AtDensity(g, d) + (pressed ? " pressed" : " up") +
                                     " at " + std::to_string(ox) + ", " + std::to_string(oy));
                        int holes = 0;
                        for (int y = 0; y < Side(43, d); ++y) {
                            for (int x = 0; x < Side(45, d); ++x) {
                                if (std::hypot(x + 0.5 - 23 * d, y + 0.5 - 23 * d) > 16 * d) continue;
                                const int px = x - ox, py = y - oy;
                                if (px < 0 || py < 0 || px >= img.width() || py >= img.height()) continue;
                                holes += img.pixel(px, py) == key;
                            }
                        }
                        EXPECT_EQ(holes, 0);
                    }
                }
            }
        }
    }
}

// A face edge smoothed into the key colour leaves pixels that are a blend of the key and the face:
// no longer the key, they stay visible as a coloured fringe. Counts edge pixels that lie on the line
// between the key and the face colour two pixels further in.
int FringePixels(const QImage& img) {
    const QRgb key = Key(img);
    auto at = [&](int x, int y) -> std::optional<QRgb> {
        if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return std::nullopt;
        return img.pixel(x, y);
    };
    int fringe = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (p == key) continue;
            bool blended = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                if (at(x + dx, y + dy) != key) continue;
                const auto inner = at(x - 2 * dx, y - 2 * dy);
                if (!inner || *inner == key) continue;
                const double kq[3] = {double(qRed(key)) - qRed(*inner), double(qGreen(key)) - qGreen(*inner),
                                      double(qBlue(key)) - qBlue(*inner)};
                const double pq[3] = {double(qRed(p)) - qRed(*inner), double(qGreen(p)) - qGreen(*inner),
                                      double(qBlue(p)) - qBlue(*inner)};
                const double len2 = kq[0] * kq[0] + kq[1] * kq[1] + kq[2] * kq[2];
                if (len2 < 60 * 60) continue;  // key and face too alike to tell a blend
                const double a = (pq[0] * kq[0] + pq[1] * kq[1] + pq[2] * kq[2]) / len2;
                const double off = std::hypot(pq[0] - a * kq[0], pq[1] - a * kq[1], pq[2] - a * kq[2]);
                blended |= a > 0.12 && a < 0.88 && off < 24;
            }
            fringe += blended;
        }
    }
    return fringe;
}

TEST(FringeCheck, FindsAFaceSmoothedIntoItsKey) {
    QImage img(33, 33, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 255));
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 44));
        p.drawEllipse(QRectF(0.5, 0.5, 32, 32));
    }
    EXPECT_GT(FringePixels(img), 20);
    // the same face cut hard has none
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 33; ++x)
            img.setPixel(x, y, std::hypot(x + 0.5 - 16.5, y + 0.5 - 16.5) <= 16 ? qRgb(40, 40, 44) : qRgb(255, 0, 255));
    EXPECT_EQ(FringePixels(img), 0);
}

TEST_F(SkinArt, KeyedEdgesCarryNoBlendWithTheKey) {
    for (const Skin& s : skins()) {
        std::vector<std::string> keyed;
        for (double d : kDensities) {
            for (const char* g : kGlyphs) keyed.push_back(AtDensity(g, d));
            keyed.push_back(AtDensity("display_info.bmp", d));
        }
        for (const std::string& f : keyed) {
            EXPECT_EQ(FringePixels(s.images.at(f)), 0) << s.name.toStdString() << "/" << f;
        }
    }
}

// Each button shows a mark of its own that stands out from its face.
TEST_F(SkinArt, GlyphsShowDistinctVisibleMarks) {
    for (const Skin& s : skins()) {
        for (size_t i = 0; i < std::size(kGlyphs); ++i) {
          for (double d : kDensities) {
            SCOPED_TRACE(s.name.toStdString() + "/" + AtDensity(kGlyphs[i], d));
            const QImage& img = s.images.at(AtDensity(kGlyphs[i], d));
            double darkest = 1, brightest = 0;
            for (int y = int(9 * d); y < int(25 * d); ++y) {
                for (int x = int(9 * d); x < int(25 * d); ++x) {
                    const double l = Luminance(img.pixel(x, y));
                    darkest = std::min(darkest, l);
                    brightest = std::max(brightest, l);
                }
            }
            EXPECT_GE((brightest + 0.05) / (darkest + 0.05), 3.0) << "the mark is lost in the face";
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(img == s.images.at(AtDensity(kGlyphs[j], d))) << "same as " << kGlyphs[j];
          }
        }
    }
}

TEST_F(SkinArt, ColourFileHoldsTwoReadableColours) {
    const QRgb white = qRgb(255, 255, 255), yellow = qRgb(255, 255, 0);
    for (const Skin& s : skins()) {
        SCOPED_TRACE(s.name.toStdString());
        const auto lines = CrLfLines(ReadAll(kSkinsDir + s.name + "/skins.txt"));
        ASSERT_TRUE(lines.has_value()) << "every line must end in CR LF";
        ASSERT_EQ(lines->size(), 2u);
        ASSERT_EQ(s.colours.size(), 2u) << "two decimal integers, one a line";
        for (long v : s.colours) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 0xFFFFFF) << "a plain colour, not a system one";
        }
        const QRgb background = FromColourValue(s.colours[0]), text = FromColourValue(s.colours[1]);
        // the skin's text on the playlist and side panel
        EXPECT_GE(Contrast(background, text), 4.5);
        // the playlist's command labels keep their own white and yellow on the skin's background
        EXPECT_GE(Contrast(background, white), 4.5);
        EXPECT_GE(Contrast(background, yellow), 4.5);
        // the times are drawn in the text colour over the display plate
        const QImage& display = s.images.at("display_info.bmp");
        EXPECT_GE(Contrast(display.pixel(display.width() / 2, display.height() / 2), text), 4.5);
        // the title runs over the panel picture at the bottom left of the title panel
        const QImage& panel = s.images.at("skin.bmp");
        double lightest_behind_title = 0;
        for (int y = 139; y < 152; ++y)
            for (int x = 2; x < 120; ++x) lightest_behind_title = std::max(lightest_behind_title, Luminance(panel.pixel(x, y)));
        EXPECT_GE((Luminance(text) + 0.05) / (lightest_behind_title + 0.05), 3.0);
    }
}

// A denser picture is the scale-1 art drawn again at its size: reduced to scale 1 it looks the
// same, yet it is neither the scale-1 picture in blocks of d x d pixels nor a smoothed copy of it.
double ReducedDifference(const QImage& dense, const QImage& base) {
    const QImage reduced = dense.scaled(base.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRgb key = Key(base);
    double sum = 0;
    long n = 0;
    for (int y = 1; y + 1 < base.height(); ++y) {
        for (int x = 1; x + 1 < base.width(); ++x) {
            bool near_key = false;  // the keyed edge itself moves by a fraction of a pixel
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) near_key |= base.pixel(x + dx, y + dy) == key;
            if (near_key) continue;
            sum += Distance(reduced.pixel(x, y), base.pixel(x, y)) / std::sqrt(3.0);
            ++n;
        }
    }
    return n ? sum / double(n) : 0;
}

// Share of the n x n blocks (from the top left) that are all one colour.
double BlockShare(const QImage& img, int n) {
    long blocks = 0, uniform = 0;
    for (int y = 0; y + n <= img.height(); y += n)
        for (int x = 0; x + n <= img.width(); x += n) {
            bool same = true;
            for (int dy = 0; dy < n && same; ++dy)
                for (int dx = 0; dx < n && same; ++dx) same = img.pixel(x + dx, y + dy) == img.pixel(x, y);
            ++blocks;
            uniform += same;
        }
    return blocks ? double(uniform) / double(blocks) : 0;
}

// The step in luminance (0..255) between neighbours off the key that only the given share of steps
// exceeds: an edge drawn at the size rises in about one pixel, a smoothed one over several. Edges
// grow with the side and areas with its square, so at density d the share is 1 % / d.
double SteepestStep(const QImage& img, double share) {
    const QRgb key = Key(img);
    std::vector<double> steps;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x + 1 < img.width(); ++x) {
            const QRgb a = img.pixel(x, y), b = img.pixel(x + 1, y);
            if (a == key || b == key) continue;
            steps.push_back(255 * std::abs(Luminance(a) - Luminance(b)));
        }
    if (steps.empty()) return 0;
    std::sort(steps.begin(), steps.end());
    return steps[size_t(double(steps.size() - 1) * (1 - share))];
}

struct DenseVerdict {
    double difference, blocks, steepness;
};

DenseVerdict Judge(const QImage& dense, const QImage& base, double d) {
    const int n = int(std::lround(d));
    return {ReducedDifference(dense, base), n == d ? BlockShare(dense, n) : 0.0,
            SteepestStep(dense, 0.01 / d) / std::max(1.0, SteepestStep(base, 0.01))};
}

bool LooksDrawnAtItsSize(const DenseVerdict& v) { return v.difference < 10 && v.blocks < 0.5 && v.steepness >= 0.7; }

TEST(DensityCheck, TellsAPictureScaledUpFromOneDrawnAgain) {
    auto glyph = [](int side) {
        QImage img(side, side, QImage::Format_RGB32);
        img.fill(qRgb(255, 0, 255));
        const double k = side / 33.0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (std::hypot((x + 0.5) / k - 16.5, (y + 0.5) / k - 16.5) <= 16)  // a dome lit from above
                    img.setPixel(x, y, qRgb(40 + int(2 * (33 - (y + 0.5) / k)), 42 + int(2 * (33 - (y + 0.5) / k)), 46));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(k, k);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 232, 236));
        p.drawEllipse(QRectF(10.3, 10.7, 12.4, 11.6));
        return img;
    };
    const QImage base = glyph(33), drawn = glyph(66);
    const DenseVerdict v = Judge(drawn, base, 2);
    EXPECT_TRUE(LooksDrawnAtItsSize(v)) << v.difference << " " << v.blocks << " " << v.steepness;
    EXPECT_FALSE(LooksDrawnAtItsSize(Judge(base.scaled(66, 66), base, 2))) << "pixel-doubled";
    EXPECT_FALSE(LooksDrawnAtItsSize(Judge(base.scaled(66, 66, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), base, 2)))
        << "smoothed";
    QImage shifted = drawn.copy(-4, -4, 66, 66);  // drawn again, but out of place
    shifted.fill(qRgb(255, 0, 255));
    QPainter(&shifted).drawImage(4, 4, drawn);
    EXPECT_FALSE(LooksDrawnAtItsSize(Judge(shifted, base, 2))) << "out of place";
}

TEST_F(SkinArt, DenserPicturesAreTheArtDrawnAgainAtTheirSize) {
    std::vector<std::string> files = {"skin.bmp", "display_info.bmp"};
    files.insert(files.end(), std::begin(kGlyphs), std::end(kGlyphs));
    for (const Skin& s : skins()) {
        for (const std::string& f : files) {
            for (double d : kDensities) {
                if (d == 1.0) continue;
                const DenseVerdict v = Judge(s.images.at(AtDensity(f, d)), s.images.at(f), d);
                EXPECT_TRUE(LooksDrawnAtItsSize(v)) << s.name.toStdString() << "/" << AtDensity(f, d) << ": difference "
                                                    << v.difference << ", one-colour blocks " << v.blocks
                                                    << ", steepness " << v.steepness;
            }
        }
    }
}

TEST_F(SkinArt, SkinsLookClearlyDifferent) {
    auto mean = [](const QImage& img) {
        double r = 0, g = 0, b = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                r += qRed(p), g += qGreen(p), b += qBlue(p);
            }
        const double n = double(img.width()) * img.height();
        return qRgb(int(r / n), int(g / n), int(b / n));
    };
    for (size_t i = 0; i < skins().size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            SCOPED_TRACE(skins()[i].name.toStdString() + " vs " + skins()[j].name.toStdString());
            EXPECT_GE(Distance(mean(skins()[i].images.at("skin.bmp")), mean(skins()[j].images.at("skin.bmp"))), 30);
            EXPECT_NE(skins()[i].colours, skins()[j].colours);
        }
    }
}

}  // namespace
}  // namespace ksr
