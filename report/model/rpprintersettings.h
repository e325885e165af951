#pragma once
// Printer settings stored with a report (plain values; their use is printing's).

#include "platform/paper.h"

// Paper sources; the order is the stored index.
enum class TRpBin : int {
    First, Upper, Lower, Middle, Manual, Envelope, EnvManual, Auto, Tractor, SmallFormat, LargeFormat,
    LargeCapacity, Cassette, Last
};

class TRpPrinterSettings {
public:
    virtual ~TRpPrinterSettings() = default;

    int Copies = 1;
    bool Duplex = false;
    TPrinterOrientation Orientation = poPortrait;
    TRpBin OutputBin = TRpBin::Auto;
    TRpPaperSize PaperSize = TRpPaperSize::Letter;
    int PrinterIndex = -1;          // -1: the default printer
    QString PrinterName;
    int FirstPage = 0;              // 0 with LastPage 0: all pages
    int LastPage = 0;
    bool UseStandardprinter = false;
    int ExtendedDuplex = 0;
    int MemoryLimit = 250000;
    int PrintQuality = 0;
    int Collate = 0;
    int ColorOption = 0;
    bool UseCustomBinCode = false;
    int CustomBinCode = 0;
    bool UseCustomPaperCode = false;
    int CustomPaperCode = 0;
};

// The report's PrinterSettings.  Orientation and PaperSize of the base are not used: the
// report's Page holds them.
class TReportPrinterSettings : public TRpPrinterSettings {
public:
    bool PrintMetaFile = false;
};

// The settings of a composite report, which also carry orientation and paper size.
class TRpCompositePrinterSettings : public TReportPrinterSettings {};
