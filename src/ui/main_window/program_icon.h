#pragma once
#include <QImage>

class QPainter;

namespace ksr {

// The program's 32 x 32 icon of 16 colours (a note on a disc), drawn rather than stored.
QImage ProgramIcon();
// The same drawing on a 32 x 32 canvas, for any size the painter scales it to; without the
// grey background the disc stands alone (the desktop's icons).
void PaintProgramIcon(QPainter& p, bool withBackground);

// Glyphs of the bitmap buttons before any skin is applied: 33 x 33, bottom-left pixel transparent.
enum class DesignGlyph { Play, Stop, Pause, Back, Next, Begin, End, Open, Plain };
QImage DesignTimeGlyph(DesignGlyph kind);

}  // namespace ksr
