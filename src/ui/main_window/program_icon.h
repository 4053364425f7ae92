#pragma once
#include <QImage>

namespace ksr {

// The program's 32 x 32 icon of 16 colours (a note on a disc), drawn rather than stored.
QImage ProgramIcon();

// Glyphs of the bitmap buttons before any skin is applied: 33 x 33, bottom-left pixel transparent.
enum class DesignGlyph { Play, Stop, Pause, Back, Next, Begin, End, Open, Plain };
QImage DesignTimeGlyph(DesignGlyph kind);

}  // namespace ksr
