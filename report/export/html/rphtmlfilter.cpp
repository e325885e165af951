/*
 * Writes a report as one HTML page of absolutely positioned blocks. Start writes the head and the
 * body tag, TextOut writes each text as a positioned div, and AcceptGraphic turns rules, shapes
 * and pictures into line, bar and picture blocks. Finish closes the page, then moves each staged
 * picture to its final name. The final paths and their staged temporary files are kept in two
 * lists, pictureFiles_ and stagedPictures_, that share indexes. The destructor deletes staged
 * files left when Finish never ran or stopped part way.
 */
#include "report/export/html/rphtmlfilter.h"

#include "platform/error.h"
#include "platform/jpeg.h"
#include "platform/paintercanvas.h"
#include "platform/units.h"
#include "report/controls/rpdbimage.h"
#include "report/controls/rpgrdbimage.h"
#include "report/controls/rpgrimage.h"
#include "report/controls/rphrule.h"
#include "report/controls/rphtmllabel.h"
#include "report/controls/rpimage.h"
#include "report/controls/rppdfshape.h"
#include "report/controls/rpshape.h"
#include "report/export/rpexportfile.h"
#include "report/model/customreport.h"
#include "report/model/rpcustomband.h"
#include "report/pages/rpprinter.h"
#include "store/dataset.h"
#include "store/field.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cmath>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString CRLF = u"\r\n"_s;

QString Px(int v)
{
    // A bare integer; callers append the "px" unit.
    return QString::number(v);
}

// The picture of a database picture control's field, or an empty one.
TPicture FieldPicture(TDataSet* dataSet, const QString& fieldName)
{
    TPicture picture;
    // No data set or an empty field name gives an empty picture.
    if (!dataSet || fieldName.isEmpty())
        return picture;
    auto* blob = dynamic_cast<TBlobField*>(dataSet->FindField(fieldName));
    // Only a blob field carries picture bytes; any other kind of field gives an empty picture.
    if (!blob)
        return picture;
    try {
        picture.LoadFromBytes(blob->AsBytes(), fieldName);
    } catch (const billora::Exception&) {
        picture.Clear(); // a field without a readable picture shows nothing
    }
    return picture;
}

// The picture as a w x h raster: a raster as it is, a page picture drawn stretched.
QImage RasterOf(const TPicture& picture, QSize size)
{
    if (picture.IsEmpty())
        return QImage();
    // A bitmap comes back at its own size and size is not used; the img tag's width and height
    // scale it in the browser.
    if (picture.PictureKind() == TPicture::Bitmap)
        return picture.Image();
    // Other picture kinds are drawn stretched onto white at the given size. A zero or negative
    // size gives a null image, which PictureBlock skips.
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Drawn at the screen's resolution on both axes, matching the pixel units of the page.
    const int dpi = billora::ScreenPixelsPerInch();
    billora::PainterCanvas canvas(painter, dpi, dpi);
    billora::DrawPictureStretched(canvas, QRect(QPoint(0, 0), size), picture);
    painter.end();
    return image;
}

} // namespace

TRpGHTMLDocumentFilter::TRpGHTMLDocumentFilter(const QString& FileName)
    : TRpGAbstractExportFilter(FileName)
{
}

TRpGHTMLDocumentFilter::~TRpGHTMLDocumentFilter()
{
    // Pictures of an export that did not finish were never put in place.
    for (const QString& staged : stagedPictures_)
        QFile::remove(staged);
}

QString TRpGHTMLDocumentFilter::GetDescription() const
{
    return u"HTML document for web publishing"_s;
}

QString TRpGHTMLDocumentFilter::GetExtension() const
{
    return u"HTM"_s;
}

QString TRpGHTMLDocumentFilter::GetFilterName() const
{
    return u"HTML document"_s;
}

QString TRpGHTMLDocumentFilter::ColorText(const QColor& color)
{
    // An invalid color is written as black.
    if (!color.isValid())
        return u"#000000"_s;
    // Two upper-case hex digits per channel: red 255, green 128 and blue 0 give "#FF8000".
    return u"#%1%2%3"_s.arg(color.red(), 2, 16, QChar(u'0'))
        .arg(color.green(), 2, 16, QChar(u'0'))
        .arg(color.blue(), 2, 16, QChar(u'0'))
        .toUpper();
}

QString TRpGHTMLDocumentFilter::EscapeCaption(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;"_s;
            break;
        case u'<':
            out += u"&lt;"_s;
            break;
        case u'>':
            out += u"&gt;"_s;
            break;
        // Spaces become non-breaking so runs of spaces keep their width; HTML would otherwise
        // collapse them to one.
        case u' ':
            out += u"&nbsp;"_s;
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString TRpGHTMLDocumentFilter::EscapeAttribute(const QString& text)
{
    QString out = text;
    // The ampersand is replaced first, so the ampersands of the entities added after it are not
    // escaped again.
    out.replace(u'&', u"&amp;"_s);
    out.replace(u'"', u"&quot;"_s);
    out.replace(u'<', u"&lt;"_s);
    out.replace(u'>', u"&gt;"_s);
    return out;
}

QSize TRpGHTMLDocumentFilter::DBPictureSize(
    TDBPictureKind kind, bool stretch, TFitMode fitMode, QSize box, QSize picture)
{
    const long double cw = box.width(), ch = box.height();
    const long double pw = picture.width(), ph = picture.height();
    QSize out = box;
    // A stretched picture, or any zero or negative size, uses the box as it is.
    if (stretch || cw <= 0 || ch <= 0 || pw <= 0 || ph <= 0)
        return out;
    const long double aspect = pw / ph;
    // A database image is always fitted proportionally, whatever fitMode says.
    if (kind == dbkDBImage || fitMode == fmProportional) {
        // When the picture's width ratio to the box is at least its height ratio, the height is
        // kept and the width becomes height times aspect; otherwise the width is kept and the
        // height becomes width over aspect. A box of 200x100 with a picture of 400x200 gives
        // 200x100.
        if (pw / cw >= ph / ch)
            out.setWidth(int(std::trunc(ch * aspect)));
        else
            out.setHeight(int(std::trunc(cw / aspect)));
    } else if (fitMode == fmKeepWidth) {
        // The width is kept: a box 200 wide with a picture of 400x100 (aspect 4) gives a height of
        // 50.
        out.setHeight(int(std::trunc(cw / aspect)));
    } else if (fitMode == fmKeepHeight) {
        out.setWidth(int(std::trunc(ch * aspect)));
    }
    return out;
}

void TRpGHTMLDocumentFilter::WriteLine(const QString& line)
{
    // Each line ends with CR LF and is written as UTF-8, the charset the head declares.
    WriteText((line + CRLF).toUtf8());
}

void TRpGHTMLDocumentFilter::Start(int PaperWidth, int PaperLength, const TFont& Font)
{
    TRpGAbstractExportFilter::Start(PaperWidth, PaperLength, Font);
    // Created here, so TextOut before Start measures width 0 and leaves centred and right-aligned
    // texts unshifted.
    measure_ = std::make_unique<billora::TextMeasure>();
    WriteLine(u"<html>"_s);
    WriteLine(u"<head>"_s);
    WriteLine(u" <meta charset=\"utf-8\">"_s);
    // The file name is escaped for the title, then the non-breaking spaces are turned back into
    // plain spaces.
    WriteLine(u" <title>"_s + EscapeCaption(FileName()).replace(u"&nbsp;"_s, u" "_s) + u"</title>"_s);
    WriteLine(u"</head>"_s);
    QString attributes = u" bgcolor=\""_s + ColorText(BodyColor) + u"\" "_s;
    // The background and the extra body attributes are written only when not blank. ExtraBody goes
    // in as given, without escaping.
    if (!BackgroundPic.trimmed().isEmpty())
        attributes += u" background=\""_s + EscapeAttribute(BackgroundPic) + u'"';
    if (!ExtraBody.trimmed().isEmpty())
        attributes += u' ' + ExtraBody;
    WriteLine(u"<body "_s + attributes + u'>');
}

void TRpGHTMLDocumentFilter::Finish()
{
    WriteLine(u"</body>"_s);
    WriteLine(u"</html>"_s);
    // The pictures take their places first, then the page that shows them.
    for (qsizetype i = 0; i < pictureFiles_.size(); ++i) {
        // On failure this throws with the system error. Pictures moved before that stay in place;
        // the rest stay staged and the destructor deletes them.
        if (std::rename(QFile::encodeName(stagedPictures_[i]).constData(),
                QFile::encodeName(pictureFiles_[i]).constData())
            != 0)
            throw EInOutError(
                u"Cannot write the file '%1': %2"_s.arg(pictureFiles_[i], qt_error_string(errno)));
        // A cleared entry marks a picture as moved, so the destructor does not touch it.
        stagedPictures_[i].clear();
    }
    stagedPictures_.clear();
    // The base Finish runs only after every picture is in place.
    TRpGAbstractExportFilter::Finish();
}

int TRpGHTMLDocumentFilter::DeviceXOf(long double x) const
{
    // Without a printer, X is in units of 254 per inch turned into screen pixels with rounding to
    // even: 127 at 96 dpi gives 48.
    if (TRpPrinter* p = Owner() ? Owner()->Printer() : RpPrinter())
        return p->DeviceX(x);
    return billora::RoundToEven(x * billora::ScreenPixelsPerInch() / 254.0L);
}

int TRpGHTMLDocumentFilter::DeviceYOf(long double y) const
{
    if (TRpPrinter* p = Owner() ? Owner()->Printer() : RpPrinter())
        return p->DeviceY(y);
    return billora::RoundToEven(y * billora::ScreenPixelsPerInch() / 254.0L);
}

TRpHTMLLabel* TRpGHTMLDocumentFilter::FindHTMLLabel(const QString& name) const
{
    // No owner means no labels. Otherwise every band's controls are searched and the first HTML
    // label with the name is returned.
    if (!Owner())
        return nullptr;
    for (TRpCustomBand* band : Owner()->BandList()) {
        for (TRpControl* control : band->Controls()) {
            auto* label = dynamic_cast<TRpHTMLLabel*>(control);
            if (label && label->Name() == name)
                return label;
        }
    }
    return nullptr;
}

void TRpGHTMLDocumentFilter::TextOut(
    long double X, long double Y, const TFont& Font, const QColor&, TAlignment Alignment, const QString& Text)
{
    QString caption = Text;
    std::optional<std::pair<TLinkDef, QString>> link;
    // A text such as "%!Home!%" stands for the HTML label named Home: its caption is shown and its
    // link applied. A size over 4 requires at least one name character. When no label matches, the
    // text is shown literally.
    if (Text.size() > 4 && Text.startsWith(u"%!"_s) && Text.endsWith(u"!%"_s)) {
        if (TRpHTMLLabel* label = FindHTMLLabel(Text.mid(2, Text.size() - 4))) {
            caption = label->Caption();
            link.emplace(label->LinkType(), label->LinkText());
        }
    }
    QString body = EscapeCaption(caption);
    if (link) {
        const QString target = EscapeAttribute(link->second);
        switch (link->first) {
        case ldHTTPJump:
            body = u"<a href=\""_s + target + u"\">"_s + body + u"</a>"_s;
            break;
        case ldNameJump:
            body = u"<a href=\"#"_s + target + u"\">"_s + body + u"</a>"_s;
            break;
        case ldNameLabel:
            body = u"<a name=\""_s + target + u"\">"_s + body;
            break;
        }
    }
    int x = DeviceXOf(X);
    const int y = DeviceYOf(Y);
    // X is the alignment point: a text 80 pixels wide at x 300 starts at 220 when right-justified
    // and at 260 when centred.
    if (Alignment != taLeftJustify) {
        const int w = measure_ ? measure_->TextWidth(Font, caption) : 0;
        x -= Alignment == taRightJustify ? w : w / 2;
    }
    QString style = u"<div style=\"position:absolute;top:"_s + Px(y) + u"px;left:"_s + Px(x)
        + u"px;font-family:"_s + EscapeAttribute(Font.family.trimmed()) + u";font-size:"_s
        + QString::number(std::abs(Font.size)) + u"pt;"_s;
    if (Font.style & billora::FontStyle::Italic)
        style += u"font-style:italic;"_s;
    if (Font.style & billora::FontStyle::Bold)
        style += u"font-weight:bold;"_s;
    // Underline and strike-out show on the recorded page too.
    if (Font.style & (billora::FontStyle::Underline | billora::FontStyle::StrikeOut)) {
        style += u"text-decoration:"_s;
        if (Font.style & billora::FontStyle::Underline)
            style += u"underline"_s;
        if (Font.style & billora::FontStyle::StrikeOut)
            style += (Font.style & billora::FontStyle::Underline) ? u" line-through"_s : u"line-through"_s;
        style += u';';
    }
    // The color is left out only for a valid pure black.
    if (!Font.color.isValid() || Font.color.rgb() != qRgb(0, 0, 0))
        style += u"color:"_s + ColorText(Font.color) + u';';
    style += u"\">"_s;
    WriteText((style + CRLF + body + CRLF + u"</DIV>"_s + CRLF).toUtf8());
}

void TRpGHTMLDocumentFilter::LineBlock(int left, int top, int width, const TPen& pen)
{
    // Above the blocks: the rule's own margin reaches into the band below, whose background
    // block comes later and would hide it.
    WriteLine(u"<DIV style=\"position:absolute;left:"_s + Px(left) + u"px;top:"_s + Px(top) + u"px;height:"_s
        + Px(pen.width) + u"px;z-index:1;\"><hr width=\""_s + Px(width) + u"\" size=\""_s + Px(pen.width)
        + u"\" color=\""_s + ColorText(pen.color) + u"\"></div>"_s);
}

void TRpGHTMLDocumentFilter::BarBlock(int left, int top, int height, int width, const QColor& color)
{
    WriteLine(u"<DIV style=\"position:absolute;left:"_s + Px(left) + u"px;top:"_s + Px(top) + u"px;height:"_s
        + Px(height) + u"px;width:"_s + Px(width) + u"px; background-color: "_s + ColorText(color)
        + u"\"></div>"_s);
}

void TRpGHTMLDocumentFilter::PictureBlock(
    const QString& baseName, int left, int top, QSize size, const QImage& image)
{
    if (image.isNull())
        return; // nothing to show: no block rather than a broken picture
    // Named after the page, so another export into the same folder keeps its own pictures.
    const QString pageBase
        = FileName().isEmpty() ? QString() : QFileInfo(FileName()).completeBaseName() + u'_';
    const QString fileName = pageBase + baseName + u".jpg"_s;
    QString relative = fileName;
    QString full;
    const QDir pageDir = FileName().isEmpty() ? QDir::current() : QFileInfo(FileName()).absoluteDir();
    // PictureDir is taken relative to the page's folder and created when missing. A relative
    // PictureDir "pics" gives the src "pics/report_Logo.jpg"; an absolute one gives a file URL.
    if (!PictureDir.trimmed().isEmpty()) {
        const QDir dir(pageDir.filePath(PictureDir));
        if (!dir.exists() && !QDir().mkpath(dir.path()))
            throw EInOutError(u"Cannot create the picture folder \"%1\""_s.arg(dir.path()));
        full = dir.filePath(fileName);
        relative = QDir::isAbsolutePath(PictureDir) ? QUrl::fromLocalFile(full).toString()
                                                    : QDir::cleanPath(PictureDir + u'/' + fileName);
    } else {
        full = pageDir.filePath(fileName);
    }
    // Staged beside its place until the page is finished: a failed export leaves the pictures
    // an earlier page shows as they were.  Printed again, the control's picture replaces the
    // staged one (the last print wins).
    const QByteArray jpeg = billora::EncodeJpeg(image, 75, full);
    // The six X's become a unique suffix. Auto-removal is off so the file outlives this scope
    // until Finish renames it.
    QTemporaryFile staged(full + u".XXXXXX"_s);
    staged.setAutoRemove(false);
    // errno is cleared so that the system's reason is used only when a call set it; otherwise Qt's
    // error string is.
    errno = 0;
    if (!staged.open() || staged.write(jpeg) != jpeg.size() || !staged.flush()) {
        const QString reason = errno != 0 ? qt_error_string(errno) : staged.errorString();
        // The partly written file is removed before throwing.
        staged.remove();
        throw EInOutError(u"Cannot write the file '%1': %2"_s.arg(full, reason));
    }
    // A temporary file is created readable by its owner only, so it is opened to group and others
    // for reading, as a published picture.
    staged.setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    staged.close();
    // When the same final path is printed again, the old staged file is deleted and replaced in
    // place, which keeps both lists aligned.
    const qsizetype known = pictureFiles_.indexOf(full);
    if (known >= 0) {
        QFile::remove(stagedPictures_[known]);
        stagedPictures_[known] = staged.fileName();
    } else {
        pictureFiles_ << full;
        stagedPictures_ << staged.fileName();
    }
    // An absolute PictureDir uses the file URL as it is. Otherwise the relative path is
    // percent-encoded with slashes kept: "my pics/a.jpg" becomes "my%20pics/a.jpg".
    const QString src = QDir::isAbsolutePath(PictureDir) && !PictureDir.trimmed().isEmpty()
        ? relative
        : QString::fromUtf8(QUrl::toPercentEncoding(relative, "/"));
    WriteLine(u"<DIV style=\"position:absolute;left:"_s + Px(left) + u"px;top:"_s + Px(top)
        + u"px;\"><img src=\""_s + EscapeAttribute(src) + u"\" width="_s + Px(size.width()) + u" height="_s
        + Px(size.height()) + u"></div>"_s);
}

void TRpGHTMLDocumentFilter::AcceptGraphic(long double X, long double Y, TRpControl* Control)
{
    if (!Control)
        return;
    // X is cut toward zero and Y rounded to nearest; both are already device pixels, as shapes
    // pass their device rectangle's corner.
    const int left = int(std::trunc(X));
    const int top = int(std::nearbyint(double(Y)));
    const int w = Control->Width();
    const int h = Control->Height();
    const int right = left + w;
    const int bottom = top + h;

    if (auto* rule = dynamic_cast<TRpHRule*>(Control)) {
        LineBlock(left, top, w, rule->Pen());
        return;
    }
    std::optional<TRpShapeType> shape;
    TPen pen;
    TBrush brush;
    int vertAdjust = 0;
    if (auto* s = dynamic_cast<TRpShape*>(Control)) {
        shape = s->Shape();
        pen = s->Pen();
        brush = s->Brush();
        vertAdjust = s->VertAdjust();
    } else if (auto* s = dynamic_cast<TRpPDFShape*>(Control)) {
        shape = s->ShapeType();
        pen = s->Pen();
        brush = s->Brush();
        vertAdjust = s->VertAdjust();
    }
    if (shape) {
        switch (*shape) {
        case rpsHorLine:
            LineBlock(left, top, w, pen);
            break;
        case rpsVertLine:
            // A vertical line becomes a bar as wide as the pen, placed at the box's middle x.
            BarBlock((left + right) / 2, top, h, pen.width, pen.color);
            break;
        case rpsRectangle:
            // A solid brush gives one filled bar in the brush color with no border. Any other
            // brush gives four edges: two pen-wide bars and two rules, raised 8 pixels, with the
            // top rule raised VertAdjust more.
            if (brush.style == billora::BrushStyle::Solid) {
                BarBlock(left, top, h, w, brush.color);
            } else {
                BarBlock(left, top, h, pen.width, pen.color);
                BarBlock(right - pen.width, top, h, pen.width, pen.color);
                LineBlock(left, top - vertAdjust - 8, w, pen);
                LineBlock(left, bottom - 8, w, pen);
            }
            break;
        default:
            break;
        }
        return;
    }

    const TPicture* picture = nullptr;
    if (auto* image = dynamic_cast<TRpImage*>(Control))
        picture = &image->Picture();
    else if (auto* image = dynamic_cast<TRpGrImage*>(Control))
        picture = &image->Picture();
    if (picture) {
        QString name = Control->Name();
        if (name.isEmpty())
            name = u"picture%1"_s.arg(++unnamedPictures_); // a rich text's temporary picture
        PictureBlock(name, left, top, QSize(w, h), RasterOf(*picture, QSize(w, h)));
        return;
    }

    TPicture field;
    QSize size;
    if (auto* image = dynamic_cast<TRpDBImage*>(Control)) {
        field = FieldPicture(image->DataSet(), image->DataField());
        // Database pictures get a size fitted into the box, and the raster is drawn at that size.
        size = DBPictureSize(dbkDBImage, image->Stretch(), fmProportional, QSize(w, h), field.Size());
    } else if (auto* image = dynamic_cast<TRpGrDBImage*>(Control)) {
        field = FieldPicture(image->DataSet(), image->DataField());
        size = DBPictureSize(dbkGrDBImage, image->Stretch(), image->FitMode(), QSize(w, h), field.Size());
    } else {
        return;
    }
    const QImage raster = RasterOf(field, size);
    if (raster.isNull())
        return; // no field or no picture in it: nothing to show
    // The counter is appended so each print of the same control gets its own file: a control named
    // Photo gives Photo1, then Photo2.
    ++NextPicNumber;
    PictureBlock(Control->Name() + QString::number(NextPicNumber), left, top, size, raster);
}
