#pragma once
// Breaking a text control's text into printed lines.
//
// The text controls measure with the report's screen-compatible context (96 dpi), never
// with the output device, so the same report breaks its lines identically on screen, on
// paper and in every export.  The algorithm is kept here, away from any painting, so it can
// be tested with any width function.
//
// All widths are whole screen pixels at the control's zoom: the caller's width function is
// TextWidthOf(Font, text) * Zoom / 100, which (as the report measures it) is one pixel wider
// than the text's extent, so even "" measures 1.

#include <QString>
#include <QStringList>

#include <functional>

namespace billora {

// Width in screen pixels of one piece of text; must not throw.
using TextWidthFunction = std::function<int(const QString&)>;

struct LineFormatOptions {
    int LimitPixels = 0; // the control's width in screen pixels
    bool AutoSize = false; // whole paragraphs become lines, nothing is wrapped
    bool WordWrap = true; // without it the first word that overflows ends the paragraph
};

// Formats one paragraph source (a caption, or one entry of a memo's lines) and appends the
// resulting lines to `lines`.  Line feeds are removed; each carriage return ends a paragraph.
void FormatParagraphSource(const QString& text, const LineFormatOptions& options,
    const TextWidthFunction& widthOf, QStringList& lines);

// The whole of a control's FormatLines text step: a caption-based control formats its
// caption as one source; the others format every entry of `sourceLines` separately (copied
// unchanged with AutoSize).
QStringList FormatTextLines(bool captionBased, const QString& caption, const QStringList& sourceLines,
    const LineFormatOptions& options, const TextWidthFunction& widthOf);

} // namespace billora
