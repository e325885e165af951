/*
 * Implements the HTML label controls. SetCaption stores the caption and rebuilds the designer's
 * formatted lines. FormatLines wraps those lines with a width measure taken from ControlTextWidth;
 * with AutoSize inside a report it also narrows the box to the widest line while keeping the
 * aligned edge in place. PrintAt takes a line height from the page canvas and hands the native
 * box, shifted by the offsets, to PrintHTMLCaption. That method fills the background, insets for
 * the frame, grows the band when one line does not fit, then draws the caption, sends the name
 * marker to an HTML filter and prints the frame.
 */
#include "report/controls/rphtmllabel.h"

#include "report/controls/rpprintcontext_p.h"
#include "report/export/rpexportfilter.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

TRpCustomHTMLLabel::TRpCustomHTMLLabel(QObject* owner)
    : TRpPrintable(owner)
{
}

void TRpCustomHTMLLabel::SetCaption(const QString& c)
{
    caption_ = c;
    // The formatted lines are rebuilt at once, so FormattedLines always matches the caption just
    // set.
    FormatLines();
}

void TRpCustomHTMLLabel::ReadFontSize(int size)
{
    // A size of zero or below is ignored and the font stays as it is.
    if (size > 0) {
        TFont font = Font();
        font.size = size;
        SetFont(font);
    }
}

int TRpCustomHTMLLabel::WriteFontSize() const
{
    // The magnitude is rounded, so a stored size of -10.6 is written as 11.
    return int(std::lround(std::fabs(Font().size)));
}

void TRpCustomHTMLLabel::FormatLines()
{
    const TFont font = Font();
    // The lambda captures the local font and this by reference, so it is valid only during this
    // call.
    const billora::TextWidthFunction widthOf
        = [&](const QString& text) { return billora::ControlTextWidth(this, font, text); };
    formattedLines_
        = billora::FormatTextLines(true, caption_, {}, { Width(), autoSize_, wordWrap_ }, widthOf);
    // Without AutoSize, or when the label sits in no report, the box keeps its position and size.
    if (!autoSize_ || ParentReport() == nullptr)
        return;
    int widest = 0;
    for (const QString& line : formattedLines_)
        widest = std::max(widest, widthOf(line));
    TAlignment a = Alignment();
    // Right-to-left mirrors left and right alignment; centred text stays centred.
    if (rightToLeft_ && a != taCenter)
        a = a == taLeftJustify ? taRightJustify : taLeftJustify;
    int left = Left();
    if (a == taRightJustify)
        left += Width() - widest;
    else if (a == taCenter)
        left += (Width() - widest) / 2;
    SetBounds(left, Top(), widest, Height());
}

TRpHTMLLabel::TRpHTMLLabel(QObject* owner)
    : TRpCustomHTMLLabel(owner)
{
}

void TRpHTMLLabel::PrintAt(int OffsetX, int OffsetY)
{
    // A control that is not printable neither draws nor exports anything.
    if (!IsPrintable())
        return;
    const billora::PrintContext ctx = billora::PrintContextOf(this);
    ctx.canvas->SetFont(Font());
    // The pixel height of "W" divided by yFactor gives native units: 40 px at yFactor 2 gives 20.
    const long double lineHeight = ctx.canvas->TextExtent(u"W"_s).height() / ctx.yFactor;
    PrintHTMLCaption(*ctx.canvas, AutoStretch(), lineHeight, Size().NativeHeight(), Size().NativeWidth(),
        Size().NativeTop() + OffsetY, Size().NativeLeft() + OffsetX);
}

void TRpHTMLLabel::PrintHTMLCaption(billora::Canvas& canvas, bool autoStretch, long double lineHeight,
    long double H, long double W, long double T, long double L)
{
    const billora::PrintContext ctx = billora::PrintContextOf(this);
    if (ctx.drawToCanvas && !Transparent())
        billora::FillDeviceRect(ctx, ctx.DeviceRect(L, T, W, H), Color());
    long double textLeft = L, textTop = T;
    // The frame width is converted by /72*254 and rounded: a width of 2 gives 2/72*254 = 7.06,
    // which rounds to 7.
    const long double inset = std::nearbyint((long double)Frame().Width() / 72.0L * 254.0L);
    if (Frame().DrawTop())
        textTop += inset;
    if (Frame().DrawLeft())
        textLeft += inset;
    // One line fits when its bottom lies within the box bottom plus one unit. For example, T 0, H
    // 20, lineHeight 20 and a 7 inset give 27 > 21, which does not fit.
    bool fits = textTop + lineHeight <= T + H + 1;
    long double grown = 0;
    if (!fits && autoStretch && billora::BandCanExpand(this, lineHeight)) {
        bool touched = false;
        // grown is the band's total Expanded after the call, not just the amount added by this
        // step.
        grown = billora::BandExpand(this, lineHeight, touched);
        // The strip added below the original box is filled as well, so the grown area carries the
        // control's colour.
        if (ctx.drawToCanvas && !Transparent())
            billora::FillDeviceRect(ctx, ctx.DeviceRect(L, T + H, W, grown), Color());
        fits = textTop + lineHeight <= T + H + 1 + grown;
    }
    // When the line still does not fit, neither the caption nor the marker is output, but the
    // frame below is still printed.
    if (fits) {
        if (ctx.drawToCanvas && ShowOnDocs() && !Caption().isEmpty())
            canvas.TextOut(ctx.DeviceX(textLeft), ctx.DeviceY(textTop), Caption(),
                billora::TextAlign::Left | billora::TextAlign::Top);
        // An HTML export receives the marker in native coordinates instead of the caption text.
        if (ctx.Exporting() && billora::IsHtmlDocumentFilter(ctx.filter))
            ctx.filter->TextOut(textLeft, textTop, Font(), Color(), Alignment(), u"%!"_s + Name() + u"!%"_s);
    }
    canvas.ResetClip();
    if (ctx.drawToCanvas && Frame().IsPresent())
        billora::PrintControlFrame(ctx, this, ctx.DeviceRect(L, T, W, H));
}
