#pragma once
// Small value types shared by the report model: colours, alignment, pen style, options and
// the event signatures of reports and bands.

#include <QColor>
#include <QObject>
#include <QtGlobal>
#include <functional>

// A component in the ownership sense: whatever owns report objects (the report's form, a
// report, a band).  Components are QObjects; the owner is the QObject parent and frees
// what it owns.
using TComponent = QObject;

// Colours are QColors.  Stored report definitions write a colour as the integer 0x00BBGGRR
// (red in the low byte, black 0); these convert.
namespace billora {
inline QColor ColorFromStored(quint32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
inline quint32 ColorToStored(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}
} // namespace billora

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// Report options (a set): FirstPageHeader, LastPageFooter, Compression.
enum class TRpReportOption : unsigned { FirstPageHeader = 1u << 0, LastPageFooter = 1u << 1, Compression = 1u << 2 };
class TRpReportOptions {
public:
    constexpr TRpReportOptions() = default;
    constexpr TRpReportOptions(std::initializer_list<TRpReportOption> list)
    {
        for (auto o : list)
            bits_ |= unsigned(o);
    }
    constexpr bool Contains(TRpReportOption o) const { return (bits_ & unsigned(o)) != 0; }
    constexpr void Include(TRpReportOption o) { bits_ |= unsigned(o); }
    constexpr void Exclude(TRpReportOption o) { bits_ &= ~unsigned(o); }
    constexpr unsigned Bits() const { return bits_; }
    friend constexpr bool operator==(TRpReportOptions, TRpReportOptions) = default;

private:
    unsigned bits_ = 0;
};

class TCustomReport;
class TRpCustomBand;

// Events are method references with a sender; "before" events carry an in/out Boolean that
// vetoes the action when the handler sets it False.
using TNotifyEvent = std::function<void(QObject* Sender)>;
using TRpNotifyEvent = std::function<void(TCustomReport* Sender)>;
using TRpReportBeforePrintEvent = std::function<void(TCustomReport* Sender, bool& PrintReport)>;
using TRpBandBeforePrintEvent = std::function<void(TRpCustomBand* Sender, bool& PrintBand)>;
using TRpBandAfterPrintEvent = std::function<void(TRpCustomBand* Sender, bool BandPrinted)>;
using TRpOnNeedDataEvent = std::function<void(QObject* Sender, bool& MoreData)>;
using TRpPrinterEvent = std::function<void(QObject* Sender, bool& Cancel, void* DevMode)>;

// Preview window settings stored with a report.
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TRpZoomState { rpZoomToFit, rpZoomToWidth, rpZoomOther };
