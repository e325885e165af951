#include "invoice_report/frmrptinvoice.h"

#include "invoice_report/rpfiltercomponents.h"
#include "invoice_report/wrappedtext.h"
#include "platform/numformat.h"
#include "platform/textmeasure.h"
#include "report/controls/rpdbtext.h"
#include "report/controls/rpexpr.h"
#include "report/controls/rphrule.h"
#include "report/controls/rplabel.h"
#include "report/controls/rpsysdata.h"
#include "report/model/report.h"
#include "report/model/rpband.h"
#include "report/model/rpgroup.h"
#include "report/model/rpsubdetail.h"
#include "store/adoconnection.h"
#include "store/adoquery.h"
#include "store/adotable.h"
#include "store/datasource.h"
#include "store/field.h"
#include "store/invoicedb.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

using billora::FontStyle;

TFont Arial(double size, quint8 style = 0)
{
    TFont font;
    font.family = u"Arial"_s;
    font.size = size;
    font.style = style;
    return font;
}

// Every control of the invoice: white, opaque, no frame, AutoSize and WordWrap on,
// AutoStretch off, not aligned to the band (the controls' defaults, set here so that the
// definition does not hang on them).  Measures in native units, relative to the band.
template <class Control>
Control* Place(QObject* form, TRpCustomBand* band, const QString& name, long double left, long double top,
    long double width, long double height, TAlignment alignment, const TFont& font)
{
    auto* control = new Control(form);
    control->SetName(name);
    control->SetParent(band);
    control->SetColor(Qt::white);
    control->SetTransparent(false);
    control->SetAlignToBand(false);
    control->SetAutoSize(true);
    control->SetWordWrap(true);
    control->SetAutoStretch(false);
    control->SetFont(font);
    control->SetAlignment(alignment);
    control->Size().SetNativeLeft(left);
    control->Size().SetNativeTop(top);
    control->Size().SetNativeWidth(width);
    control->Size().SetNativeHeight(height);
    return control;
}

struct FieldText {
    const char16_t* name;
    TDataSet* dataSet;
    const char16_t* field;
    long double left, top, width, height;
    TAlignment alignment;
    TFont font;
    const char16_t* mask = u"";
    bool wrap = false; // a fixed box the text wraps in (AutoSize off)
};

void PlaceFields(QObject* form, TRpCustomBand* band, std::initializer_list<FieldText> fields)
{
    for (const FieldText& f : fields) {
        const QString name = QString::fromUtf16(f.name);
        TRpDBText* text = f.wrap
            ? Place<TWrappedText>(form, band, name, f.left, f.top, f.width, f.height, f.alignment, f.font)
            : Place<TRpDBText>(form, band, name, f.left, f.top, f.width, f.height, f.alignment, f.font);
        text->SetAutoSize(!f.wrap);
        text->SetDataSet(f.dataSet);
        text->SetDataField(QString::fromUtf16(f.field));
        text->SetMask(QString::fromUtf16(f.mask));
    }
}

TRpLabel* PlaceLabel(QObject* form, TRpCustomBand* band, const QString& name, const QString& caption,
    long double left, long double top, long double width, long double height, TAlignment alignment,
    const TFont& font)
{
    auto* label = Place<TRpLabel>(form, band, name, left, top, width, height, alignment, font);
    label->SetCaption(caption);
    return label;
}

// Left edge of the right-aligned captions of the totals: they wrap between here and the
// amount they stand for.
constexpr long double kCaptionLeft = 85;

TRpBand* MakeBand(TReport* report, TRpBandType type, const QString& name, long double height)
{
    TRpBand* band = report->CreateBand(type);
    band->SetName(name);
    band->Size().SetNativeHeight(height);
    band->SetColor(Qt::white);
    return band;
}

} // namespace

TfrmRptInvoice::TfrmRptInvoice(QObject* owner)
    : QObject(owner)
{
    setObjectName(u"frmRptInvoice"_s);
    CreateCursors();
    CreateReport();
    CreateBands();
    CreateControls();
    CreateFilters();
}

TfrmRptInvoice::~TfrmRptInvoice()
{
    // The report goes first: its controls and bands refer to the cursors.
    delete Report1;
    Close();
}

void TfrmRptInvoice::CreateCursors()
{
    qryInvoice = new TADOQuery(this);
    qryInvoice->setObjectName(u"qryInvoice"_s);
    qryInvoice->SetSQL(billora::InvoiceDb::ReportQuerySQL());

    MasterDS = new TDataSource(this);
    MasterDS->setObjectName(u"MasterDS"_s);
    MasterDS->SetDataSet(qryInvoice);

    tableSettings = new TADOTable(this);
    tableSettings->setObjectName(u"tableSettings"_s);
    tableSettings->SetTableName(u"Settings"_s);

    tableInvoiceDetails = new TADOTable(this);
    tableInvoiceDetails->setObjectName(u"tableInvoiceDetails"_s);
    tableInvoiceDetails->SetTableName(u"InvoiceDetails"_s);
    billora::InvoiceDb::DeclareLineFields(
        tableInvoiceDetails, u"InvoiceDetailID"_s, u"ProductID"_s, u"ProductName"_s);
    tableInvoiceDetails->OnCalcFields = [this](TDataSet* d) { tableInvoiceDetailsCalcFields(d); };

    tableInvoiceExpenses = new TADOTable(this);
    tableInvoiceExpenses->setObjectName(u"tableInvoiceExpenses"_s);
    tableInvoiceExpenses->SetTableName(u"InvoiceExpenses"_s);
    billora::InvoiceDb::DeclareLineFields(
        tableInvoiceExpenses, u"InvoiceExpenseID"_s, u"ExpenseID"_s, u"ExpenseName"_s);
    tableInvoiceExpenses->OnCalcFields = [this](TDataSet* d) { tableInvoiceExpensesCalcFields(d); };

    for (TADOTable* lines : { tableInvoiceDetails, tableInvoiceExpenses }) {
        lines->SetMasterSource(MasterDS);
        lines->SetMasterFields(u"InvoiceID"_s);
        lines->SetIndexFieldNames(u"InvoiceID"_s);
    }
}

void TfrmRptInvoice::CreateReport()
{
    Report1 = new TReport(this);
    Report1->SetName(u"Report1"_s);
    TRpPage& page = Report1->Page();
    page.SetPaperSize(TRpPaperSize::A4);
    page.SetOrientation(poPortrait);
    page.SetColumns(1);
    page.SetNativeColumnSpace(0);
    page.SetNativeTopMargin(127);
    page.SetNativeBottomMargin(127);
    page.SetNativeLeftMargin(127);
    page.SetNativeRightMargin(127);
    Report1->SetFont(Arial(10));
    Report1->SetColor(Qt::white);
    Report1->Options = TRpReportOptions { TRpReportOption::FirstPageHeader, TRpReportOption::LastPageFooter };
    Report1->SetPrintIfEmpty(true);
    Report1->ReportTitle = u"Invoice"_s;
    Report1->ShowProgress = true;
    Report1->PreviewInitialState = wsMaximized;
    Report1->SetPreviewWidth(600);
    Report1->SetPreviewHeight(600);
    Report1->PrevInitialZoom = rpZoomToWidth;
    Report1->PrevShowThumbs = false;
    Report1->PrevShowSearch = false;

    TReportPrinterSettings& printer = Report1->PrinterSettings;
    printer.Copies = 1;
    printer.OutputBin = TRpBin::First;
    printer.Duplex = false;
    printer.FirstPage = 0;
    printer.LastPage = 0;
    printer.UseStandardprinter = false;
    printer.UseCustomBinCode = false;
    printer.UseCustomPaperCode = false;
    printer.PrintMetaFile = false;
    printer.CustomBinCode = 0;
    printer.CustomPaperCode = 0;
    printer.PrintQuality = 0;
    printer.Collate = 0;
    printer.ColorOption = 0;
    printer.ExtendedDuplex = 0;
}

void TfrmRptInvoice::CreateBands()
{
    TitleBand1 = MakeBand(Report1, rbTitle, u"TitleBand1"_s, 66);
    DetailBand1 = MakeBand(Report1, rbDetail, u"DetailBand1"_s, 487);

    // Each section's heading is a group over its lines that never changes: it prints before
    // the first line and again at the top of every page the section continues on.
    auto heading = [this](const QString& name, long double height) {
        auto* group = new TRpGroup(this);
        group->SetName(name);
        group->SetParent(Report1);
        group->Size().SetNativeHeight(height);
        group->SetColor(Qt::white);
        group->SetExpression(u"1"_s);
        group->SetReprintOnNewPage(true);
        return group;
    };
    ColumnHeaderBand1 = heading(u"ColumnHeaderBand1"_s, 61);
    RpSubDetail1 = new TRpSubDetail(this);
    RpSubDetail1->SetName(u"RpSubDetail1"_s);
    RpSubDetail1->SetParent(Report1);
    RpSubDetail1->Size().SetNativeHeight(63.5L);
    GroupFooterBand1 = MakeBand(Report1, rbGroupFooter, u"GroupFooterBand1"_s, 87);

    GroupHeaderBand1 = heading(u"GroupHeaderBand1"_s, 63.5L);
    RpSubDetail2 = new TRpSubDetail(this);
    RpSubDetail2->SetName(u"RpSubDetail2"_s);
    RpSubDetail2->SetParent(Report1);
    RpSubDetail2->Size().SetNativeHeight(63.5L);
    GroupFooterBand2 = MakeBand(Report1, rbGroupFooter, u"GroupFooterBand2"_s, 106);

    SummaryBand1 = MakeBand(Report1, rbSummary, u"SummaryBand1"_s, 190.5L);
    PageFooterBand1 = MakeBand(Report1, rbPageFooter, u"PageFooterBand1"_s, 339);

    // Both sections print after the detail band, products first; an empty one prints nothing
    // (a group prints only with a line under it).
    const struct {
        TRpSubDetail* band;
        TADOTable* lines;
        TRpGroup* header;
        TRpBand* footer;
    } sections[] = { { RpSubDetail1, tableInvoiceDetails, ColumnHeaderBand1, GroupFooterBand1 },
        { RpSubDetail2, tableInvoiceExpenses, GroupHeaderBand1, GroupFooterBand2 } };
    for (const auto& s : sections) {
        s.band->SetColor(Qt::white);
        s.band->SetMaster(Report1);
        s.band->SetDataSet(s.lines);
        s.band->SetPrintBefore(false);
        s.band->SetPrintIfEmpty(false);
        s.header->SetMaster(s.band);
        s.header->SetFooterBand(s.footer);
    }
    Report1->SortBands();
}

void TfrmRptInvoice::CreateControls()
{
    const TFont regular = Arial(10);
    const TFont bold = Arial(10, FontStyle::Bold);
    const TFont small = Arial(8);
    TADOQuery* inv = qryInvoice;
    TADOTable* set = tableSettings;
    constexpr TAlignment L = taLeftJustify, R = taRightJustify, C = taCenter;
    // Texts of any length wrap inside fixed boxes that keep their left edge (right edge for
    // right-aligned amounts, centre for the title) and reach no further than the next
    // column, so no box can cross another or the margins; Open() makes the bands as tall as
    // their texts.  Short fixed captions and the amounts of the totals keep AutoSize.
    constexpr bool W = true;

    // Issuer, receiver, number, date, header note and the large title.  The receiver lines
    // end before the title's box; the issuer lines before "Invoice Number".
    const TFont heading = Arial(10, FontStyle::Bold | FontStyle::Underline);
    PlaceFields(this, DetailBand1,
        { { u"RpDBText20", inv, u"IssuedByText", 32, 32, 233, 45, L, heading, u"", W },
            { u"RpDBText14", inv, u"IssuedLine1", 275, 21, 975, 61, L, Arial(14), u"", W },
            { u"RpDBText15", inv, u"IssuedLine2", 275, 85, 975, 45, L, regular, u"", W },
            { u"RpDBText16", inv, u"IssuedLine3", 275, 127, 975, 45, L, regular, u"", W },
            { u"RpDBText17", inv, u"IssuedLine4", 275, 169, 975, 45, L, regular, u"", W },
            { u"RpDBText26", inv, u"ReceiverText", 32, 257, 233, 45, L, heading, u"", W },
            { u"RpDBText19", inv, u"ReceiverLine1", 275, 254, 425, 45, L, regular, u"", W },
            { u"RpDBText18", inv, u"ReceiverLine2", 275, 296, 425, 45, L, regular, u"", W },
            { u"RpDBText21", inv, u"ReceiverLine3", 275, 339, 425, 45, L, regular, u"", W },
            { u"RpDBText22", inv, u"ReceiverLine4", 275, 381, 425, 45, L, regular, u"", W } });
    PlaceLabel(this, DetailBand1, u"RpLabel7"_s, u"Invoice Number"_s, 1270, 42, 267, 45, L, bold);
    PlaceFields(
        this, DetailBand1, { { u"RpDBText23", inv, u"InvoiceNum", 1270, 85, 577, 45, L, regular, u"", W } });
    PlaceLabel(this, DetailBand1, u"RpLabel8"_s, u"Invoice Date"_s, 1270, 148, 212, 45, L, bold);
    PlaceFields(this, DetailBand1,
        { { u"RpDBText24", inv, u"InvoiceDate", 1270, 191, 577, 45, L, regular, u"", W },
            { u"RpDBText25", inv, u"HeaderNote", 1270, 275, 577, 45, L, regular, u"", W },
            { u"RpDBText38", set, u"InvoiceText", 720, 349, 397, 93, C, Arial(22, FontStyle::Italic), u"",
                W } });

    // The two section headings differ only in their first column title and its width.
    const struct {
        TRpCustomBand* band;
        const char16_t* names[6];
        const char16_t* title;
    } headings[] = {
        { ColumnHeaderBand1,
            { u"RpDBText39", u"RpDBText40", u"RpDBText41", u"RpDBText42", u"RpDBText43", u"RpHRule1" },
            u"ProductsText" },
        { GroupHeaderBand1,
            { u"RpDBText44", u"RpDBText45", u"RpDBText46", u"RpDBText47", u"RpDBText48", u"RpHRule2" },
            u"ExpensesText" },
    };
    for (const auto& h : headings) {
        PlaceFields(this, h.band,
            { { h.names[0], set, h.title, 85, 8, 715, 45, L, bold, u"", W },
                { h.names[1], set, u"CostText", 820, 8, 244, 45, L, bold, u"", W },
                { h.names[2], set, u"QuantityText", 1074, 8, 268, 45, L, bold, u"", W },
                { h.names[3], set, u"Tax", 1352, 8, 244, 45, L, bold, u"", W },
                { h.names[4], set, u"Total", 1606, 8, 241, 45, L, bold, u"", W } });
        auto* rule = new TRpHRule(this);
        rule->SetName(QString::fromUtf16(h.names[5]));
        rule->SetParent(h.band);
        rule->SetColor(Qt::white);
        rule->SetTransparent(false);
        rule->SetVertAdjust(0);
        rule->Size().SetNativeLeft(82);
        rule->Size().SetNativeTop(45);
        rule->Size().SetNativeWidth(1693);
        rule->Size().SetNativeHeight(26);
    }

    // One product line / one expense line: every column a box of its own, the amounts
    // right-aligned at their right edges.
    PlaceFields(this, RpSubDetail1,
        { { u"RpDBText12", tableInvoiceDetails, u"ProductName", 85, 11, 555, 45, L, regular, u"", W },
            { u"RpDBText9", tableInvoiceDetails, u"Cost", 650, 11, 247, 45, R, regular, u"", W },
            { u"RpDBText28", inv, u"CurrencyCode", 918, 11, 100, 45, L, regular, u"", W },
            { u"RpDBText10", tableInvoiceDetails, u"Quantity", 1028, 11, 186, 45, R, regular, u"", W },
            { u"RpDBText11", tableInvoiceDetails, u"Tax", 1234, 11, 179, 45, R, regular, u"", W },
            { u"RpDBText13", tableInvoiceDetails, u"Total", 1423, 11, 265, 45, R, regular, u"", W },
            { u"RpDBText27", inv, u"CurrencyCode", 1707, 8, 140, 45, L, regular, u"", W } });
    PlaceFields(this, RpSubDetail2,
        { { u"RpDBText5", tableInvoiceExpenses, u"ExpenseName", 85, 13, 555, 45, L, regular, u"", W },
            { u"RpDBText6", tableInvoiceExpenses, u"Cost", 650, 13, 247, 45, R, regular, u"", W },
            { u"RpDBText37", inv, u"CurrencyCode", 918, 11, 100, 45, L, regular, u"", W },
            { u"RpDBText7", tableInvoiceExpenses, u"Quantity", 1028, 13, 186, 45, R, regular, u"", W },
            { u"RpDBText8", tableInvoiceExpenses, u"Tax", 1234, 13, 179, 45, R, regular, u"", W },
            { u"RpDBText2", tableInvoiceExpenses, u"Total", 1423, 11, 265, 45, R, regular, u"", W },
            { u"RpDBText30", inv, u"CurrencyCode", 1714, 11, 133, 45, L, regular, u"", W } });

    // Subtotals: each sum grows by one line's Total whenever a line of its own section prints.
    // The caption box ends at its designed right edge; Open() moves that edge left
    // of a wide amount.
    const struct {
        TRpBand* band;
        TRpSubDetail* lines;
        const char16_t* names[3];
        long double captionRight, captionTop, exprLeft, exprWidth, currencyLeft, currencyTop;
        const char16_t* expression;
    } subtotals[] = {
        { GroupFooterBand1, RpSubDetail1, { u"RpDBText53", u"RpExpr1", u"RpDBText35" }, 1418, 5, 1225, 468,
            1707, 8, u"SUM(tableInvoiceDetails.Total)" },
        { GroupFooterBand2, RpSubDetail2, { u"RpDBText52", u"RpExpr2", u"RpDBText29" }, 1490, 11, 1177, 516,
            1714, 11, u"SUM(tableInvoiceExpenses.Total)" },
    };
    for (const auto& s : subtotals) {
        PlaceFields(this, s.band,
            { { s.names[0], set, u"SubtotalText", kCaptionLeft, s.captionTop, s.captionRight - kCaptionLeft,
                45, R, bold, u"", W } });
        auto* sum = Place<TRpExpr>(
            this, s.band, QString::fromUtf16(s.names[1]), s.exprLeft, 8, s.exprWidth, 45, R, regular);
        sum->SetExpression(QString::fromUtf16(s.expression));
        sum->SetMask(u"#0.00"_s);
        sum->SetResetAfterPrint(false);
        sum->SetMaster(s.lines);
        PlaceFields(this, s.band,
            { { s.names[2], inv, u"CurrencyCode", s.currencyLeft, s.currencyTop, 1847 - s.currencyLeft, 45, L,
                regular, u"", W } });
    }

    // Misc., discount and the invoice total, each followed by the currency code.
    PlaceFields(this, SummaryBand1,
        { { u"RpDBText49", set, u"MiscPlusText", kCaptionLeft, 5, 1489 - kCaptionLeft, 45, R, bold, u"", W },
            { u"RpDBText31", inv, u"MiscPlus", 1558, 5, 146, 45, R, regular, u"#0.00" },
            { u"RpDBText32", inv, u"CurrencyCode", 1714, 5, 133, 45, L, regular, u"", W },
            { u"RpDBText50", set, u"DiscountText", kCaptionLeft, 48, 1490 - kCaptionLeft, 45, R, bold, u"",
                W },
            { u"RpDBText33", inv, u"Discount", 1566, 48, 138, 45, R, regular, u"#0.00" },
            { u"RpDBText34", inv, u"CurrencyCode", 1714, 48, 133, 45, L, regular, u"", W },
            { u"RpDBText54", set, u"InvoiceTotalText", kCaptionLeft, 130, 1492 - kCaptionLeft, 45, R, bold,
                u"", W } });
    lblTotal = PlaceLabel(this, SummaryBand1, u"lblTotal"_s, QString(), 1572, 130, 130, 45, R, bold);
    PlaceFields(this, SummaryBand1,
        { { u"RpDBText36", inv, u"CurrencyCode", 1717, 127, 130, 45, L, regular, u"", W } });

    // Page footer: the note over the width of the page, and the footer line under it.
    PlaceFields(this, PageFooterBand1,
        { { u"RpDBText1", inv, u"FooterNote", 42, 24, 1805, 45, L, Arial(10, FontStyle::Italic), u"", W } });
    dynamic_cast<TRpDBText*>(Component(u"RpDBText1"_s))->SetAutoStretch(true);
    dynamic_cast<TRpDBText*>(Component(u"RpDBText25"_s))->SetAutoStretch(true);
    PlaceLabel(this, PageFooterBand1, u"RpLabel9"_s, u"INVOICE"_s, 45, 103, 108, 45, L, small);
    PlaceFields(this, PageFooterBand1, { { u"RpDBText3", inv, u"InvoiceNum", 140, 101, 148, 45, R, small } });
    PlaceLabel(this, PageFooterBand1, u"RpLabel10"_s, u"/"_s, 294, 101, 13, 45, L, regular);
    PlaceFields(
        this, PageFooterBand1, { { u"RpDBText4", inv, u"InvoiceDate", 312, 101, 151, 45, L, small } });
    auto* page = Place<TRpSysData>(this, PageFooterBand1, u"RpSysData2"_s, 1651, 101, 175, 45, L, small);
    page->SetData(rpsPageNumber);
    page->SetText(u"Page "_s);

    // Where every control stands before Open() lays the bands out for an invoice.
    for (QObject* child : children())
        if (auto* control = dynamic_cast<TRpPrintable*>(child))
            designed_[control] = { control->Size().NativeLeft(), control->Size().NativeTop(),
                control->Size().NativeWidth(), control->Size().NativeHeight() };
    for (TRpCustomBand* band : Report1->BandList())
        designedHeight_[band] = band->Size().NativeHeight();

    Report1->SetUnits(TRpUnit::MM);
}

void TfrmRptInvoice::CreateFilters()
{
    // The order of creation is the order the save dialog lists the formats in.
    RpHTMLFilter1 = new TRpHTMLFilter(this);
    RpHTMLFilter1->setObjectName(u"RpHTMLFilter1"_s);
    RpHTMLFilter1->MultiPage = false;
    RpHTMLFilter1->PageLinks = false;
    RpHTMLFilter1->FirstLastLinks = false;
    RpHTMLFilter1->Concat = false;
    RpHTMLFilter1->ConcatCount = 1;
    RpHTMLFilter1->FinalPage = 0;
    RpHTMLFilter1->LinkFontName = u"Arial"_s;
    RpHTMLFilter1->LinkFontSize = 12;
    RpTextFilter1 = new TRpTextFilter(this);
    RpTextFilter1->setObjectName(u"RpTextFilter1"_s);
    RpPDFFilter1 = new TRpPDFFilter(this);
    RpPDFFilter1->setObjectName(u"RpPDFFilter1"_s);
    RpPDFFilter1->CompressionOn = false;
    RpRTFFilter1 = new TRpRTFFilter(this);
    RpRTFFilter1->setObjectName(u"RpRTFFilter1"_s);
    RpExcelFilter1 = new TRpExcelFilter(this);
    RpExcelFilter1->setObjectName(u"RpExcelFilter1"_s);
}

QObject* TfrmRptInvoice::Component(const QString& name) const
{
    for (QObject* child : children())
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

void TfrmRptInvoice::Open(TADOConnection& connection, qint32 invoiceId, const QString& totalText)
{
    qryInvoice->Close();
    qryInvoice->SetConnection(&connection);
    qryInvoice->Parameters().ParamByName(u"InvoiceID"_s).SetValue(invoiceId);
    qryInvoice->Open();
    tableSettings->SetConnection(&connection);
    tableSettings->Open();
    tableInvoiceDetails->SetConnection(&connection);
    tableInvoiceDetails->Open();
    tableInvoiceExpenses->SetConnection(&connection);
    tableInvoiceExpenses->Open();
    lblTotal->SetCaption(totalText);
    LayOut(invoiceId);
}

// ---------------------------------------------------------------------------------------
// Layout for the invoice's data.

namespace {

using billora::InvoiceReport::LineHeight;
using billora::InvoiceReport::PrintedText;
using billora::InvoiceReport::WrappedLines;

// How much taller than one line the control's text is when it prints.
long double ExtraHeight(const TRpPrintable* control)
{
    const auto* label = dynamic_cast<const TRpCustomLabel*>(control);
    if (!label)
        return 0;
    qsizetype lines = 1;
    if (const auto* text = dynamic_cast<const TRpDBText*>(control)) {
        bool memo = false;
        const QString printed = PrintedText(text, &memo);
        lines = WrappedLines(label, printed, memo).size();
    } else {
        lines = WrappedLines(label, label->Caption(), false).size();
    }
    return std::max<qsizetype>(lines - 1, 0) * LineHeight(label);
}

// Native width of `text` in the control's font.
long double TextWidth(const TRpCustomLabel* control, const QString& text)
{
    const TCustomReport* report = control->ParentReport();
    return report->TextWidthOf(control->Font(), text) * 254.0L / billora::ScreenPixelsPerInch();
}

// Room left between a caption and the amount right of it.
constexpr long double kAmountGap = 20;

} // namespace

long double TfrmRptInvoice::PlaceAt(TRpPrintable* control, long double shift)
{
    const Box& box = designed_.at(control);
    const long double extra = ExtraHeight(control);
    control->Size().SetNativeTop(box.top + shift);
    control->Size().SetNativeHeight(box.height + extra);
    return extra;
}

void TfrmRptInvoice::FitBand(TRpCustomBand* band)
{
    long double designedBottom = 0, bottom = 0;
    for (TRpControl* c : band->Controls()) {
        if (auto* p = dynamic_cast<TRpPrintable*>(c)) {
            const Box& box = designed_.at(p);
            designedBottom = std::max(designedBottom, box.top + box.height);
            bottom = std::max(bottom, p->Size().NativeTop() + p->Size().NativeHeight());
        }
    }
    band->Size().SetNativeHeight(
        designedHeight_.at(band) + std::max<long double>(bottom - designedBottom, 0));
}

void TfrmRptInvoice::LayOut(qint32 invoiceId)
{
    for (auto& [control, box] : designed_) {
        control->Size().SetNativeLeft(box.left);
        control->Size().SetNativeWidth(box.width);
    }
    LayOutPageFooter();
    LayOutDetail();
    LayOutTotals(invoiceId);

    // Lines are laid out as they print.  A heading needs its first line under it on the same
    // page, the last line its subtotal, and the last subtotal the summary.
    const struct {
        TRpGroup* heading;
        TRpSubDetail* lines;
        TRpBand* footer;
    } sections[] = { { ColumnHeaderBand1, RpSubDetail1, GroupFooterBand1 },
        { GroupHeaderBand1, RpSubDetail2, GroupFooterBand2 } };
    for (const auto& s : sections) {
        // The column titles wrap in their boxes; the rule goes under the tallest.
        long double titles = 0;
        TRpPrintable* rule = nullptr;
        for (TRpControl* c : s.heading->Controls()) {
            if (auto* p = dynamic_cast<TRpPrintable*>(c); p && dynamic_cast<TRpCustomLabel*>(p))
                titles = std::max(titles, PlaceAt(p, 0));
            else if (p)
                rule = p;
        }
        if (rule)
            PlaceAt(rule, titles);
        FitBand(s.heading);
        s.heading->SetLinkBand(s.lines);
        s.heading->BeforePrint = [this, s](TRpCustomBand*, bool&) { LayOutLine(s.lines, s.footer); };
        s.lines->BeforePrint = [this, s](TRpCustomBand*, bool&) { LayOutLine(s.lines, s.footer); };
        s.footer->SetLinkBand(nullptr);
    }
    const bool expenses = tableInvoiceExpenses->Active() && !tableInvoiceExpenses->IsEmpty();
    (expenses ? GroupFooterBand2 : GroupFooterBand1)->SetLinkBand(SummaryBand1);
}

void TfrmRptInvoice::LayOutDetail()
{
    auto at = [this](const char16_t* name) {
        return dynamic_cast<TRpPrintable*>(Component(QString::fromUtf16(name)));
    };
    // The issuer lines stack under each other; the receiver block and the title move down
    // with the issuer block, the receiver lines stack too.
    long double issuer = 0;
    for (const char16_t* name : { u"RpDBText14", u"RpDBText15", u"RpDBText16", u"RpDBText17" })
        issuer += PlaceAt(at(name), issuer);
    const long double receiverShift = std::max(issuer, PlaceAt(at(u"RpDBText20"), 0));
    PlaceAt(at(u"RpDBText26"), receiverShift);
    long double receiver = receiverShift;
    for (const char16_t* name : { u"RpDBText19", u"RpDBText18", u"RpDBText21", u"RpDBText22" })
        receiver += PlaceAt(at(name), receiver);
    PlaceAt(at(u"RpDBText38"), issuer);
    // Number, date and header note stack in the right-hand column.
    long double right = 0;
    for (const char16_t* name : { u"RpLabel7", u"RpDBText23", u"RpLabel8", u"RpDBText24", u"RpDBText25" })
        right += PlaceAt(at(name), right);
    FitBand(DetailBand1);
    // A header note longer than a page gets the room left on the first page; its other lines
    // continue at the top of the next one (it stretches there).
    const TRpPage& page = Report1->Page();
    const long double room = page.NativeLength() - page.NativeTopMargin() - page.NativeBottomMargin()
        - TitleBand1->Size().NativeHeight() - PageFooterBand1->Size().NativeHeight();
    const long double over = DetailBand1->Size().NativeHeight() - room;
    TRpPrintable* note = at(u"RpDBText25");
    if (over > 0 && note->Size().NativeHeight() - over >= designed_.at(note).height) {
        note->Size().SetNativeHeight(note->Size().NativeHeight() - over);
        FitBand(DetailBand1);
    }
}

void TfrmRptInvoice::LayOutTotals(qint32 invoiceId)
{
    auto at = [this](const char16_t* name) {
        return dynamic_cast<TRpCustomLabel*>(Component(QString::fromUtf16(name)));
    };
    // A caption ends kAmountGap before its amount, however wide the amount is.
    auto fitCaption = [this](TRpCustomLabel* caption, long double amountRight, long double amountWidth) {
        const Box& box = designed_.at(caption);
        const long double right = std::min(box.left + box.width, amountRight - amountWidth - kAmountGap);
        caption->Size().SetNativeWidth(std::max<long double>(right - box.left, 1));
    };

    // The subtotals print the sum of their lines, which is the section's totals query.
    const struct {
        TRpBand* band;
        const char16_t* caption;
        const char16_t* amount;
        const char16_t* currency;
        billora::InvoiceDb::Section section;
    } subtotals[] = {
        { GroupFooterBand1, u"RpDBText53", u"RpExpr1", u"RpDBText35", billora::InvoiceDb::Section::Products },
        { GroupFooterBand2, u"RpDBText52", u"RpExpr2", u"RpDBText29", billora::InvoiceDb::Section::Expenses },
    };
    for (const auto& s : subtotals) {
        qint64 sum = 0;
        if (qryInvoice->Connection()) {
            TADOQuery query;
            query.SetConnection(qryInvoice->Connection());
            billora::InvoiceDb::SetupTotalsQuery(query, s.section);
            query.Parameters().ParamByName(u"InvoiceID"_s).SetValue(invoiceId);
            query.Open();
            if (auto* total = dynamic_cast<TBCDField*>(query.FieldByName(u"Total"_s)))
                sum = total->AsMoney();
        }
        TRpCustomLabel* amount = at(s.amount);
        const Box& box = designed_.at(amount);
        fitCaption(at(s.caption), box.left + box.width,
            TextWidth(amount, billora::FormatMoneyMask(u"#0.00"_s, sum, QLocale())));
        PlaceAt(at(s.caption), 0);
        PlaceAt(at(s.currency), 0);
        PlaceAt(amount, 0);
        FitBand(s.band);
    }

    // Misc., discount and total: each row moves down by what the rows above it grew.
    const struct {
        const char16_t* caption;
        const char16_t* amount;
        const char16_t* currency;
    } rows[] = { { u"RpDBText49", u"RpDBText31", u"RpDBText32" },
        { u"RpDBText50", u"RpDBText33", u"RpDBText34" }, { u"RpDBText54", u"lblTotal", u"RpDBText36" } };
    long double shift = 0;
    for (const auto& r : rows) {
        TRpCustomLabel* amount = at(r.amount);
        const auto* field = dynamic_cast<TRpDBText*>(amount);
        const QString text = field ? PrintedText(field) : amount->Caption();
        const Box& box = designed_.at(amount);
        fitCaption(at(r.caption), box.left + box.width, TextWidth(amount, text));
        const long double grown = std::max(PlaceAt(at(r.caption), shift), PlaceAt(at(r.currency), shift));
        PlaceAt(amount, shift);
        shift += grown;
    }
    FitBand(SummaryBand1);
}

void TfrmRptInvoice::LayOutPageFooter()
{
    // The note takes the lines it needs; the footer line stays where it is on the page and
    // the band grows upward into the body by as much.  At most half the body goes to the
    // footer: lines beyond that are dropped.
    const TRpPage& page = Report1->Page();
    const long double body = page.NativeLength() - page.NativeTopMargin() - page.NativeBottomMargin();
    auto* note = dynamic_cast<TRpPrintable*>(Component(u"RpDBText1"_s));
    const long double most = body / 2 - designedHeight_.at(PageFooterBand1);
    const long double grown = std::min(PlaceAt(note, 0), most);
    note->Size().SetNativeHeight(designed_.at(note).height + grown);
    for (TRpControl* c : PageFooterBand1->Controls())
        if (auto* p = dynamic_cast<TRpPrintable*>(c); p && p != note)
            PlaceAt(p, grown);
    PageFooterBand1->Size().SetNativeHeight(designedHeight_.at(PageFooterBand1) + grown);

    // A long invoice number keeps clear of "INVOICE": the number, "/" and the date move right.
    auto* caption = dynamic_cast<TRpCustomLabel*>(Component(u"RpLabel9"_s));
    auto* number = dynamic_cast<TRpDBText*>(Component(u"RpDBText3"_s));
    const Box& numberBox = designed_.at(number);
    const long double captionRight = designed_.at(caption).left + TextWidth(caption, caption->Caption());
    const long double numberLeft = numberBox.left + numberBox.width - TextWidth(number, PrintedText(number));
    const long double right = std::max<long double>(captionRight + kAmountGap - numberLeft, 0);
    for (const char16_t* name : { u"RpDBText3", u"RpLabel10", u"RpDBText4" }) {
        auto* p = dynamic_cast<TRpPrintable*>(Component(QString::fromUtf16(name)));
        p->Size().SetNativeLeft(designed_.at(p).left + right);
    }
}

void TfrmRptInvoice::LayOutLine(TRpSubDetail* lines, TRpBand* footer)
{
    for (TRpControl* c : lines->Controls())
        if (auto* p = dynamic_cast<TRpPrintable*>(c))
            PlaceAt(p, 0);
    FitBand(lines);
    TDataSet* cursor = lines->DataSet();
    const bool last = cursor && cursor->Active() && cursor->RecNo() == cursor->RecordCount();
    lines->SetLinkBand(last ? footer : nullptr);
}

void TfrmRptInvoice::Close()
{
    for (TDataSet* cursor : std::initializer_list<TDataSet*> {
             tableInvoiceExpenses, tableInvoiceDetails, tableSettings, qryInvoice })
        if (cursor)
            cursor->Close();
}

void TfrmRptInvoice::tableInvoiceDetailsCalcFields(TDataSet* DataSet)
{
    billora::InvoiceDb::CalcLineTotal(DataSet);
}

void TfrmRptInvoice::tableInvoiceExpensesCalcFields(TDataSet* DataSet)
{
    billora::InvoiceDb::CalcLineTotal(DataSet);
}
