/*
 * Pure geometry and parsing for the preview window: zoom percentages, image placement, thumbnail
 * sizes, progress throttling, the go-to-page answer, key-to-move mapping and the save dialog's
 * filter strings. None of these functions keeps state except ProgressPanel, whose last shown
 * percentage decides the next update. The window passes in measured sizes and applies the results
 * to its widgets itself.
 */
#include "preview/rppreviewlayout.h"

#include "platform/units.h"

#include <QRegularExpression>

#include <algorithm>

namespace billora::preview {

bool AcceptsZoom(int zoom)
{
    return zoom >= MinZoom && zoom <= MaxZoom;
}

int ZoomToFitPercent(QSizeF control, QSizeF page)
{
    // A page with no extent gives 100 instead of dividing by zero.
    if (page.width() <= 0 || page.height() <= 0)
        return 100;
    // Example: a control of 800×600 and a page of 816×1056 give 800/816×95 ≈ 93.1 → 93 and
    // 600/1056×95 ≈ 54.0 → 54, so the zoom is 54 and the whole page fits.
    return std::min(
        RoundToEven(control.width() / page.width() * 95), RoundToEven(control.height() / page.height() * 95));
}

int ZoomToWidthPercent(double controlWidth, double pageWidth)
{
    // Example: a control 800 wide and a page 816 wide give 800/816×90 ≈ 88.2 → 88; a zero or
    // negative page width gives 100.
    if (pageWidth <= 0)
        return 100;
    return RoundToEven(controlWidth / pageWidth * 90);
}

ImageLayout LayoutImage(QSizeF pageNative, double xFactor, double yFactor, int zoom, QSize control)
{
    ImageLayout layout;
    // The product is formed in long double before rounding. Example: a page of 1000×1400 native
    // units, factors 0.8 and zoom 50 give 400+4 = 404 by 560+4 = 564.
    layout.size
        = QSize(RoundToEven(static_cast<long double>(pageNative.width()) / 100 * zoom * xFactor) + FrameExtra,
            RoundToEven(static_cast<long double>(pageNative.height()) / 100 * zoom * yFactor) + FrameExtra);
    // Continuing the example in an 800×500 control: x = (800−404)/2 = 198, and since 564 ≥ 500 y
    // is 0, so the scroll box starts at the top.
    layout.position
        = QPoint(layout.size.width() < control.width() ? (control.width() - layout.size.width()) / 2 : 0,
            layout.size.height() < control.height() ? (control.height() - layout.size.height()) / 2 : 0);
    return layout;
}

QRect ThumbnailLayout::PictureRect(const QRect& cell) const
{
    // The picture starts below the page-number label and a 4-pixel gap, indented so that it sits
    // centred in the column.
    return QRect(cell.left() + horizontalOffset, cell.top() + textHeight + 4, thumbWidth, thumbHeight);
}

ThumbnailLayout LayoutThumbnails(
    int gridWidth, double paperWidth, double paperLength, bool landscape, int textHeight)
{
    ThumbnailLayout t;
    t.textHeight = textHeight;
    // Both widths are kept at zero or more so a grid narrower than the margins gives an empty
    // picture instead of a negative size.
    t.columnWidth = std::max(0, gridWidth - 4);
    t.thumbWidth = std::max(0, t.columnWidth - 20);
    const double across = landscape ? paperLength : paperWidth;
    const double down = landscape ? paperWidth : paperLength;
    // Example: gridWidth 234 gives columnWidth 230 and thumbWidth 210; a portrait 215.9×279.4
    // paper gives 210×279.4/215.9 ≈ 271.8 → 272. A landscape report swaps the two sides, and a
    // zero width falls back to a square.
    t.thumbHeight = across > 0 ? RoundToEven(t.thumbWidth * down / across) : t.thumbWidth;
    // The page number above the picture and a margin below it; the picture keeps the paper's
    // proportions.
    t.rowHeight = textHeight + 4 + t.thumbHeight + 10;
    // With the numbers above, (230−210)/2 = 10, and with textHeight 16 the row is 16+4+272+10 =
    // 302 pixels.
    t.horizontalOffset = RoundToEven((t.columnWidth - t.thumbWidth) / 2.0);
    return t;
}

std::optional<QString> ProgressPanel::Update(int percent)
{
    // Start and end both reset the step base, so the next run counts its steps from 0 again; the
    // empty string clears the panel.
    if (percent == 0 || percent == 100) {
        lastShown_ = 0;
        return QString();
    }
    // Steps are measured from the last value shown, not from multiples of 5: after 7 is shown, 11
    // is skipped and 12 shows "12%".
    if (percent < lastShown_ + 5)
        return std::nullopt;
    lastShown_ = percent;
    return QString::number(percent) + QLatin1Char('%');
}

int PageFromAnswer(const QString& answer, int pageCount)
{
    bool ok = false;
    const int page = answer.trimmed().toInt(&ok);
    // Text, a number out of range and any answer when pageCount is below 1 all give page 1.
    // Example: " 3 " of 5 pages gives 3, "9" gives 1.
    if (!ok || page < 1 || page > pageCount)
        return 1;
    return page;
}

PageMove PageMoveForKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Keypad keys arrive with the keypad flag; it says nothing about Ctrl.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    // Ctrl must be the only modifier held: Ctrl+Shift+PageUp counts as a plain PageUp and moves to
    // the previous page.
    const bool ctrlAlone = held == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Escape:
        return PageMove::Close;
    case Qt::Key_PageUp:
        return ctrlAlone ? PageMove::First : PageMove::Previous;
    case Qt::Key_PageDown:
        return ctrlAlone ? PageMove::Last : PageMove::Next;
    case Qt::Key_Home:
        return PageMove::First;
    case Qt::Key_End:
        return PageMove::Last;
    default:
        return PageMove::None;
    }
}

// Previous and Next are plain ±1 from current; no clamping to 1..pageCount is done here.
int PageAfterMove(PageMove move, int current, int pageCount)
{
    switch (move) {
    case PageMove::First:
        return 1;
    case PageMove::Previous:
        return current - 1;
    case PageMove::Next:
        return current + 1;
    case PageMove::Last:
        return pageCount;
    case PageMove::None:
    case PageMove::Close:
        break;
    }
    return current;
}

QStringList DialogNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken in text/pattern pairs; a trailing text without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        const QString patterns = parts[i + 1];
        // Qt reads the patterns from the last parentheses of the entry's text.
        static const QRegularExpression shown(QStringLiteral("\\([^()]*\\)\\s*$"));
        // Any parenthesised pattern list already at the end of the text is removed so that only
        // the rebuilt one is shown.
        text.remove(shown);
        // The original patterns are kept first and the lower-case forms are added after them,
        // without duplicates. Example: "Report (*.rep)" with "*.REP" becomes "Report (*.REP
        // *.rep)".
        QStringList all = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!all.contains(p.toLower()))
                all << p.toLower();
        out << text.trimmed() + QStringLiteral(" (") + all.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

QString DialogFilterExtension(const QString& filter, int index)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Entry i has its patterns at part 2i+1; index 1 reads part 3.
    const qsizetype at = qsizetype(index) * 2 + 1;
    if (index < 0 || at >= parts.size())
        return QString();
    const QString first = parts[at].section(QLatin1Char(';'), 0, 0).trimmed();
    // Only a first pattern of the form "*.ext" with no further wildcard gives an extension:
    // "*.PDF" gives "PDF", while "*.*" and an index of −1 give an empty string.
    if (!first.startsWith(QStringLiteral("*.")) || first.mid(2).contains(QLatin1Char('*')))
        return QString();
    return first.mid(2);
}

} // namespace billora::preview
