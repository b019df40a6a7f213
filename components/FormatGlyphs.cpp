#include "components/FormatGlyphs.h"

#include <QPainter>
#include <array>
#include <future>
#include <mutex>

#include "platform/qt/Fonts.h"

namespace kiv {
namespace {

using TGlyphs = std::array<QImage, 5>;

QImage Letter(const QString& glyph, TFontStyles style, int pixelSize, const QRect& area) {
    QImage image(18, 18, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QFont f = FontFromStored(QStringLiteral("Times New Roman"), 11, style);
    f.setPixelSize(pixelSize);
    p.setFont(f);
    p.setPen(QColor(30, 30, 30));
    p.drawText(area, Qt::AlignCenter, glyph);
    return image;
}

TGlyphs DrawGlyphs() {
    const QRect square(0, 0, 18, 18);
    return {Letter(QStringLiteral("B"), fsBold, 15, square),
            Letter(QStringLiteral("I"), fsItalic, 15, square),
            Letter(QStringLiteral("U"), fsUnderline, 15, square),
            Letter(QStringLiteral("S"), fsStrikeOut, 15, square),
            Letter(QStringLiteral("A"), fsBold, 13, QRect(0, 0, 18, 14))};
}

std::once_flag begun;
std::shared_future<TGlyphs> glyphs;

void Begin(std::launch how) {
    std::call_once(begun, [how] { glyphs = std::async(how, DrawGlyphs).share(); });
}

}  // namespace

FormatGlyphsDrawing::FormatGlyphsDrawing() { Begin(std::launch::async); }

FormatGlyphsDrawing::~FormatGlyphsDrawing() { glyphs.wait(); }

QImage FormatGlyph(TFormatGlyph glyph) {
    Begin(std::launch::deferred);
    return glyphs.get()[size_t(glyph)];
}

}  // namespace kiv
