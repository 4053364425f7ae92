#pragma once
#include <QColor>
#include <QImage>
#include <QString>
#include <vector>

namespace ksr::skin_art {

// The colour that the window keys out: no skin pixel may ever have it.
inline const QColor kWindowKey(128, 0, 0);
// See-through colour of the glyphs and the display plate (they are keyed by their bottom-left pixel).
inline const QColor kGlyphKey(255, 0, 255);

// Sizes the window lays the pictures out at.
constexpr int kPanelWidth = 281;
constexpr int kSkinHeight = 344;  // the tallest panel, the playlist
constexpr int kGlyphSize = 33;
constexpr int kBarWidth = 221, kBarHeight = 13;
constexpr int kThumbWidth = 6, kThumbHeight = 15;
// Smaller than every box it is stretched into, so nearest-neighbour scaling never drops a rim line.
constexpr int kDisplayWidth = 48, kDisplayHeight = 48;

enum class Texture { Brushed, Ripple, Grain };

struct GradientStop {
    int y;
    QColor colour;
};

struct SkinStyle {
    QString name;
    std::vector<GradientStop> panel;  // vertical gradient of the panel plate
    Texture texture;
    int texture_amplitude;
    QColor engrave_dark, engrave_light;  // embossed and engraved marks
    QColor face_light, face_dark, face_rim;  // round button domes
    QColor symbol;  // marks on the buttons
    QColor accent;  // thumb, bar channel
    QColor groove_dark, groove_light;  // bar groove
    QColor lcd_top, lcd_bottom, rim_light, rim_dark;  // display plate
    QColor background, text;  // the colour file
};

enum class Glyph { Play, Stop, Pause, Back, Next, Begin, End, Open };

struct GlyphFile {
    Glyph glyph;
    const char* file;
};

inline constexpr GlyphFile kGlyphFiles[] = {
    {Glyph::Play, "play.bmp"},   {Glyph::Stop, "stop.bmp"},   {Glyph::Pause, "pause.bmp"},
    {Glyph::Back, "back.bmp"},   {Glyph::Next, "next.bmp"},   {Glyph::Begin, "begin.bmp"},
    {Glyph::End, "end.bmp"},     {Glyph::Open, "open.bmp"},
};

// The shipped skins; the first is the default.
const std::vector<SkinStyle>& Skins();

// Each picture is drawn for a density: at 2 it has twice the pixels of each side (rounded up),
// every shape drawn again at that size rather than scaled from the scale-1 picture.
QImage PanelPicture(const SkinStyle& s, double scale = 1.0);
QImage BarPicture(const SkinStyle& s, double scale = 1.0);
QImage ThumbPicture(const SkinStyle& s, double scale = 1.0);
QImage DisplayPicture(const SkinStyle& s, double scale = 1.0);
QImage GlyphPicture(const SkinStyle& s, Glyph g, double scale = 1.0);

// Pixels of a side of logical length n at a density.
int DeviceLength(int n, double scale);

// 0x00BBGGRR, as the player reads colours.
quint32 ColourValue(const QColor& c);

// Writes the catalogue and every skin folder below root, each picture at scale 1 and beside it at
// each denser scale the player looks for; false with a reason on the first failure.
bool WriteSkins(const QString& root, QString* error);

}  // namespace ksr::skin_art
