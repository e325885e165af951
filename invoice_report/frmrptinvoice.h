#pragma once
// TfrmRptInvoice: the printed invoice.  A plain owner object (no window) holding the report
// Report1 with its bands and controls, the cursors the report reads and the five export
// filter components.  Everything is built in code by the constructor, every measure in
// native units (0.1 mm): the page is A4 portrait with 12.7 mm margins, the bands are title,
// detail (issuer, receiver, number, date, header note, large title), the products section
// (heading with its rule, one band per line, subtotal), the expenses section alike, the
// summary (misc., discount, invoice total) and the page footer (footer note, number, date,
// page number).
//
// Cursors: qryInvoice ("select * from Invoices where InvoiceID = :InvoiceID"), MasterDS on it,
// tableSettings, and the line tables tableInvoiceDetails / tableInvoiceExpenses as details of
// MasterDS on InvoiceID, each with a calculated money field Total (Cost x Quantity x
// (1 + Tax / 100) rounded to the cent, empty when an operand is empty).  They have no
// connection until Open() gives them one.
//
// Layout: texts wrap in fixed boxes (TWrappedText).  Open() lays the bands out for the
// invoice's texts (a text of several lines moves what stands under it down and grows its
// band; the page footer grows upward for the footer note), and each line band is laid out
// for its line just before it prints.  The section headings are groups that print again on
// every page their section continues on; LinkBand keeps a heading with its first line, the
// last line with its subtotal and the last subtotal with the summary.
//
// Ownership: the form owns (as QObject children) every component; destroying it closes and
// frees the cursors, the report with its bands and controls, and the filter components (which
// leave the filter library).  Named components are reachable with Component(name).
//
// Failure: Open() passes on the cursors' EDatabaseError (missing table, closed connection);
// the form is then left with whatever cursors did open, and is safe to destroy.

#include <QObject>
#include <QString>

#include <map>

class TADOConnection;
class TADOQuery;
class TADOTable;
class TDataSet;
class TDataSource;
class TReport;
class TRpBand;
class TRpCustomBand;
class TRpCustomLabel;
class TRpExcelFilter;
class TRpGroup;
class TRpHTMLFilter;
class TRpLabel;
class TRpPDFFilter;
class TRpRTFFilter;
class TRpPrintable;
class TRpSubDetail;
class TRpTextFilter;

class TfrmRptInvoice : public QObject {
public:
    explicit TfrmRptInvoice(QObject* owner = nullptr);
    ~TfrmRptInvoice() override;

    // Points the cursors at `connection` and at the invoice `invoiceId` (0: an invoice not yet
    // saved, which matches no row) and opens them in the command's order: qryInvoice,
    // tableSettings, tableInvoiceDetails, tableInvoiceExpenses.  Then lblTotal shows
    // `totalText` as it is (the figure the main window shows; nothing is summed here), and
    // the bands are laid out for the invoice.
    void Open(TADOConnection& connection, qint32 invoiceId, const QString& totalText);
    // Closes the cursors (the form stays usable).
    void Close();

    // The component of that name owned by the form (bands, controls, cursors, filters), or
    // none.  Callers test the class with dynamic_cast.
    QObject* Component(const QString& name) const;

    void tableInvoiceDetailsCalcFields(TDataSet* DataSet);
    void tableInvoiceExpensesCalcFields(TDataSet* DataSet);

    // Components in their creation order.
    TADOQuery* qryInvoice = nullptr;
    TDataSource* MasterDS = nullptr;
    TADOTable* tableSettings = nullptr;
    TADOTable* tableInvoiceDetails = nullptr;
    TADOTable* tableInvoiceExpenses = nullptr;
    TReport* Report1 = nullptr;
    TRpBand* TitleBand1 = nullptr;
    TRpBand* DetailBand1 = nullptr;
    TRpGroup* ColumnHeaderBand1 = nullptr;
    TRpSubDetail* RpSubDetail1 = nullptr;
    TRpBand* GroupFooterBand1 = nullptr;
    TRpGroup* GroupHeaderBand1 = nullptr;
    TRpSubDetail* RpSubDetail2 = nullptr;
    TRpBand* GroupFooterBand2 = nullptr;
    TRpBand* SummaryBand1 = nullptr;
    TRpBand* PageFooterBand1 = nullptr;
    TRpLabel* lblTotal = nullptr;
    TRpHTMLFilter* RpHTMLFilter1 = nullptr;
    TRpTextFilter* RpTextFilter1 = nullptr;
    TRpPDFFilter* RpPDFFilter1 = nullptr;
    TRpRTFFilter* RpRTFFilter1 = nullptr;
    TRpExcelFilter* RpExcelFilter1 = nullptr;

private:
    struct Box {
        long double left, top, width, height;
    };

    void CreateCursors();
    void CreateReport();
    void CreateBands();
    void CreateControls();
    void CreateFilters();

    // Laying the bands out for the invoice's texts, before they print: every text gets the
    // lines it needs, what stands below it moves down by as much, and the band grows.
    void LayOut(qint32 invoiceId);
    void LayOutDetail();
    void LayOutTotals(qint32 invoiceId);
    void LayOutPageFooter();
    // For the line the cursor stands on; the last line keeps its subtotal with it.
    void LayOutLine(TRpSubDetail* lines, TRpBand* footer);
    // Puts `control` `shift` below its designed top, as tall as its lines; returns how much
    // taller than designed it became.
    long double PlaceAt(TRpPrintable* control, long double shift);
    // The band's designed height, plus what its controls grew below their designed bottom.
    void FitBand(TRpCustomBand* band);

    std::map<TRpPrintable*, Box> designed_;
    std::map<const TRpCustomBand*, long double> designedHeight_;
};
