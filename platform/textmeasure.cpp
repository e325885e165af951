/*
 * Converts point sizes to whole pixel heights and builds pixel-sized QFonts from them. TextMeasure
 * measures with those fonts at its own fixed dpi, so its results depend on the font, the text and
 * that dpi.
 */
#include "platform/textmeasure.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace billora {

int ScreenPixelsPerInch()
{
    // primaryScreen needs a QGuiApplication. A run without one, or a screen whose logical
    // resolution rounds to 0, falls back to 96.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const int dpi = qRound(screen->logicalDotsPerInchY());
            if (dpi > 0)
                return dpi;
        }
    }
    return 96;
}

int FontPixelHeight(double points, double dpi)
{
    // e.g. 10 points at 96 dpi gives 13.33 px, returned as 13. NaN, infinity and sizes under one
    // pixel all give 1.
    const double px = std::abs(points) * dpi / 72.0;
    if (!std::isfinite(px) || px < 1)
        return 1;
    // Far beyond any real font; keeps hostile picture files from asking for absurd sizes.
    if (px > 100000)
        return 100000;
    return static_cast<int>(std::lround(px));
}

QFont QFontFor(const CanvasFont& font, double dpi)
{
    QFont f(font.family);
    f.setPixelSize(FontPixelHeight(font.size, dpi));
    f.setBold(font.style & FontStyle::Bold);
    f.setItalic(font.style & FontStyle::Italic);
    f.setUnderline(font.style & FontStyle::Underline);
    f.setStrikeOut(font.style & FontStyle::StrikeOut);
    // Kerning changes widths with neighbouring letters; the measured widths must add up.
    f.setKerning(false);
    return f;
}

TextMeasure::TextMeasure(double dpi)
    : dpi_(dpi > 0 ? dpi : 96)
{
}

QSize TextMeasure::Extent(const CanvasFont& font, const QString& text) const
{
    const QFontMetricsF fm(QFontFor(font, dpi_));
    // Width and height are each rounded after the float arithmetic; e.g. ascent 10.6 and descent
    // 2.6 give a height of round(13.2) = 13, not 11 + 3 = 14.
    return QSize(qRound(fm.horizontalAdvance(text)), qRound(fm.ascent() + fm.descent()));
}

int TextMeasure::Ascent(const CanvasFont& font) const
{
    const QFontMetricsF fm(QFontFor(font, dpi_));
    return qRound(fm.ascent());
}

} // namespace billora
