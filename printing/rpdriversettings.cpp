/*
 * Converts between the report's printer settings and the driver's settings block. It maps bin and
 * paper enumerators to driver codes and back, copies a block into settings (ReadFromBlock), and
 * lays settings over a current block (ApplyToBlock). Codes that map to nothing fall back to a
 * default enumerator on reading.
 */
#include "printing/rpdriversettings.h"

namespace billora::printing {

namespace {
// Indexed by TRpBin.
constexpr int kBinCodes[] = { 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 14 };
static_assert(std::size(kBinCodes) == static_cast<std::size_t>(TRpBin::Last) + 1);
} // namespace

int BinCode(TRpBin bin)
{
    const int i = static_cast<int>(bin);
    // A bin outside the table takes the code of TRpBin::Auto.
    return i >= 0 && i < int(std::size(kBinCodes)) ? kBinCodes[i] : kBinCodes[int(TRpBin::Auto)];
}

std::optional<TRpBin> BinOfCode(int code)
{
    // The first entry holding the code wins, so a code two bins share gives the lower bin; a code
    // not in the table gives nullopt.
    for (int i = 0; i < int(std::size(kBinCodes)); ++i)
        if (kBinCodes[i] == code)
            return static_cast<TRpBin>(i);
    return std::nullopt;
}

int PaperCode(TRpPaperSize size)
{
    // Every size but Custom uses its enumerator value as its code, which PaperOfCode reverses.
    return size == TRpPaperSize::Custom ? UserPaperCode : static_cast<int>(size);
}

std::optional<TRpPaperSize> PaperOfCode(int code)
{
    if (code == UserPaperCode)
        return TRpPaperSize::Custom;
    if (code >= 0 && code < static_cast<int>(TRpPaperSize::Custom))
        return static_cast<TRpPaperSize>(code);
    return std::nullopt;
}

void ReadFromBlock(const TRpDriverSettings& block, TPrinterSettings& settings)
{
    settings.Fields = block.Fields;
    // Copies fall back to 1 when the block does not mark them present. Quality, collate and colour
    // are copied whatever Fields says.
    settings.Copies = (block.Fields & TPrinterSettings::fldCopies) ? block.Copies : 1;
    if (block.Fields & TPrinterSettings::fldDefaultSource)
        settings.OutputBin = static_cast<int>(BinOfCode(block.DefaultSource).value_or(TRpBin::First));
    if (block.Fields & TPrinterSettings::fldDuplex) {
        settings.Duplex = block.Duplex != DuplexSimplex;
        settings.ExtendedDuplex = block.Duplex;
    }
    if (block.Fields & TPrinterSettings::fldPaperSize)
        settings.PaperSize = PaperOfCode(block.PaperCode).value_or(TRpPaperSize::Default);
    settings.PrintQuality = block.PrintQuality;
    settings.Collate = block.Collate;
    settings.ColorOption = block.ColorOption;
}

TRpDriverSettings ApplyToBlock(const TRpDriverSettings& current, const TPrinterSettings& settings)
{
    // Fields, the paper extent unless the paper is user-sized, and everything the settings do not
    // carry stay as in `current`.
    TRpDriverSettings block = current;
    // An explicit extended duplex code wins; plain duplex alone means the horizontal code.
    block.Duplex = settings.ExtendedDuplex != 0 ? settings.ExtendedDuplex
        : settings.Duplex                       ? DuplexHorizontal
                                                : DuplexSimplex;
    block.Orientation = settings.Orientation == poLandscape ? 2 : 1;
    block.DefaultSource = settings.UseCustomBinCode ? settings.CustomBinCode
                                                    : BinCode(static_cast<TRpBin>(settings.OutputBin));
    // Custom codes bypass the enumerator mapping. Only the user code copies the settings' width
    // and length into the block.
    block.PaperCode = settings.UseCustomPaperCode ? settings.CustomPaperCode : PaperCode(settings.PaperSize);
    if (block.PaperCode == UserPaperCode) {
        block.PaperWidth = settings.PaperWidth;
        block.PaperLength = settings.PaperLength;
    }
    block.Copies = settings.Copies;
    block.PrintQuality = settings.PrintQuality;
    block.Collate = settings.Collate;
    block.ColorOption = settings.ColorOption;
    return block;
}

} // namespace billora::printing
