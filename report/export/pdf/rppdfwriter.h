#pragma once
// TRpPDFWriter: the PDF document writer behind the PDF filter.  It does not draw: every item a
// report run announces (a text line, a page break, a shape, an image) is turned at once into
// content-stream operator lines kept per page, and WriteDocument writes the whole
// PDF 1.3 file in one pass: catalog, outlines, page tree, pages with their content streams,
// fonts, information, procedure set, cross-reference table and trailer.
//
// Text is set in the standard Type 1 fonts with WinAnsiEncoding (no font program embedded):
// texts are converted to Windows-1252, a character it cannot hold becomes "?".  Pictures are
// inline RGB images in ASCII hex.  Numbers in content streams always use "." whatever the
// user's locale (they are formatted here, never through the C or Qt locale).
//
// Units: item positions and sizes are points (1/72 inch) with y measured downwards from the
// top of the page; the writer turns them into PDF coordinates (y upwards) with the height of
// the media box it writes (the page height in whole points), so that a position measured
// from the top of the paper stays where it is.
//
// State: one writer belongs to one document filter, so two exports never share (or reset)
// each other's pages.  Closed pages wait in a temporary file (the system temp folder,
// "BRPpdf..."), so a report of thousands of pages does not hold its whole file in memory;
// when that file cannot be written they stay in memory.  Pages open lazily: the first item
// opens page 1; a page-break item closes the current page and opens the next.
//
// Within a page's text object the colour and font carry over from line to line, so a text line
// writes its " rg" and " Tf" lines only when they change (register reports stay well under
// 25 KB a page).
//
// Rounded rectangles (shape code 4) carry their corner size and are drawn with four Bezier
// corners like the preview's rounded rectangle; a corner of 0 gives a plain rectangle.

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <memory>
#include <vector>

struct TPDFItemRec {
    enum : quint8 { pkText = 1, pkPageBreak = 2, pkShape = 3, pkImage = 4 };
    enum : quint8 {
        ShapeRectangle = 0,
        ShapeEllipse = 1,
        ShapeHorzLine = 2,
        ShapeVertLine = 3,
        ShapeRoundRect = 4,
        ShapeTopBottom = 5,
        ShapeLeftRight = 6
    };

    quint8 Kind = pkText;
    long double X = 0; // left edge, points
    // Points down from the page top.  Text: the baseline; shape: the top edge; image: the
    // bottom edge.
    long double Y = 0;
    QString FontName;
    QString Text;
    int FontSize = 10; // points
    bool Bold = false;
    bool Italic = false;
    // Text: drawn with a line under it, UnderlineOffset points below the baseline, PenWidth
    // thick and Width long (the standard fonts have no underlined faces).
    bool Underline = false;
    long double UnderlineOffset = 0;
    bool Filled = false; // shape: the brush is not clear
    bool Stroked = true; // shape: the pen is not clear
    long double Width = 0; // shape or image, points
    long double Height = 0;
    long double PenWidth = 1; // shape: the pen's width value, unscaled
    long double Corner = 0; // rounded rectangle: corner ellipse size, points
    long double ScaleX = 1; // image: box width / bitmap width
    long double ScaleY = 1;
    QByteArray ImageData; // image: RGB samples, upper-case hex, rows from the top
    quint8 ShapeCode = ShapeRectangle;
    int ImageWidth = 0; // image: pixels
    int ImageHeight = 0;
    quint8 PenRed = 0, PenGreen = 0, PenBlue = 0;
    quint8 FillRed = 0, FillGreen = 0, FillBlue = 0; // shape: brush colour; text: font colour
};

class TRpPDFWriter {
public:
    TRpPDFWriter();

    // Page size in points (595 x 840 until set).
    void SetPageSize(long double width, long double height);
    long double PdfPageWidth() const { return pageWidth_; }
    long double PdfPageHeight() const { return pageHeight_; }

    // Opens the first page when none is open and converts the item.
    void AddItem(const TPDFItemRec& Item);
    // Appends the item's operator lines to the current page; a page break closes the current
    // page and opens the next one.  A page must be open (AddItem sees to it).
    void ConvertItem(const TPDFItemRec& Item);

    // Closes the current page and writes the document to `out` (a report that announced no
    // item gets one blank page).  Returns false when `out`
    // refused a write (its errorString() says why).
    bool WriteDocument(QIODevice& out);
    // The system's error number of the write that failed (0 when none was given).
    int WriteErrno() const { return writeErrno_; }

    // The information object's CreationDate; the current local time when not set.
    void SetCreationTime(const QDateTime& time) { creationTime_ = time; }

    int PageCount() const { return int(pages_.size()); }
    const QStringList& FontKeys() const { return fontKeys_; }

    // Pure helpers, public for the tests.
    // "\" -> "\\", "(" -> "\(", ")" -> "\)".
    static QByteArray EscapeText(const QByteArray& text);
    // Windows-1252 bytes of `text`; what the code page cannot hold (also a surrogate pair) is "?".
    static QByteArray ToWinAnsi(const QString& text);
    // The font key: blanks become "-", then ", bold" and ", italic" as they apply.
    static QString FontKey(const QString& face, bool bold, bool italic);
    // The standard Type 1 font a key is set in ("Helvetica-Bold", "Times-Italic", "Courier").
    static QString BaseFontOf(const QString& key);
    // "%4.2f %4.2f %4.2f" of the three components / 255, trimmed.
    static QByteArray ColorText(quint8 red, quint8 green, quint8 blue);
    // The PDF date form D:YYYYMMDDHHmmSS+HH'mm'.
    static QByteArray PdfDate(const QDateTime& time);

private:
    struct Page {
        QByteArray graphics; // operator lines, each ending in CR LF
        QByteArray text;
        // The colour and font the text object stands in: a line that would set them again is
        // left out (empty: not set yet on this page).
        int textColor = -1; // 0xRRGGBB
        int textFont = -1;
        int textSize = 0;
        // Once closed, a page's bytes wait in the spill file from `spilled`: graphics, then text.
        qint64 spilled = -1;
        qint64 graphicsBytes = 0;
        qint64 textBytes = 0;
    };
    // Moves a closed page's bytes to the spill file (kept in memory when that cannot be).
    void Spill(Page& page);
    // A closed page's graphics and text, from memory or the spill file; false on a read error.
    bool PageBytes(const Page& page, QByteArray& graphics, QByteArray& text);
    void OpenPage();
    void ClosePage();
    Page& Current() { return pages_.back(); }
    int FontNumber(const QString& key);
    QString lastKeyFace_; // the last text's face and style, and its font number
    quint8 lastKeyStyle_ = 0xFF;
    int lastFontNumber_ = -1;

    long double pageWidth_ = 595;
    long double pageHeight_ = 840;
    std::vector<Page> pages_;
    std::unique_ptr<QTemporaryFile> spill_;
    bool spillFull_ = false;
    bool pageOpen_ = false;
    QStringList fontKeys_;
    QDateTime creationTime_;
    int writeErrno_ = 0;
};
