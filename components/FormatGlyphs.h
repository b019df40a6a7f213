#pragma once
// The text card's format bar shows letters as button faces: B, I, U and S in the face stored
// as "Times New Roman", in their styles, and the colour button's A. Drawing them loads four
// styles of that face through fontconfig, some 3 ms of the start; StartFormatGlyphs draws
// them into images on a helper thread while the window is built, as QPainter may on QImage.
#include <QImage>

namespace kiv {

enum class TFormatGlyph { Bold, Italic, Underline, StrikeOut, Color };

// Made after the application object: begins drawing the letters on a helper thread. Its
// end waits for the drawing, which must not outlive the application object.
class FormatGlyphsDrawing {
public:
    FormatGlyphsDrawing();
    ~FormatGlyphsDrawing();
    FormatGlyphsDrawing(const FormatGlyphsDrawing&) = delete;
    FormatGlyphsDrawing& operator=(const FormatGlyphsDrawing&) = delete;
};
// The letter's 18 x 18 image (the colour button's A in the top 14 rows, room left for its
// bar). Waits for the helper when it was started, else draws the letters here.
QImage FormatGlyph(TFormatGlyph glyph);

}  // namespace kiv
