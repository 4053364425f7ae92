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
            for (const char* f : {"skin.bmp", "polosa.bmp", "shtuka.bmp", "display_info.bmp"})
                s.images[f] = QImage(dir + f).convertToFormat(QImage::Format_RGB32);
            for (const char* f : kGlyphs) s.images[f] = QImage(dir + f).convertToFormat(QImage::Format_RGB32);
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
        for (const std::string& f : files) {
            SCOPED_TRACE(s.name.toStdString() + "/" + f);
            const QByteArray bytes = ReadAll(kSkinsDir + s.name + "/" + QString::fromStdString(f));
            ASSERT_GT(bytes.size(), 54);
            EXPECT_TRUE(bytes.startsWith("BM"));
            EXPECT_EQ(uchar(bytes[28]) | (uchar(bytes[29]) << 8), 24) << "bits per pixel";
            EXPECT_FALSE(s.images.at(f).isNull());
        }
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
        std::vector<std::string> keyed(std::begin(kGlyphs), std::end(kGlyphs));
        keyed.push_back("display_info.bmp");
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
TEST_F(SkinArt, GlyphFaceFillsTheButtonsRoundRegion) {
    for (const Skin& s : skins()) {
        for (const char* g : kGlyphs) {
            const QImage& img = s.images.at(g);
            const QRgb key = Key(img);
            for (int pressed : {0, 1}) {
                SCOPED_TRACE(s.name.toStdString() + "/" + g + (pressed ? " pressed" : " up"));
                const int gx = (45 - img.width()) / 2 + pressed, gy = (43 - img.height()) / 2 + pressed;
                int holes = 0;
                for (int y = 7; y < 39; ++y) {
                    for (int x = 7; x < 39; ++x) {
                        if (std::hypot(x + 0.5 - 23, y + 0.5 - 23) > 16) continue;
                        const int px = x - gx, py = y - gy;
                        if (px < 0 || py < 0 || px >= img.width() || py >= img.height()) continue;
                        holes += img.pixel(px, py) == key;
                    }
                }
                EXPECT_EQ(holes, 0);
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
        std::vector<std::string> keyed(std::begin(kGlyphs), std::end(kGlyphs));
        keyed.push_back("display_info.bmp");
        for (const std::string& f : keyed) {
            EXPECT_EQ(FringePixels(s.images.at(f)), 0) << s.name.toStdString() << "/" << f;
        }
    }
}

// Each button shows a mark of its own that stands out from its face.
TEST_F(SkinArt, GlyphsShowDistinctVisibleMarks) {
    for (const Skin& s : skins()) {
        for (size_t i = 0; i < std::size(kGlyphs); ++i) {
            SCOPED_TRACE(s.name.toStdString() + "/" + kGlyphs[i]);
            const QImage& img = s.images.at(kGlyphs[i]);
            double darkest = 1, brightest = 0;
            for (int y = 9; y < 25; ++y) {
                for (int x = 9; x < 25; ++x) {
                    const double l = Luminance(img.pixel(x, y));
                    darkest = std::min(darkest, l);
                    brightest = std::max(brightest, l);
                }
            }
            EXPECT_GE((brightest + 0.05) / (darkest + 0.05), 3.0) << "the mark is lost in the face";
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(img == s.images.at(kGlyphs[j])) << "same as " << kGlyphs[j];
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
