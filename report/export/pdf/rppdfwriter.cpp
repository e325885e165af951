/*
 * Collects TPDFItemRec items into pages of PDF content and writes them as one PDF 1.3 file. Each
 * page keeps two byte buffers, graphics and text, and its content stream writes all graphics first
 * and then all text between BT and ET; because of this, a text underline goes into the graphics
 * buffer. A closed page is moved to a temporary spill file when possible, keeping memory low on
 * long reports. Callers set the page size, add items through AddItem and then call WriteDocument.
 * Fonts are collected by face and style as texts arrive and become Type1 font objects at the end.
 */
#include "report/export/pdf/rppdfwriter.h"

#include <QDir>
#include <QTimeZone>

#include <cerrno>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Content-stream numbers.  Formatted by hand so that no locale can turn "." into ",".

// "%d" of a value truncated toward zero (clamped: a coordinate is never that large, but a
// broken measure must not make undefined behaviour).
QByteArray Int(long double v)
{
    // Non-finite values write as 0; the rest are clamped to ±1e15 so the cast to qint64 stays
    // defined, then truncated, so 12.9 gives 12 and −12.9 gives −12.
    if (!std::isfinite(double(v)))
        return "0"_ba;
    constexpr long double limit = 1e15L;
    return QByteArray::number(qint64(std::trunc(std::clamp(v, -limit, limit))));
}

// "%W.Pf": fixed notation with P decimals, padded with blanks on the left to W characters.
QByteArray Fixed(long double v, int decimals, int width = 0)
{
    // QByteArray::number formats in the C locale; Fixed(0.5, 2, 6) gives "  0.50".
    QByteArray s = QByteArray::number(std::isfinite(double(v)) ? double(v) : 0.0, 'f', decimals);
    if (s.size() < width)
        s.prepend(QByteArray(width - s.size(), ' '));
    return s;
}

constexpr long double kBezier = 0.55229L; // control point distance of a quarter ellipse

// One Bezier quarter from (x0, y0) to (x1, y1); the control points turn with the direction.
QByteArray CurveLine(
    long double x0, long double y0, long double x1, long double y1, long double rx, long double ry)
{
    const long double kx = kBezier * rx, ky = kBezier * ry;
    long double c[4];
    // Each branch places the control points along the ellipse's tangents: from the top (x0, y0) to
    // the right (x1, y0 − ry) the third branch holds, so the first point lies kx right of the
    // start and the second ky above the end.
    if (x1 <= x0 && y1 <= y0)
        c[0] = x0, c[1] = y0 - ky, c[2] = x1 + kx, c[3] = y1;
    else if (x1 <= x0)
        c[0] = x0 - kx, c[1] = y0, c[2] = x1, c[3] = y1 - ky;
    else if (y1 <= y0)
        c[0] = x0 + kx, c[1] = y0, c[2] = x1, c[3] = y1 + ky;
    else
        c[0] = x0, c[1] = y0 + ky, c[2] = x1 - kx, c[3] = y1;
    QByteArray line;
    for (long double v : { c[0], c[1], c[2], c[3], x1, y1 })
        line += ' ' + Fixed(v, 1, 6) + ' ';
    return line.trimmed() + " c";
}

QByteArray PenWidthLine(long double w)
{
    // The width is rounded to whole points: 0.4 writes " 0 w".
    return Fixed(w, 0, 2) + " w";
}

QByteArray LineSegment(long double x0, long double y0, long double x1, long double y1)
{
    // Coordinates are truncated to whole points; s closes and strokes the path.
    return Int(x0) + ' ' + Int(y0) + " m " + Int(x1) + ' ' + Int(y1) + " l s";
}

// The operator that paints a closed path.
QByteArray PaintOperator(const TPDFItemRec& item)
{
    // b closes, fills and strokes, f fills only, s closes and strokes; a shape with neither pen
    // nor brush never gets here, because ConvertItem returns earlier.
    if (item.Filled)
        return item.Stroked ? "b"_ba : "f"_ba;
    return "s"_ba;
}

// Windows-1252 bytes 0x80..0x9F; 0 where the code page has no character.
constexpr char16_t kCp1252High[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };

} // namespace

TRpPDFWriter::TRpPDFWriter() = default;

void TRpPDFWriter::SetPageSize(long double width, long double height)
{
    pageWidth_ = width;
    pageHeight_ = height;
}

// Backslash and both parentheses are escaped so the bytes stay inside one literal string: a(b)
// becomes a\(b\).
QByteArray TRpPDFWriter::EscapeText(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\\' || c == '(' || c == ')')
            out += '\\';
        out += c;
    }
    return out;
}

QByteArray TRpPDFWriter::ToWinAnsi(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Below 0x80 and from 0xA0 to 0xFF the code unit equals its byte; only the range in
        // between and code units above 0xFF go through the table.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += char(c);
            continue;
        }
        char mapped = '?';
        // A zero entry can never match, because U+0000 took the first branch; a character found
        // nowhere stays "?".
        for (int b = 0; b < 32; ++b) {
            if (kCp1252High[b] == c) {
                mapped = char(0x80 + b);
                break;
            }
        }
        // A pair of surrogates is one character: one "?".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out += mapped;
    }
    return out;
}

QString TRpPDFWriter::FontKey(const QString& face, bool bold, bool italic)
{
    // Spaces become dashes so BaseFontOf can cut the face at its first dash: "Times New Roman" in
    // bold gives "Times-New-Roman, bold".
    QString key = face;
    key.replace(u' ', u'-');
    if (bold)
        key += u", bold"_s;
    if (italic)
        key += u", italic"_s;
    return key;
}

QString TRpPDFWriter::BaseFontOf(const QString& key)
{
    static const QStringList fontMap { u"Arial:Helvetica"_s, u"Times-new-roman:Times"_s,
        u"Courier-new:Courier"_s };
    static const QStringList baseFonts { u"Courier"_s, u"Helvetica"_s, u"Times"_s, u"Symbol"_s,
        u"ZapfDingbats"_s };
    const QString lower = key.toLower();
    const bool bold = lower.contains(u"bold"_s);
    const bool italic = lower.contains(u"italic"_s);
    // For "Times-New-Roman, bold" the face matches the map line starting "times-new-roman",
    // becomes Times and then Times-Bold; a face that names no base font after the map, such as
    // "Verdana", falls back to Courier. The test is whether the map line starts with the face, so
    // "Ari" also maps to Helvetica.
    QString face = key.section(u',', 0, 0);
    for (const QString& line : fontMap) {
        if (line.toLower().startsWith(face.toLower())) {
            const qsizetype colon = line.indexOf(u':');
            face = colon < 0 ? u"Courier"_s : line.mid(colon + 1);
            break;
        }
    }
    // Cut at the first dash: an unmapped "Helvetica-Narrow" becomes Helvetica.
    face = face.section(u'-', 0, 0);
    QString base = u"Courier"_s;
    for (const QString& b : baseFonts)
        if (b.compare(face, Qt::CaseInsensitive) == 0)
            base = face;
    const QString lowerBase = base.toLower();
    // Only these three families get a style suffix; Symbol and ZapfDingbats are returned without
    // one.
    if (lowerBase == u"courier" || lowerBase == u"helvetica") {
        if (bold && italic)
            return base + u"-BoldOblique"_s;
        if (bold)
            return base + u"-Bold"_s;
        if (italic)
            return base + u"-Oblique"_s;
    } else if (lowerBase == u"times") {
        if (bold && italic)
            return base + u"-BoldItalic"_s;
        if (bold)
            return base + u"-Bold"_s;
        return base + (italic ? u"-Italic"_s : u"-Roman"_s);
    }
    return base;
}

QByteArray TRpPDFWriter::ColorText(quint8 red, quint8 green, quint8 blue)
{
    // Each component becomes a fraction of 255 with two decimals: 255, 0, 128 give "1.00 0.00
    // 0.50".
    return (Fixed(red / 255.0L, 2, 4) + ' ' + Fixed(green / 255.0L, 2, 4) + ' ' + Fixed(blue / 255.0L, 2, 4))
        .trimmed();
}

QByteArray TRpPDFWriter::PdfDate(const QDateTime& time)
{
    // The offset is in seconds east of UTC: −5400 writes "-01'30'" and UTC writes "+00'00'".
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return "D:" + time.toString(u"yyyyMMddHHmmss"_s).toLatin1() + (offset < 0 ? '-' : '+')
        + QByteArray::number(minutes / 60).rightJustified(2, '0') + '\''
        + QByteArray::number(minutes % 60).rightJustified(2, '0') + '\'';
}

void TRpPDFWriter::OpenPage()
{
    pages_.emplace_back();
    pageOpen_ = true;
}

void TRpPDFWriter::ClosePage()
{
    if (!pageOpen_)
        return;
    // Ends the text object that WriteDocument opens with BT just before this page's text.
    Current().text += "ET\r\n";
    Spill(Current());
    pageOpen_ = false;
}

void TRpPDFWriter::Spill(Page& page)
{
    // The spill file is created when the first page closes, in the system temp folder.
    if (!spill_) {
        spill_ = std::make_unique<QTemporaryFile>(QDir::temp().filePath(u"BRPpdfXXXXXX"_s));
        // Unbuffered, so a failed write shows at once, with this page, and every page before it
        // is safely in the file.  (The mode is chosen through QIODevice: QTemporaryFile keeps
        // that overload to itself.)  When it cannot be opened, pages are kept in memory.
        static_cast<QIODevice*>(spill_.get())->open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    if (spill_->isOpen() && !spillFull_) {
        // The page is written from the current end, graphics first and then text; it records where
        // it starts and how long each part is, then drops its buffers.
        const qint64 at = spill_->pos();
        if (spill_->write(page.graphics) == page.graphics.size()
            && spill_->write(page.text) == page.text.size()) {
            page.spilled = at;
            page.graphicsBytes = page.graphics.size();
            page.textBytes = page.text.size();
            page.graphics = QByteArray();
            page.text = QByteArray();
            return;
        }
        // The temp folder is full: what is in the file stays readable, no page goes there again.
        spillFull_ = true;
    }
    // A long report keeps every page until the end: only what is written.
    page.graphics.squeeze();
    page.text.squeeze();
}

bool TRpPDFWriter::PageBytes(const Page& page, QByteArray& graphics, QByteArray& text)
{
    if (page.spilled < 0) {
        graphics = page.graphics;
        text = page.text;
        return true;
    }
    // A failed seek or a short read gives false, which makes WriteDocument return false.
    if (!spill_->seek(page.spilled))
        return false;
    graphics = spill_->read(page.graphicsBytes);
    text = spill_->read(page.textBytes);
    const bool ok = graphics.size() == page.graphicsBytes && text.size() == page.textBytes;
    // Back to the end, so a later Spill appends after the last page instead of writing over one.
    spill_->seek(spill_->size());
    return ok;
}

int TRpPDFWriter::FontNumber(const QString& key)
{
    // Case-insensitive, so "arial, bold" and "Arial, bold" share one font; the index is the number
    // in the /Fnn resource name.
    for (int i = 0; i < fontKeys_.size(); ++i)
        if (fontKeys_[i].compare(key, Qt::CaseInsensitive) == 0)
            return i;
    fontKeys_.append(key);
    return int(fontKeys_.size() - 1);
}

void TRpPDFWriter::AddItem(const TPDFItemRec& Item)
{
    // The first item opens the document's first page, so callers never open one themselves.
    if (!pageOpen_)
        OpenPage();
    ConvertItem(Item);
}

void TRpPDFWriter::ConvertItem(const TPDFItemRec& Item)
{
    // PDF's origin is at the bottom left, so Y is flipped against the page height truncated to
    // whole points: on a page 841.89 high, an item at 100 goes to 741.
    const long double yp = std::trunc(pageHeight_) - Item.Y;
    if (Item.Kind == TPDFItemRec::pkPageBreak) {
        ClosePage();
        OpenPage();
        return;
    }
    if (!pageOpen_)
        OpenPage();
    Page& page = Current();
    if (Item.Kind == TPDFItemRec::pkText) {
        QByteArray& t = page.text;
        const quint8 style = quint8((Item.Bold ? 1 : 0) | (Item.Italic ? 2 : 0));
        // The font key is rebuilt only when face or style differ from the previous text item,
        // whichever page that was on.
        if (style != lastKeyStyle_ || Item.FontName != lastKeyFace_) {
            lastFontNumber_ = FontNumber(FontKey(Item.FontName, Item.Bold, Item.Italic));
            lastKeyFace_ = Item.FontName;
            lastKeyStyle_ = style;
        }
        const int font = lastFontNumber_;
        const int color = (Item.FillRed << 16) | (Item.FillGreen << 8) | Item.FillBlue;
        // Colour and font are written only when they differ from what this page's text last set;
        // that state is kept in each Page, not across pages.
        if (color != page.textColor) {
            t += ColorText(Item.FillRed, Item.FillGreen, Item.FillBlue) + " rg\r\n";
            page.textColor = color;
        }
        if (font != page.textFont || Item.FontSize != page.textSize) {
            // Names are /F plus at least two digits, font 3 giving /F03, matching fontName in
            // WriteDocument.
            t += "/F" + QByteArray::number(font).rightJustified(2, '0') + ' '
                + QByteArray::number(Item.FontSize) + " Tf\r\n";
            page.textFont = font;
            page.textSize = Item.FontSize;
        }
        // Each line sets a full text matrix with its absolute position, so no line depends on the
        // one before.
        t += " 1 0 0 1 " + Int(Item.X) + ' ' + Int(yp) + " Tm (" + EscapeText(ToWinAnsi(Item.Text))
            + ") Tj\r\n";
        if (Item.Underline) {
            // Path operators belong outside BT/ET, so the underline is drawn in the graphics part,
            // before all text, UnderlineOffset below the truncated baseline.
            const QByteArray y = Fixed(std::trunc(yp) - Item.UnderlineOffset, 2);
            page.graphics += Fixed(Item.PenWidth, 2) + " w\r\n"
                + ColorText(Item.FillRed, Item.FillGreen, Item.FillBlue) + " RG\r\n" + Int(Item.X) + ' ' + y
                + " m " + Fixed(std::trunc(Item.X) + Item.Width, 2) + ' ' + y + " l S\r\n";
        }
        return;
    }
    QByteArray& g = page.graphics;
    const auto add = [&g](const QByteArray& line) { g += line + "\r\n"; };
    const long double x = Item.X, w = Item.Width, h = Item.Height;
    const QByteArray pen = ColorText(Item.PenRed, Item.PenGreen, Item.PenBlue) + " RG";
    const QByteArray fill = ColorText(Item.FillRed, Item.FillGreen, Item.FillBlue) + " rg";
    if (Item.Kind == TPDFItemRec::pkImage) {
        // cm maps the unit square to w × ScaleX by h × ScaleY points with its lower-left corner at
        // (x, yp), and yp is the image's bottom because AddImage sends the box's bottom edge.
        add("q " + Int(w * Item.ScaleX) + " 0 0 " + Int(h * Item.ScaleY) + ' ' + Int(x) + ' ' + Int(yp)
            + " cm");
        add("BI");
        add("/Width " + QByteArray::number(Item.ImageWidth));
        add("/Height " + QByteArray::number(Item.ImageHeight));
        add("/BitsPerComponent 8");
        add("/ColorSpace /DeviceRGB");
        add("/Filter [/ASCIIHexDecode]");
        add("ID");
        add(Item.ImageData);
        // ">" marks the end of the ASCIIHex data.
        add(">");
        add("EI");
        add("Q");
        return;
    }
    if (Item.Kind != TPDFItemRec::pkShape)
        return;
    // Nothing shows of a shape with neither pen nor brush (the preview draws nothing either).
    if (!Item.Stroked && !Item.Filled)
        return;
    switch (Item.ShapeCode) {
    case TPDFItemRec::ShapeRectangle:
        add(Fixed(Item.PenWidth, 2) + " w");
        if (Item.Filled)
            add(fill);
        if (Item.Stroked)
            add(pen);
        // A filled rectangle with a visible pen is outlined too, as the preview outlines it.
        add(Int(x) + ' ' + Int(yp - h) + ' ' + Int(w) + ' ' + Int(h) + " re "
            + (Item.Filled ? (Item.Stroked ? "B"_ba : "f"_ba) : "s"_ba));
        break;
    case TPDFItemRec::ShapeEllipse: {
        add(PenWidthLine(Item.PenWidth));
        add(pen);
        if (Item.Filled)
            add(fill);
        // The path starts at the top middle and draws four quarters clockwise: to the right, the
        // bottom, the left and back to the top.
        const long double rx = w / 2, ry = h / 2;
        add(Fixed(x + rx, 1, 6) + ' ' + Fixed(yp, 1, 6) + " m");
        add(CurveLine(x + rx, yp, x + w, yp - ry, rx, ry));
        add(CurveLine(x + w, yp - ry, x + rx, yp - h, rx, ry));
        add(CurveLine(x + rx, yp - h, x, yp - ry, rx, ry));
        add(CurveLine(x, yp - ry, x + rx, yp, rx, ry) + ' ' + PaintOperator(Item));
        break;
    }
    case TPDFItemRec::ShapeRoundRect: {
        add(PenWidthLine(Item.PenWidth));
        add(pen);
        if (Item.Filled)
            add(fill);
        // The radius is half of Corner but at most half the width or height, so opposite arcs
        // never overlap; zero or less falls back to a plain rectangle.
        const long double r = std::min({ Item.Corner / 2, w / 2, h / 2 });
        const long double top = yp, bottom = yp - h, right = x + w;
        if (r <= 0) {
            add(Int(x) + ' ' + Int(bottom) + ' ' + Int(w) + ' ' + Int(h) + " re " + PaintOperator(Item));
            break;
        }
        // The outline runs clockwise from the end of the top-left arc along the top edge, the
        // top-right arc and so on, closing with the top-left arc.
        add(Fixed(x + r, 1) + ' ' + Fixed(top, 1) + " m");
        add(Fixed(right - r, 1) + ' ' + Fixed(top, 1) + " l");
        add(CurveLine(right - r, top, right, top - r, r, r));
        add(Fixed(right, 1) + ' ' + Fixed(bottom + r, 1) + " l");
        add(CurveLine(right, bottom + r, right - r, bottom, r, r));
        add(Fixed(x + r, 1) + ' ' + Fixed(bottom, 1) + " l");
        add(CurveLine(x + r, bottom, x, bottom + r, r, r));
        add(Fixed(x, 1) + ' ' + Fixed(top - r, 1) + " l");
        add(CurveLine(x, top - r, x + r, top, r, r) + ' ' + PaintOperator(Item));
        break;
    }
    default:
        // Lines have no fill, so an unstroked one draws nothing.
        if (!Item.Stroked)
            return;
        add(PenWidthLine(Item.PenWidth));
        add(pen);
        switch (Item.ShapeCode) {
        case TPDFItemRec::ShapeHorzLine:
            // A horizontal line runs through the middle of the item's height, a vertical one
            // through the middle of its width.
            add(LineSegment(x, yp - h / 2, x + w, yp - h / 2));
            break;
        case TPDFItemRec::ShapeVertLine:
            add(LineSegment(x + w / 2, yp - h, x + w / 2, yp));
            break;
        case TPDFItemRec::ShapeTopBottom:
            add(LineSegment(x, yp, x + w, yp));
            add(LineSegment(x, yp - h, x + w, yp - h));
            break;
        case TPDFItemRec::ShapeLeftRight:
            add(LineSegment(x, yp - h, x, yp));
            add(LineSegment(x + w, yp - h, x + w, yp));
            break;
        default:
            break;
        }
    }
}

bool TRpPDFWriter::WriteDocument(QIODevice& out)
{
    // A run that announced nothing still gets its one (blank) page: a PDF without pages is
    // one no reader accepts.
    if (pages_.empty())
        OpenPage();
    // Closes the page still open, appending its ET and spilling it.
    ClosePage();

    qint64 bytesWritten = 0;
    bool ok = true;
    std::vector<QByteArray> offsets;
    const auto write = [&](const QByteArray& bytes) {
        // After the first failed write later bytes are not written but are still counted, and
        // writeErrno_ keeps the errno of that first failure.
        errno = 0;
        if (ok && out.write(bytes) != bytes.size()) {
            ok = false;
            writeErrno_ = errno;
        }
        bytesWritten += bytes.size();
    };
    const auto line = [&](const QByteArray& text) { write(text + "\r\n"); };
    // Offsets are zero-padded to ten digits, so each xref entry with " 00000 n" and CR LF is the
    // fixed 20 bytes the format needs.
    const auto recordOffset
        = [&] { offsets.push_back(QByteArray::number(bytesWritten).rightJustified(10, '0')); };
    const auto fontName = [](int f) { return "/F" + QByteArray::number(f).rightJustified(2, '0'); };

    const int pageCount = int(pages_.size());
    const int fontCount = int(fontKeys_.size());
    // Object numbers: 1 catalog, 2 outlines, 3 page tree, then page 4 + 2i with its content 5 + 2i
    // for each page, fonts from 2 × pages + 4, then the info dictionary and last the ProcSet
    // array. With 2 pages and 1 font: pages 4 and 6, contents 5 and 7, font 8, info 9, ProcSet 10.
    const int fontBase = 2 * pageCount + 4;
    const int procSet = 2 * pageCount + fontCount + 5;

    line("%PDF-1.3");
    recordOffset();
    for (const char* l : { "1 0 obj", "<<", "/Type /Catalog", "/Pages 3 0 R", "/Outlines 2 0 R",
             "/ViewerPreferences << /HideToolbar false /FitWindow true >>", ">>", "endobj" })
        line(l);
    recordOffset();
    for (const char* l : { "2 0 obj", "<<", "/Type /Outlines", "/Count 0", ">>", "endobj" })
        line(l);
    recordOffset();
    line("3 0 obj");
    line("<<");
    line("/Type /Pages");
    line("/Count " + QByteArray::number(pageCount));
    QByteArray kids;
    for (int i = 0; i < pageCount; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    line("/Kids [" + kids.trimmed() + "]");
    // The media box and resources sit on the page tree, so every page inherits them.
    line("/MediaBox [0 0 " + Int(pageWidth_) + ' ' + Int(pageHeight_) + "]");
    line("/Resources << ");
    line("/Font << ");
    for (int f = 0; f < fontCount; ++f)
        line("  " + fontName(f) + ' ' + QByteArray::number(fontBase + f) + " 0 R ");
    line("  >>");
    line("/ProcSet " + QByteArray::number(procSet) + " 0 R");
    line(">>");
    line(">>");
    line("endobj");
    recordOffset();
    for (int i = 0; i < pageCount; ++i) {
        line(QByteArray::number(4 + 2 * i) + " 0 obj");
        line("<<");
        line("/Type /Page");
        line("/Parent 3 0 R");
        line("/Contents " + QByteArray::number(5 + 2 * i) + " 0 R");
        line(">>");
        line("endobj");
        recordOffset();
        QByteArray graphics, text;
        // A page that cannot be read back makes the result false, but its objects are still
        // written so the numbering and offsets stay in step.
        if (!PageBytes(pages_[size_t(i)], graphics, text))
            ok = false;
        line(QByteArray::number(5 + 2 * i) + " 0 obj");
        // The stream holds the graphics, "BT" with its CR LF (4 bytes) and the text, which already
        // ends with ET.
        line("<< /Length " + QByteArray::number(graphics.size() + text.size() + 4) + " >>");
        line("stream");
        write(graphics);
        line("BT");
        write(text);
        line("endstream");
        line("endobj");
        recordOffset();
    }
    for (int f = 0; f < fontCount; ++f) {
        line(QByteArray::number(fontBase + f) + " 0 obj");
        line("<<");
        line("/Type /Font");
        line("/Subtype /Type1");
        line("/Name " + fontName(f));
        line("/BaseFont /" + BaseFontOf(fontKeys_[f]).toLatin1());
        line("/Encoding /WinAnsiEncoding");
        line(">>");
        line("endobj");
        recordOffset();
    }
    const QDateTime created = creationTime_.isValid() ? creationTime_ : QDateTime::currentDateTime();
    line(QByteArray::number(procSet - 1) + " 0 obj");
    line("<<");
    line("/CreationDate (" + PdfDate(created) + ")");
    for (const char* l : { "/Producer (DedezAvodors PDF Export)", "/Subject ( )", "/Creator (DedezAvodors)",
             "/Title ()", "/Author ()", ">>", "endobj" })
        line(l);
    recordOffset();
    line(QByteArray::number(procSet) + " 0 obj");
    line("[/PDF /Text]");
    line("endobj");

    // The xref table starts at the number of bytes counted so far.
    const qint64 xref = bytesWritten;
    // One offset was recorded per object, so n equals the ProcSet number, the table has n + 1
    // entries with the free entry 0, and the info dictionary is object n − 1.
    const qsizetype n = qsizetype(offsets.size());
    line("xref");
    line("0 " + QByteArray::number(n + 1));
    line("0000000000 65535 f");
    for (const QByteArray& offset : offsets)
        line(offset + " 00000 n");
    line("trailer");
    line("<<");
    line("/Size " + QByteArray::number(n + 1));
    line("/Root 1 0 R");
    line("/Info " + QByteArray::number(n - 1) + " 0 R");
    line(">>");
    line("startxref");
    line(QByteArray::number(xref));
    line("%%EOF");
    // False when any write failed or a spilled page could not be read; the filter's Finish then
    // throws without committing the file.
    return ok;
}
