#include "invoice_report/frmrptinvoice.h"

#include "invoice_report/rpfiltercomponents.h"
#include "report/controls/rpdbtext.h"
#include "report/controls/rpexpr.h"
#include "report/controls/rphrule.h"
#include "report/controls/rplabel.h"
#include "report/controls/rpsysdata.h"
#include "report/model/report.h"
#include "report/model/rpband.h"
#include "report/model/rpsubdetail.h"
#include "store/adoconnection.h"
#include "store/adoquery.h"
#include "store/adotable.h"
#include "store/datasource.h"
#include "store/field.h"
#include "store/invoicedb.h"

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
};

void PlaceFields(QObject* form, TRpCustomBand* band, std::initializer_list<FieldText> fields)
{
    for (const FieldText& f : fields) {
        auto* text = Place<TRpDBText>(
            form, band, QString::fromUtf16(f.name), f.left, f.top, f.width, f.height, f.alignment, f.font);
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

    ColumnHeaderBand1 = MakeBand(Report1, rbGroupHeader, u"ColumnHeaderBand1"_s, 61);
    RpSubDetail1 = new TRpSubDetail(this);
    RpSubDetail1->SetName(u"RpSubDetail1"_s);
    RpSubDetail1->SetParent(Report1);
    RpSubDetail1->Size().SetNativeHeight(63.5L);
    GroupFooterBand1 = MakeBand(Report1, rbGroupFooter, u"GroupFooterBand1"_s, 87);

    GroupHeaderBand1 = MakeBand(Report1, rbGroupHeader, u"GroupHeaderBand1"_s, 63.5L);
    RpSubDetail2 = new TRpSubDetail(this);
    RpSubDetail2->SetName(u"RpSubDetail2"_s);
    RpSubDetail2->SetParent(Report1);
    RpSubDetail2->Size().SetNativeHeight(63.5L);
    GroupFooterBand2 = MakeBand(Report1, rbGroupFooter, u"GroupFooterBand2"_s, 106);

    SummaryBand1 = MakeBand(Report1, rbSummary, u"SummaryBand1"_s, 190.5L);
    PageFooterBand1 = MakeBand(Report1, rbPageFooter, u"PageFooterBand1"_s, 339);

    // Both sections print after the detail band, products first; an empty one prints nothing.
    const struct {
        TRpSubDetail* band;
        TADOTable* lines;
        TRpBand* header;
        TRpBand* footer;
    } sections[] = { { RpSubDetail1, tableInvoiceDetails, ColumnHeaderBand1, GroupFooterBand1 },
        { RpSubDetail2, tableInvoiceExpenses, GroupHeaderBand1, GroupFooterBand2 } };
    for (const auto& s : sections) {
        s.band->SetColor(Qt::white);
        s.band->SetMaster(Report1);
        s.band->SetDataSet(s.lines);
        s.band->SetPrintBefore(false);
        s.band->SetPrintIfEmpty(false);
        s.band->SetHeaderBand(s.header);
        s.band->SetFooterBand(s.footer);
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

    // Issuer, receiver, number, date, header note and the large title.
    PlaceFields(this, DetailBand1,
        { { u"RpDBText20", inv, u"IssuedByText", 32, 32, 225, 45, L,
              Arial(10, FontStyle::Bold | FontStyle::Underline) },
            { u"RpDBText14", inv, u"IssuedLine1", 275, 21, 280, 61, L, Arial(14) },
            { u"RpDBText15", inv, u"IssuedLine2", 275, 85, 185, 45, L, regular },
            { u"RpDBText16", inv, u"IssuedLine3", 275, 127, 185, 45, L, regular },
            { u"RpDBText17", inv, u"IssuedLine4", 275, 169, 185, 45, L, regular },
            { u"RpDBText26", inv, u"ReceiverText", 32, 257, 225, 45, L,
                Arial(10, FontStyle::Bold | FontStyle::Underline) },
            { u"RpDBText19", inv, u"ReceiverLine1", 275, 254, 214, 45, L, regular },
            { u"RpDBText18", inv, u"ReceiverLine2", 275, 296, 214, 45, L, regular },
            { u"RpDBText21", inv, u"ReceiverLine3", 275, 339, 214, 45, L, regular },
            { u"RpDBText22", inv, u"ReceiverLine4", 275, 381, 214, 45, L, regular } });
    PlaceLabel(this, DetailBand1, u"RpLabel7"_s, u"Invoice Number"_s, 1270, 42, 267, 45, L, bold);
    PlaceFields(this, DetailBand1, { { u"RpDBText23", inv, u"InvoiceNum", 1270, 85, 177, 45, L, regular } });
    PlaceLabel(this, DetailBand1, u"RpLabel8"_s, u"Invoice Date"_s, 1270, 148, 212, 45, L, bold);
    PlaceFields(this, DetailBand1,
        { { u"RpDBText24", inv, u"InvoiceDate", 1270, 191, 177, 45, L, regular },
            { u"RpDBText25", inv, u"HeaderNote", 1270, 275, 183, 45, L, regular },
            { u"RpDBText38", set, u"InvoiceText", 720, 349, 397, 93, C, Arial(22, FontStyle::Italic) } });

    // The two section headings differ only in their first column title and its width.
    const struct {
        TRpBand* band;
        const char16_t* names[6];
        const char16_t* title;
        long double titleWidth;
    } headings[] = {
        { ColumnHeaderBand1,
            { u"RpDBText39", u"RpDBText40", u"RpDBText41", u"RpDBText42", u"RpDBText43", u"RpHRule1" },
            u"ProductsText", 222 },
        { GroupHeaderBand1,
            { u"RpDBText44", u"RpDBText45", u"RpDBText46", u"RpDBText47", u"RpDBText48", u"RpHRule2" },
            u"ExpensesText", 235 },
    };
    for (const auto& h : headings) {
        PlaceFields(this, h.band,
            { { h.names[0], set, h.title, 85, 8, h.titleWidth, 45, L, bold },
                { h.names[1], set, u"CostText", 820, 8, 148, 45, L, bold },
                { h.names[2], set, u"QuantityText", 1074, 8, 217, 45, L, bold },
                { h.names[3], set, u"Tax", 1352, 8, 66, 45, L, bold },
                { h.names[4], set, u"Total", 1606, 8, 87, 45, L, bold } });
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

    // One product line / one expense line.
    PlaceFields(this, RpSubDetail1,
        { { u"RpDBText12", tableInvoiceDetails, u"ProductName", 85, 11, 212, 45, L, regular },
            { u"RpDBText9", tableInvoiceDetails, u"Cost", 823, 11, 74, 45, R, regular },
            { u"RpDBText28", inv, u"CurrencyCode", 918, 11, 220, 45, L, regular },
            { u"RpDBText10", tableInvoiceDetails, u"Quantity", 1082, 11, 132, 45, R, regular },
            { u"RpDBText11", tableInvoiceDetails, u"Tax", 1355, 11, 58, 45, R, regular },
            { u"RpDBText13", tableInvoiceDetails, u"Total", 1611, 11, 77, 45, R, regular },
            { u"RpDBText27", inv, u"CurrencyCode", 1707, 8, 220, 45, L, regular } });
    PlaceFields(this, RpSubDetail2,
        { { u"RpDBText5", tableInvoiceExpenses, u"ExpenseName", 85, 13, 228, 45, L, regular },
            { u"RpDBText6", tableInvoiceExpenses, u"Cost", 823, 13, 74, 45, R, regular },
            { u"RpDBText37", inv, u"CurrencyCode", 918, 11, 220, 45, L, regular },
            { u"RpDBText7", tableInvoiceExpenses, u"Quantity", 1082, 13, 132, 45, R, regular },
            { u"RpDBText8", tableInvoiceExpenses, u"Tax", 1355, 13, 58, 45, R, regular },
            { u"RpDBText2", tableInvoiceExpenses, u"Total", 1611, 11, 77, 45, R, regular },
            { u"RpDBText30", inv, u"CurrencyCode", 1714, 11, 220, 45, L, regular } });

    // Subtotals: each sum grows by one line's Total whenever a line of its own section prints.
    const struct {
        TRpBand* band;
        TRpSubDetail* lines;
        const char16_t* names[3];
        long double captionLeft, captionTop, exprLeft, exprWidth, currencyLeft, currencyTop;
        const char16_t* expression;
    } subtotals[] = {
        { GroupFooterBand1, RpSubDetail1, { u"RpDBText53", u"RpExpr1", u"RpDBText35" }, 1201, 5, 1225, 468,
            1707, 8, u"SUM(tableInvoiceDetails.Total)" },
        { GroupFooterBand2, RpSubDetail2, { u"RpDBText52", u"RpExpr2", u"RpDBText29" }, 1273, 11, 1177, 516,
            1714, 11, u"SUM(tableInvoiceExpenses.Total)" },
    };
    for (const auto& s : subtotals) {
        PlaceFields(this, s.band,
            { { s.names[0], set, u"SubtotalText", s.captionLeft, s.captionTop, 217, 45, R, bold } });
        auto* sum = Place<TRpExpr>(
            this, s.band, QString::fromUtf16(s.names[1]), s.exprLeft, 8, s.exprWidth, 45, R, regular);
        sum->SetExpression(QString::fromUtf16(s.expression));
        sum->SetMask(u"#0.00"_s);
        sum->SetResetAfterPrint(false);
        sum->SetMaster(s.lines);
        PlaceFields(this, s.band,
            { { s.names[2], inv, u"CurrencyCode", s.currencyLeft, s.currencyTop, 220, 45, L, regular } });
    }

    // Misc., discount and the invoice total, each followed by the currency code.
    PlaceFields(this, SummaryBand1,
        { { u"RpDBText49", set, u"MiscPlusText", 1267, 5, 222, 45, R, bold },
            { u"RpDBText31", inv, u"MiscPlus", 1558, 5, 146, 45, R, regular, u"#0.00" },
            { u"RpDBText32", inv, u"CurrencyCode", 1714, 5, 220, 45, L, regular },
            { u"RpDBText50", set, u"DiscountText", 1270, 48, 220, 45, R, bold },
            { u"RpDBText33", inv, u"Discount", 1566, 48, 138, 45, R, regular, u"#0.00" },
            { u"RpDBText34", inv, u"CurrencyCode", 1714, 48, 220, 45, L, regular },
            { u"RpDBText54", set, u"InvoiceTotalText", 1209, 130, 283, 45, R, bold } });
    lblTotal = PlaceLabel(this, SummaryBand1, u"lblTotal"_s, QString(), 1572, 130, 130, 45, R, bold);
    PlaceFields(
        this, SummaryBand1, { { u"RpDBText36", inv, u"CurrencyCode", 1717, 127, 220, 45, L, regular } });

    // Page footer: the note grows downward for a note of several lines.
    PlaceFields(this, PageFooterBand1,
        { { u"RpDBText1", inv, u"FooterNote", 42, 24, 172, 45, L, Arial(10, FontStyle::Italic) } });
    dynamic_cast<TRpDBText*>(Component(u"RpDBText1"_s))->SetAutoStretch(true);
    PlaceLabel(this, PageFooterBand1, u"RpLabel9"_s, u"INVOICE"_s, 45, 103, 108, 45, L, small);
    PlaceFields(this, PageFooterBand1, { { u"RpDBText3", inv, u"InvoiceNum", 140, 101, 148, 45, R, small } });
    PlaceLabel(this, PageFooterBand1, u"RpLabel10"_s, u"/"_s, 294, 101, 13, 45, L, regular);
    PlaceFields(
        this, PageFooterBand1, { { u"RpDBText4", inv, u"InvoiceDate", 312, 101, 151, 45, L, small } });
    auto* page = Place<TRpSysData>(this, PageFooterBand1, u"RpSysData2"_s, 1651, 101, 175, 45, L, small);
    page->SetData(rpsPageNumber);
    page->SetText(u"Page "_s);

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
