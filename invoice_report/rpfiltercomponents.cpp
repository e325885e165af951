#include "invoice_report/rpfiltercomponents.h"

#include "platform/error.h"
#include "report/export/excel/rpxlsfilter.h"
#include "report/export/html/rphtmlfilter.h"
#include "report/export/rtf/rprtffilter.h"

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

class TRpPendingTextFilter : public TRpPendingWriterFilter {
public:
    using TRpPendingWriterFilter::TRpPendingWriterFilter;
    QString GetDescription() const override { return u"Text export (ASCII) filter"_s; }
    QString GetExtension() const override { return u"TXT"_s; }
    QString GetFilterName() const override { return u"Text file"_s; }
};

class TRpPendingPDFFilter : public TRpPendingWriterFilter {
public:
    using TRpPendingWriterFilter::TRpPendingWriterFilter;
    QString GetDescription() const override { return u"PDF document"_s; }
    QString GetExtension() const override { return u"PDF"_s; }
    QString GetFilterName() const override { return u"PDF document"_s; }
};

} // namespace

TRpHTMLFilter::TRpHTMLFilter(QObject* owner)
    : QObject(owner)
    , TRpExportFilterComponent(TRpExportFilterClassOf<TRpGHTMLDocumentFilter>)
{
}

TRpTextFilter::TRpTextFilter(QObject* owner)
    : QObject(owner)
    , TRpExportFilterComponent(TRpExportFilterClassOf<TRpPendingTextFilter>)
{
}

TRpPDFFilter::TRpPDFFilter(QObject* owner)
    : QObject(owner)
    , TRpExportFilterComponent(TRpExportFilterClassOf<TRpPendingPDFFilter>)
{
}

TRpRTFFilter::TRpRTFFilter(QObject* owner)
    : QObject(owner)
    , TRpExportFilterComponent(TRpExportFilterClassOf<TRpRTFExportFilter>)
{
}

TRpExcelFilter::TRpExcelFilter(QObject* owner)
    : QObject(owner)
    , TRpExportFilterComponent(TRpExportFilterClassOf<TRpXLSFilter>)
{
}
