#pragma once
// TPrinterSettings: what the recorder knows about the printer and what the report asks of it.
// The printing layer fills the printer's side (resolution, offsets, physical sheet) through
// TRpPrintTarget::ReadSettings and applies the report's side before a job.  Without a printer
// the values stay as created: an A4 sheet at the screen's resolution with no offsets.

#include "platform/paper.h"

#include <QString>
#include <array>

struct TPrinterSettings {
    // The settings a driver lets the report change (bits of Fields).  A printer without one of
    // them keeps its own value; without any printer every field is open.
    enum TField : unsigned {
        fldCopies = 1,
        fldOrientation = 2,
        fldDuplex = 4,
        fldDefaultSource = 8,
        fldPaperSize = 16,
        fldAll = 31
    };

    int PrinterIndex = -1; // -1: the default printer
    QString PrinterName;
    int Copies = 1;
    bool Duplex = false;
    bool PrintMetaFile = false;
    bool UseStandardprinter = false;
    int ExtendedDuplex = 0;
    bool UseCustomBinCode = false;
    int CustomBinCode = 0;
    int PrintQuality = 0;
    int Collate = 0;
    int ColorOption = 0;
    int MemoryLimit = 250000;
    bool UseCustomPaperCode = false;
    int CustomPaperCode = 0;
    TPrinterOrientation Orientation = poPortrait;
    int OutputBin = 0;
    TRpPaperSize PaperSize = TRpPaperSize::A4;
    // Physical sheet, or the custom size the report set (native units, 0.1 mm).
    int PaperWidth = 2100;
    int PaperLength = 2970;
    // Printer resolution in pixels per inch; 0 until read from a printer.
    double DpiX = 0;
    double DpiY = 0;
    // Unprintable margins (native units).
    int LeftOffset = 0;
    int TopOffset = 0;
    unsigned Fields = fldAll;
    // One flag per TRpPaperSize (Default included, always true): true when the printer takes
    // that size.  Every size until a printer has been read (PapersRead).
    std::array<bool, billora::PaperSizeCount> SupportedPapers = AllPapers();
    bool PapersRead = false;

    static constexpr std::array<bool, billora::PaperSizeCount> AllPapers()
    {
        std::array<bool, billora::PaperSizeCount> all {};
        all.fill(true);
        return all;
    }
};
