// The invoice command around the report: the total text, finding an invoice by its number, the
// preview entry and the export formats the form offers while it exists.

#include "invoicefixture.h"

#include "invoice_report/frmrptinvoice.h"
#include "invoice_report/runinvoicereport.h"
#include "report/export/rpexportfilterlibrary.h"
#include "report/model/report.h"
#include "report/pages/rpmessages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

using namespace invoicetest;
using namespace Qt::Literals::StringLiterals;
namespace ir = billora::InvoiceReport;

namespace {

Invoice Numbered(int number)
{
    Invoice invoice;
    invoice.number = number;
    return invoice;
}

struct TotalCase {
    const char* name;
    std::vector<Line> products;
    std::vector<Line> expenses;
    QLocale locale;
    QString expected;
    QString miscPlus = u"0"_s;
    QString discount = u"0"_s;
};

void PrintTo(const TotalCase& c, std::ostream* os)
{
    *os << c.name;
}

class InvoiceTotal : public ::testing::TestWithParam<TotalCase> { };

TEST_P(InvoiceTotal, IsBothSectionsWithMiscAndDiscountInFixedNotation)
{
    InvoiceDatabase db;
    Invoice invoice;
    invoice.products = GetParam().products;
    invoice.expenses = GetParam().expenses;
    invoice.miscPlus = GetParam().miscPlus;
    invoice.discount = GetParam().discount;
    const qint32 id = db.Add(invoice);
    Invoice other = Numbered(2); // another invoice's lines never count
    other.products = Items(u"Other"_s, 3);
    db.Add(other);
    EXPECT_EQ(ir::InvoiceTotalText(db.Connection(), id, GetParam().locale), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(InvoiceReport, InvoiceTotal,
    ::testing::Values(TotalCase { "NoLines", {}, {}, QLocale::c(), u"0.00"_s },
        // 95.00 x 2 + 10 % = 209.00, plus 30.00 of expenses.
        TotalCase { "BothSections", { { u"A"_s, u"950000"_s, u"20000"_s, u"100000"_s } },
            { { u"B"_s, u"100000"_s, u"30000"_s, u"0"_s } }, QLocale::c(), u"239.00"_s },
        // 2.345 exactly: half away from zero, not the binary double's 2.34.
        TotalCase { "RoundsHalfAwayFromZero", { { u"A"_s, u"23450"_s, u"10000"_s, u"0"_s } }, {},
            QLocale::c(), u"2.35"_s },
        // A line without a tax percentage counts nothing, as on the Invoice page.
        TotalCase { "LineWithoutTaxIsSkipped",
            { { u"A"_s, u"10000"_s, u"10000"_s, u"NULL"_s }, { u"B"_s, u"20000"_s, u"10000"_s, u"0"_s } }, {},
            QLocale::c(), u"2.00"_s },
        // 100.00 of lines, Misc. 25.00 added and the discount of 5.00 taken off.
        TotalCase { "MiscAddedDiscountTakenOff", { { u"A"_s, u"1000000"_s, u"10000"_s, u"0"_s } }, {},
            QLocale::c(), u"120.00"_s, u"250000"_s, u"50000"_s },
        TotalCase { "DiscountBeyondTheLines", {}, { { u"B"_s, u"100000"_s, u"10000"_s, u"0"_s } },
            QLocale::c(), u"-5.00"_s, u"NULL"_s, u"150000"_s },
        // Each line is rounded to the cent before it is summed: 27 x 511.5255 prints 27 lines
        // of 511.53, and the total is their sum, not the 13811.19 of the unrounded lines.
        TotalCase { "LinesRoundedBeforeSumming",
            std::vector<Line>(27, { u"A"_s, u"5115255"_s, u"10000"_s, u"0"_s }), {}, QLocale::c(),
            u"13811.31"_s },
        TotalCase { "NegativeAndLocaleSeparator", { { u"Refund"_s, u"-12345000"_s, u"10000"_s, u"0"_s } }, {},
            QLocale(QLocale::German, QLocale::Germany), u"-1234,50"_s }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InvoiceReport, FindsTheFirstInvoiceWithANumber)
{
    InvoiceDatabase db;
    db.Add(Numbered(5));
    const qint32 first = db.Add(Numbered(6));
    db.Add(Numbered(6));
    EXPECT_EQ(ir::FindInvoiceByNumber(db.Connection(), 6), first);
    EXPECT_EQ(ir::FindInvoiceByNumber(db.Connection(), 99), std::nullopt);
}

// The five formats are offered while the form exists, in its order of creation, and leave
// with it; each one writes its file.
TEST(InvoiceReport, FormOffersTheFiveExportFormatsWhileItExists)
{
    const auto names = [] {
        QStringList out;
        for (const auto& entry : ExportFilterLibrary().Filters())
            out << entry->FilterName + u" "_s + entry->Extension;
        return out;
    };
    const QStringList before = names();
    {
        TfrmRptInvoice form;
        EXPECT_EQ(names(),
            before
                + QStringList({ u"HTML document HTM"_s, u"Text file TXT"_s, u"PDF document PDF"_s,
                    u"RTF File RTF"_s, u"Excel spreadsheet XLS"_s }));

        InvoiceDatabase db;
        const qint32 id = db.Add(Numbered(1));
        form.Open(db.Connection(), id, u"1.00"_s);
        form.Report1->SetPrinter(std::make_unique<TRpPrinter>());
        QTemporaryDir dir;
        for (int index = 2; index < 2 + 5; ++index) {
            const QString extension = ExportFilterLibrary().Filters()[size_t(before.size() + index - 2)]->Extension;
            const QString file = dir.filePath(u"out."_s + extension);
            EXPECT_TRUE(ExportThroughLibrary(ExportFilterLibrary(), int(before.size()) + index, file,
                [&](TRpExportFilter* filter) { form.Report1->ExportToFilter(filter); }));
            EXPECT_GT(QFileInfo(file).size(), 0) << extension.toStdString();
            EXPECT_FALSE(form.Report1->Running());
        }
    }
    EXPECT_EQ(names(), before);
}

// A stand-in for the preview window: it waits until the run has finished recording, reads the
// pages, then closes as the real window does (the preview-closed message to the report).
class PreviewProbe : public TRpPreviewInterface {
public:
    static inline QStringList seen;
    static inline int opened = 0;

    QObject* ShowPreviewWindow(TRpPrinter& printer) override
    {
        ++opened;
        printer.SetShowingPreview(true);
        Poll(&printer);
        return nullptr;
    }

private:
    static void Poll(TRpPrinter* printer)
    {
        QTimer::singleShot(0, [printer] {
            if (printer->Status() != TRpPrinter::Finished) {
                Poll(printer);
                return;
            }
            seen = Words(*printer);
            QCoreApplication::postEvent(
                printer->ReportWindow(), new TRpMessageEvent(RpMessage::PreviewClosed, 0));
        });
    }
};

TEST(InvoiceReport, PreviewShowsTheSamePagesAsTheRecording)
{
    InvoiceDatabase db;
    Invoice invoice;
    invoice.number = 3;
    invoice.products = Items(u"Product"_s, 60);
    const qint32 id = db.Add(invoice);
    const QStringList recorded = Words(*ir::RecordInvoiceReport(db.Connection(), id, u"60.00"_s));

    TRpPrinter::SetPreviewInterfaceClass([] { return std::make_unique<PreviewProbe>(); });
    PreviewProbe::seen.clear();
    PreviewProbe::opened = 0;
    ir::RunInvoiceReport(db.Connection(), id, u"60.00"_s, false);
    TRpPrinter::SetPreviewInterfaceClass(nullptr);
    EXPECT_EQ(PreviewProbe::opened, 1);
    EXPECT_EQ(PreviewProbe::seen, recorded);
    EXPECT_TRUE(recorded.contains(u"2:Page 2"_s));
}

// A cursor that cannot open (the line table is gone) ends the command with the database's
// message; the form and its filters are discarded all the same.
TEST(InvoiceReport, CursorFailureLeavesNothingBehind)
{
    InvoiceDatabase db;
    const qint32 id = db.Add(Numbered(1));
    db.Exec(u"DROP TABLE InvoiceExpenses"_s);
    const size_t filters = ExportFilterLibrary().Filters().size();
    EXPECT_THROW(ir::RecordInvoiceReport(db.Connection(), id, u"0.00"_s), EDatabaseError);
    EXPECT_THROW(ir::RunInvoiceReport(db.Connection(), id, u"0.00"_s, false), EDatabaseError);
    EXPECT_EQ(ExportFilterLibrary().Filters().size(), filters);
}

} // namespace
