#pragma once
// The printer driver's settings block and the code tables between it and the report's
// printer settings.
//
// TRpDriverSettings is what a driver keeps for one printer (copies, paper source, duplex,
// orientation, paper, quality, collation, colour), written with the platform's standard codes
// so that stored reports keep their meaning: paper code i is TRpPaperSize i for the standard
// sizes and 256 for a user-defined size; bins and duplex as the tables below.  The functions
// here are pure; qtprinter.h reads and writes a block on a real printer.

#include "report/model/rpprintersettings.h"
#include "report/pages/tprintersettings.h"

#include <optional>

struct TRpDriverSettings {
    unsigned Fields = 0; // TPrinterSettings::TField bits the driver supports
    int Copies = 1;
    int DefaultSource = 7; // bin code; 7 = automatic
    int Duplex = 1; // 1 simplex, 2 long-edge (vertical), 3 short-edge (horizontal)
    int Orientation = 1; // 1 portrait, 2 landscape
    int PaperCode = 9; // TRpPaperSize ordinal, or UserPaperCode
    int PaperWidth = 0; // portrait paper, native units (0.1 mm)
    int PaperLength = 0;
    int PrintQuality = 0; // pixels per inch; -1 draft, -2 low, -3 medium, -4 high
    int Collate = 0; // 1: collated copies
    int ColorOption = 0; // 1 monochrome, 2 colour, 0 as the printer likes

    bool operator==(const TRpDriverSettings&) const = default;
};

namespace billora::printing {

inline constexpr int UserPaperCode = 256;
inline constexpr int DuplexSimplex = 1;
inline constexpr int DuplexVertical = 2;
inline constexpr int DuplexHorizontal = 3;

// The driver's bin code of a TRpBin (First 1 ... Auto 7 ... Cassette 14).
int BinCode(TRpBin bin);
// The first TRpBin with that code; nullopt for a code no TRpBin has.
std::optional<TRpBin> BinOfCode(int code);
// The driver's paper code of a size (the ordinal; Custom is UserPaperCode).
int PaperCode(TRpPaperSize size);
// The first size with that code; nullopt for an unknown code.
std::optional<TRpPaperSize> PaperOfCode(int code);

// Takes what the printer reports into `settings`: copies (1 when the driver has no copies
// field), the bin, duplex flag and code, the paper size (each only when the driver has the
// field; an unknown bin or paper gives 0), quality, collation and colour, and the field mask.
void ReadFromBlock(const TRpDriverSettings& block, TPrinterSettings& settings);

// The block `current` with the report's wishes written in: duplex (ExtendedDuplex when set,
// else short-edge for Duplex, else simplex), orientation, bin (the custom code when asked),
// paper (the custom code when asked; a Custom size carries PaperWidth and PaperLength),
// copies, quality, collation, colour.  The driver validates the result before it takes it.
TRpDriverSettings ApplyToBlock(const TRpDriverSettings& current, const TPrinterSettings& settings);

} // namespace billora::printing
