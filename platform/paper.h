#pragma once
// The standard paper sizes a report page can take, with the texts shown where a size is
// offered for choice.  Extents are portrait millimetres; a page in native units (0.1 mm)
// multiplies them by 10.  The ordinal of TRpPaperSize is the index into the table and is
// what report definitions and report files store, so the order must never change.

#include <QString>
#include <QStringList>
#include <optional>

enum class TRpPaperSize : int {
    Default, Letter, LetterSmall, Tabloid, Ledger, Legal, Statement, Executive, A3, A4, A4Small,
    A5, B4, B5, Folio, Quarto, rp10X14, rp11X17, Note, Env9, Env10, Env11, Env12, Env14,
    CSheet, DSheet, ESheet, Custom
};

enum TPrinterOrientation { poPortrait, poLandscape };

namespace billora {

using ::TPrinterOrientation;
using ::TRpPaperSize;

inline constexpr int PaperSizeCount = static_cast<int>(TRpPaperSize::Custom) + 1;

struct PaperSizeInfo {
    TRpPaperSize size;
    long double widthMM;   // portrait width in millimetres; 0 for Default and Custom
    long double lengthMM;  // portrait length in millimetres; 0 for Default and Custom
    const char16_t* displayText;
};

// The table entry of a size.  An out-of-range value (e.g. a corrupt stored ordinal cast to
// the enum) is a programmer error here: convert stored ordinals with PaperSizeFromOrdinal.
const PaperSizeInfo& PaperInfo(TRpPaperSize size);

// The display text, e.g. "A4 210 x 297 mm".
QString PaperDisplayText(TRpPaperSize size);

// All display texts in ordinal order, for choice lists.
QStringList PaperDisplayTexts();

// True when the table gives the size an extent (every size except Default and Custom).
bool PaperHasExtent(TRpPaperSize size);

// The paper extent in native units (0.1 mm), swapped for landscape.  Both 0 for Default
// and Custom.
long double PaperWidthNative(TRpPaperSize size, TPrinterOrientation orientation = poPortrait);
long double PaperLengthNative(TRpPaperSize size, TPrinterOrientation orientation = poPortrait);

// A stored ordinal as a size; nullopt when it is outside the table.
std::optional<TRpPaperSize> PaperSizeFromOrdinal(int ordinal);

} // namespace billora
