/*
 * Turns what a report run announces into TPDFItemRec items for the filter's TRpPDFWriter, and
 * writes the finished file in Finish. Start must come first: it fixes the points-per-pixel factors
 * and the page size from the running recorder, or from the screen resolution when the filter has
 * no owner. TextOut, AcceptGraphic and NewPage then add items in the order the run calls them.
 * Pictures are drawn into RGB bitmaps and sent hex-encoded as inline images, while rules and
 * shapes go as shape items the writer draws itself.
 */
#include "report/export/pdf/rppdfdocumentfilter.h"

#include "platform/error.h"
#include "platform/paintercanvas.h"
#include "platform/textmeasure.h"
#include "report/controls/rpdbimage.h"
#include "report/controls/rpgrdbimage.h"
#include "report/controls/rpgrimage.h"
#include "report/controls/rphrule.h"
#include "report/controls/rpimage.h"
#include "report/controls/rppdfshape.h"
#include "report/controls/rpshape.h"
#include "report/customreport.h"
#include "report/pages/rpprinter.h"
#include "store/dataset.h"
#include "store/field.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <cerrno>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Points per native unit, with a native unit taken as a tenth of a millimetre: 0.1 × 72 / 25.4 ≈
// 0.2835, so a paper width of 2100 becomes about 595.3 points.
constexpr long double kPointsPerNative = 0.1L * 72.0L / 25.4L;

// The printer of the report that owns this filter, or null without an owner; every caller then
// falls back to the screen resolution.
TRpPrinter* RunningRecorder(const TRpExportFilter& filter)
{
    return filter.Owner() ? filter.Owner()->Printer() : nullptr;
}

// Colour and width are copied unchanged; only a Clear style leaves the item unstroked, so a pen of
// width zero in another style still counts as stroked.
void SetPen(TPDFItemRec& item, const TPen& pen)
{
    item.PenWidth = pen.width;
    item.PenRed = quint8(pen.color.red());
    item.PenGreen = quint8(pen.color.green());
    item.PenBlue = quint8(pen.color.blue());
    item.Stroked = pen.style != billora::PenStyle::Clear;
}

// Only a Clear brush leaves the shape unfilled; the fill colour is copied either way.
void SetBrush(TPDFItemRec& item, const TBrush& brush)
{
    item.FillRed = quint8(brush.color.red());
    item.FillGreen = quint8(brush.color.green());
    item.FillBlue = quint8(brush.color.blue());
    item.Filled = brush.style != billora::BrushStyle::Clear;
}

quint8 ShapeCodeOf(TRpShapeType shape)
{
    switch (shape) {
    case rpsRectangle:
        return TPDFItemRec::ShapeRectangle;
    case rpsCircle:
        return TPDFItemRec::ShapeEllipse;
    case rpsVertLine:
        return TPDFItemRec::ShapeVertLine;
    case rpsHorLine:
        return TPDFItemRec::ShapeHorzLine;
    case rpsTopAndBottom:
        return TPDFItemRec::ShapeTopBottom;
    case rpsRightAndLeft:
        return TPDFItemRec::ShapeLeftRight;
    case rpsRoundRect:
        return TPDFItemRec::ShapeRoundRect;
    }
    // Reached only for a value outside the listed cases, which then draws as a rectangle.
    return TPDFItemRec::ShapeRectangle;
}

// A bitmap of `size` pixels (white where the picture leaves room) with `picture` either
// stretched over it or at its own pixel size in the top-left corner.
QImage Bitmap(QSize size, const TPicture& picture, bool stretch)
{
    // The null image returned here makes AddImage add nothing for the control.
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    // RGB888 gives three bytes per pixel, the layout HexOf writes and the writer declares as 8-bit
    // DeviceRGB.
    QImage image(size, QImage::Format_RGB888);
    if (image.isNull())
        throw EInOutError(
            u"Not enough memory for a picture of %1 x %2 pixels"_s.arg(size.width()).arg(size.height()));
    image.fill(Qt::white);
    if (!picture.IsEmpty()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Unstretched, the target is the picture's own size and the painter clips at the bitmap's
        // edge, so a picture larger than the control shows only its top-left part.
        const QRect target = stretch ? QRect(QPoint(0, 0), size) : QRect(QPoint(0, 0), picture.Size());
        const int screen = billora::ScreenPixelsPerInch();
        billora::PainterCanvas canvas(painter, screen, screen);
        billora::DrawPictureStretched(canvas, target, picture);
    }
    return image;
}

// The picture of a blob field: false when the control names no blob field.
bool FieldPicture(TDataSet* dataSet, const QString& name, TPicture& picture)
{
    // A null data set or an empty name yields no field, and a field that is not a blob fails the
    // cast; both return false and the control adds no item.
    TField* field = dataSet && !name.isEmpty() ? dataSet->FindField(name) : nullptr;
    auto* blob = dynamic_cast<TBlobField*>(field);
    if (!blob)
        return false;
    try {
        picture.LoadFromBytes(blob->AsBytes(), name);
    } catch (const billora::Exception&) {
        picture.Clear(); // no readable picture: an empty one, as the page shows it
    }
    // True even for an unreadable picture, so an unstretched control still gets a white block of
    // its size.
    return true;
}

QByteArray HexOf(const QImage& rgb)
{
    static const char digits[] = "0123456789ABCDEF";
    // Only width × 3 bytes of each scan line are read, so the padding QImage keeps at the end of a
    // line never reaches the output; a 2 × 1 image gives 6 bytes and 12 hex digits, high nibble
    // first.
    const qsizetype rowBytes = qsizetype(rgb.width()) * 3;
    QByteArray hex(rowBytes * 2 * rgb.height(), Qt::Uninitialized);
    char* out = hex.data();
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* row = rgb.constScanLine(y);
        for (qsizetype i = 0; i < rowBytes; ++i) {
            *out++ = digits[row[i] >> 4];
            *out++ = digits[row[i] & 15];
        }
    }
    return hex;
}

} // namespace

TRpPDFDocumentFilter::TRpPDFDocumentFilter(const QString& FileName)
    : TRpExportFilter(FileName)
{
}

TRpPDFDocumentFilter::~TRpPDFDocumentFilter() = default;

QString TRpPDFDocumentFilter::GetDescription() const
{
    return u"PDF document"_s;
}

QString TRpPDFDocumentFilter::GetExtension() const
{
    return u"PDF"_s;
}

QString TRpPDFDocumentFilter::GetFilterName() const
{
    return u"PDF document"_s;
}

void TRpPDFDocumentFilter::Start(int PaperWidth, int PaperLength, const TFont& Font)
{
    // The base Start runs first, so the filter's own settings are in place before the factors are
    // derived.
    TRpExportFilter::Start(PaperWidth, PaperLength, Font);
    // Pixels per native unit at screen resolution: 96 / 254 ≈ 0.378 at 96 dpi, the same scale as
    // the recorder's factors.
    const long double screen = billora::ScreenPixelsPerInch() / 254.0L;
    const TRpPrinter* printer = RunningRecorder(*this);
    const long double xf = printer ? printer->XFactor() : screen;
    const long double yf = printer ? printer->YFactor() : screen;
    // Points per device pixel: xf × 10 is pixels per millimetre and 72 / 25.4 points per
    // millimetre, so at 96 dpi this is 1 / 3.78 × 2.835 = 0.75.
    horzPointsPerPixel_ = 1.0L / (xf * 10.0L) * 72.0L / 25.4L;
    vertPointsPerPixel_ = 1.0L / (yf * 10.0L) * 72.0L / 25.4L;
    // The media box comes from the paper size in native units and does not depend on the pixel
    // factors.
    writer_.SetPageSize(PaperWidth * kPointsPerNative, PaperLength * kPointsPerNative);
}

void TRpPDFDocumentFilter::Finish()
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so any throw
    // before commit leaves an existing file untouched.
    QSaveFile file(FileName());
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(u"Cannot create the file '%1': %2"_s.arg(FileName(), file.errorString()));
    bool written = writer_.WriteDocument(file);
    int error = writer_.WriteErrno();
    if (written) {
        // errno is cleared first so that a value left by earlier calls is not taken for the
        // commit's reason.
        errno = 0;
        written = file.commit();
        error = errno;
    }
    if (!written) {
        // A failed buffered write leaves QSaveFile with no reason of its own; the system's is
        // the one that helps ("File too large", "No space left on device").
        const QString reason = error != 0 ? qt_error_string(error) : file.errorString();
        throw EInOutError(u"Cannot write the file '%1': %2"_s.arg(FileName(), reason));
    }
    // The base Finish runs only once the file is in place; a failure throws before it.
    TRpExportFilter::Finish();
}

void TRpPDFDocumentFilter::NewPage()
{
    // The first call adds nothing because the writer opens a page with the first item it gets; a
    // break arriving first would close that page empty and start another.
    if (firstNewPage_) {
        firstNewPage_ = false;
        return;
    }
    TPDFItemRec item;
    item.Kind = TPDFItemRec::pkPageBreak;
    writer_.AddItem(item);
}

const QFontMetricsF& TRpPDFDocumentFilter::Metrics(const TFont& font)
{
    // Fast path: the font of the previous call, the common case for consecutive lines.
    if (lastMetrics_ < metrics_.size() && metrics_[lastMetrics_].first == font)
        return metrics_[lastMetrics_].second;
    // On a miss the loop leaves lastMetrics_ equal to the old size, which is the index
    // emplace_back gives the new entry, so the next call with this font takes the fast path.
    for (lastMetrics_ = 0; lastMetrics_ < metrics_.size(); ++lastMetrics_)
        if (metrics_[lastMetrics_].first == font)
            return metrics_[lastMetrics_].second;
    // Measured at the recorder's vertical resolution, 72 / 0.75 = 96 dpi by default; emplace_back
    // may reallocate, so a reference returned earlier is used only before the next call.
    const double dpi = double(72.0L / vertPointsPerPixel_);
    metrics_.emplace_back(font, QFontMetricsF(billora::QFontFor(font, dpi)));
    return metrics_.back().second;
}

void TRpPDFDocumentFilter::TextOut(
    long double X, long double Y, const TFont& Font, const QColor&, TAlignment Alignment, const QString& Text)
{
    const TRpPrinter* printer = RunningRecorder(*this);
    const long double dpi = 72.0L / horzPointsPerPixel_;
    // Without a recorder, native units become pixels at the resolution derived in Start, X × dpi /
    // 254, rounded to the nearest pixel.
    long double x = printer ? printer->DeviceX(X) : std::nearbyint(X * dpi / 254.0L);
    const long double y
        = printer ? printer->DeviceY(Y) : std::nearbyint(Y * (72.0L / vertPointsPerPixel_) / 254.0L);
    const bool underline = Font.style & billora::FontStyle::Underline;
    const QFontMetricsF& fm = Metrics(Font);
    // Whole pixels, as the report measures its texts.
    const int w = Alignment != taLeftJustify || underline ? qRound(fm.horizontalAdvance(Text)) : 0;
    // X is the anchor: right-justified text ends there and centred text is centred on it; with w =
    // 121 a line at 500 moves to 379 when right-justified and to 440 when centred (121 / 2 = 60 in
    // integer division).
    if (Alignment != taLeftJustify)
        x -= Alignment == taRightJustify ? w : w / 2;
    TPDFItemRec item;
    item.Kind = TPDFItemRec::pkText;
    item.X = x * horzPointsPerPixel_;
    item.Y = (y + fm.ascent()) * vertPointsPerPixel_;
    item.Text = Text;
    item.FontName = Font.family;
    // The absolute value is taken, so a negative font size prints at its magnitude, rounded to
    // whole points.
    item.FontSize = int(std::lround(std::fabs(Font.size)));
    item.FillRed = quint8(Font.color.red());
    item.FillGreen = quint8(Font.color.green());
    item.FillBlue = quint8(Font.color.blue());
    item.Bold = Font.style & billora::FontStyle::Bold;
    item.Italic = Font.style & billora::FontStyle::Italic;
    // The writer draws the underline in the page graphics from X over Width, UnderlineOffset below
    // the baseline.
    if (underline) {
        item.Underline = true;
        item.Width = w * horzPointsPerPixel_;
        item.UnderlineOffset = fm.underlinePos() * vertPointsPerPixel_;
        item.PenWidth = fm.lineWidth() * vertPointsPerPixel_;
    }
    writer_.AddItem(item);
}

void TRpPDFDocumentFilter::AddImage(
    long double left, long double top, int boxWidth, int boxHeight, const QImage& bitmap)
{
    // A zero-sized bitmap, as Bitmap returns for an empty control or picture size, adds nothing.
    if (bitmap.width() <= 0 || bitmap.height() <= 0)
        return;
    const QImage rgb
        = bitmap.format() == QImage::Format_RGB888 ? bitmap : bitmap.convertToFormat(QImage::Format_RGB888);
    TPDFItemRec item;
    item.Kind = TPDFItemRec::pkImage;
    item.X = left * horzPointsPerPixel_;
    // Y is the box's bottom edge, because the writer flips Y and places the image's unit square by
    // its lower-left corner.
    item.Y = (top + boxHeight) * vertPointsPerPixel_;
    item.Width = rgb.width() * horzPointsPerPixel_;
    item.Height = rgb.height() * horzPointsPerPixel_;
    item.ImageWidth = rgb.width();
    item.ImageHeight = rgb.height();
    // The writer multiplies Width by ScaleX, so the image ends up boxWidth pixels wide in points:
    // a 400-pixel bitmap in a 200-pixel box at 0.75 gives 300 × 0.5 = 150 points.
    item.ScaleX = (long double)boxWidth / rgb.width();
    item.ScaleY = (long double)boxHeight / rgb.height();
    item.ImageData = HexOf(rgb);
    writer_.AddItem(item);
}

void TRpPDFDocumentFilter::AcceptGraphic(long double X, long double Y, TRpControl* Control)
{
    if (!Control)
        return;
    // The shape fields are filled for every control; the picture branches ignore them and go
    // through AddImage.
    TPDFItemRec item;
    item.Kind = TPDFItemRec::pkShape;
    item.X = X * horzPointsPerPixel_;
    item.Y = Y * vertPointsPerPixel_;
    item.Width = Control->Width() * horzPointsPerPixel_;
    item.Height = Control->Height() * horzPointsPerPixel_;
    const int cw = Control->Width(), ch = Control->Height();

    // The branches are tried in order and the first successful cast wins.
    if (auto* rule = dynamic_cast<TRpHRule*>(Control)) {
        // The writer draws this as a line through the middle of the control's height.
        item.ShapeCode = TPDFItemRec::ShapeHorzLine;
        SetPen(item, rule->Pen());
        item.Filled = false;
        writer_.AddItem(item);
    } else if (auto* pdfShape = dynamic_cast<TRpPDFShape*>(Control)) {
        // A rounded rectangle of this control draws nothing on the page; the document follows.
        if (pdfShape->ShapeType() == rpsRoundRect)
            return;
        item.ShapeCode = ShapeCodeOf(pdfShape->ShapeType());
        SetPen(item, pdfShape->Pen());
        SetBrush(item, pdfShape->Brush());
        writer_.AddItem(item);
    } else if (auto* shape = dynamic_cast<TRpShape*>(Control)) {
        item.ShapeCode = ShapeCodeOf(shape->Shape());
        SetPen(item, shape->Pen());
        SetBrush(item, shape->Brush());
        // Corner is the rounding in points, trunc(width × RoundFactor) pixels: 100 × 0.2 = 20
        // pixels, 15 points at 0.75; the writer uses half of it as the radius.
        item.Corner = std::trunc(double(cw) * double(shape->RoundFactor())) * horzPointsPerPixel_;
        writer_.AddItem(item);
    } else if (auto* grImage = dynamic_cast<TRpGrImage*>(Control)) {
        // A graphic image is stretched whenever it does not clip.
        AddImage(X, Y, cw, ch, Bitmap(QSize(cw, ch), grImage->Picture(), !grImage->ClipImage()));
    } else if (auto* image = dynamic_cast<TRpImage*>(Control)) {
        AddImage(X, Y, cw, ch, Bitmap(QSize(cw, ch), image->Picture(), image->Stretch()));
    } else if (auto* dbImage = dynamic_cast<TRpDBImage*>(Control)) {
        TPicture picture;
        if (!FieldPicture(dbImage->DataSet(), dbImage->DataField(), picture))
            return;
        // int(X) truncates the position to whole pixels.
        QRect box(int(X), int(Y), cw, ch);
        // Fits the box to the picture's aspect and centres it: for a 200 × 100 control with a 400
        // × 100 picture, 4 ≥ 1, so the height becomes 100 × 200 / 400 = 50 and the box moves down
        // (100 − 50) / 2 = 25.
        if (!dbImage->Stretch() && !picture.IsEmpty() && cw > 0 && ch > 0) {
            const int pw = picture.Width(), ph = picture.Height();
            if ((long double)pw / cw >= (long double)ph / ch) {
                const int nh = int(std::lround((long double)ph * cw / pw));
                box.translate(0, (ch - nh) / 2);
                box.setHeight(nh);
            } else {
                const int nw = int(std::lround((long double)pw * ch / ph));
                box.translate((cw - nw) / 2, 0);
                box.setWidth(nw);
            }
        }
        // Stretched, the bitmap is the picture at its own size and AddImage scales it to the box;
        // an empty picture then gives a null bitmap and no item.
        const QImage bitmap = dbImage->Stretch() ? Bitmap(picture.Size(), picture, true)
                                                 : Bitmap(QSize(cw, ch), picture, false);
        AddImage(box.left(), box.top(), box.width(), box.height(), bitmap);
    } else if (auto* grDbImage = dynamic_cast<TRpGrDBImage*>(Control)) {
        TPicture picture;
        if (!FieldPicture(grDbImage->DataSet(), grDbImage->DataField(), picture))
            return;
        QRect box(int(X), int(Y), cw, ch);
        const int pw = picture.Width(), ph = picture.Height();
        // Without a size on either side nothing is fitted, which also keeps the divisions below
        // from dividing by zero.
        if (!grDbImage->Stretch() && pw > 0 && ph > 0 && cw > 0 && ch > 0) {
            const bool wider = (long double)pw / cw >= (long double)ph / ch;
            switch (grDbImage->FitMode()) {
            case fmInsideProp:
                if (wider) {
                    const int nh = int(std::lround((long double)ph * cw / pw));
                    box.translate(0, (ch - nh) / 2);
                    box.setHeight(nh);
                } else {
                    const int nw = int(std::lround((long double)pw * ch / ph));
                    box.translate((cw - nw) / 2, 0);
                    box.setWidth(nw);
                }
                break;
            // The top-left corner stays and one side follows from the other, truncated: a 200 ×
            // 100 control with a 400 × 300 picture keeps width 200 and gets height 150, taller
            // than the control.
            case fmKeepWidth:
                box.setHeight(int((long double)cw * ph / pw));
                break;
            case fmKeepHeight:
                box.setWidth(int((long double)ch * pw / ph));
                break;
            // A wider picture gets its width from the control's height, any other its height from
            // the control's width.
            case fmProportional:
                if (wider)
                    box.setWidth(int((long double)ch * pw / ph));
                else
                    box.setHeight(int((long double)cw * ph / pw));
                break;
            }
        }
        // Here ClipImage, not Stretch, chooses how the bitmap is built.
        const QImage bitmap = !grDbImage->ClipImage() ? Bitmap(picture.Size(), picture, true)
                                                      : Bitmap(QSize(cw, ch), picture, false);
        AddImage(box.left(), box.top(), box.width(), box.height(), bitmap);
    }
}
