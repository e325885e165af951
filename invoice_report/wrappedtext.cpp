/*
 * Measures and breaks the invoice's field texts. It binds a width function to a control's font and
 * zoom, splits any word wider than the box into grapheme pieces separated by '\r', and splits memo
 * text into lines. TWrappedText::FormatLines runs that split on its caption or on each stored line
 * before the base formatting. WrappedLines repeats the same steps without printing, so band layout
 * gets the lines that will print, and LineHeight gives one line's height in native units.
 */
#include "invoice_report/wrappedtext.h"

#include "platform/numformat.h"
#include "platform/textmeasure.h"
#include "report/controls/formatlines.h"
#include "report/model/customreport.h"
#include "store/dataset.h"
#include "store/field.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace {

// With a parent report the report measures the text and the result is scaled by the zoom percent
// (width 200 at zoom 150 gives 300). Without one the screen measure is used, plus one pixel.
billora::TextWidthFunction WidthOf(const TRpCustomLabel* control)
{
    const TFont font = control->Font();
    const TCustomReport* report = control->ParentReport();
    const int zoom = control->Size().Zoom();
    return [font, report, zoom](const QString& text) {
        if (report)
            return report->TextWidthOf(font, text) * zoom / 100;
        static const billora::TextMeasure screen;
        return screen.TextWidth(font, text) + 1;
    };
}

// A word ends after a carriage return, a space or a hyphen.
bool IsBreak(QChar c)
{
    return c == u'\r' || c == u' ' || c == u'-';
}

// Breaks every word wider than `limit` (with the character that ends it) into pieces that
// fit, separated by '\r', which the line breaker takes as the end of a line.  Graphemes stay
// whole.  Text whose words all fit comes back unchanged, so breaking twice changes nothing.
QString BreakWideWords(const QString& text, const billora::TextWidthFunction& widthOf, int limit)
{
    // A box of zero or negative width breaks nothing, rather than putting every grapheme on a line
    // of its own.
    if (limit <= 0)
        return text;
    QString out;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !IsBreak(text.at(end)))
            ++end;
        // The break character stays with its word, so a trailing space or hyphen is measured as
        // part of the word.
        if (end < text.size())
            ++end;
        const QString word = text.mid(start, end - start);
        start = end;
        if (widthOf(word) <= limit) {
            out += word;
            continue;
        }
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
        QString piece;
        qsizetype from = 0;
        for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
            const QString next = word.mid(from, to - from);
            from = to;
            // A piece is closed only when it is non-empty, so a single grapheme wider than the box
            // still goes out alone on its line.
            if (!piece.isEmpty() && widthOf(piece + next) > limit) {
                out += piece + u'\r';
                piece.clear();
            }
            piece += next;
        }
        // The last piece, which carries the word's own break character, is added without a '\r'.
        out += piece;
    }
    return out;
}

QStringList SplitLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression breaks(u"\r\n|\n|\r"_s);
    QStringList lines = text.split(breaks);
    // A trailing break would leave an empty last entry, so it is dropped: "a\nb\n" gives two
    // lines, not three.
    if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        lines.removeLast();
    return lines;
}

// Words are broken only in fixed boxes that wrap. An AutoSize control grows instead, and a
// non-wrapping one is left as it is.
bool Breaks(const TRpCustomLabel* control)
{
    return !control->AutoSize() && control->WordWrap();
}

} // namespace

void TWrappedText::FormatLines()
{
    if (Breaks(this)) {
        const billora::TextWidthFunction widthOf = WidthOf(this);
        // A caption-based control is broken as one text; otherwise each stored line is broken on
        // its own.
        if (IsCaptionBased()) {
            SetPrintCaption(BreakWideWords(PrintCaption(), widthOf, Width()));
        } else {
            QStringList lines = Lines();
            for (QString& line : lines)
                line = BreakWideWords(line, widthOf, Width());
            SetLines(lines);
        }
    }
    TRpDBText::FormatLines();
}

namespace billora::InvoiceReport {

QString PrintedText(const TRpDBText* control, bool* memo)
{
    if (memo)
        *memo = false;
    TField* field = control->DataSet() ? control->DataSet()->FindField(control->DataField()) : nullptr;
    // No dataset, no such field or a closed dataset all print nothing.
    if (!field || !control->DataSet()->Active())
        return QString();
    if (dynamic_cast<TBlobField*>(field)) {
        if (memo)
            *memo = true;
        return field->AsString();
    }
    // Only money fields with a mask go through FormatMoneyMask in the current locale; all other
    // fields print their display text.
    if (auto* money = dynamic_cast<TBCDField*>(field); money && !control->Mask().isEmpty())
        return FormatMoneyMask(control->Mask(), money->AsMoney(), QLocale());
    return field->DisplayText();
}

QStringList WrappedLines(const TRpCustomLabel* control, const QString& text, bool memo)
{
    const TextWidthFunction widthOf = WidthOf(control);
    const LineFormatOptions options { control->Width(), control->AutoSize(), control->WordWrap() };
    // Controls that don't break words format the text unchanged: a memo as its split lines, any
    // other text as one caption.
    if (!Breaks(control))
        return memo ? FormatTextLines(false, QString(), SplitLines(text), options, widthOf)
                    : FormatTextLines(true, text, {}, options, widthOf);
    if (!memo)
        return FormatTextLines(true, BreakWideWords(text, widthOf, control->Width()), {}, options, widthOf);
    QStringList lines = SplitLines(text);
    for (QString& line : lines)
        line = BreakWideWords(line, widthOf, control->Width());
    return FormatTextLines(false, QString(), lines, options, widthOf);
}

long double LineHeight(const TRpCustomLabel* control)
{
    static const TextMeasure screen;
    const TCustomReport* report = control->ParentReport();
    // With a report its text height is used; without one the screen height of "A" stands in.
    // Pixels become tenths of a millimetre through the screen's pixels per inch: 20 pixels at 96
    // ppi give 20 × 254 / 96 ≈ 52.9.
    const int pixels
        = report ? report->TextHeightOf(control->Font()) : screen.TextHeight(control->Font(), u"A"_s);
    // The screen's line is rounded up to whole pixels: on a finer device a line is never
    // taller than this.
    return pixels * 254.0L / ScreenPixelsPerInch();
}

} // namespace billora::InvoiceReport
