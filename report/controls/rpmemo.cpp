/*
 * Implements the memo control. PrintAt prints with an empty caption and then sets the control's
 * name as its caption. GetExpandedHeight reformats the lines and measures them on the page canvas.
 */
#include "report/controls/rpmemo.h"

#include "report/controls/rpprintcontext_p.h"

using namespace Qt::Literals::StringLiterals;

TRpMemo::TRpMemo(QObject* owner)
    : TRpCustomLabel(owner)
{
}

bool TRpMemo::IsCaptionBased() const
{
    return false;
}

void TRpMemo::PrintAt(int OffsetX, int OffsetY)
{
    SetPrintCaption(QString());
    PrintText(OffsetX, OffsetY);
    SetPrintCaption(Name());
}

void TRpMemo::GetExpandedHeight(int& Height)
{
    FormatLines();
    const billora::PrintContext ctx = billora::PrintContextOf(this);
    ctx.canvas->SetFont(Font());
    // For example, 3 lines with a "W" height of 14 give 3 * 16 = 48 device pixels.
    Height = int(FormattedLines().size()) * (ctx.canvas->TextExtent(u"W"_s).height() + 2);
}
