/*
 * Constructors of the five export filter components: each becomes a QObject child of its owner and
 * passes the export filter base the class of the document writer it registers.
 */
#include "invoice_report/rpfiltercomponents.h"

#include "report/export/excel/rpxlsfilter.h"
#include "report/export/html/rphtmlfilter.h"
#include "report/export/pdf/rppdfdocumentfilter.h"
#include "report/export/rtf/rprtffilter.h"
#include "report/export/text/rpasciiexportfilter.h"

// Only the writer class is chosen here; the HTML component's settings keep their in-class
// defaults.
TRpHTMLFilter::TRpHTMLFilter(QObject* owner)
    : QObject(owner)
    , TRpExportFilterComponent(TRpExportFilterClassOf<TRpGHTMLDocumentFilter>)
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
    , TRpExportFilterComponent(TRpExportFilterClassOf<TRpRTFExportFilter>)
{
}

TRpExcelFilter::TRpExcelFilter(QObject* owner)
    : QObject(owner)
    , TRpExportFilterComponent(TRpExportFilterClassOf<TRpXLSFilter>)
{
}
