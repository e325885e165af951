// The recorded drawing of a small multi-band report, dumped record by record and compared
// with a committed expected file.  Set BILLORA_UPDATE_GOLDEN=1 to rewrite the file after an
// intended change, and review the difference.

#include "genfixture.h"

#include "report/controls/rpdbtext.h"
#include "report/controls/rpexpr.h"
#include "report/controls/rphrule.h"
#include "report/controls/rpshape.h"
#include "report/controls/rpsysdata.h"

#include <QFile>

using namespace gentest;
using namespace Qt::Literals::StringLiterals;

namespace {

QString Recorded(TCustomReport& report)
{
    // Builds the text that is compared with the expected file: for each page, a header line such
    // as "== page 1 (W x H)" with the recorded picture's size, then that page's own Dump text, all
    // joined with newlines.
    QStringList out;
    TRpPrinter* printer = report.Printer();
    for (int n = 1; n <= printer->PageCount(); ++n) {
        const std::unique_ptr<billora::PagePicture> page = printer->PageImage(n);
        out << u"== page %1 (%2 x %3)"_s.arg(n).arg(page->Width()).arg(page->Height());
        out << page->Dump();
    }
    // The trailing newline makes the text end the way a saved file ends, so a rewritten file
    // compares equal to the run that wrote it.
    return out.join(u'\n') + u'\n';
}

TEST(Golden, SmallMultiBandReport)
{
    QObject form;
    Database db(QStringList { u"CREATE TABLE Lines (Item TEXT, Amount INTEGER)"_s }
        + Rows(u"Lines"_s, { u"'Paper', 12"_s, u"'Ink', 30"_s, u"'Toner', 58"_s }));
    TReport* report = MakeReport(&form);
    report->ReportTitle = u"Golden"_s;
    // Database::Table names the cursor "table" + name, here "tableLines"; the SUM expression
    // further down refers to the cursor by that object name.
    TDataSet* lines = db.Table(&form, u"Lines"_s);
    report->SetDataSet(lines);

    TRpBand* header = AddBand(*report, rbPageHeader, 60);
    AddLabel(header, u"Billora"_s, 0, 0, 800, 50);
    TRpBand* title = AddBand(*report, rbTitle, 120);
    title->Frame().SetDrawTop(true);
    title->Frame().SetDrawBottom(true);
    title->Frame().SetDrawLeft(true);
    title->Frame().SetDrawRight(true);
    // Native units are tenths of a millimetre (Dev divides by 254 per inch), so 1900 is the A4
    // width of 2100 less the two 100 margins: the caption spans the whole body and is centred
    // across it.
    TRpLabel* caption = AddLabel(title, u"Invoice"_s, 0, 20, 1900, 60);
    caption->SetAlignment(taCenter);
    AddControl<TRpHRule>(title, 0, 90, 1900, 20);

    TRpBand* detail = AddBand(*report, rbDetail, 60);
    auto* item = AddControl<TRpDBText>(detail, 0, 0, 800, 50);
    item->SetAutoSize(false);
    item->SetDataSet(lines);
    item->SetDataField(u"Item"_s);
    auto* amount = AddControl<TRpDBText>(detail, 1000, 0, 400, 50);
    amount->SetAutoSize(false);
    amount->SetAlignment(taRightJustify);
    amount->SetDataSet(lines);
    amount->SetDataField(u"Amount"_s);
    amount->SetMask(u"#0.00"_s);
    auto* box = AddControl<TRpShape>(detail, 1500, 5, 100, 40);
    box->SetShape(rpsCircle);

    TRpBand* summary = AddBand(*report, rbSummary, 80);
    summary->SetColor(QColor(230, 230, 230));
    auto* total = AddControl<TRpExpr>(summary, 1000, 10, 400, 50);
    total->SetAutoSize(false);
    total->SetAlignment(taRightJustify);
    total->SetExpression(u"SUM(tableLines.Amount)"_s);
    total->SetMask(u"#0.00"_s);
    // The report is the master, and its data set is Lines, so the sum runs over the report's
    // detail rows.
    total->SetMaster(report);
    total->Frame().SetDrawTop(true);

    TRpBand* footer = AddBand(*report, rbPageFooter, 50);
    auto* page = AddControl<TRpSysData>(footer, 0, 0, 600, 50);
    page->SetAutoSize(false);
    page->SetText(u"Page "_s);
    page->SetData(rpsPageNumber);

    RunToPages(*report);
    const QString got = Recorded(*report);

    // BILLORA_GOLDEN_DIR must be a string literal defined at build time, because QStringLiteral
    // only accepts a literal.
    const QString path = QStringLiteral(BILLORA_GOLDEN_DIR) + u"/multiband.txt"_s;
    // In update mode the file is written first and then read back by the same comparison, so the
    // run passes and the new file is left for review.
    if (qEnvironmentVariableIsSet("BILLORA_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(got.toUtf8());
    }
    QFile expectedFile(path);
    // A missing expected file fails here and prints the path that was tried.
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString expected = QString::fromUtf8(expectedFile.readAll());
    // Comparing lists of lines rather than whole strings makes gtest report the lines that differ,
    // each one quoted by the PrintTo in genfixture.h.
    EXPECT_EQ(got.split(u'\n'), expected.split(u'\n'));
}

} // namespace
