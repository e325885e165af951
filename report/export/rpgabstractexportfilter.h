#pragma once
// TRpGAbstractExportFilter: the base of writers that stream their document as the report
// prints (the HTML document).  Start opens the output and then starts the base; Finish
// closes the output and then finishes the base; WriteText appends bytes unchanged.
//
// The output is an ExportFile on FileName (the target is replaced only when Finish commits
// it, so a failed export leaves no half-written file), or, for an empty FileName, a buffer in
// memory (MemoryStream) that the caller reads afterwards.  Failures raise EInOutError.

#include "report/export/rpexportfile.h"
#include "report/export/rpexportfilter.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

class TRpGAbstractExportFilter : public TRpExportFilter {
public:
    using TRpExportFilter::TRpExportFilter;
    ~TRpGAbstractExportFilter() override;

    void Start(int PaperWidth, int PaperLength, const TFont& Font) override;
    void Finish() override;

    // What an export without a file name wrote.
    const QByteArray& MemoryStream() const { return memory_; }

protected:
    // A file owned by the filter for a name, an in-memory stream for an empty one.
    virtual void CreateStream(const QString& FileName);
    virtual void CloseStream();
    void WriteText(QByteArrayView S);
    // True when the output is a file owned by the filter.
    bool FreeStream() const { return file_ != nullptr; }

private:
    std::unique_ptr<billora::ExportFile> file_;
    QByteArray memory_;
};
