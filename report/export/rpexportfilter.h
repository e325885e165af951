#pragma once
// TRpExportFilter: the one interface through which a report run hands its output to a file
// writer.  The engine does not convert recorded pages: an export runs the whole generation
// again with a filter attached, and every band and control reports what it prints, at the
// moment it prints, through the operations below (declared in the order of their slots).
//
// Call order within one run: Start (only when the filter is not Active) -> EndPage (the
// first one arrives before any NewPage, with nothing printed yet) -> NewPage -> TextOut /
// AcceptGraphic / BandPrinted while the page fills -> EndPage -> NewPage ... -> EndPage ->
// Finish.
//
// Coordinates differ by operation (on purpose, the writers rely on it):
//   TextOut       X, Y in native units (0.1 mm) exactly as the text control computed them;
//                 Y is the top of the line, X its anchor (left edge, right edge or centre
//                 according to Alignment).
//   AcceptGraphic X, Y in whole device pixels of the running recorder (its DeviceX/DeviceY),
//                 carried as long double; width, height and looks are read from Control.
//   BandPrinted   X, Y native units (the report's CurrentX/CurrentY when the band began);
//                 ExtraHeight native units (the band's Expanded).
//
// Ownership: a filter lives for one export; the caller creates and frees it.  Owner and
// RpPrinter are borrowed.  Failure: a filter raises our exceptions (EInOutError when its file
// cannot be written); they travel out of the report's ExportToFilter.

#include "report/model/rpcontrol.h"
#include "report/model/rptypes.h"

#include <QColor>

#include <QString>

#include <memory>

class TCustomReport;
class TRpCustomBand;
class TRpPrinter;

// What a writer makes, as far as the controls care: some controls speak only to particular
// documents (a rule reaches the HTML and PDF documents, a vector shape only the PDF document,
// an HTML label's marker only the HTML document).
enum class TRpDocumentKind { Other, HtmlDocument, PdfDocument };

class TRpExportFilter {
public:
    // Stores FileName; Owner and RpPrinter none; not Active.
    explicit TRpExportFilter(const QString& FileName);
    virtual ~TRpExportFilter();

    TRpExportFilter(const TRpExportFilter&) = delete;
    TRpExportFilter& operator=(const TRpExportFilter&) = delete;

    // Slot 0..4: texts and nature of the filter.
    virtual QString GetDescription() const;
    virtual QString GetExtension() const; // without dot
    virtual QString GetFilterName() const;
    virtual QString GetVendorName() const;
    // True for a filter that wants one endless page: the report then never breaks a page
    // for lack of room (breaks forced by bands still happen).
    virtual bool IsContinuous() const;

    // Slot 6..12.  Overrides of Start and Finish must call the base (it keeps Active).
    // PaperWidth, PaperLength: native units, rounded.
    virtual void Start(int PaperWidth, int PaperLength, const TFont& Font);
    virtual void EndPage();
    virtual void Finish();
    virtual void NewPage();
    virtual void AcceptGraphic(long double X, long double Y, TRpControl* Control);
    virtual void BandPrinted(long double X, long double Y, long double ExtraHeight, TRpCustomBand* Band);
    virtual void TextOut(long double X, long double Y, const TFont& Font, const QColor& BackColor,
        TAlignment Alignment, const QString& Text);
    // What the writer makes (Other unless a writer says otherwise).
    virtual TRpDocumentKind DocumentKind() const;

    // The recorder the report was using when the export began (set by ExportToFilter).
    TRpPrinter* RpPrinter() const { return rpPrinter_; }
    void SetRpPrinter(TRpPrinter* printer) { rpPrinter_ = printer; }
    bool Active() const { return active_; }
    const QString& FileName() const { return fileName_; }
    // The report being exported (set by ExportToFilter).
    TCustomReport* Owner() const { return owner_; }
    void SetOwner(TCustomReport* report) { owner_ = report; }

private:
    TRpPrinter* rpPrinter_ = nullptr;
    bool active_ = false;
    QString fileName_;
    TCustomReport* owner_ = nullptr;
};

// A class reference to a filter: constructs any filter from a file name.  Obtain one with
// TRpExportFilterClassOf<TRpSomeFilter>.
using TRpExportFilterClass = std::unique_ptr<TRpExportFilter> (*)(const QString& FileName);

template <class Filter> std::unique_ptr<TRpExportFilter> CreateExportFilterOf(const QString& FileName)
{
    return std::make_unique<Filter>(FileName);
}

template <class Filter>
inline constexpr TRpExportFilterClass TRpExportFilterClassOf = &CreateExportFilterOf<Filter>;

namespace billora {

// Whether `filter` (none: no) makes that kind of document; the controls need not know the
// writer classes.
bool IsHtmlDocumentFilter(const TRpExportFilter* filter);
bool IsPdfDocumentFilter(const TRpExportFilter* filter);

} // namespace billora
