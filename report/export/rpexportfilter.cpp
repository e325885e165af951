/*
 * Default behaviour of the export filter interface: every output operation does nothing, the
 * getters return fixed texts with an empty extension, and DocumentKind reports Other. Start and
 * Finish only set and clear Active, which is why overrides must call them.
 */
#include "report/export/rpexportfilter.h"

using namespace Qt::Literals::StringLiterals;

TRpExportFilter::TRpExportFilter(const QString& FileName)
    : fileName_(FileName)
{
}

TRpExportFilter::~TRpExportFilter() = default;

QString TRpExportFilter::GetDescription() const
{
    return u"Abstract non-working export filter"_s;
}

QString TRpExportFilter::GetExtension() const
{
    return QString();
}

QString TRpExportFilter::GetFilterName() const
{
    return u"Abstract filter"_s;
}

QString TRpExportFilter::GetVendorName() const
{
    return u"Billora"_s;
}

// False here, so by default the report breaks pages for lack of room.
bool TRpExportFilter::IsContinuous() const
{
    return false;
}

void TRpExportFilter::Start(int, int, const TFont&)
{
    active_ = true;
}

void TRpExportFilter::EndPage() { }

void TRpExportFilter::Finish()
{
    active_ = false;
}

void TRpExportFilter::NewPage() { }

void TRpExportFilter::AcceptGraphic(long double, long double, TRpControl*) { }

void TRpExportFilter::BandPrinted(long double, long double, long double, TRpCustomBand*) { }

void TRpExportFilter::TextOut(
    long double, long double, const TFont&, const QColor&, TAlignment, const QString&)
{
}

TRpDocumentKind TRpExportFilter::DocumentKind() const
{
    return TRpDocumentKind::Other;
}

namespace billora {

bool IsHtmlDocumentFilter(const TRpExportFilter* filter)
{
    // A null filter is neither kind; the test goes through the virtual DocumentKind, so a writer
    // declares its kind by overriding that one method.
    return filter && filter->DocumentKind() == TRpDocumentKind::HtmlDocument;
}

bool IsPdfDocumentFilter(const TRpExportFilter* filter)
{
    return filter && filter->DocumentKind() == TRpDocumentKind::PdfDocument;
}

} // namespace billora
