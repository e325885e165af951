#pragma once
// A printer of our own for the recorder's printer side: every sheet is recorded as a page
// picture, and the calls a job made are kept in order ("apply", "start TITLE", "sheet",
// "end", "abort").  The driver's field mask and papers are what the test says.

#include "platform/recordingcanvas.h"
#include "report/pages/rpprinttarget.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class SheetRecorder : public TRpPrintTarget {
public:
    double dpi = 254; // one pixel per native unit
    unsigned fields = TPrinterSettings::fldAll;
    std::array<bool, billora::PaperSizeCount> papers = TPrinterSettings::AllPapers();
    int copies = 1;
    bool printing = false;
    std::vector<std::unique_ptr<billora::RecordingCanvas>> sheets;
    QStringList calls;
    std::function<void(int sheet)> onSheet; // after a sheet began (1-based)

    int PrinterCount() const override { return 1; }
    void ReadSettings(TPrinterSettings& s) override
    {
        s.DpiX = s.DpiY = dpi;
        s.Fields = fields;
        s.SupportedPapers = papers;
        s.Copies = copies;
    }
    void ApplySettings(TPrinterSettings& s) override
    {
        calls << QStringLiteral("apply");
        applied = s;
    }
    bool Printing() const override { return printing; }
    void StartJob(const QString& title) override
    {
        printing = true;
        calls << QStringLiteral("start ") + title;
        NewCanvas();
    }
    void NewSheet() override
    {
        calls << QStringLiteral("sheet");
        NewCanvas();
    }
    void EndJob() override
    {
        printing = false;
        calls << QStringLiteral("end");
    }
    void AbortJob() override
    {
        printing = false;
        calls << QStringLiteral("abort");
    }
    billora::Canvas* SheetCanvas() override { return sheets.back().get(); }
    double DpiX() const override { return dpi; }
    double DpiY() const override { return dpi; }
    QSize SheetSize() const override { return QSize(2100, 2970); }

    TPrinterSettings applied;

private:
    void NewCanvas()
    {
        sheets.push_back(std::make_unique<billora::RecordingCanvas>(SheetSize(), dpi, dpi));
        if (onSheet)
            onSheet(int(sheets.size()));
    }
};
