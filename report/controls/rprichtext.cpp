/*
 * Implements the rich-text controls on a QTextDocument laid out in screen pixels, with the width
 * converted from the native width. FirstCharNotFitting finds where the text stops fitting a given
 * height, and Render paints a character range into an image scaled to the device. PrintAt combines
 * the two, growing the band in 50-unit steps and keeping resumeAt_ so that an unfinished print
 * continues on the next call. TRpDBRichText resolves its field once per run and loads each value
 * as HTML or plain text.
 */
#include "report/controls/rprichtext.h"

#include "platform/error.h"
#include "platform/textmeasure.h"
#include "report/controls/rpimage.h"
#include "report/controls/rpprintcontext_p.h"
#include "report/export/rpexportfilter.h"
#include "store/field.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

TRpCustomRichText::TRpCustomRichText(QObject* owner)
    : TRpPrintable(owner)
    , document_(std::make_unique<QTextDocument>())
{
    // A zero margin makes layout coordinates start at the text itself.
    document_->setDocumentMargin(0);
    SetBounds(Left(), Top(), 100, 100);
}

TRpCustomRichText::~TRpCustomRichText() = default;

void TRpCustomRichText::SetHtml(const QString& html)
{
    document_->setHtml(html);
    // The default font and alignment are reapplied so they follow the control after the content is
    // replaced.
    ApplyFontAndColor();
}

void TRpCustomRichText::SetPlainText(const QString& text)
{
    document_->setPlainText(text);
    ApplyFontAndColor();
}

QString TRpCustomRichText::PlainText() const
{
    return document_->toPlainText();
}

void TRpCustomRichText::SetAlignment(TAlignment alignment)
{
    TRpPrintable::SetAlignment(alignment);
    ApplyFontAndColor();
}

void TRpCustomRichText::ApplyFontAndColor()
{
    // The font is built at screen ppi, matching the screen-pixel width used for layout.
    document_->setDefaultFont(billora::QFontFor(Font(), billora::ScreenPixelsPerInch()));
    QTextOption option = document_->defaultTextOption();
    option.setAlignment(Alignment() == taRightJustify ? Qt::AlignRight
            : Alignment() == taCenter                 ? Qt::AlignHCenter
                                                      : Qt::AlignLeft);
    document_->setDefaultTextOption(option);
}

int TRpCustomRichText::FirstCharNotFitting(int start, int widthPixels, int heightPixels, int* usedPixels)
{
    document_->setTextWidth(std::max(1, widthPixels));
    // characterCount includes the final paragraph separator, so one less gives the text length.
    const int length = document_->characterCount() - 1;
    qreal top = -1;
    qreal used = 0;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        const QPointF origin = document_->documentLayout()->blockBoundingRect(block).topLeft();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int lineStart = block.position() + line.textStart();
            const int lineEnd = lineStart + line.textLength();
            // Lines ending at or before start are skipped, except a line that begins exactly at
            // start, such as an empty one.
            if (lineEnd <= start && !(lineStart == start))
                continue;
            const qreal lineTop = origin.y() + line.y();
            // Heights are measured from the top of the first line considered.
            if (top < 0)
                top = lineTop;
            const qreal bottom = origin.y() + line.y() + line.height() - top;
            // Example with 20 px lines and height 50: the third bottom is 60 > 50, so its start is
            // returned and used is 40.
            if (bottom > heightPixels) {
                if (usedPixels)
                    *usedPixels = int(std::ceil(used));
                return std::max(lineStart, start);
            }
            used = bottom;
        }
    }
    if (usedPixels)
        *usedPixels = int(std::ceil(used));
    // When every line fits, the whole length is returned.
    return length;
}

QImage TRpCustomRichText::Render(int start, int end, int widthPixels, QSize deviceSize, double scale)
{
    // The image is at least 1 x 1 and is filled with the control's colour unless transparent.
    QImage image(deviceSize.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Transparent() ? Qt::transparent : Color());
    document_->setTextWidth(std::max(1, widthPixels));
    // The top of the first line to show and the bottom of the last.
    qreal top = 0, bottom = 0;
    bool found = false;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        const QPointF origin = document_->documentLayout()->blockBoundingRect(block).topLeft();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int lineStart = block.position() + line.textStart();
            // A line belongs to the range when its start lies in [start, end).
            if (lineStart < start || lineStart >= end)
                continue;
            if (!found) {
                top = origin.y() + line.y();
                found = true;
            }
            bottom = origin.y() + line.y() + line.height();
        }
    }
    // With no line in the range, only the filled background is returned.
    if (!found)
        return image;
    QPainter painter(&image);
    // Scaling then translating in screen-pixel units puts the range's top at the image top.
    painter.scale(scale, scale);
    painter.translate(0, -top);
    document_->drawContents(&painter, QRectF(0, top, widthPixels, bottom - top));
    return image;
}

void TRpCustomRichText::PrintAt(int OffsetX, int OffsetY)
{
    const billora::PrintContext ctx = billora::PrintContextOf(this);
    ApplyFontAndColor();
    const long double x = Size().NativeLeft() + OffsetX;
    const long double y = Size().NativeTop() + OffsetY;
    const long double w = Size().NativeWidth();
    const long double h = Size().NativeHeight();
    const double screen = billora::ScreenPixelsPerInch();
    // Native units to screen pixels: 2540 native at 96 ppi gives 960 px.
    const int widthPixels = int(std::lround(double(w) / 254.0 * screen));
    const auto screenHeight
        = [&](long double native) { return int(std::lround(double(native) / 254.0 * screen)); };

    // An unfinished earlier print resumes at resumeAt_.
    const int start = PrintFinished() ? 0 : resumeAt_;
    const int length = document_->characterCount() - 1;
    long double grown = 0;
    int end = FirstCharNotFitting(start, widthPixels, screenHeight(h));
    // When the text does not fit, AutoStretch is on and there is a band, the band grows 50 native
    // units at a time until the text fits or the band can grow no more.
    if (end < length && autoStretch_ && Band() && length > 0) {
        SetPrintFinished(false);
        bool touched = false;
        while (end < length && billora::BandCanExpand(this, 50)) {
            grown = billora::BandExpand(this, 50, touched);
            end = FirstCharNotFitting(start, widthPixels, screenHeight(h + grown));
        }
        // Only a complete fit marks the print finished; otherwise the next print resumes at end.
        if (end >= length) {
            end = length;
            SetPrintFinished(true);
        }
    } else {
        // Without stretching, the print counts as finished and characters past end are not
        // printed.
        SetPrintFinished(true);
    }
    resumeAt_ = PrintFinished() ? 0 : end;

    const QRect box = ctx.DeviceRect(x, y, w, h + grown);
    // The scale is device pixels per screen pixel: 96 ppi with xFactor 2.362 gives about 6.25.
    const double scale = double(ctx.xFactor) * 254.0 / screen;
    const QImage picture = Render(start, end, widthPixels, box.size(), scale);
    TPicture rendered;
    rendered.SetImage(picture);
    if (ctx.drawToCanvas)
        billora::DrawPictureStretched(*ctx.canvas, box, rendered);
    // The frame is printed only with the last piece of the text.
    if (PrintFinished())
        billora::PrintControlFrame(ctx, this, box);
    if (ctx.Exporting()) {
        TRpImage image;
        // AutoSize makes the temporary image take the rendered pixel size; it lives only during
        // AcceptGraphic.
        image.SetAutoSize(true);
        image.SetPicture(rendered);
        ctx.filter->AcceptGraphic(box.left(), box.top(), &image);
    }
}

void TRpCustomRichText::BeginRun()
{
    TRpPrintable::BeginRun();
    // Each run starts from the first character.
    resumeAt_ = 0;
}

TRpDBRichText::TRpDBRichText(QObject* owner)
    : TRpCustomRichText(owner)
{
}

void TRpDBRichText::BeginRun()
{
    TRpCustomRichText::BeginRun();
    // The field is resolved once per run; a blob field also clears the document.
    field_ = billora::ResolveField(dataSet_, dataField_);
    if (dynamic_cast<TBlobField*>(field_))
        SetPlainText(QString());
}

void TRpDBRichText::EndRun()
{
    field_ = nullptr;
    TRpCustomRichText::EndRun();
}

void TRpDBRichText::GetFieldString(QString& Text)
{
    Text.clear();
    if (!field_)
        return;
    try {
        // Blobs are read raw; other fields use their display text. Read errors give empty text.
        Text = dynamic_cast<TBlobField*>(field_) ? field_->AsString() : field_->DisplayText();
    } catch (const billora::Exception&) {
        Text.clear();
    }
}

void TRpDBRichText::LoadField()
{
    QString text;
    GetFieldString(text);
    // Qt::mightBeRichText decides whether the value is treated as HTML.
    if (Qt::mightBeRichText(text))
        SetHtml(text);
    else
        SetPlainText(text);
}

void TRpDBRichText::PrintAt(int OffsetX, int OffsetY)
{
    // A new value is loaded only when starting afresh; a continuation keeps the current document.
    if (PrintFinished() && field_)
        LoadField();
    TRpCustomRichText::PrintAt(OffsetX, OffsetY);
}

void TRpDBRichText::GetExpandedHeight(int& Height)
{
    const billora::PrintContext ctx = billora::PrintContextOf(this);
    // With no field, GetFieldString gives empty text, so the document empties.
    LoadField();
    ApplyFontAndColor();
    const double screen = billora::ScreenPixelsPerInch();
    const long double w = Size().NativeWidth();
    const long double h = Size().NativeHeight();
    const int widthPixels = int(std::lround(double(w) / 254.0 * screen));
    const int length = Document().characterCount() - 1;
    long double extra = 0;
    auto fits = [&](long double native) {
        return FirstCharNotFitting(0, widthPixels, int(std::lround(double(native) / 254.0 * screen)))
            >= length;
    };
    // Grow in 50 native unit steps until everything fits (bounded: a page is at most a few
    // metres long, and layout cannot need more than the laid-out document height).
    const long double limit = h + (long double)(Document().size().height() + 1) * 254.0L / screen + 100;
    while (!fits(h + extra) && h + extra < limit)
        extra += 50;
    // The result is in device pixels: h 500, extra 100 and yFactor 2 give 1200.
    Height = int(std::lround(double((h + extra) * ctx.yFactor)));
}
