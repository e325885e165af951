#pragma once
// TRpAsciiExportFilter: the text export.  Every text line the report prints is placed on the
// character grid of its page (TRpTextGrid, set by the report's font given to Start), and each
// page's grid is written when the page ends: its non-empty lines, top to bottom, each followed
// by CR LF, with nothing between pages.  Graphics are ignored.
//
// The file is UTF-8.  It is written to a temporary file beside the target that replaces the
// target only when Finish completes, so a failed export leaves an existing file as it was.
//
// Failure: Start, EndPage and Finish raise EInOutError naming the file and the reason.

#include "report/export/rpexportfilter.h"
#include "report/export/text/rptextgrid.h"

#include <QSaveFile>

#include <memory>

class TRpAsciiExportFilter : public TRpExportFilter {
public:
    explicit TRpAsciiExportFilter(const QString& FileName);
    ~TRpAsciiExportFilter() override;

    QString GetDescription() const override;
    QString GetExtension() const override;
    QString GetFilterName() const override;

    void Start(int PaperWidth, int PaperLength, const TFont& Font) override;
    void EndPage() override;
    void Finish() override;
    void NewPage() override;
    void TextOut(long double X, long double Y, const TFont& Font, const QColor& BackColor,
        TAlignment Alignment, const QString& Text) override;

    const TRpTextGrid& Grid() const { return grid_; }

private:
    [[noreturn]] void Fail();

    TRpTextGrid grid_;
    std::unique_ptr<QSaveFile> outputFile_;
};
