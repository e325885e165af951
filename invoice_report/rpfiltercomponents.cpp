#include "invoice_report/rpfiltercomponents.h"

#include "platform/error.h"
#include "report/export/pdf/rppdfdocumentfilter.h"
#include "report/export/text/rpasciiexportfilter.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A document filter whose writer is not in this build: it names itself like the writer (so
// the library lists it correctly) and refuses to start.
class TRpPendingWriterFilter : public TRpExportFilter {
public:
    using TRpExportFilter::TRpExportFilter;

    void Start(int, int, const TFont&) override
    {
        throw ERpError(u"Saving as %1 is not available in this version"_s.arg(GetFilterName()));
    }
};

class TRpPendingHTMLFilter : public TRpPendingWriterFilter {
public:
    using TRpPendingWriterFilter::TRpPendingWriterFilter;
    QString GetDescription() const override { return u"HTML document for web publishing"_s; }
    QString GetExtension() const override { return u"HTM"_s; }
    QString GetFilterName() const override { return u"HTML document"_s; }
    TRpDocumentKind DocumentKind() const override { return TRpDocumentKind::HtmlDocument; }
    bool IsContinuous() const override { return true; }
};

class TRpPendingRTFFilter : public TRpPendingWriterFilter {
public:
    using TRpPendingWriterFilter::TRpPendingWriterFilter;
    QString GetDescription() const override { return u"RTF Export filter"_s; }
    QString GetExtension() const override { return u"RTF"_s; }
    QString GetFilterName() const override { return u"RTF File"_s; }
};

class TRpPendingExcelFilter : public TRpPendingWriterFilter {
public:
    using TRpPendingWriterFilter::TRpPendingWriterFilter;
    QString GetDescription() const override { return u"Excel file format"_s; }
    QString GetExtension() const override { return u"XLS"_s; }
    QString GetFilterName() const override { return u"Excel spreadsheet"_s; }
    bool IsContinuous() const override { return true; }
};

} // namespace

TRpHTMLFilter::TRpHTMLFilter(QObject* owner)
    : QObject(owner)
    , TRpExportFilterComponent(TRpExportFilterClassOf<TRpPendingHTMLFilter>)
{
}

TRpTextFilter::TRpTextFilter(QObject* owner)
    : QObject(owner)
    , TRpExportFilterComponent(TRpExportFilterClassOf<TRpAsciiExportFilter>)
{
}

TRpPDFFilter::TRpPDFFilter(QObject* owner)
    : QObject(owner)
    , TRpExportFilterComponent(TRpExportFilterClassOf<TRpPDFDocumentFilter>)
{
}

TRpRTFFilter::TRpRTFFilter(QObject* owner)
    : QObject(owner)
    , TRpExportFilterComponent(TRpExportFilterClassOf<TRpPendingRTFFilter>)
{
}

TRpExcelFilter::TRpExcelFilter(QObject* owner)
    : QObject(owner)
    , TRpExportFilterComponent(TRpExportFilterClassOf<TRpPendingExcelFilter>)
{
}
