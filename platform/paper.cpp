/*
 * Holds the fixed paper table and answers lookups against it. Every accessor goes through
 * PaperInfo, which indexes kPapers by the enum's ordinal, so the row order must match TRpPaperSize
 * exactly. Stored ordinals enter through PaperSizeFromOrdinal, which rejects values outside the
 * table before any cast. The extent functions turn portrait millimetres into native tenths of a
 * millimetre and swap the axes for landscape.
 */
#include "platform/paper.h"

#include <array>
#include <cassert>

namespace billora {

namespace {

// Note is 279.0 long, not 279.4, and both #12 and #14 envelopes carry the same text: the
// table is what stored reports and report files were written against, so it stays as is.
constexpr std::array<PaperSizeInfo, PaperSizeCount> kPapers{{
    {TRpPaperSize::Default, 0.0L, 0.0L, u"Default size"},
    {TRpPaperSize::Letter, 215.9L, 279.4L, u"Letter 8 1/2 x 11 in"},
    {TRpPaperSize::LetterSmall, 215.9L, 279.4L, u"Letter Small 8 1/2 x 11 in"},
    {TRpPaperSize::Tabloid, 279.4L, 431.8L, u"Tabloid 11 x 17 in"},
    {TRpPaperSize::Ledger, 431.8L, 279.4L, u"Ledger 17 x 11 in"},
    {TRpPaperSize::Legal, 215.9L, 355.6L, u"Legal 8 1/2 x 14 in"},
    {TRpPaperSize::Statement, 139.7L, 215.9L, u"Statement 5 1/2 x 8 1/2 in"},
    {TRpPaperSize::Executive, 190.5L, 254.0L, u"Executive7 1/2 x 10 in"},
    {TRpPaperSize::A3, 297.0L, 420.0L, u"A3 297 x 420 mm"},
    {TRpPaperSize::A4, 210.0L, 297.0L, u"A4 210 x 297 mm"},
    {TRpPaperSize::A4Small, 210.0L, 297.0L, u"A4 Small 210 x 297 mm"},
    {TRpPaperSize::A5, 148.0L, 210.0L, u"A5 148 x 210 mm"},
    {TRpPaperSize::B4, 250.0L, 354.0L, u"B4 250 x 354 mm"},
    {TRpPaperSize::B5, 182.0L, 257.0L, u"B5 182 x 257 mm"},
    {TRpPaperSize::Folio, 215.9L, 330.2L, u"Folio 8 1/2 x 13 in"},
    {TRpPaperSize::Quarto, 215.0L, 275.0L, u"Quarto 215 x 275 mm"},
    {TRpPaperSize::rp10X14, 254.0L, 355.6L, u"10x14 in"},
    {TRpPaperSize::rp11X17, 279.4L, 431.8L, u"11x17 in"},
    {TRpPaperSize::Note, 215.9L, 279.0L, u"Note 8 1/2 x 11 in"},
    {TRpPaperSize::Env9, 98.43L, 225.4L, u"Envelope #9 3 7/8 x 8 7/8"},
    {TRpPaperSize::Env10, 104.8L, 241.3L, u"Envelope #10 4 1/8 x 9 1/2"},
    {TRpPaperSize::Env11, 114.3L, 263.5L, u"Envelope #11 4 1/2 x 10 3/8"},
    {TRpPaperSize::Env12, 101.6L, 279.4L, u"Envelope #12 4 \u00BE x 11"},
    {TRpPaperSize::Env14, 127.0L, 292.1L, u"Envelope #14 4 \u00BE x 11"},
    {TRpPaperSize::CSheet, 100.0L, 100.0L, u"C size sheet"},
    {TRpPaperSize::DSheet, 100.0L, 100.0L, u"D size sheet"},
    {TRpPaperSize::ESheet, 100.0L, 100.0L, u"E size sheet"},
    {TRpPaperSize::Custom, 0.0L, 0.0L, u"Custom Size"},
}};

} // namespace

const PaperSizeInfo& PaperInfo(TRpPaperSize size)
{
    // The enum's underlying int is the row index. The assert checks nothing when NDEBUG is
    // defined, so callers must pass a named enumerator or a value from PaperSizeFromOrdinal.
    const int i = static_cast<int>(size);
    assert(i >= 0 && i < PaperSizeCount);
    return kPapers[static_cast<std::size_t>(i)];
}

QString PaperDisplayText(TRpPaperSize size)
{
    return QString::fromUtf16(PaperInfo(size).displayText);
}

QStringList PaperDisplayTexts()
{
    QStringList texts;
    // The loop walks kPapers in row order, so entry i of the list is the text of ordinal i, and a
    // list index maps back to a size through PaperSizeFromOrdinal.
    texts.reserve(PaperSizeCount);
    for (const auto& p : kPapers)
        texts << QString::fromUtf16(p.displayText);
    return texts;
}

bool PaperHasExtent(TRpPaperSize size)
{
    // Decided by enumerator, not by the table's extents, so the C, D and E sheets, whose rows give
    // 100 x 100 mm, count as having an extent.
    return size != TRpPaperSize::Default && size != TRpPaperSize::Custom;
}

long double PaperWidthNative(TRpPaperSize size, TPrinterOrientation orientation)
{
    const auto& p = PaperInfo(size);
    // Landscape takes the portrait length as width, and times 10 converts millimetres to native
    // units; e.g. A4 landscape gives 297.0 * 10 = 2970 native.
    return (orientation == poLandscape ? p.lengthMM : p.widthMM) * 10.0L;
}

long double PaperLengthNative(TRpPaperSize size, TPrinterOrientation orientation)
{
    const auto& p = PaperInfo(size);
    // Mirror of the width: A4 landscape length is 210.0 * 10 = 2100 native. Default and Custom
    // give 0 in either orientation.
    return (orientation == poLandscape ? p.widthMM : p.lengthMM) * 10.0L;
}

std::optional<TRpPaperSize> PaperSizeFromOrdinal(int ordinal)
{
    // Checked on the int before the cast, so no out-of-range enum value ever reaches PaperInfo;
    // e.g. 28, one past Custom, gives nullopt.
    if (ordinal < 0 || ordinal >= PaperSizeCount)
        return std::nullopt;
    return static_cast<TRpPaperSize>(ordinal);
}

} // namespace billora
