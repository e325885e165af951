#pragma once
// The arithmetic of the preview window, kept apart from its widgets so it can be tested
// directly: zoom to fit and to width, where the page image goes in the scroll box, the
// thumbnail grid's geometry, the progress panel, the go-to-page answer, the navigation keys and
// the save dialog's filter list.
//
// Units: page extents are in screen pixels at 100 % (the recorder's DeviceWidth/DeviceHeight
// of the page); control sizes and positions are widget pixels.  Rounding is to the nearest
// integer with ties to even, as everywhere in the engine.

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace billora::preview {

inline constexpr int MinZoom = 2;
inline constexpr int MaxZoom = 2000;
// Without a recorder the zoom commands measure a Letter page at 100 % (pixels).
inline constexpr double PlaceholderPageWidth = 215.9;
inline constexpr double PlaceholderPageHeight = 279.4;
// The frame and the shadow around a page image take this many pixels on each axis.
inline constexpr int FrameExtra = 4;

// Zoom values outside MinZoom..MaxZoom are refused by the preview.
bool AcceptsZoom(int zoom);

// Zoom to fit: the smaller of the two 95 % ratios of the control over the page.
int ZoomToFitPercent(QSizeF control, QSizeF page);
// Zoom to width: 90 % of the control's width over the page's.
int ZoomToWidthPercent(double controlWidth, double pageWidth);

// The page image laid out for `zoom`: its size (the page at that zoom plus the frame) and its
// position in a control of `control` size (centred on an axis where it is smaller, else at 0).
// `pageNative` is the page in native units, `factor` the recorder's device pixels per native
// unit on each axis.
struct ImageLayout {
    QSize size;
    QPoint position;
};
ImageLayout LayoutImage(QSizeF pageNative, double xFactor, double yFactor, int zoom, QSize control);

// The thumbnail grid: one column, one page per row, the page number above each picture.
struct ThumbnailLayout {
    int columnWidth = 0;
    int thumbWidth = 0; // the picture's width
    int thumbHeight = 0; // the picture's height, keeping the paper's proportions
    int rowHeight = 0;
    int horizontalOffset = 0;
    int textHeight = 0;
    // Where row r's picture goes in its cell.
    QRect PictureRect(const QRect& cell) const;
};
// `paperWidth`/`paperLength`: the portrait paper (any unit); a landscape report swaps them.
ThumbnailLayout LayoutThumbnails(
    int gridWidth, double paperWidth, double paperLength, bool landscape, int textHeight);

// Status panel 1: percentages shown in steps of at least 5; 0 and 100 clear the panel.
class ProgressPanel {
public:
    // The new text of the panel, or none when it stays as it is.
    std::optional<QString> Update(int percent);

private:
    int lastShown_ = 0;
};

// The go-to-page answer: a whole number from 1 to pageCount, anything else page 1.
int PageFromAnswer(const QString& answer, int pageCount);

// The navigation keys of the preview window.
enum class PageMove { None, First, Previous, Next, Last, Close };
PageMove PageMoveForKey(int key, Qt::KeyboardModifiers modifiers);
// The page a move leads to from `current` of `pageCount` (None and Close: `current`).
int PageAfterMove(PageMove move, int current, int pageCount);

// A dialog filter in the "Text|*.ext|Text|*.ext" form split into entries that a Qt file dialog
// shows, each "Text (patterns)" with the pattern also in lower case; the order is kept, so
// entry i is the filter index i + 1.
QStringList DialogNameFilters(const QString& filter);
// The extension (without dot) of entry `index` (0-based) of such a filter; empty when none.
QString DialogFilterExtension(const QString& filter, int index);

} // namespace billora::preview
