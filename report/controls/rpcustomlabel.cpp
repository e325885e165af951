/*
 * Prints a caption as formatted lines, fits the control to its text and stretches the band when
 * lines pass the bottom. FormatLines rebuilds formattedLines_ from printCaption_, a per-run copy
 * of caption_ that OnPrint can change for a single print. Inside a report it also resizes the
 * control, with resizing_ blocking re-entry through SetBounds. BeginRun resets the copy and the
 * line counter, and PrintText draws from currentLine_ onward. PrintFinished tells the caller
 * whether all lines were placed or whether printing must continue.
 */
#include "report/controls/rpcustomlabel.h"

#include "report/controls/rpprintcontext_p.h"
#include "report/export/rpexportfilter.h"
#include "report/model/rpframe.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

TRpCustomLabel::TRpCustomLabel(QObject* owner)
    : TRpPrintable(owner)
{
}

bool TRpCustomLabel::IsCaptionBased() const
{
    return true;
}

void TRpCustomLabel::SetCaption(const QString& caption)
{
    // Setting the caption also resets the print copy and reformats at once.
    caption_ = caption;
    printCaption_ = caption;
    FormatLines();
}

// A size of zero or below leaves the font unchanged.
void TRpCustomLabel::ReadFontSize(int size)
{
    if (size > 0) {
        TFont font = Font();
        font.size = size;
        SetFont(font);
    }
}

int TRpCustomLabel::WriteFontSize() const
{
    // The magnitude is written, so a font size of -12 is stored as 12.
    return int(std::lround(std::fabs(Font().size)));
}

void TRpCustomLabel::SetAlignment(TAlignment alignment)
{
    TRpPrintable::SetAlignment(alignment);
}

// Right-to-left swaps left and right justification; centring stays.
TAlignment TRpCustomLabel::EffectiveAlignment() const
{
    const TAlignment a = Alignment();
    if (!rightToLeft_)
        return a;
    if (a == taLeftJustify)
        return taRightJustify;
    if (a == taRightJustify)
        return taLeftJustify;
    return a;
}

void TRpCustomLabel::FormatLines()
{
    const bool withReport = ParentReport() != nullptr;
    const TFont font = Font();
    const billora::TextWidthFunction widthOf
        = [&](const QString& text) { return billora::ControlTextWidth(this, font, text); };
    // The control's current width is the wrapping limit.
    const billora::LineFormatOptions options { Width(), autoSize_, wordWrap_ };
    formattedLines_ = billora::FormatTextLines(IsCaptionBased(), printCaption_, lines_, options, widthOf);
    // Without a report nothing is resized, and resizing_ stops SetBounds from formatting again
    // inside this call.
    if (!withReport || resizing_)
        return;
    resizing_ = true;
    const int minHeight = billora::ControlTextHeight(this, font) + 1;
    if (autoSize_) {
        int widest = 0;
        for (const QString& line : formattedLines_)
            widest = std::max(widest, widthOf(line));
        // Each drawn vertical side of the frame adds its width.
        if (Frame().DrawLeft())
            widest += Frame().Width();
        if (Frame().DrawRight())
            widest += Frame().Width();
        const int oldWidth = Width();
        int left = Left();
        const TAlignment a = EffectiveAlignment();
        // Width 100 and widest 60 move a right-justified control 40 to the right and a centred one
        // 20, keeping its right edge or its centre in place.
        if (a == taRightJustify)
            left += oldWidth - widest;
        else if (a == taCenter)
            left += (oldWidth - widest) / 2;
        SetBounds(left, Top(), widest, Height());
    }
    // The height only grows to the text height plus one and never shrinks here.
    if (IsCaptionBased() || autoSize_) {
        if (Height() < minHeight)
            SetBounds(Left(), Top(), Width(), minHeight);
    }
    resizing_ = false;
}

void TRpCustomLabel::BeginRun()
{
    TRpPrintable::BeginRun();
    printCaption_ = caption_;
    currentLine_ = 0;
    SetPrintFinished(true);
    FormatLines();
}

void TRpCustomLabel::EndRun()
{
    TRpPrintable::EndRun();
    SetPrintFinished(true);
    currentLine_ = 0;
}

void TRpCustomLabel::PrintAt(int OffsetX, int OffsetY)
{
    PrintText(OffsetX, OffsetY);
}

bool TRpCustomLabel::CanPlaceNextLine(long double lineY, long double lineHeight, LineRoom& room)
{
    if (lineY + lineHeight <= room.bottomLimit)
        return true;
    // Past the bottom, a line is refused unless the control stretches and its band can grow by one
    // line height.
    if (!autoStretch_ || !billora::BandCanExpand(this, lineHeight))
        return false;
    const long double previous = room.grown;
    room.grown = billora::BandExpand(this, lineHeight, room.touched);
    // The limit is recomputed from the base bottom plus the total growth so far.
    room.bottomLimit = room.baseBottom + room.grown;
    const billora::PrintContext ctx = billora::PrintContextOf(this);
    // Only newly gained height is filled, and only when drawing an opaque control.
    if (ctx.drawToCanvas && !Transparent() && room.grown > previous) {
        // The strip the band just gained below the control, full control width.
        billora::FillDeviceRect(ctx,
            ctx.DeviceRect(room.stripLeft, room.stripTop + previous, room.stripWidth, room.grown - previous),
            Color());
    }
    return true;
}

void TRpCustomLabel::PrintText(int OffsetX, int OffsetY)
{
    if (!IsPrintable())
        return;
    const billora::PrintContext ctx = billora::PrintContextOf(this);
    billora::Canvas& canvas = *ctx.canvas;
    canvas.SetFont(Font());
    // The line height is the height of "W" on the device, brought back to native units through
    // yFactor.
    long double lineHeight = canvas.TextExtent(u"W"_s).height() / ctx.yFactor;
    long double x = Size().NativeLeft() + OffsetX;
    long double y = Size().NativeTop() + OffsetY;
    long double w = Size().NativeWidth();
    long double h = Size().NativeHeight();
    // w0 is the width before reformatting; the AutoSize shift below is measured from it.
    const long double w0 = w;

    // OnPrint may change the text for this print only.
    const QString oldCaption = printCaption_;
    bool changedByEvent = false;
    if (!printCaption_.isEmpty() && OnPrint) {
        QString value = printCaption_;
        OnPrint(this, value);
        // OnPrint may change the font, so the font is set again and the height and line height are
        // measured again.
        if (!(canvas.Font() == Font())) {
            canvas.SetFont(Font());
            h = Size().NativeHeight();
            lineHeight = canvas.TextExtent(u"W"_s).height() / ctx.yFactor;
        }
        if (value != printCaption_) {
            printCaption_ = value;
            changedByEvent = true;
        }
    }
    // Reformatting uses the caption OnPrint may have changed, and with AutoSize it can change the
    // width.
    FormatLines();
    w = Size().NativeWidth();
    // With AutoSize the width follows the text and a right-aligned (centred) control keeps its
    // right edge (centre), so its box moves with the width.  Background, frame and text all
    // use that box: filling the box as it stood before would paint over a neighbour's text.
    if (autoSize_) {
        if (Alignment() == taRightJustify)
            x -= w - w0;
        else if (Alignment() == taCenter)
            x -= (w - w0) / 2;
    }

    if (ctx.drawToCanvas && !Transparent())
        billora::FillDeviceRect(ctx, ctx.DeviceRect(x, y, w, h), Color());

    const long double frameX = x, frameY = y;
    if (Frame().IsPresent()) {
        // The frame width is scaled by 254/72 and rounded, so a width of 2 gives an inset of 7.06,
        // rounded to 7.
        const long double inset = std::nearbyint((long double)Frame().Width() / 72.0L * 254.0L);
        if (Frame().DrawTop())
            y += inset;
        if (Frame().DrawLeft())
            x += inset;
    }
    const TAlignment alignment = EffectiveAlignment();
    LineRoom room;
    // Lines may reach one unit below the box before the band has to grow.
    room.baseBottom = frameY + h + 1;
    room.bottomLimit = room.baseBottom;
    room.stripLeft = frameX;
    room.stripTop = frameY + h;
    room.stripWidth = w;
    long double lineY = y;

    long double anchor = x;
    quint16 align = billora::TextAlign::Left | billora::TextAlign::Top;
    if (alignment == taRightJustify) {
        anchor += w;
        align = billora::TextAlign::Right | billora::TextAlign::Top;
    } else if (alignment == taCenter) {
        anchor += w / 2;
        align = billora::TextAlign::Center | billora::TextAlign::Top;
    }
    if (rightToLeft_)
        align |= billora::TextAlign::RtlReading;

    if (PrintFinished())
        currentLine_ = 0;
    while (currentLine_ >= 0 && currentLine_ < formattedLines_.size()
        && CanPlaceNextLine(lineY, lineHeight, room)) {
        const QString& line = formattedLines_.at(currentLine_);
        if (ctx.drawToCanvas && !line.isEmpty())
            canvas.TextOut(ctx.DeviceX(anchor), ctx.DeviceY(lineY), line, align);
        if (ctx.Exporting())
            ctx.filter->TextOut(anchor, lineY, Font(), Color(), alignment, line);
        lineY += lineHeight;
        ++currentLine_;
    }
    // The print stays unfinished only when lines remain and the control stretches; without
    // stretching, the remaining lines are dropped.
    SetPrintFinished(!(currentLine_ < formattedLines_.size() && autoStretch_));

    canvas.ResetClip();
    // The event's caption applies to this print only, so the run's caption is restored.
    if (changedByEvent)
        printCaption_ = oldCaption;

    // The frame encloses the box together with any height the band gained.
    if ((ctx.drawToCanvas || ctx.Exporting()) && Frame().IsPresent())
        billora::PrintControlFrame(ctx, this, ctx.DeviceRect(frameX, frameY, w, h + room.grown));
}
