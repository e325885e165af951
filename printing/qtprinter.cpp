/*
 * Translates between a QPrinter and the driver's settings block and the recorder's device facts.
 * Paper sizes are compared by their portrait extent in millimetres with a one-millimetre
 * tolerance, both against the paper table (StandardOf) and against the sizes the printer lists
 * (Supports). Native units are tenths of a millimetre. ReadBlock and WriteBlock map Qt's paper
 * sources, duplex modes, orientation and colour to codes and back; ReadDevice reads the printer's
 * current layout.
 */
#include "printing/qtprinter.h"

#include "platform/paper.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

namespace billora::printing {

namespace {

// Rounds to the nearest tenth of a millimetre: 210.0 mm gives 2100, and 0.04 mm gives 0.
int ToNative(qreal mm)
{
    return static_cast<int>(std::lround(mm * 10));
}

// Paper extents agree when they are within a millimetre (the tables round differently).
bool SameExtent(const QSizeF& a, const QSizeF& b)
{
    return std::abs(a.width() - b.width()) <= 1.0 && std::abs(a.height() - b.height()) <= 1.0;
}

// Swaps the sides when the size is wider than tall, so 297 x 210 compares as 210 x 297.
QSizeF PortraitMM(const QPageSize& size)
{
    const QSizeF s = size.size(QPageSize::Millimeter);
    return s.width() <= s.height() ? s : s.transposed();
}

// Qt numbers paper sources one below the driver's bin codes up to LargeCapacity (11);
// Cassette is 14 there.
int CodeOfSource(QPrinter::PaperSource source)
{
    if (source == QPrinter::Cassette)
        return 14;
    if (source >= QPrinter::OnlyOne && source <= QPrinter::LargeCapacity)
        return static_cast<int>(source) + 1;
    return 7; // automatic
}

// Reverses CodeOfSource for codes 1 to 11 and 14, so code 3 gives source value 2. Any other code,
// 12 and 13 included, gives nullopt, and WriteBlock then keeps the printer's bin.
std::optional<QPrinter::PaperSource> SourceOfCode(int code)
{
    if (code == 14)
        return QPrinter::Cassette;
    if (code >= 1 && code <= 11)
        return static_cast<QPrinter::PaperSource>(code - 1);
    return std::nullopt;
}

// Long-side and automatic duplex both fall out of the switch to the vertical code, so DuplexAuto
// read here is written back as DuplexLongSide.
int CodeOfDuplex(QPrinter::DuplexMode mode)
{
    switch (mode) {
    case QPrinter::DuplexNone:
        return DuplexSimplex;
    case QPrinter::DuplexShortSide:
        return DuplexHorizontal;
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto:
        break;
    }
    return DuplexVertical;
}

// Any code other than the horizontal and vertical ones, out-of-range codes included, means no
// duplex.
QPrinter::DuplexMode DuplexOfCode(int code)
{
    return code == DuplexHorizontal ? QPrinter::DuplexShortSide
        : code == DuplexVertical    ? QPrinter::DuplexLongSide
                                    : QPrinter::DuplexNone;
}

// A printer counts as duplex-capable only when it lists some mode besides DuplexNone; an empty
// list gives false.
bool HasDuplex(const QPrinterInfo& info)
{
    for (QPrinter::DuplexMode mode : info.supportedDuplexModes())
        if (mode != QPrinter::DuplexNone)
            return true;
    return false;
}

// The standard size of a page size, by extent; nullopt when none matches.
std::optional<TRpPaperSize> StandardOf(const QPageSize& size)
{
    const QSizeF mm = PortraitMM(size);
    // Scans from Letter up to, but not including, Custom, and the first match within tolerance
    // wins, so sizes of equal extent resolve to the lower enumerator.
    for (int i = static_cast<int>(TRpPaperSize::Letter); i < static_cast<int>(TRpPaperSize::Custom); ++i) {
        const auto paper = static_cast<TRpPaperSize>(i);
        const PaperSizeInfo& info = PaperInfo(paper);
        if (SameExtent(mm, QSizeF(double(info.widthMM), double(info.lengthMM))))
            return paper;
    }
    return std::nullopt;
}

// True when any listed size lies within a millimetre of `wanted` in either orientation, since both
// sides are made portrait before comparing.
bool Supports(const QPrinterInfo& info, const QPageSize& wanted)
{
    const QSizeF mm = PortraitMM(wanted);
    for (const QPageSize& s : info.supportedPageSizes())
        if (SameExtent(PortraitMM(s), mm))
            return true;
    return false;
}

} // namespace

QStringList PrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}

// The names are read again on each call, so an index refers to the printer list as it is now.
QString PrinterNameOfIndex(int index)
{
    const QStringList names = PrinterNames();
    if (names.isEmpty())
        return QString();
    if (index >= 0 && index < names.size())
        return names[index];
    const QString standard = QPrinterInfo::defaultPrinterName();
    return names.contains(standard) ? standard : names.first();
}

int IndexOfPrinter(const QString& name)
{
    return int(PrinterNames().indexOf(name));
}

QPageSize QtPageSize(TRpPaperSize size)
{
    if (!PaperHasExtent(size))
        return QPageSize();
    const PaperSizeInfo& info = PaperInfo(size);
    // FuzzyMatch lets Qt take a named size whose extent is close, rather than making a custom one.
    return QPageSize(QSizeF(double(info.widthMM), double(info.lengthMM)), QPageSize::Millimeter, QString(),
        QPageSize::FuzzyMatch);
}

TRpDriverSettings ReadBlock(const QPrinter& printer)
{
    const QPrinterInfo info(printer);
    TRpDriverSettings block;
    // Orientation and paper size are always marked present; copies and duplex only when the
    // printer can do them. The default source is never marked, so ReadFromBlock leaves the output
    // bin alone.
    block.Fields = TPrinterSettings::fldOrientation | TPrinterSettings::fldPaperSize;
    if (printer.supportsMultipleCopies())
        block.Fields |= TPrinterSettings::fldCopies;
    if (HasDuplex(info))
        block.Fields |= TPrinterSettings::fldDuplex;
    // Qt lists paper sources only on Windows; elsewhere the printer's own bin stays in use
    // (the field is missing, so the report's bin is not applied).
    block.Copies = printer.copyCount();
    block.DefaultSource = CodeOfSource(printer.paperSource());
    block.Duplex = CodeOfDuplex(printer.duplex());
    const QPageLayout layout = printer.pageLayout();
    // Code 2 is landscape and 1 portrait, the same pair WriteBlock reads.
    block.Orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    const QSizeF mm = PortraitMM(layout.pageSize());
    // A size that matches no table entry within a millimetre is reported with the user code, and
    // its extent goes into PaperWidth and PaperLength.
    if (const std::optional<TRpPaperSize> standard = StandardOf(layout.pageSize())) {
        block.PaperCode = PaperCode(*standard);
    } else {
        block.PaperCode = UserPaperCode;
    }
    block.PaperWidth = ToNative(mm.width());
    block.PaperLength = ToNative(mm.height());
    // Always a positive dpi here, never one of the negative quality levels WriteBlock accepts.
    block.PrintQuality = printer.resolution();
    block.Collate = printer.collateCopies() ? 1 : 0;
    block.ColorOption = printer.colorMode() == QPrinter::Color ? 2 : 1;
    return block;
}

bool WriteBlock(QPrinter& printer, const TRpDriverSettings& block)
{
    const QPrinterInfo info(printer);
    // The driver's validation: the paper decides whether the block is taken at all.
    QPageSize page;
    const std::optional<TRpPaperSize> paper = PaperOfCode(block.PaperCode);
    if (!paper)
        return false;
    // A user size needs custom-size support and positive extents. The tenths are divided by 10
    // back to millimetres, and ExactMatch keeps it from snapping to a named size.
    if (*paper == TRpPaperSize::Custom) {
        if (!info.supportsCustomPageSizes() || block.PaperWidth <= 0 || block.PaperLength <= 0)
            return false;
        page = QPageSize(QSizeF(block.PaperWidth / 10.0, block.PaperLength / 10.0), QPageSize::Millimeter,
            QString(), QPageSize::ExactMatch);
    } else if (*paper == TRpPaperSize::Default) {
        // Default keeps the printer's current page size.
        page = printer.pageLayout().pageSize();
    } else {
        page = QtPageSize(*paper);
        // An unlisted standard size refuses the block before the printer is changed at all.
        if (!Supports(info, page))
            return false;
    }
    if (!page.isValid())
        return false;

    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    layout.setPageSize(page);
    layout.setOrientation(block.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The margins are what the printer cannot print on, so device pixel 0 is the first
    // printable one and the recorder's offsets say where it lies on the paper.
    layout.setMargins(QMarginsF());
    layout.setMargins(layout.minimumMargins());
    if (!printer.setPageLayout(layout))
        return false;

    // Simplex is set even when the printer's list omits DuplexNone. Any other mode is set only
    // when listed, so an unsupported mode keeps the printer's duplex.
    if (info.supportedDuplexModes().contains(DuplexOfCode(block.Duplex)) || block.Duplex == DuplexSimplex)
        printer.setDuplex(DuplexOfCode(block.Duplex));
    // The source is applied only when the block marks it present and its code maps to a Qt source.
    if (const std::optional<QPrinter::PaperSource> source = SourceOfCode(block.DefaultSource);
        source && (block.Fields & TPrinterSettings::fldDefaultSource))
        printer.setPaperSource(*source);
    // A count below 1 keeps the printer's copy count.
    if (block.Copies >= 1)
        printer.setCopyCount(block.Copies);
    printer.setCollateCopies(block.Collate == 1);
    // Colour codes other than 1 and 2, such as 0, keep the printer's colour mode.
    if (block.ColorOption == 1 || block.ColorOption == 2)
        printer.setColorMode(block.ColorOption == 2 ? QPrinter::Color : QPrinter::GrayScale);
    const QList<int> resolutions = printer.supportedResolutions();
    int dpi = 0;
    // A positive quality is used only when it is one of the listed resolutions; an unlisted one,
    // 0, or a value below -4 leaves the resolution unchanged.
    if (block.PrintQuality > 0 && resolutions.contains(block.PrintQuality)) {
        dpi = block.PrintQuality;
    } else if (block.PrintQuality < 0 && block.PrintQuality >= -4 && !resolutions.isEmpty()) {
        // Draft and low take the coarsest resolution, high the finest, medium the middle one.
        QList<int> sorted = resolutions;
        std::sort(sorted.begin(), sorted.end());
        const int level = -block.PrintQuality; // 1 draft .. 4 high
        // With resolutions 600, 150 and 300, sorted to 150, 300, 600: levels 1 and 2 give 150,
        // level 4 gives 600, and level 3 takes index 3 / 2 = 1, giving 300.
        dpi = level <= 2 ? sorted.front() : level == 4 ? sorted.back() : sorted[sorted.size() / 2];
    }
    if (dpi > 0)
        printer.setResolution(dpi);
    return true;
}

void ReadDevice(const QPrinter& printer, TPrinterSettings& settings)
{
    // Both axes take the printer's single resolution.
    settings.DpiX = settings.DpiY = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    const QMarginsF margins = layout.marginsPoints();
    // The margins are in points, 72 to the inch, so 25.4 / 72 converts them to millimetres: an
    // 18-point margin is 6.35 mm, which becomes 64.
    settings.LeftOffset = ToNative(margins.left() * 25.4 / 72);
    settings.TopOffset = ToNative(margins.top() * 25.4 / 72);
    const QSizeF mm = PortraitMM(layout.pageSize());
    settings.PaperWidth = ToNative(mm.width());
    settings.PaperLength = ToNative(mm.height());
    const QPrinterInfo info(printer);
    // Every entry is cleared first. Default is then always supported, each standard size by a
    // tolerance match against the printer's list, and Custom by custom-size support.
    settings.SupportedPapers.fill(false);
    settings.SupportedPapers[static_cast<int>(TRpPaperSize::Default)] = true;
    for (int i = static_cast<int>(TRpPaperSize::Letter); i < static_cast<int>(TRpPaperSize::Custom); ++i)
        settings.SupportedPapers[i] = Supports(info, QtPageSize(static_cast<TRpPaperSize>(i)));
    settings.SupportedPapers[static_cast<int>(TRpPaperSize::Custom)] = info.supportsCustomPageSizes();
    settings.PapersRead = true;
}

} // namespace billora::printing
