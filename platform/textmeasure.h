#pragma once
// Measuring text the way the screen does, independent of the output device.
//
// Report controls break lines by measuring text on a screen-compatible context, so a report
// breaks its lines the same way in the preview, on a 1200 dpi printer and in every export.
// Fonts are sized like the drawing platform sizes them: a font of s points gets a whole pixel
// height of round(|s| * dpi / 72) (at least 1), and every measure is in whole pixels.

#include "platform/canvas.h"

#include <QFont>
#include <QSize>
#include <QString>

namespace billora {

// Logical pixels per inch of the screen: the primary screen's logical resolution when a Gui
// application with a screen exists, else 96.  Whole number.
int ScreenPixelsPerInch();

// The QFont that draws `font` on a device of `dpi` pixels per inch (pixel-sized, so it does
// not depend on the device's own idea of its resolution).
QFont QFontFor(const CanvasFont& font, double dpi);

// Pixel height given to a font of `points` on a device of `dpi`: round(|points| * dpi / 72),
// at least 1.
int FontPixelHeight(double points, double dpi);

// Measures text in whole device pixels at a fixed resolution (the screen's by default).
class TextMeasure {
public:
    explicit TextMeasure(double dpi = ScreenPixelsPerInch());

    double Dpi() const { return dpi_; }

    // Width and cell height (ascent + descent) of `text` in `font`, unrotated, in pixels.
    QSize Extent(const CanvasFont& font, const QString& text) const;
    int TextWidth(const CanvasFont& font, const QString& text) const { return Extent(font, text).width(); }
    int TextHeight(const CanvasFont& font, const QString& text) const { return Extent(font, text).height(); }
    // Ascent of the font (baseline below the top of the cell), in pixels.
    int Ascent(const CanvasFont& font) const;

private:
    double dpi_;
};

} // namespace billora
